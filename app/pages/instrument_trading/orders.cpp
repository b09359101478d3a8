#include "pages/instrument_trading/orders.h"

#include <spdlog/spdlog.h>

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <atomic>

#include "command/admin_commands.h"
#include "command/velkan_commands.h"
#include "controllers/user_controller.h"
#include "framework/overlay.h"
#include "grpc/grpc_request.h"
#include "pages/instrument_trading/order_columns.h"
#include "pages/instrument_trading/order_rules.h"
#include "utils/fetch/fetch.h"
#include "utils/format/format.h"
#include "widgets/data_grid/scroll_group.h"
#include "widgets/line_icons.h"
#include "widgets/notify.h"

namespace velkan::instrument_trading {

namespace {

constexpr QMargins kTablePadding{12, 0, 12, 0};

std::optional<std::int64_t> tradingIdOf(const OrdersParams& p) {
  if (p.instrumentTrading) return p.instrumentTrading->id();
  return std::nullopt;
}

QWidget* rowOf(ScrollGroup* group, const std::vector<DataGridColumn<Order>>& columns, const Order* order, int height) {
  auto* row = new DataGridItem<Order>(group, columns, order, kTablePadding);
  row->setFixedHeight(height);
  QFont f = row->font();
  f.setPixelSize(12);
  row->setFont(f);
  return row;
}

}  // namespace

namespace {

// The grids' controllers alive now, for the reload after an account's orders changed.
std::vector<OrdersController*>& liveOrderGrids() {
  static std::vector<OrdersController*> all;
  return all;
}

}  // namespace

OrdersController::OrdersController() { liveOrderGrids().push_back(this); }

OrdersController::~OrdersController() { std::erase(liveOrderGrids(), this); }

void reloadOrdersOf(const std::string& investorId) {
  // A reload may build rows, never grids, so the list stays as it is while it is walked.
  for (OrdersController* grid : std::vector<OrdersController*>(liveOrderGrids()))
    if (!grid->params().investorId || *grid->params().investorId == investorId) grid->requestReload();
}

gateway::GatewayCall<std::vector<Order>> OrdersController::fetchItemsInternal(const PageInfo& page) {
  gateway::GatewayPromise<std::vector<Order>> rows(this);
  // A trading configuration without an ID has no orders of its own; asked for by ID 0 the gateway
  // would list every order of the user, on every account.
  if (params_.instrumentTrading && params_.instrumentTrading->id() == 0) {
    rows.resolve({});
    return rows.call();
  }
  gateway::grpcRequest(gateway::cmd::INVESTOR_ORDER_LIST_REQ,
                       ordersRequest(UserController::currentUserId().value_or(0), page, params_.type, params_.investorId, tradingIdOf(params_)),
                       {.context = this})
      .then([rows](const goproto::quant::admin::InvestorOrderListRsp& rsp) {
        rows.resolve(std::vector<Order>(rsp.orderlist().begin(), rsp.orderlist().end()));
      })
      .fail([rows](const gateway::GatewayError& e) { rows.reject(e); });
  return rows.call();
}

void OrdersController::afterUpdate() {
  DataGridController::afterUpdate();
  if (params_.onUpdate) params_.onUpdate(items());
}

void cancelOrder(QWidget* context, const Order& order, DataGridControllerBase* controller) {
  QPointer<DataGridControllerBase> grid(controller);
  confirm({.title = QStringLiteral("确定撤单")}).then(context, [order, grid](bool ok) {
    if (!ok) return;
    QPointer<Overlay> barrier(openLoadingBarrier());
    // The account whose grids show the order: the grid's own, else the order's.
    const auto* orders = qobject_cast<const OrdersController*>(grid.data());
    const std::string account =
        orders && orders->params().investorId ? *orders->params().investorId : order.investorid();
    // Every outcome ends here: the overlay goes, and the grids show what the book holds now,
    // also after a refusal (the order traded meanwhile) or an outcome the transport lost.
    auto end = [barrier, grid, account, isOrdersGrid = orders != nullptr] {
      if (barrier) barrier->closeWith();
      if (isOrdersGrid) {
        reloadOrdersOf(account);
      } else if (grid) {
        grid->requestReload();
      }
    };
    // The order's own record, or none: another account's record would send the cancel to that
    // account's server.
    fetch::fetchTradingRecord(routeRequest(UserController::currentUserId().value_or(0), order), nullptr)
        .then([order, end](const std::optional<goproto::quant::db_model::InstrumentTrading>& record) {
          // Without a trading record the cancel still goes, without a server address.
          const std::string server = record ? record->serveraddr() : std::string();
          gateway::grpcRequest(gateway::cmd::ORDER_ACTION_REQ_CMD, cancelRequest(order),
                               gateway::TradingTarget{.serverAddr = server}, {.deadline = kCancelDeadline})
              .then([end, id = order.id()](const goproto::quant::velkan::OrderActionRsp& rsp) {
                if (!rsp.ok()) spdlog::warn("the cancel of order {} was answered without ok", id);
                end();
              })
              .fail([end](const gateway::GatewayError& e) {
                if (e.outcomeUnknown()) {
                  errorMessage(utf8Text(kCancelUnknown));
                } else if (e.kind != gateway::GatewayError::Kind::Command) {
                  errorMessage(utf8Text(kCancelNotSent));
                }
                end();
              });
        })
        .fail([end](const gateway::GatewayError& e) {
          // A refusal worded by the gateway has been shown; anything else would pass in silence.
          if (e.kind != gateway::GatewayError::Kind::Command) errorMessage(utf8Text(kCancelNotSent));
          end();
        });
  });
}

Orders::Orders(OrdersParams params, QWidget* parent)
    : QWidget(parent),
      tag_(QString::fromStdString(gridTag(params.type, params.investorId, tradingIdOf(params)))),
      group_(new ScrollGroup(this)) {
  auto columns = orderColumns(
      [](QWidget* button, const Order& order) { cancelOrder(button, order, &DataGrid<Order>::controllerOf(button)); });
  // The grid of filled orders has nothing to cancel.
  if (params.type && *params.type != kPendingOrders && *params.type != kAllOrders) columns.erase(columns.begin());
  auto fresh = std::make_unique<OrdersController>();
  fresh->setParams(params);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(new DataGridHeader<Order>(group_, columns, kTablePadding));
  grid_ = new DataGrid<Order>({
      .tag = tag_,
      .controller = std::move(fresh),
      .itemBuilder = [this, columns](const Order* o) { return rowOf(group_, columns, o, kRowHeight); },
  });
  layout->addWidget(grid_, 1);
  controller_ = static_cast<OrdersController*>(grid_->controller());
  controller_->setParams(std::move(params));
}

void Orders::setParams(OrdersParams params) { controller_->setParams(std::move(params)); }

// ---- OrderList ----

namespace {

std::atomic<int> listSerial{0};

}  // namespace

OrderList::OrderList(std::vector<Order> orders, QWidget* parent)
    : QWidget(parent), tag_(QStringLiteral("order-list-%1").arg(++listSerial)), group_(new ScrollGroup(this)) {
  columns_ = orderColumns({});
  columns_.erase(columns_.begin());
  for (auto& c : columns_) {
    const QString title = c.label;
    const bool sortable = static_cast<bool>(c.valueGetter);
    c.headerBuilder = [this, title, sortable]() -> QWidget* {
      auto* b = new QPushButton(title);
      b->setFlat(true);
      b->setStyleSheet("QPushButton{border:none;text-align:left;padding:0;}");
      b->setEnabled(true);
      if (sortable) {
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this, [this, title] { tapTitle(title); });
      }
      titles_.push_back(b);
      return b;
    };
  }
  // The rows are the caller's, copied once; they arrive as one page.
  auto rows = std::make_shared<std::vector<Order>>(std::move(orders));
  const int pageSize = static_cast<int>(rows->size()) + 1;
  auto controller = std::make_unique<DataGridController<Order>>(
      DataGridController<Order>::Options{.fetchItems =
                                             [rows](const PageInfo& page) {
                                               gateway::GatewayPromise<std::vector<Order>> done(nullptr);
                                               done.resolve(page.current() == 1 ? *rows : std::vector<Order>{});
                                               return done.call();
                                             },
                                         .pageSize = pageSize});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(new DataGridHeader<Order>(group_, columns_, kTablePadding));
  grid_ = new DataGrid<Order>({
      .tag = tag_,
      .controller = std::move(controller),
      .itemBuilder = [this](const Order* o) { return rowOf(group_, columns_, o, kRowHeight); },
  });
  layout->addWidget(grid_, 1);
  restyleTitles();
}

OrderList::~OrderList() {
  // The rows are this table's own: nothing else may find them under its tag.
  if (auto* c = grid_->controller()) Registry::removeInstance(c);
}

const std::vector<Order>& OrderList::rows() const { return grid_->controller()->items(); }

void OrderList::tapTitle(const QString& title) {
  const auto column = std::find_if(columns_.begin(), columns_.end(), [&](const auto& c) { return c.label == title; });
  if (column == columns_.end() || !column->valueGetter) return;
  if (sortTitle_ == title) {
    ascending_ = !ascending_;
  } else {
    sortTitle_ = title;
    ascending_ = false;
  }
  const auto value = column->valueGetter;
  const bool ascending = ascending_;
  grid_->controller()->editItems([&](std::vector<Order>& rows) {
    sortOrders(
        rows, [&](const Order& o) { return value(&o); }, ascending);
  });
  restyleTitles();
}

void OrderList::restyleTitles() {
  // The sorted column's title in the primary colour after an arrow of the direction it sorts in;
  // the others in the hint colour.
  for (std::size_t i = 0; i < titles_.size() && i < columns_.size(); ++i) {
    auto* b = static_cast<QPushButton*>(titles_[i]);
    const bool sorted = columns_[i].label == sortTitle_;
    b->setIcon(!sorted      ? QIcon()
               : ascending_ ? icons::arrowUp(QPalette::Highlight)
                            : icons::arrowDown(QPalette::Highlight));
    b->setIconSize({12, 12});
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, sorted ? palette().color(QPalette::Highlight) : hintColor(this));
    b->setPalette(p);
  }
}

}  // namespace velkan::instrument_trading
