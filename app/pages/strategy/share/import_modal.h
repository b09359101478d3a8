#pragma once
// Importing a strategy: the dialog "策略导入". The user gives a share code (typed or scanned)
// or opens a share file and may type its import password, accepts the risk statement, and
// the gateway imports the strategy; the editor then opens on it.
//
//   showImportDialog(strategyPage);   // the create dialog's 导入

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "framework/observable.h"
#include "goproto/quant/strategy/strategy.pb.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace velkan {

class AgreementRow;
namespace form {
class TextController;
}

class ImportModal : public QWidget {
  Q_OBJECT
 public:
  using ShareInfo = goproto::quant::strategy::StrategyShareInfo;

  // `pageContext`: the strategy page, whose navigator shows the editor on a wide window.
  explicit ImportModal(QWidget* pageContext, QWidget* parent = nullptr);

  Rx<bool> accepted{false};
  int shareType() const { return shareInfo_.sharetype(); }
  void setShareType(int shareType);
  const QString& fileName() const { return fileName_; }
  // The record of the file opened, or nothing.
  const std::optional<ShareInfo>& fileRecord() const { return fileRecord_; }
  form::TextController* codeController() const { return code_; }
  form::TextController* passwordController() const { return password_; }
  AgreementRow* agreementRow() const { return agreement_; }

  // Opens a share file: a file that is no share record is refused with a warning and leaves
  // no file chosen, so 导入 never sends an earlier record under the new name.
  void open();
  // The scan dialog; a code found fills the code field.
  void scan();
  // The checks, then the import; on success the dialog closes and the editor opens on the
  // imported strategy, on failure everything stays as entered. `done` runs when the answer or
  // the failure is in.
  void submit(std::function<void()> done = {});

 private:
  void showShareType();
  void showFileName();
  void openEditor(std::int64_t strategyId);

  QPointer<QWidget> pageContext_;
  ShareInfo shareInfo_;
  QString fileName_;
  std::optional<ShareInfo> fileRecord_;
  form::TextController* code_;
  form::TextController* password_;
  QWidget* codeRow_;
  QWidget* fileRows_;
  QLabel* fileLabel_;
  AgreementRow* agreement_;
};

// The dialog "策略导入" around an ImportModal; a tap outside closes it.
void showImportDialog(QWidget* pageContext);

}  // namespace velkan
