#pragma once
// The trade mode switch: "实盘" (2) and "模拟盘" (1), following and setting the trade home
// controller's mode.

#include <QButtonGroup>
#include <QPushButton>
#include <QWidget>

namespace velkan {

class TradeHomeController;

class AccountTypeSwitch : public QWidget {
  Q_OBJECT
 public:
  explicit AccountTypeSwitch(QWidget* parent = nullptr);
  // The segment of a mode (2 real, 1 simulated).
  QPushButton* segment(int mode) const;

 private:
  TradeHomeController* c_;
  QButtonGroup* group_;
};

}  // namespace velkan
