// The orders tables: cell texts and colours, OrderList's sorting, and the Orders grids against
// the local gateway's book, cancelling a resting order, one that traded first, one without a
// trading record and one whose outcome is lost.
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <cmath>
#include <mutex>
#include <set>

#include "command/admin_commands.h"
#include "contrast.h"
#include "controllers/theme_controller.h"
#include "gateway_outage.h"
#include "local_gateway/services/market_service.h"
#include "local_gateway/sim/market.h"
#include "pages/instrument_trading/order_columns.h"
#include "pages/instrument_trading/order_rules.h"
#include "pages/instrument_trading/orders.h"
#include "pixel_font.h"
#include "trade_fixture.h"
#include "trade_tab_window.h"
#include "user_input.h"
#include "utils/format/format.h"
#include "widgets/data_grid/data_grid_column.h"
#include "widgets/shrink_label.h"

namespace velkan::trade_test {
namespace {

using namespace velkan::instrument_trading;

constexpr std::uint32_t kAdmin = 39;
constexpr std::uint32_t kTrading = 54;
constexpr std::uint32_t kOrderListCmd = 3851;
constexpr std::uint32_t kRouteCmd = 3883;
constexpr std::uint32_t kActionCmd = 3521;
const std::string kInvestor = std::string(local_gateway::sim::kDemoRealInvestor);

Order order(std::int64_t id, std::int32_t status, double price = 0) {
  Order o;
  o.set_id(id);
  o.set_status(status);
  o.set_orderprice(price);
  return o;
}

TEST(OrderRules, StatusTextsAndColours) {
  test::app();
  struct Case {
    std::int32_t status;
    const char* text;
    enum { Plain, Hint, Error } colour;
    bool cancellable;
  };
  const Case cases[] = {
      {0, "全部成功", Case::Plain, false}, {1, "交易中", Case::Plain, true},  {2, "交易中", Case::Plain, true},
      {3, "交易中", Case::Plain, true},    {4, "交易中", Case::Plain, true},  {5, "撤单成功", Case::Hint, false},
      {6, "提交成功", Case::Plain, true},  {7, "初始化", Case::Plain, false}, {8, "提交失败", Case::Error, false},
      {9, "交易失败", Case::Error, false}, {10, "失效", Case::Error, false},  {11, "--", Case::Error, false},
      {-1, "--", Case::Plain, false},
  };
  QWidget context;
  for (const auto& k : cases) {
    EXPECT_EQ(statusText(k.status), k.text) << k.status;
    const auto colour = statusColour(&context, k.status);
    switch (k.colour) {
      case Case::Plain:
        EXPECT_FALSE(colour.has_value()) << k.status;
        break;
      case Case::Hint:
        EXPECT_EQ(colour, hintColor(&context)) << k.status;
        break;
      case Case::Error:
        EXPECT_EQ(colour, errorColour()) << k.status;
        break;
    }
    // The first column: 撤单 for pending orders, "--" otherwise.
    auto columns = orderColumns([](QWidget*, const Order&) {});
    // The grid lends its rows to the cells it builds: the row is declared first, to outlive the cell.
    const Order row = order(1, k.status);
    std::unique_ptr<QWidget> cell(columns[0].cellBuilder(&row));
    auto* button = qobject_cast<QPushButton*>(cell.get());
    EXPECT_EQ(button != nullptr, k.cancellable) << k.status;
    if (!button) {
      EXPECT_EQ(qobject_cast<QLabel*>(cell.get())->text(), "--");
    }
  }
}

TEST(OrderRules, TypeTextsTagsAndRequests) {
  struct Case {
    std::int32_t type, direction;
    const char* text;
  };
  for (const auto& k : {Case{0, 0, "平仓(买)"}, Case{1, 1, "开仓(卖)"}, Case{2, 0, "撤单(买)"}, Case{3, 1, "加仓(卖)"},
                        Case{4, 0, "--"}, Case{1, 2, "--"}}) {
    Order o;
    o.set_ordertype(k.type);
    o.set_buydirection(k.direction);
    EXPECT_EQ(typeText(o), k.text) << k.type << "/" << k.direction;
  }

  EXPECT_EQ(gridTag(1, "88001234", std::nullopt), "1_88001234_null");
  EXPECT_EQ(gridTag(std::nullopt, std::nullopt, 42), "null_null_42");

  goproto::quant::admin::PageInfo page;
  page.set_current(2);
  page.set_pagesize(20);
  const auto all = ordersRequest(7, page, std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(all.userid(), 7);
  EXPECT_EQ(all.page().current(), 2);
  EXPECT_EQ(all.page().pagesize(), 20);
  EXPECT_FALSE(all.has_page() && (all.statustype() || all.tradingid() || !all.investorid().empty()));
  const auto some = ordersRequest(7, page, 3, "88001234", 42);
  EXPECT_EQ(some.statustype(), 3);
  EXPECT_EQ(some.investorid(), "88001234");
  EXPECT_EQ(some.tradingid(), 42);

  Order o = order(9, 1);
  o.set_tradingid(55);
  o.set_orderprice(3500);
  o.set_buydirection(1);
  EXPECT_EQ(routeRequest(7, o).tradingid(), 55);
  const auto cancel = cancelRequest(o);
  EXPECT_EQ(cancel.tradingid(), 55);
  EXPECT_EQ(cancel.ordertype(), goproto::quant::velkan::ORDER_TYPE_CANCEL);
  EXPECT_EQ(cancel.orderid(), 9);
  EXPECT_EQ(cancel.orderprice(), 0) << "nothing else goes with a cancel";
  EXPECT_EQ(cancel.buydirection(), 0);
}

TEST(OrderRules, TimeTriggerAndCloseProfitCells) {
  test::app();
  auto columns = orderColumns({});
  auto textOf = [&](int column, const Order& o) {
    std::unique_ptr<QWidget> cell(columns[column].cellBuilder(&o));
    return qobject_cast<QLabel*>(cell.get())->text();
  };
  Order o;
  o.set_datecreated("2026-12-14T09:30:01.123+08:00");
  o.set_orderconditionname("突破 ");
  o.set_tradinglabel("趋势");
  EXPECT_EQ(textOf(7, o), "2026-12-14 09:30:01");
  EXPECT_EQ(textOf(9, o), "突破") << "a label only for orders of a strategy's condition";
  o.set_userstrategyconditionid(3);
  EXPECT_EQ(textOf(9, o), "趋势 突破");
  o.set_orderconditionname("");
  o.set_tradinglabel("");
  EXPECT_EQ(textOf(9, o), "");

  for (double profit : {0.0, 12.5, -3.0}) {
    o.set_closeprofit(profit);
    std::unique_ptr<QWidget> cell(columns[5].cellBuilder(&o));
    EXPECT_EQ(cell->palette().color(QPalette::WindowText), profit >= 0 ? kRiseColor : kFallColor) << profit;
  }
}

TEST(OrderListTest, SortsByTappedColumnsOnly) {
  test::Sandbox sandbox{/*rootWindow*/ false};
  std::vector<Order> rows{order(1, 5, 30), order(2, 0, 10), order(3, 9, 20), order(4, 0, 20)};
  OrderList list(rows);
  list.resize(900, 400);
  auto ids = [&] {
    std::vector<std::int64_t> out;
    for (const auto& o : list.rows()) out.push_back(o.id());
    return out;
  };
  ASSERT_TRUE(waitUntil([&] { return list.rows().size() == 4; }));
  EXPECT_EQ(ids(), (std::vector<std::int64_t>{1, 2, 3, 4})) << "the caller's order before any tap";

  struct Step {
    const char* title;
    std::vector<std::int64_t> ids;
    bool ascending;
  };
  const Step steps[] = {
      {"状态", {3, 1, 2, 4}, false},      // high to low; equal statuses keep their order
      {"状态", {2, 4, 1, 3}, true},       // then low to high
      {"合约", {2, 4, 1, 3}, true},       // not sortable: nothing changes
      {"报单价格", {1, 4, 3, 2}, false},  // another column starts from high to low
  };
  for (const auto& s : steps) {
    list.tapTitle(s.title);
    EXPECT_EQ(ids(), s.ids) << s.title;
    EXPECT_EQ(list.ascending(), s.ascending) << s.title;
  }
  EXPECT_EQ(list.sortColumn(), "报单价格");

  OrderList empty({});
  empty.resize(900, 400);
  ASSERT_TRUE(waitUntil([&] { return empty.grid()->showsEmptyText(); }));
}

class OrdersTest : public TradeFixture {
 protected:
  Orders* show(OrdersParams params) {
    auto* orders = new Orders(std::move(params), sandbox_.root());
    orders->resize(1100, 900);
    orders->show();
    EXPECT_TRUE(waitUntil([&] { return orders->controller()->loaded() && !orders->controller()->loading(); }));
    return orders;
  }
  static int indexOf(Orders* orders, const std::function<bool(const Order&)>& pick) {
    const auto& rows = orders->controller()->items();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (pick(rows[i])) return static_cast<int>(i);
    return -1;
  }
  static TableRow* row(Orders* orders, int index) { return dynamic_cast<TableRow*>(orders->grid()->cellWidget(index)); }
  static QString statusOf(Orders* orders, std::int64_t id) {
    const int i = indexOf(orders, [&](const Order& o) { return o.id() == id; });
    TableRow* r = i < 0 ? nullptr : row(orders, i);
    return r ? qobject_cast<QLabel*>(r->cell(8))->text() : QString();
  }
  // Presses 撤单 on the order's row and confirms. The grids a test shows stand on top of each
  // other in the root window, as tabs do: the one pressed in comes to the front first.
  void cancel(Orders* orders, std::int64_t id) {
    const int i = indexOf(orders, [&](const Order& o) { return o.id() == id; });
    ASSERT_GE(i, 0);
    ASSERT_TRUE(waitUntil([&] { return row(orders, i) != nullptr; }));
    auto* button = qobject_cast<QPushButton*>(row(orders, i)->cell(0));
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->text(), "撤单");
    orders->raise();
    ASSERT_TRUE(test::scrollIntoView(button));
    test::press(button);
    QPushButton* ok = nullptr;
    ASSERT_TRUE(waitUntil([&] {
      for (Overlay* o : Overlay::open())
        for (auto* b : o->findChildren<QPushButton*>())
          if (b->text() == "确定") ok = b;
      return ok != nullptr;
    }));
    test::press(ok);
  }
  std::vector<goproto::quant::msg::Msg> sent(std::uint32_t selector, std::uint32_t cmd) const {
    std::vector<goproto::quant::msg::Msg> out;
    for (const auto& m : gateway_->received())
      if (m.bigcmd() == selector && m.cmd() == cmd) out.push_back(m);
    return out;
  }
  std::multiset<std::string> errorToasts() const { return {host_->toasts.begin(), host_->toasts.end()}; }
  local_gateway::sim::TradingBook& book() { return gateway_->service<local_gateway::OrderService>().book(); }
  local_gateway::sim::Market& market() { return gateway_->service<local_gateway::MarketService>().market(); }
};

TEST_F(OrdersTest, TheFilledGridHasNoCancelColumn) {
  for (int type : {kPendingOrders, kAllOrders, kFilledOrders}) {
    auto* orders = show({.investorId = kInvestor, .type = type});
    EXPECT_EQ(orders->tag(), QString::fromStdString(std::to_string(type) + "_" + kInvestor + "_null"));
    ASSERT_TRUE(waitUntil([&] { return row(orders, 0) != nullptr; })) << type;
    EXPECT_EQ(row(orders, 0)->columnCount(), type == kFilledOrders ? 9 : 10) << type;
    for (const auto& o : orders->controller()->items()) {
      if (type == kPendingOrders) {
        EXPECT_TRUE(o.status() >= 1 && o.status() <= 6 && o.status() != 5) << o.status();
      }
      if (type == kFilledOrders) {
        EXPECT_GT(o.ordertradedvolume(), 0);
      }
    }
    delete orders;
  }
}

TEST_F(OrdersTest, CancellingARestingOrder) {
  std::vector<Order> seen;
  auto* orders =
      show({.investorId = kInvestor, .type = kAllOrders, .onUpdate = [&](const auto& rows) { seen = rows; }});
  const int i = indexOf(orders, [](const Order& o) { return o.status() == 1; });
  ASSERT_GE(i, 0) << "the demo account has resting orders";
  const Order resting = orders->controller()->items()[i];
  EXPECT_EQ(seen.size(), orders->controller()->items().size()) << "onUpdate hears every load";
  gateway_->clearReceived();

  cancel(orders, resting.id());
  ASSERT_TRUE(waitUntil([&] { return statusOf(orders, resting.id()) == "撤单成功"; }));
  EXPECT_TRUE(Overlay::open().isEmpty());
  EXPECT_TRUE(errorToasts().empty());

  // The route is the order's own trading record, and the cancel goes to its server.
  const auto lookups = sent(kAdmin, kRouteCmd);
  ASSERT_EQ(lookups.size(), 1u);
  goproto::quant::admin::UserInstrumentTradingListReq lookup;
  ASSERT_TRUE(lookup.ParseFromString(lookups[0].body()));
  EXPECT_EQ(lookup.tradingid(), resting.tradingid());
  const auto record = book().tradingRecords(*user_->userId(), lookup);
  ASSERT_EQ(record.infolist_size(), 1);
  const auto actions = sent(kTrading, kActionCmd);
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].serveraddr(), record.infolist(0).serveraddr());
  goproto::quant::velkan::OrderActionReq action;
  ASSERT_TRUE(action.ParseFromString(actions[0].body()));
  EXPECT_EQ(action.SerializeAsString(), cancelRequest(resting).SerializeAsString());
  EXPECT_EQ(seen.size(), orders->controller()->items().size());
}

// 撤单 pressed twice or three times quickly: the question opens at the first click and the later
// presses, on its barrier, leave it open; nothing is cancelled before the answer.
TEST_F(OrdersTest, QuickPressesOnCancelLeaveTheQuestionOpen) {
  sandbox_.root()->show();
  auto* orders = show({.investorId = kInvestor, .type = kAllOrders});
  const int i = indexOf(orders, [](const Order& o) { return o.status() == 1; });
  ASSERT_GE(i, 0);
  ASSERT_TRUE(waitUntil([&] { return row(orders, i) != nullptr; }));
  auto* button = qobject_cast<QPushButton*>(row(orders, i)->cell(0));
  ASSERT_NE(button, nullptr);
  for (const int presses : {2, 3}) {
    SCOPED_TRACE(::testing::Message() << presses << " presses");
    gateway_->clearReceived();
    test::clicksAt(button, presses);
    test::processPending();
    EXPECT_EQ(Overlay::open().size(), 1);
    EXPECT_TRUE(sent(kTrading, kActionCmd).empty());
    for (Overlay* o : Overlay::open()) o->closeWith();
    test::processPending();
  }
}

// A cancel in one grid reloads every grid of the account: 委托 no longer offers 撤单 on the
// order cancelled from 挂单. Grids of other accounts stay as they are.
TEST_F(OrdersTest, ACancelReloadsEveryGridOfTheAccount) {
  auto* pending = show({.investorId = kInvestor, .type = kPendingOrders});
  auto* all = show({.investorId = kInvestor, .type = kAllOrders});
  auto* filled = show({.investorId = kInvestor, .type = kFilledOrders});
  auto* unfiltered = show({});
  auto* other = show({.investorId = std::string("another-account"), .type = kAllOrders});
  // A resting order both grids list, offered for 撤单 in 委托.
  Order resting;
  for (const Order& o : pending->controller()->items())
    if (o.status() == 1 && indexOf(all, [&](const Order& a) { return a.id() == o.id(); }) >= 0) resting = o;
  ASSERT_NE(resting.id(), 0);
  const int row = indexOf(all, [&](const Order& o) { return o.id() == resting.id(); });
  ASSERT_TRUE(waitUntil([&] { return this->row(all, row) != nullptr; }));
  ASSERT_NE(qobject_cast<QPushButton*>(this->row(all, row)->cell(0)), nullptr);
  const auto loadsOf = [&](const std::string& investor) {
    int n = 0;
    for (const auto& m : sent(kAdmin, kOrderListCmd)) {
      goproto::quant::admin::InvestorOrderListReq r;
      r.ParseFromString(m.body());
      n += r.investorid() == investor;
    }
    return n;
  };
  const int otherLoads = loadsOf("another-account");
  QSignalSpy filledUpdates(filled->controller(), &DataGridControllerBase::updated);
  QSignalSpy unfilteredUpdates(unfiltered->controller(), &DataGridControllerBase::updated);

  cancel(pending, resting.id());
  ASSERT_TRUE(waitUntil([&] { return statusOf(all, resting.id()) == "撤单成功"; }));
  const int cancelled = indexOf(all, [&](const Order& o) { return o.id() == resting.id(); });
  EXPECT_EQ(qobject_cast<QPushButton*>(this->row(all, cancelled)->cell(0)), nullptr) << "no 撤单 on a cancelled order";
  ASSERT_TRUE(waitUntil([&] { return indexOf(pending, [&](const Order& o) { return o.id() == resting.id(); }) < 0; }));
  ASSERT_TRUE(waitUntil([&] { return filledUpdates.count() > 0 && unfilteredUpdates.count() > 0; }));
  EXPECT_EQ(loadsOf("another-account"), otherLoads);
  EXPECT_FALSE(other->controller()->loading());
}

TEST_F(OrdersTest, AnOrderThatTradedFirstShowsTheRefusalAndReloads) {
  auto* orders = show({.investorId = kInvestor, .type = kAllOrders});
  const int i = indexOf(orders, [](const Order& o) {
    return o.status() == 1 && o.ordertype() == goproto::quant::velkan::ORDER_TYPE_OPEN && o.buydirection() == 0;
  });
  ASSERT_GE(i, 0);
  const Order resting = orders->controller()->items()[i];
  // The market comes down to the order's price: it trades before the cancel arrives.
  const double price = resting.orderprice();
  market().setOverride(resting.instrumentid(), [price](local_gateway::sim::Quote& q) {
    q.ask1 = price;
    q.askVolume1 = 1000;
    q.bid1 = price - 1;
    q.last = price;
  });
  cancel(orders, resting.id());
  ASSERT_TRUE(waitUntil([&] { return errorToasts().count("订单已成交或已撤销"); }));
  ASSERT_TRUE(waitUntil([&] { return statusOf(orders, resting.id()) == "全部成功"; }));
  EXPECT_TRUE(Overlay::open().isEmpty());
}

TEST_F(OrdersTest, WithoutATradingRecordTheCancelGoesWithoutAServer) {
  gateway_->handlers().on<goproto::quant::admin::UserInstrumentTradingListReq>(
      kAdmin, kRouteCmd, [](const goproto::quant::admin::UserInstrumentTradingListReq&, const CallInfo&) {
        return HandlerResult::ok(goproto::quant::admin::UserInstrumentTradingListRsp());
      });
  auto* orders = show({.investorId = kInvestor, .type = kPendingOrders});
  ASSERT_FALSE(orders->controller()->items().empty());
  const Order resting = orders->controller()->items()[0];
  const int loads = received(kAdmin, kOrderListCmd);
  cancel(orders, resting.id());
  ASSERT_TRUE(waitUntil([&] { return sent(kTrading, kActionCmd).size() == 1; }));
  EXPECT_EQ(sent(kTrading, kActionCmd)[0].serveraddr(), "");
  // The book refuses a cancel off its route; the grid shows what it holds all the same.
  ASSERT_TRUE(waitUntil([&] { return received(kAdmin, kOrderListCmd) > loads && !orders->controller()->loading(); }));
  EXPECT_TRUE(Overlay::open().isEmpty());
}

// A cancel that fails without the gateway's words is not silent either. It goes to the order's own
// server or nowhere: a route lookup answered with another account's records (another request's
// reply) routes nothing. The order rests in the book meanwhile, and once the gateway answers
// properly the same cancel goes through.
TEST_F(OrdersTest, ACancelFailingWithoutTheGatewaysWordsShowsAnErrorToast) {
  auto* orders = show({.investorId = kInvestor, .type = kPendingOrders});
  ASSERT_FALSE(orders->controller()->items().empty());
  const Order resting = orders->controller()->items()[0];
  const std::int64_t user = *user_->userId();
  goproto::quant::admin::UserInstrumentTradingListReq own;
  own.set_tradingid(resting.tradingid());
  ASSERT_EQ(book().tradingRecords(user, own).infolist_size(), 1);
  const std::string ownServer = book().tradingRecords(user, own).infolist(0).serveraddr();
  goproto::quant::admin::UserInstrumentTradingListRsp others;
  const auto everyRecord = book().tradingRecords(user, {});
  for (const auto& r : everyRecord.infolist())
    if (r.id() != resting.tradingid()) *others.add_infolist() = r;
  ASSERT_GT(others.infolist_size(), 0) << "the demo user has another account";
  const auto statusInBook = [&] {
    goproto::quant::admin::InvestorOrderListReq all;
    all.set_investorid(kInvestor);
    all.mutable_page()->set_pagesize(1000);
    const auto held = book().orders(user, all);
    for (const auto& o : held.orderlist())
      if (o.id() == resting.id()) return o.status();
    return -1;
  };
  const int restingStatus = statusInBook();
  ASSERT_NE(restingStatus, -1);

  struct Case {
    const char* what;
    std::uint32_t selector, command;
    local_gateway::Fault fault;
    const char* toast;
  };
  const Case cases[] = {
      {"the route lookup cannot reach the gateway",
       kAdmin,
       kRouteCmd,
       {.transportFailure = true, .times = 1},
       "网络错误，撤单未发出"},
      {"the route lookup answers another account's records", kAdmin, kRouteCmd, test::answeredWith(others, 1),
       "网络错误，撤单未发出"},
      {"the cancel cannot reach the gateway",
       kTrading,
       kActionCmd,
       {.transportFailure = true, .times = 1},
       "撤单结果未知，正在核对委托记录"},
      {"the gate refuses the cancel",
       kTrading,
       kActionCmd,
       {.gateError = std::string("网关繁忙"), .times = 1},
       "网络错误，撤单未发出"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (Toast* t : openToasts()) t->dismiss();
    gateway_->clearReceived();
    gateway_->setFault(c.selector, c.command, c.fault);
    cancel(orders, resting.id());
    EXPECT_EQ(awaitToast(QString::fromUtf8(c.toast)), ToastType::Error);
    ASSERT_TRUE(waitUntil([&] { return Overlay::open().isEmpty() && !orders->controller()->loading(); }));
    for (const auto& action : sent(kTrading, kActionCmd)) EXPECT_EQ(action.serveraddr(), ownServer);
    EXPECT_EQ(statusInBook(), restingStatus) << "the order no longer rests in the book";
  }

  gateway_->clearFaults();
  gateway_->clearReceived();
  cancel(orders, resting.id());
  ASSERT_TRUE(waitUntil([&] { return statusInBook() == 5; }));
  ASSERT_EQ(sent(kTrading, kActionCmd).size(), 1u);
  EXPECT_EQ(sent(kTrading, kActionCmd)[0].serveraddr(), ownServer);
}

// 成交价 of an order that traded nothing is no price: the book holds 0 for it, which the grid
// writes "--"; an order that traded shows the book's price.
TEST_F(OrdersTest, AnOrderThatTradedNothingShowsNoTradePrice) {
  auto* orders = show({.investorId = kInvestor, .type = kAllOrders});
  goproto::quant::admin::InvestorOrderListReq all;
  all.set_investorid(kInvestor);
  all.mutable_page()->set_pagesize(100);
  const auto held = book().orders(*user_->userId(), all);
  int unfilled = 0, filled = 0;
  for (const auto& o : held.orderlist()) {
    const int i = indexOf(orders, [&](const Order& shown) { return shown.id() == o.id(); });
    if (i < 0) continue;  // beyond the first page
    ASSERT_TRUE(waitUntil([&] { return row(orders, i) != nullptr; }));
    auto* cell = qobject_cast<ShrinkLabel*>(row(orders, i)->cell(4));
    ASSERT_NE(cell, nullptr);
    if (o.ordertradedvolume() == 0) {
      ++unfilled;
      EXPECT_EQ(cell->text(), "--") << "order " << o.id();
    } else {
      ++filled;
      EXPECT_EQ(cell->text(), decimal(o.pricetraded())) << "order " << o.id();
    }
  }
  EXPECT_GT(unfilled, 0);
  EXPECT_GT(filled, 0);
}

TEST_F(OrdersTest, AFailedOrLostCancelReloadsItsGrid) {
  auto* orders = show({.investorId = kInvestor, .type = kAllOrders});
  auto pick = [&](int skip) {
    int seen = 0;
    for (const auto& o : orders->controller()->items())
      if (o.status() == 1 && seen++ == skip) return o;
    return Order();
  };

  // A refusal while a load runs: the reload waits for it, then runs.
  const Order first = pick(0);
  ASSERT_NE(first.id(), 0);
  gateway_->setFault(kTrading, kActionCmd, {.innerError = std::string("撤单失败"), .times = 1});
  gateway_->setFault(kAdmin, kOrderListCmd, {.delay = std::chrono::milliseconds(1500), .times = 1});
  const int before = received(kAdmin, kOrderListCmd);
  orders->controller()->fetch(/*reload*/ true);
  cancel(orders, first.id());
  ASSERT_TRUE(waitUntil([&] { return errorToasts().count("撤单失败"); }));
  ASSERT_TRUE(waitUntil([&] { return received(kAdmin, kOrderListCmd) == before + 2; }, 10000));
  ASSERT_TRUE(waitUntil([&] { return !orders->controller()->loading(); }));
  // The row shows what the book holds now, whatever the refusal said.
  goproto::quant::admin::InvestorOrderListReq all;
  all.set_investorid(kInvestor);
  all.mutable_page()->set_pagesize(100);
  const auto held = book().orders(*user_->userId(), all);
  for (const auto& o : held.orderlist())
    if (o.id() == first.id()) {
      EXPECT_EQ(statusOf(orders, first.id()), QString::fromStdString(statusText(o.status())));
    }

  // The answer is lost after the book cancelled: the reload shows what happened.
  const Order second = pick(1);
  ASSERT_NE(second.id(), 0);
  gateway_->setFault(kTrading, kActionCmd, {.times = 1, .transportFailureAfterHandling = true});
  cancel(orders, second.id());
  ASSERT_TRUE(waitUntil([&] { return statusOf(orders, second.id()) == "撤单成功"; }, 10000));
  EXPECT_TRUE(Overlay::open().isEmpty());
}

// 合约 on an order opens the instrument's quotes in the 交易 tab's area. A reload builds the
// rows anew meanwhile (the button that opened the page is gone), and the page still moves with
// the layout: beside the rail once the window is wide, whichever width it was opened at.
// The columns of `area` of `w` where anything but the background is drawn, from the first to the
// last: where its text's ink runs.
std::pair<int, int> inkColumns(QWidget* w, const QRect& area) {
  const QRect ink = test::inkBox(w->grab(area).toImage(), w->palette().color(QPalette::Window), 60);
  return ink.isEmpty() ? std::pair(-1, -1) : std::pair(ink.left(), ink.right());
}

// An option's code is written whole in 合约 and stands apart from 类型 beside it, in the grids of
// pending orders and of all orders, drawn in the app's font and style.
TEST_F(OrdersTest, AnOptionsCodeIsWrittenWholeApartFromItsType) {
  test::PixelFont appFont(14);
  applyThemeMode(ThemeMode::Light);
  const std::vector<std::string> codes{"m2701-C-2650", "IO2606-C-4000", "SR701C5500", "rb2610"};
  gateway_->handlers().on<goproto::quant::admin::InvestorOrderListReq>(
      kAdmin, kOrderListCmd, [codes](const goproto::quant::admin::InvestorOrderListReq&, const CallInfo&) {
        goproto::quant::admin::InvestorOrderListRsp rsp;
        for (std::size_t i = 0; i < codes.size(); ++i) {
          Order o = order(std::int64_t(i) + 1, 1, 125.5);
          o.set_instrumentid(codes[i]);
          o.set_ordertype(1);
          *rsp.add_orderlist() = o;
        }
        return HandlerResult::ok(rsp);
      });
  constexpr int kGap = 4;  // blank columns between a code and the type beside it, at least
  for (int type : {kPendingOrders, kAllOrders}) {
    SCOPED_TRACE(type);
    auto* orders = show({.investorId = kInvestor, .type = type});
    test::showExposed(orders);
    ASSERT_TRUE(waitUntil([&] { return row(orders, int(codes.size()) - 1) != nullptr; }));
    test::processPending();
    for (std::size_t i = 0; i < codes.size(); ++i) {
      SCOPED_TRACE(codes[i]);
      TableRow* r = row(orders, int(i));
      auto* code = qobject_cast<QPushButton*>(r->cell(1));
      ASSERT_NE(code, nullptr);
      EXPECT_EQ(code->text().toStdString(), codes[i]);
      // The code's column runs up to where 类型's begins (the button is only as wide as it asks).
      const QRect column(r->cellRect(1).left(), 0, r->cellRect(2).left() - r->cellRect(1).left(), r->height());
      const auto [first, last] = inkColumns(r, column);
      ASSERT_GE(first, 0) << "nothing drawn";
      const int whole = QFontMetrics(code->font()).horizontalAdvance(code->text());
      EXPECT_GE(last - first + 1, whole - 4) << "the code is cut short: " << last - first + 1 << " of " << whole;
      EXPECT_LE(last, column.width() - 1 - kGap) << "the code runs up to 类型";
    }
    delete orders;
  }
}

TEST_F(OrdersTest, QuotesOpenedFromAnOrderStayInTheTabsAreaAfterTheRowsAreRebuilt) {
  struct Answer {
    std::mutex lock;
    Order order;
  };
  auto answer = std::make_shared<Answer>();
  answer->order = order(7, 0, 3500);
  answer->order.set_instrumentid("rb2610");
  answer->order.set_exchangeid("SHFE");
  gateway_->handlers().on<goproto::quant::admin::InvestorOrderListReq>(
      kAdmin, kOrderListCmd, [answer](const goproto::quant::admin::InvestorOrderListReq&, const CallInfo&) {
        std::lock_guard guard(answer->lock);
        goproto::quant::admin::InvestorOrderListRsp rsp;
        *rsp.add_orderlist() = answer->order;
        return HandlerResult::ok(rsp);
      });
  for (const int openedAt : {800, 1400}) {
    SCOPED_TRACE(openedAt);
    Orders* orders = nullptr;
    TradeTabWindow window([&] { return orders = new Orders({.investorId = kInvestor, .type = kFilledOrders}); });
    window.resize(openedAt);
    // The row a hand would press: the list has finished loading, a queued reload included.
    ASSERT_TRUE(waitUntil([&] {
      return orders && !orders->controller()->loading() && row(orders, 0) && row(orders, 0)->isVisible();
    }));
    QPointer<QPushButton> instrument = qobject_cast<QPushButton*>(row(orders, 0)->cell(0));
    ASSERT_TRUE(instrument);
    ASSERT_EQ(instrument->text(), "rb2610");
    test::press(instrument);
    QPointer<QWidget> detail = window.detail();
    ASSERT_TRUE(detail);
    EXPECT_EQ(openedAt > 1024, window.inArea(detail));

    {
      std::lock_guard guard(answer->lock);
      answer->order.set_pricetraded(answer->order.pricetraded() + 1);
    }
    orders->controller()->fetch(/*reload*/ true);
    ASSERT_TRUE(waitUntil([&] { return instrument.isNull(); })) << "the row is built anew";

    for (const int width : {800, 1400}) window.resize(width);
    ASSERT_FALSE(detail.isNull());
    EXPECT_TRUE(window.inArea(detail)) << "beside the rail, in the tab's area";
  }
}

}  // namespace
}  // namespace velkan::trade_test
