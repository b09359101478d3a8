#pragma once
// The segmented choice between sharing by code (1) and by file (2), writing ShareType of the
// record it edits and telling the dialog, which shows the rows of the chosen way.

#include <QWidget>
#include <functional>

#include "goproto/quant/strategy/strategy.pb.h"

class QButtonGroup;
class QPushButton;

namespace velkan::share {

class ShareTypeSwitch : public QWidget {
  Q_OBJECT
 public:
  // `importing` names the file segment 文件 rather than 导出文件.
  ShareTypeSwitch(goproto::quant::strategy::StrategyShareInfo* record, bool importing,
                  std::function<void(int)> onChanged, QWidget* parent = nullptr);
  // Points the switch at another record (the same choice shown) without writing it.
  void setRecord(goproto::quant::strategy::StrategyShareInfo* record);
  QPushButton* segment(int shareType) const;
  void choose(int shareType);

 private:
  void showChosen();
  goproto::quant::strategy::StrategyShareInfo* record_;
  std::function<void(int)> onChanged_;
  QButtonGroup* group_;
};

}  // namespace velkan::share
