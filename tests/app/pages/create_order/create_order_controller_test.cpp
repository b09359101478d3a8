// Order entry against the local gateway: one order per confirmed attempt, at the price shown,
// never resent when its outcome is unknown, and never priced by another instrument's quote.

#include "command/admin_commands.h"
#include "create_order_fixture.h"
#include "user_input.h"

namespace velkan::create_order_test {
namespace {

using goproto::quant::velkan::ORDER_TYPE_CLOSE;
using goproto::quant::velkan::ORDER_TYPE_OPEN;
using test::waitUntil;

// Adds nothing to the fixture: each test starts from a simulated account with no positions and rb
// quoted at last 3500, bid 3499, ask 3501.
class CreateOrderControllerTest : public CreateOrderFixture {};

TEST_F(CreateOrderControllerTest, BuyTwoAtTheCounterPrice) {
  start();
  trade(rb_);
  // The counter price of a buy is the ask, so this order must go out at 3501.
  c_->priceType.set(create_order::rules::PriceType::counter);
  typeVolume(2);
  // Drops the set-up's messages so that sentOrders and count see only this attempt.
  gateway_->clearReceived();
  // The second argument is the direction: 0 buys and 1 sells, as the later tests use it.
  c_->createOrder(ORDER_TYPE_OPEN, 0);
  Overlay* dialog = answer(true);
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(waitUntil([&] { return !c_->placing(); }, 10000));
  const auto sent = sentOrders();
  ASSERT_EQ(sent.size(), 1u);
  const OrderActionReq& o = sent[0];
  // No position is selected, so the order carries no trading record id.
  EXPECT_EQ(o.tradingid(), 0);
  EXPECT_EQ(o.ordertype(), ORDER_TYPE_OPEN);
  EXPECT_EQ(o.buydirection(), 0);
  EXPECT_DOUBLE_EQ(o.orderprice(), 3501);
  EXPECT_DOUBLE_EQ(o.ordervolume(), 2);
  EXPECT_FALSE(o.isalgotrade());
  EXPECT_EQ(o.instrumentid(), rb_);
  EXPECT_EQ(o.investorid(), trade_->currentAccount()->investorid());
  // Sent on the trading service to the server of the account's trading record.
  for (const auto& m : gateway_->received())
    if (m.cmd() == kOrderAction) {
      EXPECT_EQ(m.bigcmd(), gateway::kSelectorTrading);
      ASSERT_TRUE(c_->instrumentTrading);
      EXPECT_EQ(m.serveraddr(), c_->instrumentTrading->serveraddr());
      EXPECT_FALSE(m.serveraddr().empty());
    }
  // Waits for the attempt's two business log messages, which a confirmed order sends just as a
  // cancelled one does.
  EXPECT_TRUE(waitUntil([&] { return count(kBizLog) == 2; }));
  EXPECT_TRUE(host_->toasts.empty());
  // Silent success: the form is cleared and the position is there.
  EXPECT_EQ(c_->orderRequest.ordervolume(), 0);
  EXPECT_TRUE(c_->volumeText->text().isEmpty());
  bool held = false;
  const auto book = positions();
  // Any rb row of two lots counts; |= keeps a match found earlier in the list.
  for (const auto& p : book.positionlist()) held |= p.instrumentid() == rb_ && p.totalposition() == 2;
  EXPECT_TRUE(held);
  EXPECT_FALSE(toastShown(QStringLiteral("委托结果未知")));
}

TEST_F(CreateOrderControllerTest, TheDialogShowsTheTitleOfTheModeAndThePriceSent) {
  start();
  trade(rb_);
  typeVolume(1);
  // A sale at the default price type; the dialog shows its price formatted with a thousands
  // separator.
  c_->createOrder(ORDER_TYPE_OPEN, 1);
  ASSERT_TRUE(waitUntil([] { return !confirmations().isEmpty(); }, 10000));
  const QStringList shown = texts(confirmations().back());
  EXPECT_TRUE(shown.contains(QStringLiteral("确认下单（模拟）"))) << shown.join("|").toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("3,500"))) << "the last price, which a sale of type 最新价 takes";
  answer(false);
  ASSERT_TRUE(waitUntil([&] { return !c_->placing(); }));
  EXPECT_TRUE(sentOrders().empty());
  EXPECT_TRUE(waitUntil([&] { return count(kBizLog) == 2; })) << "a cancelled dialog logs both lines";
  // Mode 2 switches the account, and the dialog title follows the mode; the form keeps its volume
  // after the cancel, so the second attempt needs no retyping.
  trade_->setTradeMode(2);
  ASSERT_TRUE(waitUntil([&] { return trade_->currentAccount().has_value(); }));
  c_->createOrder(ORDER_TYPE_OPEN, 1);
  ASSERT_TRUE(waitUntil([] { return !confirmations().isEmpty(); }, 10000));
  EXPECT_TRUE(texts(confirmations().back()).contains(QStringLiteral("确认下单（实盘）")));
  answer(false);
}

TEST_F(CreateOrderControllerTest, ASplitAlgorithmTakenBackSendsNoSplit) {
  start();
  trade(rb_);
  typeVolume(1);
  c_->createOrder(ORDER_TYPE_OPEN, 0);
  ASSERT_TRUE(waitUntil([] { return !confirmations().isEmpty(); }, 10000));
  // The confirmation holds the algorithm picker, which starts on its no-split entry.
  auto* pick = confirmations().back()->findChild<AlgoSelect*>();
  ASSERT_TRUE(pick);
  EXPECT_EQ(pick->text().left(3), QStringLiteral("不拆单"));
  pick->openList();
  ASSERT_TRUE(
      waitUntil([] { return !Overlay::open().isEmpty() && Overlay::open().back()->findChild<QWidget*>("algoList"); }));
  press(Overlay::open().back(), QStringLiteral("随机冰山算法"));
  EXPECT_EQ(pick->chosen(), "RandomIceberg");
  // Choosing the empty name after a real algorithm must send a plain order, not the algorithm
  // picked a moment before.
  pick->choose("");
  answer(true);
  ASSERT_TRUE(waitUntil([&] { return sentOrders().size() == 1; }, 10000));
  EXPECT_FALSE(sentOrders()[0].isalgotrade());
}

TEST_F(CreateOrderControllerTest, ADoublePressOpensOneDialogAndSendsOneOrder) {
  start();
  trade(rb_);
  typeVolume(1);
  gateway_->clearReceived();
  c_->createOrder(ORDER_TYPE_OPEN, 0);
  // A second press before the dialog opens is absorbed: there is still one confirmation and one
  // route lookup.
  c_->createOrder(ORDER_TYPE_OPEN, 0);
  ASSERT_TRUE(waitUntil([] { return !confirmations().isEmpty(); }, 10000));
  c_->createOrder(ORDER_TYPE_OPEN, 1);  // while the dialog is open
  test::processPending();
  EXPECT_EQ(confirmations().size(), 1);
  EXPECT_EQ(count(kTradingRecords), 1);
  answer(true);
  // A press while the confirmed order is in flight opens no new dialog and sends nothing more.
  c_->createOrder(ORDER_TYPE_OPEN, 0);  // while the order is on its way
  ASSERT_TRUE(waitUntil([&] { return !c_->placing(); }, 10000));
  test::processPending();
  EXPECT_EQ(sentOrders().size(), 1u);
  EXPECT_TRUE(confirmations().isEmpty());
}

TEST_F(CreateOrderControllerTest, AnOrderHandledButNotAnsweredIsFoundAndNotResent) {
  start();
  trade(rb_);
  typeVolume(1);
  // The gateway handles the order and then loses the reply, so the order exists on the book while
  // the controller hears nothing.
  gateway_->setFault(gateway::kSelectorTrading, kOrderAction, {.times = 1, .transportFailureAfterHandling = true});
  c_->createOrder(ORDER_TYPE_OPEN, 0);
  answer(true);
  ASSERT_TRUE(waitUntil([] { return toastShown(QStringLiteral("委托结果未知，正在核对委托记录")); }, 10000));
  // An unknown outcome keeps the form filled, unlike a success.
  EXPECT_EQ(c_->orderRequest.ordervolume(), 1) << "the form is kept";
  ASSERT_TRUE(waitUntil([] { return toastShown(QStringLiteral("已查到该笔委托：")); }, 10000));
  EXPECT_FALSE(c_->unresolvedOrder());
  // The record search found the order, so one order on the wire means it was not sent again.
  EXPECT_EQ(sentOrders().size(), 1u);
  EXPECT_FALSE(toastShown(QStringLiteral("未查到该笔委托")));
}

TEST_F(CreateOrderControllerTest, AnOrderLostOnTheWayIsNotFoundAndTheNextDialogSaysSo) {
  start();
  trade(rb_);
  typeVolume(1);
  // 3400 is under the bid of 3499, so the buy rests and no position appears.
  c_->orderRequest.set_orderprice(3400);  // rests below the market
  // The order is lost before it is handled, so the record search that follows finds nothing and
  // the order stays unresolved.
  gateway_->setFault(gateway::kSelectorTrading, kOrderAction, {.transportFailure = true, .times = 1});
  c_->createOrder(ORDER_TYPE_OPEN, 0);
  answer(true);
  ASSERT_TRUE(waitUntil([] { return toastShown(QStringLiteral("委托结果未知")); }, 10000));
  ASSERT_TRUE(
      waitUntil([] { return toastShown(QStringLiteral("未查到该笔委托，请在「委托」中核对后再下单")); }, 15000));
  EXPECT_TRUE(c_->unresolvedOrder());
  EXPECT_EQ(sentOrders().size(), 1u);
  EXPECT_EQ(positions().positionlist_size(), 0);

  // An unresolved order does not block the next identical attempt; it only warns in that attempt's
  // dialog, and once the new order succeeds the unresolved state is cleared.
  c_->createOrder(ORDER_TYPE_OPEN, 0);
  ASSERT_TRUE(waitUntil([] { return !confirmations().isEmpty(); }, 10000));
  EXPECT_TRUE(texts(confirmations().back()).contains(QStringLiteral("上一笔相同委托结果未知")));
  answer(true);
  ASSERT_TRUE(waitUntil([&] { return sentOrders().size() == 2 && !c_->placing(); }, 10000));
  EXPECT_FALSE(c_->unresolvedOrder()) << "the same order went through";
}

// Failures the gateway did not word (the connection, the gate) are never silent: an attempt
// stopped before its order left says so, and an order whose answer was lost is said to be
// unknown and looked for.
TEST_F(CreateOrderControllerTest, AFailureWithoutTheGatewaysWordsShowsAnErrorToast) {
  struct Case {
    const char* what;
    std::uint32_t selector, command;
    local_gateway::Fault fault;
    bool confirmed;  // the failure comes after the dialog
    const char* toast;
    size_t ordersSent;
  };
  // The first two cases fail the route lookup before any dialog, so nothing is sent. The last two
  // fail the order action after the dialog: a lost reply makes the outcome unknown and searched
  // for, while a gate refusal is reported as a network error. In both of those the gateway has
  // recorded the order message, hence one order sent.
  const Case cases[] = {
      {"the route lookup cannot reach the gateway",
       gateway::kSelectorAdmin,
       kTradingRecords,
       {.transportFailure = true, .times = 1},
       false,
       "网络错误，委托未发出",
       0},
      {"the gate refuses the route lookup",
       gateway::kSelectorAdmin,
       kTradingRecords,
       {.gateError = std::string("网关繁忙"), .times = 1},
       false,
       "网络错误，委托未发出",
       0},
      {"the order action cannot reach the gateway",
       gateway::kSelectorTrading,
       kOrderAction,
       {.transportFailure = true, .times = 1},
       true,
       "委托结果未知，正在核对委托记录",
       1},
      {"the gate refuses the order action",
       gateway::kSelectorTrading,
       kOrderAction,
       {.gateError = std::string("网关繁忙"), .times = 1},
       true,
       "网络错误，委托未发出",
       1},
  };
  start();
  trade(rb_);
  for (const Case& c : cases) {
    // Dismissing earlier toasts keeps one case's toast from answering for the next.
    for (Toast* t : openToasts()) t->dismiss();
    gateway_->clearReceived();
    typeVolume(1);
    c_->orderRequest.set_orderprice(3400);  // rests below the market, so nothing trades
    gateway_->setFault(c.selector, c.command, c.fault);
    c_->createOrder(ORDER_TYPE_OPEN, 0);
    if (c.confirmed) answer(true);
    // placing() must come back false in every case, so no failure leaves the page stuck in the
    // middle of an attempt.
    ASSERT_TRUE(waitUntil([&] { return !c_->placing(); }, 10000)) << c.what;
    EXPECT_EQ(awaitToast(QString::fromUtf8(c.toast)), ToastType::Error) << c.what;
    EXPECT_EQ(sentOrders().size(), c.ordersSent) << c.what;
    EXPECT_TRUE(confirmations().isEmpty()) << c.what;
  }
}

// An order's outcome is never guessed. An identical order rests on the book already, so only
// the orders listed before the attempt tell a new one apart: without that list the outcome is
// said to be unknown and unchecked, as it is when every later check fails (no list was read, so
// nothing was "not found"); an order whose connection was refused never left; and a list that
// does not come never holds the order up.
TEST_F(CreateOrderControllerTest, AnOutcomeIsReportedOnlyAsFarAsItIsKnown) {
  // An endpoint that refuses connections, swapped in for the order alone in the first case.
  const std::string closedEndpoint = gateway::testing::refusingEndpoint();
  ASSERT_FALSE(closedEndpoint.empty());
  struct Case {
    const char* what;
    local_gateway::Fault list, order;  // on the orders list and on the order
    local_gateway::Fault checks;       // on the orders list once the confirmation shows
    bool refused;                      // the order's connection is refused
    bool checking;                     // the trader is told the order is being looked for
    const char* toast;                 // the last word on it; empty: none
    bool unresolved;
  };
  const Case cases[] = {
      {"the order's connection is refused", {}, {}, {}, true, false, "网络错误，委托未发出", false},
      {"the list before is refused and the answer lost",
       {.gateError = std::string("网关繁忙"), .times = 1},
       {.transportFailure = true, .times = 1},
       {},
       false,
       false,
       "委托结果未知，无法核对委托记录",
       true},
      {"the list before is held", {.delay = std::chrono::seconds(30), .times = 1}, {}, {}, false, false, "", false},
      {"the answer is lost and every check fails",
       {},
       {.transportFailure = true, .times = 1},
       {.transportFailure = true},
       false,
       true,
       "委托结果未知，无法核对委托记录",
       true},
  };
  start();
  trade(rb_);
  const auto rest = [&] {
    typeVolume(1);
    c_->orderRequest.set_orderprice(3400);  // rests below the market
  };
  // One identical buy is placed first and rests, as the book's single accepted action confirms; a
  // later search could mistake that order for the new attempt.
  rest();
  c_->createOrder(ORDER_TYPE_OPEN, 0);
  answer(true);
  ASSERT_TRUE(waitUntil([&] { return sentOrders().size() == 1 && !c_->placing(); }, 10000));
  ASSERT_EQ(gateway_->service<local_gateway::OrderService>().book().actionCounts().accepted, 1);

  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    for (Toast* t : openToasts()) t->dismiss();
    // Each case starts from no faults and the live endpoint, then sets the fault on the order list
    // read before the attempt.
    gateway_->clearFaults();
    gateway_->clearReceived();
    host_->endpointAddress = gateway_->endpoint();
    gateway_->setFault(gateway::kSelectorAdmin, gateway::cmd::INVESTOR_ORDER_LIST_REQ.number, k.list);
    gateway_->setFault(gateway::kSelectorTrading, kOrderAction, k.order);
    rest();
    c_->createOrder(ORDER_TYPE_OPEN, 0);
    ASSERT_TRUE(waitUntil([] { return !confirmations().isEmpty(); }, 10000));
    // The endpoint is swapped only after the dialog opens, so the list read before the attempt
    // succeeds and only the order's connection is refused.
    if (k.refused) host_->endpointAddress = closedEndpoint;
    // From here on, the orders list takes the case's checks fault, which covers the searches made
    // after the order is sent.
    gateway_->setFault(gateway::kSelectorAdmin, gateway::cmd::INVESTOR_ORDER_LIST_REQ.number, k.checks);
    answer(true);
    if (!k.refused) {
      // Even the case whose list is held for 30 seconds must send within 5 seconds.
      EXPECT_TRUE(waitUntil([&] { return sentOrders().size() == 1; }, 5000)) << "the order leaves at once";
    }
    ASSERT_TRUE(waitUntil([&] { return !c_->placing(); }, 10000));
    // Restored so the next case and any later searches reach the gateway.
    host_->endpointAddress = gateway_->endpoint();
    EXPECT_EQ(toastShown(QStringLiteral("委托结果未知，正在核对")), k.checking);
    bool notFound = false;
    // An empty toast string means no final toast is expected.
    if (*k.toast) {
      std::optional<ToastType> type;
      EXPECT_TRUE(waitUntil(
          [&] {
            // Collected while waiting as well as afterwards, so a not-found toast that is shown
            // only for a while is still caught.
            notFound = notFound || toastShown(QStringLiteral("未查到该笔委托"));
            for (Toast* t : openToasts())
              if (t->title().startsWith(QString::fromUtf8(k.toast))) type = t->type();
            return type.has_value();
          },
          15000));
      EXPECT_EQ(type, ToastType::Error);
    }
    notFound = notFound || toastShown(QStringLiteral("未查到该笔委托"));
    EXPECT_FALSE(notFound) << "nothing was read that could miss it";
    EXPECT_EQ(c_->unresolvedOrder().has_value(), k.unresolved);
    // The earlier identical order is never taken for this one.
    EXPECT_FALSE(waitUntil([] { return toastShown(QStringLiteral("已查到该笔委托")); }, k.unresolved ? 5000 : 0));
  }
}

TEST_F(CreateOrderControllerTest, AGatewayRefusalShowsItsTextAndKeepsTheForm) {
  start();
  trade(rb_);
  typeVolume(1);
  // An inner error carries the gateway's own text, which is shown as it stands rather than as an
  // unknown outcome or a network failure.
  gateway_->setFault(gateway::kSelectorTrading, kOrderAction, {.innerError = std::string("可用资金不足"), .times = 1});
  c_->createOrder(ORDER_TYPE_OPEN, 0);
  answer(true);
  ASSERT_TRUE(waitUntil([&] { return !c_->placing() && sentOrders().size() == 1; }, 10000));
  EXPECT_NE(std::find(host_->toasts.begin(), host_->toasts.end(), "可用资金不足"), host_->toasts.end());
  EXPECT_FALSE(toastShown(QStringLiteral("委托结果未知")));
  EXPECT_EQ(c_->orderRequest.ordervolume(), 1);
  EXPECT_FALSE(c_->unresolvedOrder());
}

// The order confirmation ignores a tap outside it, but Escape answers it as 取消 does.
TEST_F(CreateOrderControllerTest, EscapeCancelsTheConfirmationAsCancelDoes) {
  start();
  trade(rb_);
  typeVolume(1);
  gateway_->clearReceived();
  c_->createOrder(ORDER_TYPE_OPEN, 0);
  ASSERT_TRUE(waitUntil([] { return !confirmations().isEmpty(); }, 10000));
  confirmations().back()->tapBarrier();
  EXPECT_EQ(confirmations().size(), 1) << "a tap outside leaves it";
  test::keyPress(confirmations().back(), Qt::Key_Escape);
  ASSERT_TRUE(waitUntil([&] { return confirmations().isEmpty() && !c_->placing(); }, 2000)) << "Escape closes it";
  EXPECT_TRUE(waitUntil([&] { return count(kBizLog) == 2; })) << "logged as a cancelled dialog";
  test::processPending();
  EXPECT_TRUE(sentOrders().empty());
}

TEST_F(CreateOrderControllerTest, ARefusedOrCancelledAttemptLeavesNoPriceBehind) {
  start();
  trade(rb_);
  c_->priceType.set(create_order::rules::PriceType::counter);
  // Refused for having no volume; the counter price must not be written into the request, so
  // orderprice stays 0.
  c_->createOrder(ORDER_TYPE_OPEN, 0);  // no volume
  EXPECT_TRUE(toastShown(QStringLiteral("请输入交易数量")));
  EXPECT_EQ(c_->orderRequest.orderprice(), 0);
  typeVolume(1);
  c_->createOrder(ORDER_TYPE_OPEN, 0);
  // A cancelled buy at the counter price would have used the ask of 3501; it too must leave 0
  // behind.
  answer(false);
  ASSERT_TRUE(waitUntil([&] { return !c_->placing(); }));
  EXPECT_EQ(c_->orderRequest.orderprice(), 0);
  // The sale then takes the counter price fresh, which is the bid of 3499.
  c_->createOrder(ORDER_TYPE_OPEN, 1);
  answer(true);
  ASSERT_TRUE(waitUntil([&] { return sentOrders().size() == 1; }, 10000));
  EXPECT_DOUBLE_EQ(sentOrders()[0].orderprice(), 3499) << "the sale goes out at the bid, not the earlier ask";
}

TEST_F(CreateOrderControllerTest, BadVolumesAndMissingPricesAreRefusedBeforeAnyDialog) {
  start();
  // A negative volume and a fractional volume are both refused with the same warning.
  const std::pair<double, const char*> volumes[] = {{-1, "请输入交易数量"}, {1.5, "请输入交易数量"}};
  trade(rb_);
  for (const auto& [volume, warning] : volumes) {
    c_->orderRequest.set_ordervolume(volume);
    c_->createOrder(ORDER_TYPE_OPEN, 0);
    EXPECT_TRUE(toastShown(QString::fromUtf8(warning))) << volume;
  }
  // A quote of all zeros leaves no price to take; the wait confirms the page holds that quote
  // before the press.
  entry_->scriptQuote(rb_, {.last = 0, .bid1 = 0, .ask1 = 0});
  ASSERT_TRUE(waitUntil([&] { return c_->tick() && c_->tick()->askprice1() == 0; }, 10000));
  typeVolume(1);
  c_->createOrder(ORDER_TYPE_OPEN, 1);
  EXPECT_TRUE(toastShown(QStringLiteral("暂无行情价格，请输入价格")));
  test::processPending();
  EXPECT_TRUE(confirmations().isEmpty());
  // The attempt is refused before the route lookup as well as before the dialog.
  EXPECT_EQ(count(kTradingRecords), 0);
}

TEST_F(CreateOrderControllerTest, ASlowTickOfThePreviousInstrumentNeverPricesTheNext) {
  // The cu main contract, quoted far from rb so that a stray rb price is easy to tell apart.
  const std::string other = entry_->mainContract("cu");
  ASSERT_FALSE(other.empty());
  entry_->scriptQuote(other, {.last = 70000, .bid1 = 69990, .ask1 = 70010});
  start();
  trade(rb_);
  // rb's tick replies now take 1.5 seconds, long enough to outlast the switch.
  entry_->setTickDelay(rb_, std::chrono::milliseconds(1500));
  // A poll of the first instrument is under way when the second is chosen.
  const int before = entry_->tickRequests(rb_);
  c_->fetchLastTick();
  // Waits until the gateway has the poll, so the switch happens while the poll's reply is pending.
  ASSERT_TRUE(waitUntil([&] { return entry_->tickRequests(rb_) > before; }));
  c_->setInstrument(code(other, "沪铜主力"));
  bool mixed = false;
  QObject watcher;
  // Connected after the switch, so any later tick change not for cu means the slow rb reply got
  // through.
  QObject::connect(c_->tick.notifier(), &Notifier::changed, &watcher, [&] {
    if (c_->tick() && c_->tick()->instrumentid() != other) mixed = true;
  });
  ASSERT_TRUE(waitUntil([&] { return c_->tick() && c_->tick()->instrumentid() == other; }, 10000));
  // The slow reply of the first instrument arrives after the switch, and is dropped.
  ASSERT_TRUE(waitUntil([&] { return entry_->tickAnswers(rb_) > before; }, 10000));
  // Gives the slow reply, already answered, half a second to be applied if it ever would be.
  EXPECT_FALSE(waitUntil([&] { return mixed; }, 500));
  EXPECT_FALSE(mixed);
  c_->priceType.set(create_order::rules::PriceType::counter);
  // The buy's counter price is cu's ask of 70010, not rb's 3501.
  EXPECT_EQ(c_->buyPrice(), 70010);
}

TEST_F(CreateOrderControllerTest, AClosePricesAndRoutesTheSelectedPosition) {
  start();
  trade(rb_);
  c_->priceType.set(create_order::rules::PriceType::counter);
  typeVolume(2);
  // Opens a two-lot long at the counter price, so a real position with its own trading record
  // exists to close.
  c_->createOrder(ORDER_TYPE_OPEN, 0);
  answer(true);
  ASSERT_TRUE(waitUntil([&] { return sentOrders().size() == 1 && !c_->placing(); }, 10000));
  ASSERT_EQ(positions().positionlist_size(), 1);
  const auto position = positions().positionlist(0);
  // The selection holds this position, and the close takes its trading record from it.
  held_.position.set(position);

  c_->priceType.set(create_order::rules::PriceType::counter);
  typeVolume(1);
  ASSERT_TRUE(c_->closePrice());
  // The price the page shows for a close, which the dialog and the order must both carry.
  const double shown = *c_->closePrice();
  gateway_->clearReceived();
  c_->createOrder(ORDER_TYPE_CLOSE, position.posidirection());
  ASSERT_TRUE(waitUntil([] { return !confirmations().isEmpty(); }, 10000));
  EXPECT_TRUE(texts(confirmations().back()).contains(QString::fromStdString(create_order::rules::decimalText(shown))));
  EXPECT_TRUE(texts(confirmations().back()).contains(QStringLiteral("确认平仓（模拟）")));
  answer(true);
  ASSERT_TRUE(waitUntil([&] { return sentOrders().size() == 1 && !c_->placing(); }, 10000));
  const auto close = sentOrders()[0];
  EXPECT_EQ(close.ordertype(), ORDER_TYPE_CLOSE);
  // The position was opened as a buy, and the close order names that direction, 0, rather than the
  // sell it makes.
  EXPECT_EQ(close.buydirection(), 0);
  EXPECT_DOUBLE_EQ(close.orderprice(), shown);
  EXPECT_EQ(close.tradingid(), position.tradingid());
  // The route was looked up with the same record.
  for (const auto& m : gateway_->received())
    if (m.cmd() == kTradingRecords) {
      goproto::quant::admin::UserInstrumentTradingListReq req;
      req.ParseFromString(m.body());
      EXPECT_EQ(req.tradingid(), position.tradingid());
    }
}

// A close trades on the other side of its position: a long is sold, a short bought back. The
// close button, the confirmation and the order carry one price, and the book ends flat: at once
// where that price meets the market as it stands, else once the market comes to it.
TEST_F(CreateOrderControllerTest, EveryPriceTypeClosesLongsAndShortsFlat) {
  using create_order::rules::PriceType;
  const ScriptedQuote market{.last = 3500, .bid1 = 3499, .ask1 = 3501, .high = 3520, .low = 3480};
  struct Case {
    const char* what;
    int side;  // of the position: 0 long, 1 short
    PriceType type;
    double typed;           // 0: the price type's
    bool tradesAtOnce;      // the close meets the market as it stands
    ScriptedQuote comesTo;  // else the market that reaches its price
  };
  // Worked against bid 3499 and ask 3501: counter and market prices cross at once. The queue and
  // last cases rest until the later quote brings the bid (for a sale) or the ask (for a buy) to
  // 3501, 3499 or 3500. A typed 3490 sale is under the bid and a typed 3510 buy is over the ask,
  // so both trade at once.
  const Case cases[] = {
      {"对手价 long", 0, PriceType::counter, 0, true, {}},
      {"对手价 short", 1, PriceType::counter, 0, true, {}},
      {"市价 long", 0, PriceType::market, 0, true, {}},
      {"市价 short", 1, PriceType::market, 0, true, {}},
      {"排队价 long", 0, PriceType::queue, 0, false, {.last = 3501, .bid1 = 3501, .ask1 = 3502}},
      {"排队价 short", 1, PriceType::queue, 0, false, {.last = 3499, .bid1 = 3498, .ask1 = 3499}},
      {"最新价 long", 0, PriceType::last, 0, false, {.last = 3500, .bid1 = 3500, .ask1 = 3501}},
      {"最新价 short", 1, PriceType::last, 0, false, {.last = 3500, .bid1 = 3499, .ask1 = 3500}},
      {"typed long", 0, PriceType::last, 3490, true, {}},
      {"typed short", 1, PriceType::last, 3510, true, {}},
  };
  const auto held = [&](int side) -> std::optional<goproto::quant::db_model::InvestorPositionV2> {
    const auto book = positions();
    for (const auto& p : book.positionlist())
      if (p.instrumentid() == rb_ && p.posidirection() == side && p.totalposition() > 0) return p;
    return std::nullopt;
  };
  start();
  trade(rb_);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    entry_->scriptQuote(rb_, market);
    // High 3520 appears only in this quote, so a tick showing it proves the previous case's later
    // market has been replaced.
    ASSERT_TRUE(waitUntil(
        [&] { return c_->tick() && c_->tick()->highestprice() == 3520 && c_->tick()->bidprice1() == 3499; }, 10000));
    // Opened at the counter price, which trades at once.
    c_->orderRequest.set_orderprice(0);
    c_->priceType.set(PriceType::counter);
    typeVolume(2);
    c_->createOrder(ORDER_TYPE_OPEN, k.side);
    ASSERT_TRUE(answer(true));
    ASSERT_TRUE(waitUntil([&] { return !c_->placing() && held(k.side); }, 10000));
    const auto position = *held(k.side);
    ASSERT_EQ(position.totalposition(), 2);
    held_.position.set(position);

    c_->priceType.set(k.type);
    // 0 leaves the price to the price type; a non-zero value stands for a price typed by hand.
    c_->orderRequest.set_orderprice(k.typed);
    typeVolume(2);
    ASSERT_TRUE(c_->closePrice());
    const double shown = *c_->closePrice();
    gateway_->clearReceived();
    c_->createOrder(ORDER_TYPE_CLOSE, position.posidirection());
    ASSERT_TRUE(waitUntil([] { return !confirmations().isEmpty(); }, 10000));
    EXPECT_TRUE(
        texts(confirmations().back()).contains(QString::fromStdString(create_order::rules::decimalText(shown))));
    answer(true);
    ASSERT_TRUE(waitUntil([&] { return sentOrders().size() == 1 && !c_->placing(); }, 10000));
    EXPECT_DOUBLE_EQ(sentOrders()[0].orderprice(), shown);
    EXPECT_EQ(sentOrders()[0].buydirection(), k.side) << "the wire names the position's direction";
    // Checked before any new quote: a crossing close has already emptied the position.
    EXPECT_EQ(!held(k.side).has_value(), k.tradesAtOnce) << "closed at " << shown;
    if (!k.tradesAtOnce) entry_->scriptQuote(rb_, k.comesTo);
    ASSERT_TRUE(waitUntil([&] { return !held(k.side); }, 5000)) << "closed at " << shown << ", still held";
    // Clears the selection so that the next case opens and selects a fresh position.
    held_.position.set(std::nullopt);
  }
}

TEST_F(CreateOrderControllerTest, AnotherInstrumentDropsTheSelectedPosition) {
  const std::string other = entry_->mainContract("cu");
  entry_->scriptQuote(other, {.last = 70000, .bid1 = 69990, .ask1 = 70010});
  start();
  trade(rb_);
  // A position with trading record 4242, selected on rb without any order having opened it.
  goproto::quant::db_model::InvestorPositionV2 position;
  position.set_id(5);
  position.set_instrumentid(rb_);
  position.set_tradingid(4242);
  position.set_posidirection(1);
  held_.position.set(position);
  trade(other);
  EXPECT_FALSE(held_.position());
  // An order on the new instrument carries no record of the old one, in the lookup or the order.
  typeVolume(1);
  gateway_->clearReceived();
  c_->createOrder(ORDER_TYPE_OPEN, 0);
  answer(true);
  ASSERT_TRUE(waitUntil([&] { return sentOrders().size() == 1; }, 10000));
  EXPECT_EQ(sentOrders()[0].tradingid(), 0);
  for (const auto& m : gateway_->received())
    if (m.cmd() == kTradingRecords) {
      goproto::quant::admin::UserInstrumentTradingListReq req;
      req.ParseFromString(m.body());
      EXPECT_EQ(req.tradingid(), 0);
      // With no record, the lookup carries trader type 1.
      EXPECT_EQ(req.tradertype(), 1);
    }
}

TEST_F(CreateOrderControllerTest, TheSameInstrumentAgainChangesNothing) {
  start();
  trade(rb_);
  // Counts command 3833 messages before the repeat, to show that the repeat triggers none.
  const int infos = count(3833);
  // Choosing rb again, with 99 as the second argument, fetches nothing new and sets no trading id.
  c_->setInstrument(code(rb_), 99);
  test::processPending();
  EXPECT_EQ(count(3833), infos);
  EXPECT_FALSE(c_->tradingId);
}

}  // namespace
}  // namespace velkan::create_order_test
