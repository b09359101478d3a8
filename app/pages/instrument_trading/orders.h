#pragma once
// The paged grid of a trading account's (or a trading configuration's) orders, with the
// cancellation of pending ones.
//
//   auto* pending = new Orders({.investorId = account.investorid(), .type = kPendingOrders});
//   pending->setParams(...);   // later loads use the new values; the grid keeps its tag
//
// Grids shown at once with the same tag ("<type>_<investorID>_<ID>") share one controller. A
// cancellation asks 确定撤单, looks the order's trading record up for its server, sends the
// cancel with a deadline, and whatever the outcome (cancelled, refused because the order traded
// meanwhile, or unknown) reloads every grid of the account (挂单, 委托 and 成交 alike, wherever
// they are shown), so that no row keeps offering 撤单 for an order that can no longer be
// cancelled. An order sent does the same through reloadOrdersOf.

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "goproto/quant/db_model/db_model.pb.h"
#include "widgets/data_grid/data_grid.h"
#include "widgets/data_grid/data_grid_column.h"
#include "widgets/data_grid/data_grid_controller.h"

namespace velkan {
class ScrollGroup;
}

namespace velkan::instrument_trading {

using Order = goproto::quant::db_model::Order;

struct OrdersParams {
  // Only the orders of this trading configuration (its ID alone is read; without one, none).
  std::optional<goproto::quant::db_model::InstrumentTrading> instrumentTrading{};
  // Only the orders of this trading account.
  std::optional<std::string> investorId{};
  // StatusType: 1 pending, 2 orders, 3 filled; none for all.
  std::optional<int> type{};
  // After every load, with the loaded rows.
  std::function<void(const std::vector<Order>&)> onUpdate{};
};

// Loads pages with the parameters of the grid that uses it now.
class OrdersController : public DataGridController<Order> {
  Q_OBJECT
 public:
  OrdersController();
  ~OrdersController() override;
  void setParams(OrdersParams params) { params_ = std::move(params); }
  const OrdersParams& params() const { return params_; }

 protected:
  gateway::GatewayCall<std::vector<Order>> fetchItemsInternal(const PageInfo& page) override;
  void afterUpdate() override;

 private:
  OrdersParams params_;
};

// Cancels `order` (asks first); after every outcome the grids of its account reload, the grid
// of `controller` among them.
void cancelOrder(QWidget* context, const Order& order, DataGridControllerBase* controller);

// The orders of trading account `investorId` changed (an order sent or cancelled, or one whose
// outcome is unknown): every orders grid that may show them reloads from page 1, those without
// an account filter included.
void reloadOrdersOf(const std::string& investorId);

class Orders : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 36;
  explicit Orders(OrdersParams params, QWidget* parent = nullptr);

  // Later loads read these; the tag stays the one built at construction.
  void setParams(OrdersParams params);
  const QString& tag() const { return tag_; }
  DataGrid<Order>* grid() const { return grid_; }
  OrdersController* controller() const { return controller_; }

 private:
  QString tag_;
  OrdersController* controller_;
  ScrollGroup* group_;
  DataGrid<Order>* grid_;
};

// A sortable table over orders the caller holds: no paging, no cancellation. A tap on a
// sortable title sorts by it from high to low, the next tap from low to high.
class OrderList : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 32;
  explicit OrderList(std::vector<Order> orders, QWidget* parent = nullptr);
  ~OrderList() override;

  const std::vector<Order>& rows() const;
  // The column sorted by (its title), empty before any tap.
  QString sortColumn() const { return sortTitle_; }
  bool ascending() const { return ascending_; }
  // What a tap on a column title does.
  void tapTitle(const QString& title);
  DataGrid<Order>* grid() const { return grid_; }

 private:
  void restyleTitles();
  QString tag_;
  ScrollGroup* group_;
  DataGrid<Order>* grid_;
  std::vector<DataGridColumn<Order>> columns_;
  std::vector<QWidget*> titles_;
  QString sortTitle_;
  bool ascending_ = false;
};

}  // namespace velkan::instrument_trading
