// The order entry page offscreen: orders placed and closed by clicks, the two layouts, the
// price panel, the switch from a continuous contract to its main contract, and a sold option's
// margin as the form shows it and the book takes it.
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>

#include "command/admin_commands.h"
#include "command/quote_commands.h"
#include "contrast.h"
#include "create_order_fixture.h"
#include "framework/page.h"
#include "framework/routes.h"
#include "gateway_outage.h"
#include "gateway_requests.h"
#include "local_gateway/request_bounds.h"
#include "local_gateway/services/instrument_detail_service.h"
#include "local_gateway/services/market_service.h"
#include "local_gateway/sim/market.h"
#include "local_gateway/sim/messages.h"
#include "pages/create_order/create_order_form.h"
#include "pages/create_order/create_order_page.h"
#include "pages/create_order/instrument_select.h"
#include "pages/create_order/investor_info/investor_info.h"
#include "pages/create_order/positions/position_list.h"
#include "pages/create_order/positions/positions_controller.h"
#include "pages/home/page_group.h"
#include "pages/instrument_trading/order_rules.h"
#include "pages/instrument_trading/orders.h"
#include "pages/quote_detail/page_seams.h"
#include "pages/quote_detail/quote_chart.h"
#include "pages/quote_detail/quote_detail_controller.h"
#include "process_zone.h"
#include "sim_instruments.h"
#include "user_input.h"
#include "utils/format/format.h"
#include "widgets/data_grid/table_row.h"
#include "widgets/form_field/number_field.h"
#include "widgets/shrink_label.h"

namespace velkan {
void plugInCreateOrderPages(PageGroupPlugs& app);
}

namespace velkan::create_order_test {
namespace {

using goproto::quant::velkan::ORDER_TYPE_CLOSE;
using test::waitUntil;

class CreateOrderPageTest : public CreateOrderFixture {
 protected:
  CreateOrderPage* open(int width = 1280, int tab = 0) {
    sandbox_.root()->resize(1400, 900);
    sandbox_.root()->show();
    sandbox_.root()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(sandbox_.root()));
    page_ = new CreateOrderPage(tab, false, false, sandbox_.root());
    page_->resize(width, 760);
    page_->show();
    c_ = page_->controller();
    return page_;
  }
  CreateOrderForm* form() const { return page_->form(); }
  // The text of the estimate named `name` ("openable", "orderMargin", "premium", "sellMargin").
  std::string estimate(const char* name) const { return shownText(name).toStdString(); }
  QString shownText(const char* name) const {
    QWidget* figure = form()->estimates()->findChild<QWidget*>(QString::fromLatin1(name));
    if (auto* label = qobject_cast<QLabel*>(figure)) return label->text();
    if (auto* label = qobject_cast<ShrinkLabel*>(figure)) return label->text();
    return {};
  }
  // Answers the confirmation with a press on its button.
  void pressAnswer(const QString& text) {
    ASSERT_TRUE(waitUntil([] { return !confirmations().isEmpty(); }, 10000));
    for (auto* b : confirmations().back()->findChildren<QPushButton*>())
      if (b->text() == text) return test::press(b);
    FAIL() << "no button " << text.toStdString();
  }
  // Presses the tabs one after the other, then 持仓 again: each orders table is built when its tab
  // first shows, and stays.
  void visitTabs(std::initializer_list<int> tabs) {
    QTabBar* bar = page_->tabs();
    for (int tab : tabs) {
      test::press(bar, bar->tabRect(tab).center());
      ASSERT_EQ(bar->currentIndex(), tab);
    }
    test::press(bar, bar->tabRect(0).center());
    ASSERT_EQ(bar->currentIndex(), 0);
  }
  // The page's orders grid of StatusType `type`.
  instrument_trading::OrdersController* ordersGrid(int type) const {
    for (auto* orders : page_->findChildren<instrument_trading::Orders*>())
      if (orders->tag().startsWith(QString::number(type) + QLatin1Char('_'))) return orders->controller();
    return nullptr;
  }
  static bool working(const instrument_trading::OrdersController* grid) {
    return std::any_of(grid->items().begin(), grid->items().end(),
                       [](const auto& o) { return instrument_trading::statusText(o.status()) == "交易中"; });
  }
  // Nothing prices an order: the buttons and the estimates read "--", and a press on 买多 is
  // refused for want of a price before any confirmation.
  void expectNoPrice() {
    EXPECT_EQ(form()->buyButton()->text().toStdString(), "--\n买多");
    EXPECT_EQ(form()->sellButton()->text().toStdString(), "--\n卖空");
    EXPECT_EQ(estimate("orderMargin"), "--");
    EXPECT_EQ(estimate("openable"), "--");
    test::press(form()->buyButton());
    EXPECT_TRUE(toastShown(QStringLiteral("暂无行情价格，请输入价格")));
    test::processPending();
    EXPECT_TRUE(confirmations().isEmpty());
    for (Overlay* o : confirmations()) o->closeWith();
    for (Toast* t : openToasts()) t->dismiss();
  }
  // The gateway answers the account's positions as the book holds them, each then rewritten by
  // `rewrite` (on the gateway's threads).
  void rewritePositions(std::function<void(goproto::quant::db_model::InvestorPositionV2&)> rewrite) {
    auto& book = gateway_->service<local_gateway::OrderService>().book();
    const std::int64_t user = *user_->userId();
    gateway_->handlers().on(gateway::cmd::GET_INVESTOR_POSITION_V2_REQ_CMD,
                            [&book, user, rewrite](const goproto::quant::admin::GetInvestorPositionV2Req& req,
                                                   const local_gateway::CallInfo&) {
                              auto rsp = book.positions(user, req).value;
                              for (auto& p : *rsp.mutable_positionlist()) rewrite(p);
                              return local_gateway::HandlerResult::ok(rsp);
                            });
  }
  // An open of `lots` on `side` at the counter price, which trades at once, confirmed.
  void openAtTheCounter(int side, double lots) {
    c_->priceType.set(create_order::rules::PriceType::counter);
    typeVolume(lots);
    c_->createOrder(goproto::quant::velkan::ORDER_TYPE_OPEN, side);
    answer(true);
    ASSERT_TRUE(waitUntil([&] { return !c_->placing(); }, 10000));
  }
  // The 保证金 beside 卖 as a number; NaN while it shows none.
  double shownSellMargin() const {
    QString text = shownText("sellMargin");
    text.remove(QLatin1Char(',')).remove(QStringLiteral(" 元"));
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : std::numeric_limits<double>::quiet_NaN();
  }
  // The money the account has free, as the book counts it.
  double freeMoney() const {
    return gateway_->service<local_gateway::OrderService>()
        .book()
        .investorStat(*user_->userId(), trade_->currentAccount()->investorid())
        .value.availableamt();
  }
  // The call or put of `product` nearest the money of the first expiry.
  static const local_gateway::sim::Instrument* nearestTheMoney(const local_gateway::sim::Market& market,
                                                               const char* product, bool call) {
    const local_gateway::sim::Instrument* option = nullptr;
    for (const auto& i : market.instruments()) {
      if (i.productId != product || i.isCall() != call || !i.underlying) continue;
      const double away = std::abs(i.strikePrice - market.quote(*i.underlying).last);
      if (!option || i.expireDate < option->expireDate ||
          (i.expireDate == option->expireDate &&
           away < std::abs(option->strikePrice - market.quote(*option->underlying).last)))
        option = &i;
    }
    return option;
  }
  // With its product class, as the option board hands an option on.
  static goproto::quant::admin::InstrumentCodeInfo codeOf(const local_gateway::sim::Instrument& instrument) {
    return local_gateway::sim::codeInfo(instrument);
  }
  // Trades `option` until its quote, its underlying's and the seller's margin are in.
  void tradeOption(const local_gateway::sim::Instrument& option) {
    // A new instrument empties the price field a moment after it is set: the mark shows when.
    test::processPending();
    c_->priceText->setText(QStringLiteral("1"));
    c_->setInstrument(codeOf(option));
    ASSERT_TRUE(waitUntil(
        [&] {
          return c_->tick() && c_->tick()->instrumentid() == option.instrumentId && c_->instrumentInfo() &&
                 c_->instrumentInfo()->instrumentid() == option.instrumentId && c_->underlyingInfo() &&
                 c_->underlyingTick() && c_->underlyingTick()->instrumentid() == option.underlyingId &&
                 c_->marginRate() && c_->priceText->text().isEmpty() && shownSellMargin() > 0;
        },
        10000));
  }
  // A price and one lot typed in; true once the order holds that price.
  bool typePriceAndOneLot(double price) {
    QTest::keyClicks(form()->priceField()->focusNode(), QString::number(price, 'f', 4));
    QTest::keyClicks(form()->volumeField()->focusNode(), "1");
    return waitUntil([&] { return std::abs(c_->orderRequest.orderprice() - price) < 1e-9; });
  }
  // 卖空 pressed and confirmed, until the attempt ends.
  void sellAndConfirm() {
    const std::size_t sent = sentOrders().size();
    test::press(form()->sellButton());
    pressAnswer(QStringLiteral("确定"));
    ASSERT_TRUE(waitUntil([&] { return sentOrders().size() == sent + 1 && !c_->placing(); }, 10000));
  }
  CreateOrderPage* page_ = nullptr;
};

TEST_F(CreateOrderPageTest, PlaceAndCloseAnOrderByClicks) {
  open();
  trade(rb_);
  c_->priceType.set(create_order::rules::PriceType::counter);
  ASSERT_TRUE(waitUntil([&] { return form()->instrumentSelect()->field()->text() == QStringLiteral("螺纹钢主力"); }));
  EXPECT_EQ(form()->closeButton()->text(), QStringLiteral("请选择持仓\n平仓"));
  test::press(form()->closeButton());  // without a position: nothing
  test::processPending();
  EXPECT_TRUE(confirmations().isEmpty());

  QTest::keyClicks(form()->volumeField()->focusNode(), "2");
  EXPECT_EQ(c_->orderRequest.ordervolume(), 2);
  EXPECT_EQ(form()->buyButton()->text(), QStringLiteral("3,501\n买多"));
  test::press(form()->buyButton());
  ASSERT_TRUE(waitUntil([] { return !confirmations().isEmpty(); }, 10000));
  EXPECT_FALSE(test::paintsIn(form()->buyButton(), Qt::white)) << "dimmed while the attempt runs";
  answer(true);
  ASSERT_TRUE(waitUntil([&] { return sentOrders().size() == 1 && !c_->placing(); }, 10000));
  EXPECT_TRUE(test::paintsIn(form()->buyButton(), Qt::white));
  EXPECT_TRUE(form()->volumeField()->focusNode()->text().isEmpty());

  ASSERT_EQ(positions().positionlist_size(), 1);
  // A tap on the position's row picks it: its quantity becomes the volume.
  const auto picked = positions().positionlist(0);
  page_->positions()->setPosition(picked);
  // A long is closed by a sale: at the bid, the sell side's counter price.
  ASSERT_TRUE(waitUntil([&] { return form()->closeButton()->text() == QStringLiteral("3,499\n平仓"); }));
  EXPECT_EQ(form()->volumeField()->focusNode()->text(), QStringLiteral("2"));
  test::press(form()->closeButton());
  answer(true);
  ASSERT_TRUE(waitUntil([&] { return sentOrders().size() == 2 && !c_->placing(); }, 10000));
  EXPECT_EQ(sentOrders()[1].ordertype(), ORDER_TYPE_CLOSE);
  EXPECT_DOUBLE_EQ(sentOrders()[1].ordervolume(), 2);
  EXPECT_EQ(sentOrders()[1].tradingid(), picked.tradingid());
  EXPECT_DOUBLE_EQ(sentOrders()[1].orderprice(), 3499) << "the price the button showed";
  EXPECT_TRUE(waitUntil([&] { return positions().positionlist_size() == 0; })) << "the long is closed";
}

// The trading record that routes an order is the one asked for: the account's while no position is
// picked, the picked position's for its close. A lookup answered with another account's records
// (another request's reply) routes nothing: no order leaves, the trader is told so, and once the
// gateway answers properly the same press places the order through its own account's server.
TEST_F(CreateOrderPageTest, AnOrderIsNeverRoutedByAnotherAccountsRecord) {
  open();
  trade(rb_);
  c_->priceType.set(create_order::rules::PriceType::counter);  // trades at once
  auto& book = gateway_->service<local_gateway::OrderService>().book();
  const std::int64_t user = *user_->userId();
  const std::string investor = trade_->currentAccount()->investorid();
  goproto::quant::admin::UserInstrumentTradingListReq ownRecords;
  ownRecords.set_investorid(investor);
  ASSERT_EQ(book.tradingRecords(user, ownRecords).infolist_size(), 1);
  const std::string ownServer = book.tradingRecords(user, ownRecords).infolist(0).serveraddr();
  goproto::quant::admin::UserInstrumentTradingListRsp others;
  const auto everyRecord = book.tradingRecords(user, {});
  for (const auto& r : everyRecord.infolist())
    if (r.investorid() != investor) *others.add_infolist() = r;
  ASSERT_GT(others.infolist_size(), 0) << "the demo user has another account";
  auto* list = page_->findChild<create_order::PositionList*>();
  ASSERT_NE(list, nullptr);

  struct Case {
    const char* what;
    QPushButton* (CreateOrderForm::*button)() const;
    bool picksThePosition;  // a click on the position's row first
    int lotsAfter;          // held once the order went through
  };
  const Case cases[] = {
      {"an open, routed by the account's record", &CreateOrderForm::buyButton, false, 1},
      {"a close, routed by the picked position's record", &CreateOrderForm::closeButton, true, 0},
  };
  const auto lotsHeld = [&] {
    double lots = 0;
    const auto held = positions();
    for (const auto& p : held.positionlist())
      if (p.instrumentid() == rb_) lots += p.totalposition();
    return lots;
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    for (Toast* t : openToasts()) t->dismiss();
    if (k.picksThePosition) {
      ASSERT_TRUE(waitUntil([&] { return list->controller()->itemCount() == 1 && list->grid()->cellWidget(0); }));
      test::press(list->grid()->cellWidget(0));
      ASSERT_TRUE(waitUntil([&] { return c_->selectedPosition().has_value(); }));
    } else {
      QTest::keyClicks(form()->volumeField()->focusNode(), "1");
    }
    const double lotsBefore = lotsHeld();
    const int refusedBefore = book.actionCounts().refused;
    gateway_->clearReceived();
    gateway_->setFault(gateway::kSelectorAdmin, kTradingRecords, test::answeredWith(others));
    QPushButton* button = (form()->*k.button)();
    test::press(button);
    ASSERT_TRUE(waitUntil([&] { return !c_->placing() || !confirmations().isEmpty(); }, 10000));
    // Asked to confirm, the trader would.
    if (!confirmations().isEmpty()) pressAnswer(QStringLiteral("确定"));
    ASSERT_TRUE(waitUntil([&] { return !c_->placing(); }, 10000));
    for (const auto& m : gateway_->received())
      if (m.cmd() == kOrderAction) {
        EXPECT_EQ(m.serveraddr(), ownServer) << "an order went to another account's server";
      }
    EXPECT_TRUE(sentOrders().empty());
    EXPECT_EQ(awaitToast(QStringLiteral("网络错误，委托未发出")), ToastType::Error);
    EXPECT_EQ(book.actionCounts().refused, refusedBefore);
    EXPECT_EQ(lotsHeld(), lotsBefore);

    gateway_->clearFaults();
    test::press(button);
    pressAnswer(QStringLiteral("确定"));
    ASSERT_TRUE(waitUntil([&] { return sentOrders().size() == 1 && !c_->placing(); }, 10000));
    for (const auto& m : gateway_->received())
      if (m.cmd() == kOrderAction) {
        EXPECT_EQ(m.serveraddr(), ownServer);
      }
    EXPECT_TRUE(waitUntil([&] { return lotsHeld() == k.lotsAfter; }, 10000)) << lotsHeld() << " lots held";
  }
}

// An order sent reloads every orders grid of the account, 成交 included.
TEST_F(CreateOrderPageTest, AnOrderReloadsEveryOrdersGridOfTheAccount) {
  open();
  trade(rb_);
  ASSERT_NO_FATAL_FAILURE(visitTabs({3}));
  instrument_trading::Orders* filled = nullptr;
  for (auto* orders : page_->findChildren<instrument_trading::Orders*>())
    if (orders->tag().startsWith(QStringLiteral("3_"))) filled = orders;
  ASSERT_NE(filled, nullptr);
  ASSERT_TRUE(waitUntil([&] { return filled->controller()->loaded() && !filled->controller()->loading(); }));
  const size_t before = filled->controller()->items().size();
  c_->priceType.set(create_order::rules::PriceType::counter);  // trades at once
  typeVolume(1);
  c_->createOrder(goproto::quant::velkan::ORDER_TYPE_OPEN, 0);
  answer(true);
  ASSERT_TRUE(waitUntil([&] { return sentOrders().size() == 1 && !c_->placing(); }, 10000));
  EXPECT_TRUE(waitUntil([&] { return filled->controller()->items().size() == before + 1; }, 10000));
}

// The book fills a resting close after its reply, when nothing else tells the orders tables: the
// refresh that shows 持仓 flat reloads 挂单 and 委托 (and the chart's marks), so that neither keeps
// the close as 交易中.
TEST_F(CreateOrderPageTest, ACloseThatFillsAfterItsReplyLeavesNoWorkingOrderOnceThePositionIsFlat) {
  auto* chart =
      static_cast<PlaceholderQuoteChart*>(Registry::put<QuoteChart>(std::make_unique<PlaceholderQuoteChart>()));
  open();
  trade(rb_);
  auto* list = page_->findChild<create_order::PositionList*>();
  ASSERT_NE(list, nullptr);
  ASSERT_NO_FATAL_FAILURE(visitTabs({1, 2}));
  auto* pending = ordersGrid(1);
  auto* all = ordersGrid(2);
  ASSERT_TRUE(pending && all);
  // A long of one lot at the counter price, which trades at once.
  c_->priceType.set(create_order::rules::PriceType::counter);
  QTest::keyClicks(form()->volumeField()->focusNode(), "1");
  test::press(form()->buyButton());
  pressAnswer(QStringLiteral("确定"));
  ASSERT_TRUE(waitUntil([&] { return sentOrders().size() == 1 && !c_->placing(); }, 10000));
  ASSERT_TRUE(waitUntil([&] { return list->controller()->itemCount() == 1 && list->grid()->cellWidget(0); }, 10000));
  test::press(list->grid()->cellWidget(0));
  ASSERT_TRUE(waitUntil([&] { return c_->selectedPosition().has_value(); }));

  // Closed at 排队价, the ask: the close rests until the market comes to it.
  c_->priceType.set(create_order::rules::PriceType::queue);
  test::press(form()->closeButton());
  pressAnswer(QStringLiteral("确定"));
  ASSERT_TRUE(waitUntil([&] { return sentOrders().size() == 2 && !c_->placing(); }, 10000));
  ASSERT_TRUE(waitUntil([&] { return working(pending) && working(all); }, 10000)) << "the close rests";
  const int marksFetched = chart->ordersFetched();

  entry_->scriptQuote(rb_, {.last = 3501, .bid1 = 3501, .ask1 = 3502});
  ASSERT_TRUE(waitUntil([&] { return positions().positionlist_size() == 0; }, 10000)) << "the book fills the close";
  ASSERT_TRUE(waitUntil([&] { return list->controller()->itemCount() == 0; }, 10000)) << "持仓 goes flat";
  EXPECT_TRUE(waitUntil([&] { return !working(pending) && !working(all); }, 5000))
      << "挂单 and 委托 still show the filled close as 交易中";
  EXPECT_TRUE(pending->items().empty());
  EXPECT_GT(chart->ordersFetched(), marksFetched) << "the chart's marks take the fill";
}

// The orders list on screen failed its reload while the connection was cut: once the gateway
// answers again it loads anew and shows the order, without the page being opened again.
TEST_F(CreateOrderPageTest, AListWhoseReloadFailedDuringACutShowsTheOrderWhenTheConnectionReturns) {
  const std::string cut = gateway::testing::refusingEndpoint();
  ASSERT_FALSE(cut.empty());
  open(1280, 2);
  trade(rb_);  // its quote refreshes every second, as on any order entry
  auto* all = ordersGrid(2);
  ASSERT_TRUE(all);
  ASSERT_TRUE(waitUntil([&] { return all->loaded() && !all->loading(); }, 10000));
  const std::size_t before = all->items().size();
  // The order is handled; its answer comes late, and the connection is cut meanwhile.
  gateway_->setFault(gateway::kSelectorTrading, kOrderAction,
                     {.times = 1, .delayAfterHandling = std::chrono::milliseconds(1500)});
  QTest::keyClicks(form()->priceField()->focusNode(), "3400");  // rests below the market
  QTest::keyClicks(form()->volumeField()->focusNode(), "1");
  test::press(form()->buyButton());
  pressAnswer(QStringLiteral("确定"));
  ASSERT_TRUE(waitUntil([&] { return sentOrders().size() == 1; }, 10000));
  host_->endpointAddress = cut;
  ASSERT_TRUE(waitUntil([&] { return !c_->placing(); }, 10000));
  ASSERT_TRUE(waitUntil([&] { return !all->loading(); }, 10000));
  ASSERT_EQ(all->items().size(), before) << "the reload after the order could not reach the gateway";

  host_->endpointAddress = gateway_->endpoint();
  EXPECT_TRUE(waitUntil([&] { return all->items().size() == before + 1; }, 10000))
      << "委托 lacks the order after the connection returned";
}

// Choosing the account on the account line moves the chart's order marks to it.
TEST_F(CreateOrderPageTest, ChoosingTheAccountReloadsTheChartsOrders) {
  auto* chart =
      static_cast<PlaceholderQuoteChart*>(Registry::put<QuoteChart>(std::make_unique<PlaceholderQuoteChart>()));
  open();
  auto* line = page_->findChild<create_order::InvestorInfo*>();
  ASSERT_NE(line, nullptr);
  const int fetched = chart->ordersFetched();
  const int routes = count(kTradingRecords);
  test::press(line);
  ASSERT_TRUE(waitUntil([&] { return !Overlay::open().isEmpty(); }));
  Overlay::open().back()->closeWith();
  ASSERT_TRUE(waitUntil([&] { return chart->ordersFetched() == fetched + 1; }));
  EXPECT_TRUE(waitUntil([&] { return count(kTradingRecords) > routes; })) << "the route follows the account too";
}

TEST_F(CreateOrderPageTest, WiderThan1024TheFormStandsBesideTheTabs) {
  open(1024, 1);
  EXPECT_FALSE(page_->wide());
  EXPECT_EQ(page_->tabs()->currentIndex(), 1) << "opened on 挂单";
  EXPECT_EQ(page_->tabs()->count(), 5);
  page_->resize(1025, 760);
  test::processPending();
  EXPECT_TRUE(page_->wide());
  EXPECT_EQ(page_->head()->width(), CreateOrderPage::kHeadWidth);
  page_->resize(1024, 760);
  test::processPending();
  EXPECT_FALSE(page_->wide());
}

TEST_F(CreateOrderPageTest, TheContinuousContractOffersItsMainContract) {
  open();
  c_->setInstrument(code("rb888", "螺纹钢主连"));
  ASSERT_TRUE(waitUntil([&] { return page_->mainContractPanel()->isVisible(); }, 10000));
  test::press(page_->switchButton());
  ASSERT_TRUE(waitUntil([&] { return c_->instrument()->instrumentid() == rb_; }));
  ASSERT_TRUE(waitUntil([&] { return c_->mainInstrument() && !page_->mainContractPanel()->isVisible(); }, 10000));
  EXPECT_TRUE(form()->isVisible());
}

TEST_F(CreateOrderPageTest, ThePricePanelShowsLimitsAndSwitchesThePriceType) {
  open();
  trade(rb_);
  QTest::keyClicks(form()->priceField()->focusNode(), "3600");
  EXPECT_EQ(form()->sellButton()->text(), QStringLiteral("3,600\n卖空"));
  form()->priceField()->focusNode()->setFocus();
  ASSERT_TRUE(waitUntil([&] { return form()->priceField()->panel() != nullptr; }));
  auto* panel = qobject_cast<PricePanel*>(form()->priceField()->panel());
  ASSERT_TRUE(panel);
  EXPECT_TRUE(panel->limits()->text().contains(QStringLiteral("涨停")));
  ASSERT_EQ(panel->buttons().size(), 4);
  test::press(panel->buttons()[0]);  // 对手价
  EXPECT_EQ(c_->priceType(), create_order::rules::PriceType::counter);
  ASSERT_TRUE(waitUntil([&] { return c_->orderRequest.orderprice() == 0; }));
  EXPECT_EQ(form()->priceField()->focusNode()->placeholderText(), QStringLiteral("对手价"));
  EXPECT_EQ(form()->buyButton()->text(), QStringLiteral("3,501\n买多"));
  EXPECT_EQ(form()->sellButton()->text(), QStringLiteral("3,499\n卖空"));
}

// The quote detail page's 交易 panel over the trade tab's order entry shares its controller: the
// panel neither empties what was typed below it nor, when it closes, stops the quote below.
TEST_F(CreateOrderPageTest, APageOverAnotherKeepsItsFieldsAndItsQuoteRunning) {
  sandbox_.root()->resize(1400, 900);
  sandbox_.root()->show();
  auto* nav = new Navigator(sandbox_.root());
  nav->resize(1280, 760);
  nav->show();
  auto* below = new CreateOrderPage(0, true, false);
  nav->push(below);
  c_ = below->controller();
  trade(rb_);
  QTest::keyClicks(below->form()->volumeField()->focusNode(), "3");
  ASSERT_EQ(c_->orderRequest.ordervolume(), 3);

  auto* over = new CreateOrderPage(0, false, false);
  nav->push(over);
  ASSERT_EQ(over->controller(), c_);
  test::processPending();
  nav->pop();
  test::flushDeletes();
  EXPECT_EQ(below->form()->volumeField()->focusNode()->text(), QStringLiteral("3")) << "what was typed stays";

  entry_->scriptQuote(rb_, {.last = 3600, .bid1 = 3599, .ask1 = 3601});
  EXPECT_TRUE(waitUntil([&] { return c_->tick() && c_->tick()->lastprice() == 3600; }, 10000))
      << "the quote below goes on refreshing";
  EXPECT_TRUE(waitUntil([&] { return below->form()->buyButton()->text() == QStringLiteral("3,600\n买多"); }));
}

// The 交易 panel of a quote detail page closed before the page's detail record arrives: the late
// record finds the panel gone and is left alone.
TEST_F(CreateOrderPageTest, APanelClosedBeforeTheDetailRecordArrivesIsLeftAlone) {
  Registry::put<QuoteChart>(std::make_unique<PlaceholderQuoteChart>())->init(rb_, "SHFE");
  auto* detail = Registry::put(std::make_unique<QuoteDetailController>());
  gateway_->setFault(gateway::kSelectorAdmin, gateway::cmd::GET_INSTRUMENT_DETAIL_REQ_CMD.number,
                     {.delay = std::chrono::milliseconds(200), .times = 1});
  open();
  ASSERT_FALSE(detail->detail().has_value());
  delete page_;
  page_ = nullptr;
  ASSERT_TRUE(waitUntil([&] { return detail->detail().has_value(); }, 5000));
  test::processPending();
}

// A tick whose time the gateway then refuses to ask after (a time no tick can carry) never
// freezes the panel: the next refresh asks for the newest tick, the buttons follow the market,
// and the order goes out at the ask the button shows.
TEST_F(CreateOrderPageTest, ATickTimeTheGatewayRefusesNeverFreezesThePrices) {
  constexpr std::int64_t kImpossible = std::numeric_limits<std::int64_t>::max();
  auto& market = gateway_->service<local_gateway::MarketService>().market();
  std::atomic<bool> poison{false};
  // The ticks after a held one, as the gateway answers them (the newest), the refusal of a time
  // out of range included; once, a reply whose tick carries such a time.
  gateway_->handlers().on(gateway::cmd::TICKS_LAST_REQ_CMD,
                          [&](const goproto::quant::quote::TicksLastReq& req, const local_gateway::CallInfo&) {
                            if (!local_gateway::requestMilliseconds(req.timestamp()))
                              return local_gateway::timeRefusal();
                            goproto::quant::quote::TicksLastRsp rsp;
                            if (const auto* i = market.find(req.instrumentid())) {
                              auto tick = local_gateway::sim::tick(market.quote(*i));
                              if (poison.exchange(false)) tick.set_timestamp(kImpossible);
                              *rsp.add_data() = tick;
                            }
                            return local_gateway::HandlerResult::ok(rsp);
                          });
  open();
  trade(rb_);
  c_->priceType.set(create_order::rules::PriceType::counter);
  ASSERT_TRUE(waitUntil([&] { return form()->buyButton()->text() == QStringLiteral("3,501\n买多"); }));

  poison = true;
  ASSERT_TRUE(waitUntil([&] { return c_->tick() && c_->tick()->timestamp() == kImpossible; }, 10000));
  entry_->scriptQuote(rb_, {.last = 3600, .bid1 = 3599, .ask1 = 3601});
  EXPECT_TRUE(waitUntil([&] { return form()->buyButton()->text() == QStringLiteral("3,601\n买多"); }, 10000))
      << "the buy button still shows " << form()->buyButton()->text().toStdString();

  QTest::keyClicks(form()->volumeField()->focusNode(), "1");
  test::press(form()->buyButton());
  pressAnswer(QStringLiteral("确定"));
  ASSERT_TRUE(waitUntil([&] { return sentOrders().size() == 1 && !c_->placing(); }, 10000));
  EXPECT_DOUBLE_EQ(sentOrders()[0].orderprice(), 3601) << "the ask of the market, not of the frozen tick";
}

TEST_F(CreateOrderPageTest, PlusAndMinusOnAnEmptyPriceStartFromTheLiveBuyPrice) {
  open();
  trade(rb_);
  c_->priceType.set(create_order::rules::PriceType::counter);
  // The market moves after the form was built: the step starts where the buy price is now.
  entry_->scriptQuote(rb_, {.last = 3519, .bid1 = 3518, .ask1 = 3520});
  ASSERT_TRUE(waitUntil([&] { return c_->buyPrice() == 3520; }, 10000));
  struct Case {
    QToolButton* (form::NumberFieldState::*button)() const;
    double price;
  };
  for (const Case& k :
       {Case{&form::NumberFieldState::plusButton, 3521}, Case{&form::NumberFieldState::minusButton, 3519}}) {
    SCOPED_TRACE(k.price);
    c_->priceText->clear();
    ASSERT_EQ(c_->orderRequest.orderprice(), 0);
    test::press((form()->priceField()->*k.button)());
    EXPECT_EQ(c_->orderRequest.orderprice(), k.price);
    EXPECT_EQ(form()->priceField()->focusNode()->text(), QString::number(k.price));
  }
}

// Before the first quote there is no price to step from: + and − leave the field empty, the
// buttons say they have no price, and the quote, once it comes, prices them.
TEST_F(CreateOrderPageTest, PlusAndMinusDoNothingBeforeTheFirstQuote) {
  open();
  entry_->setTickDelay(rb_, std::chrono::milliseconds(1500));
  c_->setInstrument(code(rb_));
  // The new instrument empties the price field a moment after it is set: pressed after that.
  c_->priceText->setText(QStringLiteral("1"));
  ASSERT_TRUE(waitUntil([&] { return c_->priceText->text().isEmpty() && c_->instrumentInfo(); }, 10000));
  ASSERT_FALSE(c_->tick());
  for (QToolButton* button : {form()->priceField()->plusButton(), form()->priceField()->minusButton()}) {
    test::press(button);
    EXPECT_TRUE(form()->priceField()->focusNode()->text().isEmpty());
    EXPECT_EQ(c_->orderRequest.orderprice(), 0);
    EXPECT_EQ(form()->buyButton()->text(), QStringLiteral("--\n买多"));
  }
  entry_->setTickDelay(rb_, std::chrono::milliseconds(0));
  ASSERT_TRUE(waitUntil([&] { return c_->tick().has_value(); }, 10000));
  EXPECT_TRUE(waitUntil([&] { return form()->buyButton()->text() == QStringLiteral("3,500\n买多"); }));
  EXPECT_TRUE(form()->priceField()->focusNode()->text().isEmpty());
}

// A typed price of 0 or below is no price: the buttons and the estimates show none, and an order
// is refused with a warning before any confirmation. A price written with a decimal comma, or
// with a character an input method gives (a Chinese full stop, full-width digits), is refused by
// naming it.
TEST_F(CreateOrderPageTest, APriceOfZeroOrBelowIsRefused) {
  open();
  trade(rb_);
  test::keyPress(form()->volumeField()->focusNode(), Qt::Key_1);
  ASSERT_EQ(c_->orderRequest.ordervolume(), 1);
  ASSERT_TRUE(waitUntil([&] { return estimate("openable").ends_with(" 手"); }));
  const struct {
    std::vector<Qt::Key> keys;
    QString committed;  // then committed by an input method
    QString warning;
  } typed[] = {
      {{Qt::Key_Minus, Qt::Key_1, Qt::Key_0}, {}, QStringLiteral("委托价格须大于0")},
      {{Qt::Key_0}, {}, QStringLiteral("委托价格须大于0")},
      {{Qt::Key_2, Qt::Key_8, Qt::Key_0, Qt::Key_5, Qt::Key_Comma, Qt::Key_5},
       {},
       QStringLiteral("委托价格须用小数点(.)表示小数，不能用逗号")},
      {{Qt::Key_3, Qt::Key_5, Qt::Key_0, Qt::Key_0},
       QStringLiteral("。5"),
       QStringLiteral("委托价格不能含有“。”，请用半角数字和小数点(.)")},
      {{}, QStringLiteral("３５００"), QStringLiteral("委托价格不能含有“３”，请用半角数字和小数点(.)")},
      {{Qt::Key_3, Qt::Key_5}, QStringLiteral("０0"), QStringLiteral("委托价格不能含有“０”，请用半角数字和小数点(.)")},
      // Digits enough to pass any price: no confirmation could show it.
      {std::vector<Qt::Key>(20, Qt::Key_9), {}, QStringLiteral("委托价格超出有效范围")},
  };
  for (const auto& [keys, committed, warning] : typed) {
    form()->priceField()->text()->clear();
    for (Qt::Key key : keys) test::keyPress(form()->priceField()->focusNode(), key);
    if (!committed.isEmpty()) test::commitText(form()->priceField()->focusNode(), committed);
    const QString price = form()->priceField()->focusNode()->text();
    SCOPED_TRACE(price.toStdString());
    ASSERT_TRUE(price.endsWith(committed));
    EXPECT_EQ(estimate("openable"), "--");
    EXPECT_EQ(estimate("orderMargin"), "--");
    // No price while the text is none: never a 0 that reads as one.
    EXPECT_EQ(form()->buyButton()->text().toStdString(), "--\n买多");
    EXPECT_EQ(form()->sellButton()->text().toStdString(), "--\n卖空");
    test::press(form()->buyButton());
    EXPECT_TRUE(toastShown(warning)) << (openToasts().isEmpty() ? "no toast"
                                                                : openToasts().back()->title().toStdString());
    test::processPending();
    EXPECT_TRUE(confirmations().isEmpty());
    for (Overlay* o : confirmations()) o->closeWith();
    for (Toast* t : openToasts()) t->dismiss();
  }
  EXPECT_TRUE(sentOrders().empty());
}

// The spot ETF under the ETF options has a quote page and an order form like any instrument, but a
// futures account cannot trade it: the form says so where the estimates stand, with no lots or
// margin, and 买多 is refused with those words before any confirmation; the book sees no order.
TEST_F(CreateOrderPageTest, AnInstrumentTheAccountCannotTradeIsRefusedOnScreen) {
  open();
  c_->priceType.set(create_order::rules::PriceType::counter);
  c_->setInstrument(code("510050", "上证50ETF"));
  ASSERT_TRUE(
      waitUntil([&] { return c_->tick() && c_->tick()->instrumentid() == "510050" && c_->instrumentInfo(); }, 10000));
  ASSERT_TRUE(waitUntil([&] { return form()->buyButton()->text().endsWith(QStringLiteral("\n买多")); }));
  const QString refusal = utf8Text(local_gateway::sim::book_text::kNotTradable);
  test::processPending();
  EXPECT_EQ(shownText("notTradable"), refusal);
  EXPECT_EQ(shownText("openable"), QString()) << "no lots";
  EXPECT_EQ(shownText("orderMargin"), QString()) << "no margin";
  QTest::keyClicks(form()->volumeField()->focusNode(), "2");
  test::press(form()->buyButton());
  test::processPending();
  EXPECT_TRUE(toastShown(refusal));
  EXPECT_TRUE(confirmations().isEmpty()) << "a confirmation of an order the account cannot place";
  for (Overlay* o : confirmations()) o->closeWith();
  ASSERT_TRUE(waitUntil([&] { return !c_->placing(); }, 10000));
  EXPECT_TRUE(sentOrders().empty());
  EXPECT_EQ(positions().positionlist_size(), 0);
  EXPECT_EQ(gateway_->service<local_gateway::OrderService>().book().actionCounts().accepted, 0);
}

// A gateway that sends nonsense: the quote card and the order buttons show "--" for each figure
// that cannot be true, and the three buttons stay on the page.
TEST_F(CreateOrderPageTest, FiguresThatCannotBeTrueShowAsDashesAndKeepTheButtonsOnThePage) {
  open();
  trade(rb_);
  c_->priceType.set(create_order::rules::PriceType::counter);
  entry_->scriptQuote(rb_, {.last = std::nan(""),
                            .bid1 = -54,
                            .ask1 = 1e308,
                            .bidVolume1 = -540000,
                            .askVolume1 = std::numeric_limits<double>::infinity(),
                            .high = 1e308,
                            .low = -54});
  ASSERT_TRUE(waitUntil([&] { return c_->tick() && std::isnan(c_->tick()->lastprice()); }, 10000));
  test::processPending();
  EXPECT_EQ(form()->buyButton()->text().toStdString(), "--\n买多");
  EXPECT_EQ(form()->sellButton()->text().toStdString(), "--\n卖空");
  QStringList card = texts(form()->quoteCard());
  for (const char* side : {"新", "卖", "买"}) EXPECT_EQ(card.removeAll(QString::fromUtf8(side)), 1);
  // The mark of old prices, hidden: the quote is current, only nonsense.
  auto* mark = form()->quoteCard()->findChild<QLabel*>(QStringLiteral("staleMark"));
  ASSERT_NE(mark, nullptr);
  EXPECT_FALSE(mark->isVisible());
  card.removeAll(mark->text());
  EXPECT_TRUE(card.isEmpty()) << card.join(QLatin1Char(' ')).toStdString();
  // The figures, which shrink to their places.
  QStringList figures;
  for (const auto* figure : form()->quoteCard()->findChildren<ShrinkLabel*>()) figures << figure->text();
  EXPECT_EQ(figures.join(QLatin1Char(' ')).toStdString(), "-- -- -- -- --");
  for (QPushButton* b : {form()->buyButton(), form()->sellButton(), form()->closeButton()}) {
    // Whole on the page, and wide enough for its text: no button squeezes another out.
    const QRect onPage(b->mapTo(page_, QPoint(0, 0)), b->size());
    EXPECT_TRUE(page_->rect().contains(onPage)) << b->text().toStdString();
    EXPECT_LE(b->minimumSizeHint().width(), b->width()) << b->text().toStdString();
  }
}

// A gateway that fails, stalls or answers nonsense while an instrument is opened: no price, no
// margin and no lots are known, and the form says so ("--", never a 0 that reads as a figure); a
// press on 买多 is refused. Once the gateway answers, the prices and the estimates come.
TEST_F(CreateOrderPageTest, WhatIsNotKnownReadsAsDashesUntilTheGatewayAnswers) {
  const std::pair<std::uint32_t, std::uint32_t> calls[] = {
      {decltype(gateway::cmd::TICK_REQ_CMD)::defaultSelector, decltype(gateway::cmd::TICK_REQ_CMD)::number},
      {decltype(gateway::cmd::TICKS_LAST_REQ_CMD)::defaultSelector, decltype(gateway::cmd::TICKS_LAST_REQ_CMD)::number},
      {decltype(gateway::cmd::INSTRUMENTINFO_LIST_REQ)::defaultSelector,
       decltype(gateway::cmd::INSTRUMENTINFO_LIST_REQ)::number},
      {decltype(gateway::cmd::GET_INVESTOR_MARGIN_RATE_REQ_CMD)::defaultSelector,
       decltype(gateway::cmd::GET_INVESTOR_MARGIN_RATE_REQ_CMD)::number},
  };
  for (const auto& outage : test::kOutages) {
    SCOPED_TRACE(outage.name);
    for (const auto& [selector, number] : calls) gateway_->setFault(selector, number, outage.fault);
    open();
    test::processPending();
    c_->setInstrument(code(rb_));
    test::keyPress(form()->volumeField()->focusNode(), Qt::Key_1);
    ASSERT_EQ(c_->orderRequest.ordervolume(), 1);
    expectNoPrice();

    gateway_->clearFaults();
    EXPECT_TRUE(waitUntil([&] { return form()->buyButton()->text() == QStringLiteral("3,500\n买多"); }, 15000))
        << form()->buyButton()->text().toStdString();
    EXPECT_TRUE(waitUntil([&] { return estimate("orderMargin").ends_with(" 元"); }, 15000)) << estimate("orderMargin");
    delete page_;
    test::processPending();
  }
  EXPECT_TRUE(sentOrders().empty());
}

// A quote that cannot be true prices no order: the buttons and the margin show "--" (never a
// margin of a negative price), and 买多 is refused rather than confirmed at a price the
// confirmation could not show. A good quote then trades at its price.
TEST_F(CreateOrderPageTest, AnOrderIsNeverSentAtAPriceItsConfirmationCannotShow) {
  open();
  trade(rb_);
  test::keyPress(form()->volumeField()->focusNode(), Qt::Key_1);
  // A last price of 0 too: no order is taken at it, and no button offers it.
  for (const double last : {1e308, -3500.0, 2e15, 0.0}) {
    SCOPED_TRACE(last);
    entry_->scriptQuote(rb_, {.last = last, .bid1 = 3499, .ask1 = 3501});
    ASSERT_TRUE(waitUntil([&] { return c_->tick() && c_->tick()->lastprice() == last; }, 10000));
    test::processPending();
    expectNoPrice();
    ASSERT_TRUE(waitUntil([&] { return !c_->placing(); }));
  }
  EXPECT_TRUE(sentOrders().empty());
  entry_->scriptQuote(rb_, {.last = 3500, .bid1 = 3499, .ask1 = 3501});
  ASSERT_TRUE(waitUntil([&] { return form()->buyButton()->text() == QStringLiteral("3,500\n买多"); }, 10000));
  test::press(form()->buyButton());
  pressAnswer(QStringLiteral("确定"));
  ASSERT_TRUE(waitUntil([&] { return sentOrders().size() == 1 && !c_->placing(); }, 10000));
  EXPECT_DOUBLE_EQ(sentOrders()[0].orderprice(), 3500);
}

// Picking a position of another instrument straight after one of the first: its instrument, its
// quantity and the selection all follow the second row, on the trade tab's page and on the quote
// page's 交易 panel, which follows the order form to the new instrument.
TEST_F(CreateOrderPageTest, APositionOfAnotherInstrumentPickedNextTakesItsVolume) {
  const std::string copper = entry_->mainContract("cu");
  entry_->scriptQuote(copper, {.last = 70000, .bid1 = 69990, .ask1 = 70010});
  open();
  c_->priceType.set(create_order::rules::PriceType::counter);
  const std::pair<std::string, int> held[] = {{rb_, 2}, {copper, 3}};
  for (const auto& [instrument, lots] : held) {
    trade(instrument);
    ASSERT_NO_FATAL_FAILURE(openAtTheCounter(0, lots));
  }
  for (const bool quotePage : {false, true}) {
    SCOPED_TRACE(quotePage ? "the quote page's 交易 panel" : "the trade tab");
    if (quotePage) {
      delete page_;
      test::flushDeletes();
      plugInCreateOrderPages(PageGroupPlugs::installed());
      Registry::put<QuoteChart>(std::make_unique<PlaceholderQuoteChart>());
      Registry::put(std::make_unique<QuoteDetailController>());
      open();
    }
    auto* list = page_->findChild<create_order::PositionList*>();
    ASSERT_NE(list, nullptr);
    const auto rowOf = [&](const std::string& instrument) -> QWidget* {
      const auto& items = list->controller()->items();
      for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].instrumentid() == instrument) return list->grid()->cellWidget(static_cast<int>(i));
      return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return rowOf(rb_) && rowOf(copper); }, 10000));
    for (const auto& [instrument, lots] : held) {
      SCOPED_TRACE(instrument);
      test::press(rowOf(instrument));
      ASSERT_TRUE(waitUntil([&] { return c_->instrument() && c_->instrument()->instrumentid() == instrument; }));
      ASSERT_TRUE(c_->selectedPosition());
      EXPECT_EQ(c_->selectedPosition()->instrumentid(), instrument);
      EXPECT_EQ(form()->volumeField()->focusNode()->text(), QString::number(lots));
      EXPECT_EQ(c_->orderRequest.ordervolume(), lots);
    }
  }
  quote_detail::resetSeams();
  routes::clear();
}

TEST_F(CreateOrderPageTest, AThousandLotPositionIsClosedWithAThousandLots) {
  open();
  trade(rb_);
  // The picked position's quantity is written as the volume field reads it: 1000, not 1,000.
  PositionsController::Position held;
  held.set_instrumentid(rb_);
  held.set_instrumentname("螺纹钢主力");
  held.set_exchangeid(c_->instrument()->exchangeid());
  held.set_totalposition(1000);
  held.set_posidirection(0);
  page_->positions()->setPosition(held);
  ASSERT_TRUE(waitUntil([&] { return c_->selectedPosition().has_value(); }));
  EXPECT_EQ(form()->volumeField()->focusNode()->text(), QStringLiteral("1000"));
  EXPECT_EQ(c_->orderRequest.ordervolume(), 1000);
  test::press(form()->closeButton());
  ASSERT_TRUE(waitUntil([] { return !confirmations().isEmpty(); }, 10000)) << "no 请输入交易数量";
  EXPECT_FALSE(toastShown(QStringLiteral("请输入交易数量")));
  answer(false);
}

// A position whose direction the gateway gives as neither long (0) nor short (1) is never closed
// as either: picked by a press on its row, 平仓 shows no price and is refused with a warning before
// any confirmation, and no order reaches the book, which holds a long and a short that such a
// close could take.
TEST_F(CreateOrderPageTest, APositionOfUnknownDirectionIsNeverClosed) {
  auto& book = gateway_->service<local_gateway::OrderService>().book();
  auto reported = std::make_shared<std::atomic<int>>(0);
  rewritePositions([reported](auto& p) { p.set_posidirection(*reported); });
  open();
  trade(rb_);
  for (const int side : {0, 1}) ASSERT_NO_FATAL_FAILURE(openAtTheCounter(side, 1));
  ASSERT_EQ(positions().positionlist_size(), 2);
  const std::size_t sent = sentOrders().size();
  const int accepted = book.actionCounts().accepted, refused = book.actionCounts().refused;
  auto* list = page_->findChild<create_order::PositionList*>();
  ASSERT_NE(list, nullptr);

  for (const int nonsense : {2, -1, 7}) {
    SCOPED_TRACE(nonsense);
    *reported = nonsense;
    page_->positions()->clearSelectedPosition();
    ASSERT_TRUE(waitUntil(
        [&] {
          const auto& rows = page_->positions()->items();
          return rows.size() == 2 &&
                 std::all_of(rows.begin(), rows.end(), [&](const auto& p) { return p.posidirection() == nonsense; });
        },
        10000));
    ASSERT_TRUE(waitUntil([&] { return list->grid()->cellWidget(0) != nullptr; }));
    test::press(list->grid()->cellWidget(0));
    ASSERT_TRUE(waitUntil([&] { return c_->selectedPosition().has_value(); }));
    EXPECT_EQ(form()->closeButton()->text().toStdString(), "--\n平仓") << "no price closes it";
    typeVolume(1);
    test::press(form()->closeButton());
    ASSERT_TRUE(waitUntil([&] { return toastShown(QStringLiteral("持仓方向未知")) || !confirmations().isEmpty(); }));
    if (!confirmations().isEmpty()) {
      ADD_FAILURE() << "a confirmation of a close of unknown direction";
      answer(true);
      ASSERT_TRUE(waitUntil([&] { return !c_->placing(); }, 10000));
    }
    EXPECT_TRUE(toastShown(QStringLiteral("持仓方向未知，不能平仓")));
    EXPECT_EQ(sentOrders().size(), sent) << "an order was sent";
    EXPECT_EQ(book.actionCounts().accepted, accepted);
    EXPECT_EQ(book.actionCounts().refused, refused);
    EXPECT_EQ(positions().positionlist_size(), 2);
    for (Toast* t : openToasts()) t->dismiss();
  }
}

TEST_F(CreateOrderPageTest, AVolumeBeyondTheInstrumentsLimitIsRefusedWithAWarning) {
  open();
  trade(rb_);
  ASSERT_EQ(c_->instrumentInfo()->maxlimitordervolume(), 1000);  // the simulated contract's limit
  for (const char* volume : {"1001", "100000000000000000000"}) {
    SCOPED_TRACE(volume);
    form()->volumeField()->text()->setText(QString::fromLatin1(volume));
    test::press(form()->buyButton());
    test::processPending();
    EXPECT_TRUE(toastShown(QStringLiteral("单笔委托数量不能超过 1,000 手")));
    EXPECT_TRUE(confirmations().isEmpty()) << "refused before any confirmation";
    for (Toast* t : openToasts()) t->dismiss();
  }
  EXPECT_TRUE(sentOrders().empty());
}

// Selling an option through the form: the 保证金 shown beside 卖 is what the book freezes for a
// sale that rests, and what it holds for one that trades, on a future's, an index's and a fund's
// options, calls and puts alike.
TEST_F(CreateOrderPageTest, ASoldOptionFreezesAndHoldsTheMarginTheFormShows) {
  // The exchanges' days, as a trader in China counts them; prices that stand still while the form
  // and the book are compared.
  test::ProcessZone beijing("Asia/Shanghai");
  auto& market = gateway_->service<local_gateway::MarketService>().market();
  market.clock().set(local_gateway::sim::Clock::wallMs());
  struct Case {
    const char* name;
    const char* product;
    bool call;
  };
  const Case cases[] = {
      {"a soybean meal call", "m_o", true}, {"a soybean meal put", "m_o", false}, {"an index call", "IO", true},
      {"an index put", "IO", false},        {"a fund call", "510050_O", true},    {"a fund put", "510050_O", false},
  };
  open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const local_gateway::sim::Instrument* option = nearestTheMoney(market, c.product, c.call);
    ASSERT_TRUE(option);
    ASSERT_NO_FATAL_FAILURE(tradeOption(*option));

    // Above the ask, a sale rests: the book freezes the margin the form shows at that price.
    const local_gateway::sim::Quote q = market.quote(*option);
    const double resting = q.ask1 + 5 * option->priceTick;
    ASSERT_TRUE(typePriceAndOneLot(resting));
    const double atResting = shownSellMargin();
    const double freeBefore = freeMoney();
    ASSERT_NO_FATAL_FAILURE(sellAndConfirm());
    EXPECT_NEAR(freeBefore - freeMoney(), atResting, 0.01) << "frozen at " << resting;

    // At the bid, it trades: the position holds the margin the form shows at the last price.
    ASSERT_TRUE(typePriceAndOneLot(q.bid1));
    ASSERT_NO_FATAL_FAILURE(sellAndConfirm());
    c_->priceText->clear();
    ASSERT_TRUE(waitUntil([&] { return c_->orderRequest.orderprice() == 0; }));
    const double atLast = shownSellMargin();
    double held = 0;
    const auto book = positions();
    for (const auto& p : book.positionlist())
      if (p.instrumentid() == option->instrumentId) held = p.marginamt();
    EXPECT_NEAR(held, atLast, 0.01) << "held at " << q.last;
  }
}

// The margin and the openable lots rest on the account's margin rate and the instrument's
// information: while either did not load (its call fails, or answers what cannot be read, or
// answers a rate of another account or another instrument) neither figure is known and both read
// "--", whatever the quote; once the gateway answers they come. The last price stands in for a
// margin only where the gateway answered a rate of 0.
TEST_F(CreateOrderPageTest, AMarginFactorThatDidNotLoadLeavesTheMarginUnknown) {
  using Rate = decltype(gateway::cmd::GET_INVESTOR_MARGIN_RATE_REQ_CMD);
  using Info = decltype(gateway::cmd::INSTRUMENTINFO_LIST_REQ);
  // The reply to another request: a rate of half the price, of `investor` on `instrument`.
  const auto rateOf = [](const std::string& investor, const std::string& instrument) {
    goproto::quant::admin::GetInvestorMarginRateRsp rsp;
    rsp.mutable_info()->set_investorid(investor);
    rsp.mutable_info()->set_instrumentid(instrument);
    rsp.mutable_info()->set_longmarginratiobymoney(0.5);
    rsp.mutable_info()->set_shortmarginratiobymoney(0.5);
    return rsp;
  };
  const std::string investor = trade_->currentAccount()->investorid();
  const std::string other = entry_->mainContract("cu");
  const struct {
    const char* name;
    std::uint32_t selector, command;
    local_gateway::Fault fault;
  } outages[] = {
      {"the margin rate failing", Rate::defaultSelector, Rate::number, test::kUnreachable},
      {"the margin rate unreadable", Rate::defaultSelector, Rate::number, test::kUnreadable},
      {"the margin rate of another instrument", Rate::defaultSelector, Rate::number,
       test::answeredWith(rateOf(investor, other))},
      {"the margin rate of another account", Rate::defaultSelector, Rate::number,
       test::answeredWith(rateOf(investor + "9", rb_))},
      {"the instrument's information failing", Info::defaultSelector, Info::number, test::kUnreachable},
      {"the instrument's information unreadable", Info::defaultSelector, Info::number, test::kUnreadable},
      {"the instrument's information of other instruments", Info::defaultSelector, Info::number,
       test::kRecordsOfOtherInstruments},
  };
  for (const auto& outage : outages) {
    SCOPED_TRACE(outage.name);
    gateway_->setFault(outage.selector, outage.command, outage.fault);
    open();
    test::processPending();
    c_->setInstrument(code(rb_));
    test::keyPress(form()->volumeField()->focusNode(), Qt::Key_1);
    ASSERT_TRUE(waitUntil([&] { return form()->buyButton()->text() == QStringLiteral("3,500\n买多"); }, 10000))
        << "the quote answers";
    ASSERT_TRUE(waitUntil([&] { return count(outage.command) >= 2; }, 10000)) << "asked again, and failed again";
    test::processPending();
    EXPECT_EQ(estimate("orderMargin"), "--");
    EXPECT_EQ(estimate("openable"), "--");

    gateway_->clearFaults();
    EXPECT_TRUE(waitUntil([&] { return estimate("orderMargin").ends_with(" 元"); }, 15000)) << estimate("orderMargin");
    EXPECT_NE(estimate("orderMargin"), "3,500 元") << "the rate's margin, not the last price";
    EXPECT_TRUE(waitUntil([&] { return estimate("openable").ends_with(" 手"); }, 15000)) << estimate("openable");
    delete page_;
    test::processPending();
  }

  // A rate the gateway gives as 0: the last price stands in.
  gateway_->service<local_gateway::InstrumentDetailService>().setMarginRatio(trade_->currentAccount()->investorid(),
                                                                             rb_, 0);
  open();
  trade(rb_);
  test::keyPress(form()->volumeField()->focusNode(), Qt::Key_1);
  EXPECT_TRUE(waitUntil([&] { return estimate("orderMargin") == "3,500 元"; })) << estimate("orderMargin");
  EXPECT_TRUE(estimate("openable").ends_with(" 手")) << estimate("openable");
}

// The tick refresh failing (no answer, nonsense, an answer too late) leaves the last prices on the
// quote card and the order buttons, marked as old: "行情未更新" by the card, its prices greyed and
// the buttons' texts dimmed. A refresh that succeeds shows them as current again.
TEST_F(CreateOrderPageTest, TheLastPricesStayMarkedAsOldWhileTheTickRefreshFails) {
  test::ShortDeadline deadline(*gateway_, std::chrono::milliseconds(700));
  open();
  trade(rb_);
  c_->priceType.set(create_order::rules::PriceType::counter);
  ASSERT_TRUE(waitUntil([&] { return form()->buyButton()->text() == QStringLiteral("3,501\n买多"); }));
  auto* mark = form()->quoteCard()->findChild<QLabel*>(QStringLiteral("staleMark"));
  ASSERT_NE(mark, nullptr);
  QList<ShrinkLabel*> prices;
  for (const char* name : {"cardLast", "cardAsk", "cardBid"})
    prices << form()->quoteCard()->findChild<ShrinkLabel*>(QString::fromLatin1(name));
  ASSERT_FALSE(prices.contains(nullptr));
  const auto toned = [](QWidget* l) { return test::paintsIn(l, kRiseColor) || test::paintsIn(l, kFallColor); };
  const auto fresh = [&] {
    test::processPending();
    if (mark->isVisible()) return false;
    for (ShrinkLabel* l : prices)
      if (!toned(l)) return false;
    return test::paintsIn(form()->buyButton(), Qt::white) && test::paintsIn(form()->sellButton(), Qt::white);
  };
  ASSERT_TRUE(waitUntil(fresh));
  const QStringList shown{prices[0]->text(), prices[1]->text(), prices[2]->text(), form()->buyButton()->text(),
                          form()->sellButton()->text()};
  using Tick = decltype(gateway::cmd::TICK_REQ_CMD);
  using Ticks = decltype(gateway::cmd::TICKS_LAST_REQ_CMD);
  for (const auto& outage : test::kOutages) {
    SCOPED_TRACE(outage.name);
    gateway_->setFault(Tick::defaultSelector, Tick::number, outage.fault);
    gateway_->setFault(Ticks::defaultSelector, Ticks::number, outage.fault);
    EXPECT_TRUE(waitUntil([&] { return mark->isVisible(); }, 10000)) << "no mark";
    test::processPending();
    EXPECT_EQ(mark->text(), QStringLiteral("行情未更新"));
    EXPECT_EQ((QStringList{prices[0]->text(), prices[1]->text(), prices[2]->text(), form()->buyButton()->text(),
                           form()->sellButton()->text()}),
              shown)
        << "the last prices stay";
    for (ShrinkLabel* l : prices) EXPECT_FALSE(toned(l)) << l->objectName().toStdString() << " is not greyed";
    for (QPushButton* b : {form()->buyButton(), form()->sellButton()})
      EXPECT_FALSE(test::paintsIn(b, Qt::white)) << b->objectName().toStdString() << " is not dimmed";
    gateway_->clearFaults();
    EXPECT_TRUE(waitUntil(fresh, 10000)) << "still marked as old";
  }
}

// A position whose quantity is no count of lots (below one, a fraction, beyond any account) writes
// nothing into 数量: the field is left empty, and 平仓 asks for a volume. A whole count is taken.
TEST_F(CreateOrderPageTest, APositionWhoseQuantityIsNoLotCountLeavesTheVolumeEmpty) {
  auto reported = std::make_shared<std::atomic<double>>(2);
  rewritePositions([reported](auto& p) { p.set_totalposition(*reported); });
  open();
  trade(rb_);
  ASSERT_NO_FATAL_FAILURE(openAtTheCounter(0, 2));
  ASSERT_EQ(positions().positionlist_size(), 1);
  auto* list = page_->findChild<create_order::PositionList*>();
  ASSERT_NE(list, nullptr);
  const struct {
    double quantity;
    const char* volume;
  } cases[] = {{2, "2"}, {-5, ""}, {2.5, ""}, {1e20, ""}, {0, ""}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.quantity);
    *reported = k.quantity;
    page_->positions()->clearSelectedPosition();
    ASSERT_TRUE(waitUntil(
        [&] {
          const auto& rows = page_->positions()->items();
          return rows.size() == 1 && rows[0].totalposition() == k.quantity && list->grid()->cellWidget(0);
        },
        10000));
    // What was typed before the pick goes: the field holds the position's quantity or nothing.
    form()->volumeField()->text()->clear();
    QTest::keyClicks(form()->volumeField()->focusNode(), "7");
    test::press(list->grid()->cellWidget(0));
    ASSERT_TRUE(waitUntil([&] { return c_->selectedPosition().has_value(); }));
    test::processPending();
    EXPECT_EQ(form()->volumeField()->focusNode()->text().toStdString(), k.volume);
    if (*k.volume) continue;
    EXPECT_EQ(c_->orderRequest.ordervolume(), 0);
    test::press(form()->closeButton());
    test::processPending();
    EXPECT_TRUE(toastShown(QStringLiteral("请输入交易数量")));
    EXPECT_TRUE(confirmations().isEmpty());
    for (Toast* t : openToasts()) t->dismiss();
  }
  EXPECT_EQ(sentOrders().size(), 1u);
}

// Positions are held in whole lots: a quantity the gateway gives as a fraction of one, below 0 or
// beyond any account cannot be true and shows as "--" in 可用/总仓, beside a true one that shows
// as it is. The book's own position of two lots reads 2/2.
TEST_F(CreateOrderPageTest, AQuantityThatIsNoLotCountShowsAsDashesInThePositions) {
  constexpr double kBooks = std::numeric_limits<double>::quiet_NaN();  // the book's own quantity
  auto available = std::make_shared<std::atomic<double>>(kBooks);
  auto total = std::make_shared<std::atomic<double>>(kBooks);
  rewritePositions([available, total](auto& p) {
    if (!std::isnan(*available)) p.set_availableqty(*available);
    if (!std::isnan(*total)) p.set_totalposition(*total);
  });
  open();
  trade(rb_);
  ASSERT_NO_FATAL_FAILURE(openAtTheCounter(0, 2));
  auto* list = page_->findChild<create_order::PositionList*>();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(create_order::positionColumns()[3].label, "可用/总仓");
  const auto shown = [&] {
    auto* row = list->grid()->cellWidget(0);
    auto* cells = row ? row->findChild<TableRow*>() : nullptr;
    auto* cell = cells ? qobject_cast<ShrinkLabel*>(cells->cell(3)) : nullptr;
    return cell ? cell->text().toStdString() : std::string("(no row)");
  };
  const struct {
    const char* what;
    double available, total;
    const char* text;
  } cases[] = {
      {"a fraction of a lot", 2.5, 2.5, "--/--"},
      {"below 0 beside the book's total", -1, kBooks, "--/2"},
      {"beyond any account", 2, 1e20, "2/--"},
      {"the book's", kBooks, kBooks, "2/2"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    *available = k.available;
    *total = k.total;
    EXPECT_TRUE(waitUntil([&] { return shown() == k.text; }, 10000)) << shown();
  }
}

// A sold commodity option's 保证金 follows its underlying future as the market moves, as the book
// does: after the future's price moved, the margin shown is the one the book freezes for the sale.
TEST_F(CreateOrderPageTest, ASoldOptionsMarginFollowsItsUnderlyingAsTheMarketMoves) {
  test::ProcessZone beijing("Asia/Shanghai");
  auto& market = gateway_->service<local_gateway::MarketService>().market();
  market.clock().set(local_gateway::sim::Clock::wallMs());
  const local_gateway::sim::Instrument* option = nearestTheMoney(market, "m_o", true);
  ASSERT_TRUE(option);
  open();
  ASSERT_NO_FATAL_FAILURE(tradeOption(*option));
  // Above the ask: the sale rests, and the book freezes its margin.
  ASSERT_TRUE(typePriceAndOneLot(market.quote(*option).ask1 + 5 * option->priceTick));
  const double before = shownSellMargin();

  // The future falls by a twentieth: its margin, and the call seller's with it, fall.
  const double moved = std::round(market.quote(*option->underlying).last * 0.95);
  entry_->scriptQuote(option->underlyingId, {.last = moved, .bid1 = moved - 1, .ask1 = moved + 1});
  EXPECT_TRUE(waitUntil([&] { return shownSellMargin() < before; }, 10000)) << "the margin stays at " << before;
  const double shown = shownSellMargin();
  const double freeBefore = freeMoney();
  ASSERT_NO_FATAL_FAILURE(sellAndConfirm());
  EXPECT_NEAR(freeBefore - freeMoney(), shown, 0.01) << "the book froze another margin than the form showed";
}

// A sold option's 保证金 rests on its underlying's own tick and on no other instrument's: while the
// underlying's ticks are answered by another month's (another request's reply), the margin reads
// "--", or, where that reply holds the underlying's own tick after the other's, the margin of the
// underlying's own tick. Once the gateway answers properly the margin comes from the underlying's
// tick, on a future's and an index's options alike.
TEST_F(CreateOrderPageTest, ASoldOptionsMarginRestsOnlyOnItsUnderlyingsOwnTick) {
  test::ProcessZone beijing("Asia/Shanghai");
  auto& market = gateway_->service<local_gateway::MarketService>().market();
  market.clock().set(local_gateway::sim::Clock::wallMs());  // prices that stand still
  using Ticks = decltype(gateway::cmd::TICKS_LAST_REQ_CMD);
  // The latest ticks the form asked of `id`.
  const auto ticksAsked = [&](const std::string& id) {
    return test::receivedCount<goproto::quant::quote::TicksLastReq>(
        *gateway_, Ticks::number, [&](const auto& req) { return req.instrumentid() == id; });
  };
  struct Case {
    const char* name;
    const char* product;
    bool call;
    bool ownTickAfter;  // the reply holds the underlying's own tick after the other month's
  };
  const Case cases[] = {
      {"a soybean meal call, another month's tick alone", "m_o", true, false},
      {"an index put, another month's tick alone", "IO", false, false},
      {"a soybean meal call, another month's tick first", "m_o", true, true},
  };
  open();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const local_gateway::sim::Instrument* option = nearestTheMoney(market, k.product, k.call);
    ASSERT_TRUE(option && option->underlying);
    const local_gateway::sim::Instrument* other = test::anotherMonth(market, *option->underlying);
    ASSERT_TRUE(other);
    goproto::quant::quote::TicksLastRsp answered;
    *answered.add_data() = local_gateway::sim::tick(market.quote(*other));
    if (k.ownTickAfter) *answered.add_data() = local_gateway::sim::tick(market.quote(*option->underlying));
    ASSERT_NE(answered.data(0).lastprice(), market.quote(*option->underlying).last) << "the months' prices differ";
    gateway_->setFault(Ticks::defaultSelector, Ticks::number, test::ticksAnsweredWith(option->underlyingId, answered));
    const int asked = ticksAsked(option->underlyingId);
    c_->setInstrument(codeOf(*option));
    // A margin shows, or the underlying's price is marked as old after a few refreshes.
    ASSERT_TRUE(waitUntil(
        [&] {
          return c_->tick() && c_->tick()->instrumentid() == option->instrumentId && c_->instrumentInfo() &&
                 c_->instrumentInfo()->instrumentid() == option->instrumentId && c_->underlyingInfo() &&
                 (shownSellMargin() > 0 || (c_->underlyingStale() && ticksAsked(option->underlyingId) >= asked + 3));
        },
        15000))
        << "the underlying's ticks asked " << ticksAsked(option->underlyingId) - asked << " times";
    test::processPending();
    const QString whileOthers = shownText("sellMargin");
    if (!k.ownTickAfter) {
      EXPECT_EQ(whileOthers.toStdString(), "--") << "a margin of " << other->instrumentId;
    }

    gateway_->clearFaults();
    EXPECT_TRUE(waitUntil(
        [&] {
          return c_->underlyingTick() && c_->underlyingTick()->instrumentid() == option->underlyingId &&
                 shownSellMargin() > 0;
        },
        15000))
        << shownText("sellMargin").toStdString();
    if (k.ownTickAfter) {
      EXPECT_EQ(whileOthers.toStdString(), estimate("sellMargin")) << "a margin of " << other->instrumentId;
    }
  }
}

// The long figures of a large order stay in the estimates' own half: the instrument, price and
// volume boxes keep their widths.
TEST_F(CreateOrderPageTest, ALongEstimateLeavesTheInputBoxesTheirWidths) {
  open();
  ASSERT_TRUE(page_->wide()) << "the form at its fixed width beside the tabs";
  trade(rb_);
  QTest::keyClicks(form()->volumeField()->focusNode(), "1");
  ASSERT_TRUE(waitUntil([&] { return estimate("orderMargin").ends_with(" 元"); }));
  test::processPending();
  const QList<QWidget*> boxes{form()->instrumentSelect()->field(), form()->priceField()->focusNode(),
                              form()->volumeField()->focusNode()};
  QList<int> widths;
  for (QWidget* b : boxes) widths << b->width();
  QTest::keyClicks(form()->priceField()->focusNode(), "99999999");
  QTest::keyClicks(form()->volumeField()->focusNode(), "000");
  ASSERT_EQ(c_->orderRequest.ordervolume(), 1000);
  ASSERT_TRUE(waitUntil([&] { return estimate("orderMargin").size() > 15; })) << estimate("orderMargin");
  test::processPending();
  for (qsizetype i = 0; i < boxes.size(); ++i)
    EXPECT_EQ(boxes[i]->width(), widths[i]) << boxes[i]->objectName().toStdString() << " narrowed";
  auto* margin = form()->estimates()->findChild<QWidget*>(QStringLiteral("orderMargin"));
  ASSERT_NE(margin, nullptr);
  const QRect onForm(margin->mapTo(form(), QPoint(0, 0)), margin->size());
  EXPECT_TRUE(form()->rect().contains(onForm)) << "the estimate leaves the form";
}

}  // namespace
}  // namespace velkan::create_order_test
