#pragma once
// Sharing a strategy: the dialog "策略导出". Step 0 edits the share options (encryption,
// validity, code or file, and for a file the import password) and asks the gateway for the
// share; step 1 shows the share code with its QR code, or saves the share record to a file.
//
//   showExportDialog(info);   // the my-strategies row's 导出

#include <QWidget>
#include <functional>

#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/strategy/strategy.pb.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace velkan {

class QrCodeView;

class ExportModal : public QWidget {
  Q_OBJECT
 public:
  using Info = goproto::quant::db_model::AiStrategyInfo;
  using ShareInfo = goproto::quant::strategy::StrategyShareInfo;

  explicit ExportModal(Info info, QWidget* parent = nullptr);

  int step() const { return step_; }
  // The options being edited in step 0; the gateway's record in step 1.
  const ShareInfo& shareInfo() const { return shareInfo_; }
  // Asks the gateway for the share; on its reply the dialog shows step 1. A refusal leaves the
  // options as they are (the gateway's error toast tells why). `done` runs when the answer or
  // the failure is in.
  void toStep2(std::function<void()> done = {});
  // Saves the share record where the user chooses; the dialog closes once it is written and
  // stays open, with the refusal shown, when it is not.
  void exportToFile();

  // Step 1 of a code share: the QR code and the code's text.
  QrCodeView* qrCode() const;
  QLabel* codeLabel() const;

 private:
  void buildStep1();
  void buildResult();
  void replaceBody(QWidget* body);

  Info info_;
  int step_ = 0;
  ShareInfo shareInfo_;
  QVBoxLayout* column_;
  QWidget* body_ = nullptr;
};

// The dialog "策略导出" around an ExportModal; a tap outside closes it.
void showExportDialog(const ExportModal::Info& info);

}  // namespace velkan
