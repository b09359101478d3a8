#pragma once
// The parts of the order entry page that the positions, orders and funds views provide: the
// account line with its picker, the asset row, and the five tab views (持仓, 挂单, 委托, 成交,
// 资金明细). Until a view is installed the page shows a plain account line, no asset row and
// an empty tab.

#include <QWidget>
#include <functional>

namespace velkan {

class CreateOrderController;

inline constexpr int kOrderEntryTabCount = 5;

using OrderEntryPartFactory = std::function<QWidget*(CreateOrderController*)>;
void setOrderEntryAccountLine(OrderEntryPartFactory factory);
void setOrderEntryAssetRow(OrderEntryPartFactory factory);
void setOrderEntryTab(int index, OrderEntryPartFactory factory);

QWidget* makeOrderEntryAccountLine(CreateOrderController* c);
QWidget* makeOrderEntryAssetRow(CreateOrderController* c);  // nullptr: none
QWidget* makeOrderEntryTab(int index, CreateOrderController* c);

// The account in use as one line ("交易账户: ..."); a tap opens the account picker, whose choice
// calls `changed`.
class PlainAccountLine : public QWidget {
  Q_OBJECT
 public:
  explicit PlainAccountLine(QWidget* parent = nullptr);

 signals:
  void changed();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace velkan
