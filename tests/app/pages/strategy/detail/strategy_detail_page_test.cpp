// The running strategy detail against the local gateway: the header's figures, the menu by
// status, an operation with its confirmation, the log and what closing gives back to a chart.
#include "pages/strategy/detail/strategy_detail_page.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <mutex>
#include <numeric>
#include <set>

#include "command/admin_commands.h"
#include "command/trade_report_commands.h"
#include "controllers/user_controller.h"
#include "framework/overlay.h"
#include "gateway_outage.h"
#include "gateway_requests.h"
#include "local_gateway/local_gateway.h"
#include "local_gateway/services/market_service.h"
#include "local_gateway/services/order_service.h"
#include "local_gateway/services/strategy_service.h"
#include "local_gateway/sim/running_figures.h"
#include "local_gateway/sim/trading_book.h"
#include "pages/instrument_trading/orders.h"
#include "pages/product_detail/backtest/backtest_stat_rows.h"
#include "pages/product_detail/backtest/daily_profit_chart.h"
#include "pages/product_detail/backtest/stat_info.h"
#include "pages/product_detail/backtest/tester_report.h"
#include "pages/quote_detail/quote_chart.h"
#include "pages/quote_detail/tester_result/strategy_profit_header.h"
#include "pages/quote_detail/tester_result/strategy_profit_item.h"
#include "pages/strategy/detail/stat_item.h"
#include "pages/strategy/detail/strategy_profit_list.h"
#include "pages/strategy/detail/strategy_stat.h"
#include "pages/trade/account_report/yield_chart.h"
#include "qt_app.h"
#include "sandbox.h"
#include "screenshot.h"
#include "test_support.h"
#include "user_input.h"
#include "widgets/app_bar.h"
#include "widgets/date_line_chart.h"
#include "widgets/notify.h"
#include "widgets/skeleton.h"

namespace velkan::test {
namespace {

namespace cmd = gateway::cmd;
namespace adminpb = goproto::quant::admin;
namespace reportpb = goproto::quant::trade_report;
using local_gateway::CallInfo;
using local_gateway::HandlerResult;

// A local gateway on a free port serves the page. The app's gateway host points at it with a
// session token for the demo user, and the demo user is logged in. The detail, log, operate and
// profit-list handlers are replaced with fixed replies, while statistics and orders come from the
// gateway's own services.
class StrategyDetailPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app();
    ASSERT_TRUE(gateway_.start());
    host_ = std::make_shared<gateway::testing::FakeHost>();
    host_->endpointAddress = gateway_.endpoint();
    // Requests carry a session issued for the demo user, whose id the operate and statistics
    // requests are expected to send.
    host_->token = gateway_.sessions().issue(gateway_.sessions().demoUserId(), "demo");
    gateway::setGatewayHost(host_);
    auto* user = Registry::put(std::make_unique<UserController>());
    UserController::LoginReply login;
    login.mutable_accountinfo()->set_id(gateway_.sessions().demoUserId());
    user->loginInfo.set(login);
    // One of the demo user's strategies that has traded and holds nothing, so that its figures stand
    // still: its statistics are the gateway's own.
    for (const auto& row : gateway_.service<local_gateway::StrategyService>().store().list(
             gateway_.sessions().demoUserId(), adminpb::GetAiStrategyInfoListReq{}))
      if (row.strategylabel() == "RSI超卖反弹") strategyId_ = row.id();
    ASSERT_NE(strategyId_, 0);

    auto& h = gateway_.handlers();
    h.on(cmd::GET_AI_STRATEGY_DETAIL_INFO_REQ_CMD, [this](const adminpb::GetAiStrategyDetailInfoReq&, const CallInfo&) {
      // mutex_ guards winRate_ and logLines_, which tests change while the gateway's handler reads
      // them.
      std::lock_guard lock(mutex_);
      adminpb::GetAiStrategyDetailInfoRsp rsp;
      auto* info = rsp.mutable_info();
      info->set_strategylabel("双均线");
      info->set_accuprofit(12345.5);
      info->set_positionprofit(-20);
      info->set_yield(0.25);
      info->set_winrate(winRate_);
      info->set_yearyield(1.5);
      return HandlerResult::ok(rsp);
    });
    h.on(cmd::GET_SIMILATOR_LOG_REQ_CMD, [this](const adminpb::GetSimulatorLogReq&, const CallInfo&) {
      std::lock_guard lock(mutex_);
      adminpb::GetSimulatorLogRsp rsp;
      for (const auto& line : logLines_) rsp.add_loglist()->set_logcontent(line);
      return HandlerResult::ok(rsp);
    });
    h.on(cmd::AI_STRATEGY_OPERATE_REQ_CMD, [](const adminpb::AiStrategyOperateReq&, const CallInfo&) {
      return HandlerResult::ok(adminpb::AiStrategyOperateRsp{});
    });
    // The statistics are the gateway's own: the figures of this strategy's record.
    h.on(cmd::TRADE_REPORT_GET_STRATEGY_PROFIT_DETAIL_LIST_REQ_CMD,
         [](const reportpb::GetStrategyProfitDetailListReq& req, const CallInfo&) {
           reportpb::GetStrategyProfitDetailListRsp rsp;
           // Serves 25 records in all, each with its index as profit. The reply runs from `offset`
           // for at most `wantnum` items and stops at 25. For example, offset 20 with wantnum 20
           // gives records 20 to 24, five in all.
           for (int i = 0; i < 25 && req.offset() + i < 25 && i < req.wantnum(); ++i)
             rsp.add_infolist()->set_profit(req.offset() + i);
           return HandlerResult::ok(rsp);
         });
  }
  void TearDown() override {
    // page_ is a QPointer. If a test already deleted the page it is null here, and the delete does
    // nothing.
    delete page_;
    // Overlays are closed after the page, and the registry is reset before deferred deletions run.
    // The gateway host is cleared last, so no later test reaches this gateway.
    for (Overlay* o : Overlay::open()) o->closeWith();
    Sandbox::resetRegistry();
    flushDeletes();
    gateway::setGatewayHost(nullptr);
  }

  // The trading id is always 77. With no status, the field stays unset, as in a position row's
  // record.
  StrategyDetailPage* open(std::optional<int> tradingStatus) {
    StrategyDetailPage::Strategy s;
    s.set_id(strategyId_);
    s.set_tradingid(77);
    if (tradingStatus) s.set_tradingstatus(*tradingStatus);
    return open(s);
  }
  StrategyDetailPage* open(const StrategyDetailPage::Strategy& s) {
    // page_ is overwritten, so any earlier page must already be deleted; each test deletes before
    // opening again.
    page_ = new StrategyDetailPage(s);
    page_->resize(900, 800);
    page_->show();
    return page_;
  }
  int received(std::uint32_t command) const { return receivedCount(gateway_, command); }
  template <class Req>
  Req lastRequest(std::uint32_t command) const {
    return lastReceived<Req>(gateway_, command);
  }
  // The statistics card's figures, in its order.
  static QStringList statValues(const StrategyStat* stat) {
    QStringList out;
    for (BacktestStatItem* item : stat->report()->statInfo()->items()) out << item->value();
    return out;
  }
  static QStringList menuItems(StrategyDetailPage* page) {
    QStringList items;
    for (QAction* a : page->menuButton()->menu()->actions()) items << a->text();
    return items;
  }
  // Expects exactly one overlay, presses its button with this text and waits until no overlay is
  // left. If no button matches, the final wait fails the test.
  static void answer(const char* text) {
    ASSERT_TRUE(waitUntil([] { return Overlay::open().size() == 1; }));
    for (QPushButton* b : Overlay::open()[0]->findChildren<QPushButton*>())
      if (b->text() == QString::fromUtf8(text)) {
        press(b);
        break;
      }
    ASSERT_TRUE(waitUntil([] { return Overlay::open().isEmpty(); }));
  }

  Sandbox sandbox_{true};
  local_gateway::LocalGateway gateway_{{.port = 0}};
  std::int64_t strategyId_ = 0;
  std::shared_ptr<gateway::testing::FakeHost> host_;
  std::mutex mutex_;
  std::vector<std::string> logLines_{"策略启动"};
  double winRate_ = 0.5;
  QPointer<StrategyDetailPage> page_;
};

TEST_F(StrategyDetailPageTest, TheMenuOffersWhatTheStatusAllows) {
  const struct {
    std::optional<int> status;
    QStringList items;
  } cases[] = {
      {1, {"关闭, 仍持仓", "平仓, 并关闭", "平仓, 继续运行"}},
      {0, {"运行"}},
      {std::nullopt, {"运行"}},  // a position row's record: unset
  };
  // The page is deleted each pass, so the next open() starts from a new one.
  for (const auto& c : cases) {
    open(c.status);
    EXPECT_EQ(menuItems(page_), c.items);
    delete page_;
  }
}

TEST_F(StrategyDetailPageTest, ClosingOutAsksThenSendsOneIdAndTellsItWorked) {
  open(1);
  // The detail must have arrived before its menu action is triggered.
  ASSERT_TRUE(waitUntil([&] { return page_->detail().has_value(); }));
  for (const char* reply : {"取消", "确定"}) {
    // The second action is 平仓, 并关闭. It is cancelled on the first pass and confirmed on the second.
    page_->menuButton()->menu()->actions()[1]->trigger();
    ASSERT_TRUE(waitUntil([] { return !Overlay::open().isEmpty(); }));
    QStringList texts;
    for (QLabel* l : Overlay::open()[0]->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains("确认平仓, 并关闭?")) << texts.join("|").toStdString();
    answer(reply);
  }
  // Only the confirmed pass sends anything: a single operate request with type 1, the strategy's
  // id alone, and the demo user's id.
  ASSERT_TRUE(waitUntil([&] { return received(cmd::AI_STRATEGY_OPERATE_REQ_CMD.number) == 1; }));
  const auto req = lastRequest<adminpb::AiStrategyOperateReq>(cmd::AI_STRATEGY_OPERATE_REQ_CMD.number);
  EXPECT_EQ(req.operatetype(), 1);
  ASSERT_EQ(req.strategyidlist_size(), 1);
  EXPECT_EQ(req.strategyidlist(0), strategyId_);
  EXPECT_EQ(req.userid(), gateway_.sessions().demoUserId());
  ASSERT_TRUE(waitUntil([] {
    for (Toast* t : openToasts())
      if (t->title() == "操作成功") return true;
    return false;
  }));
}

TEST_F(StrategyDetailPageTest, TheHeaderAndTheTabsShowTheStrategysFigures) {
  open(1);
  ASSERT_TRUE(waitUntil([&] { return page_->detail().has_value(); }));
  // 12345.5 is shown with a thousands separator. A yield of 0.25 shows as 25.00%, and the position
  // profit of -20 as -20.
  EXPECT_EQ(page_->findChild<QLabel*>("accuProfit")->text(), "12,345.5");
  QStringList values;
  for (strategy::StatItem* item : page_->findChildren<strategy::StatItem*>())
    values << item->labelText()->text() + "=" + item->valueText()->text();
  EXPECT_TRUE(values.contains("收益率=25.00%")) << values.join("|").toStdString();
  EXPECT_TRUE(values.contains("持仓盈亏=-20"));
  const auto detailReq =
      lastRequest<adminpb::GetAiStrategyDetailInfoReq>(cmd::GET_AI_STRATEGY_DETAIL_INFO_REQ_CMD.number);
  EXPECT_EQ(detailReq.strategyid(), strategyId_);
  // The detail request sends no user id.
  EXPECT_EQ(detailReq.userid(), 0) << "the detail asks by strategy alone";

  // The log loads once, after the detail.
  ASSERT_TRUE(waitUntil([&] { return page_->logs().size() == 1; }));
  EXPECT_EQ(lastRequest<adminpb::GetSimulatorLogReq>(cmd::GET_SIMILATOR_LOG_REQ_CMD.number).taskid(), 0);

  // The profit records load when their tab is first shown, 20 a page, in the gateway's order.
  EXPECT_EQ(received(cmd::TRADE_REPORT_GET_STRATEGY_PROFIT_DETAIL_LIST_REQ_CMD.number), 0);
  page_->tabs()->setCurrentIndex(2);
  auto* profits = qobject_cast<StrategyProfitList*>(page_->tabView(2));
  ASSERT_NE(profits, nullptr);
  // Both pages come in as the end of the list shows: 20, then the last 5.
  ASSERT_TRUE(waitUntil([&] { return profits->grid()->controller()->itemCount() >= 20; }));
  profits->grid()->scrollToEnd();
  ASSERT_TRUE(waitUntil([&] { return profits->grid()->controller()->itemCount() == 25; }));
  const auto req = lastRequest<reportpb::GetStrategyProfitDetailListReq>(
      cmd::TRADE_REPORT_GET_STRATEGY_PROFIT_DETAIL_LIST_REQ_CMD.number);
  EXPECT_EQ(req.strategyid(), strategyId_);
  EXPECT_EQ(req.offset(), 20);
  EXPECT_EQ(req.wantnum(), 20);
  // In the quick test's profit header and rows: 日期, 盈亏, 累计盈亏 and 备注, none pressable here.
  auto* header = profits->findChild<StrategyProfitHeader*>();
  ASSERT_NE(header, nullptr);
  QStringList titles;
  // Tags 1, 2 and 3 hold 日期, 盈亏 and 累计盈亏, and tag 0 holds 备注. Every header label is disabled here,
  // so none can be pressed.
  for (int tag : {1, 2, 3, 0}) {
    titles << header->label(tag)->text();
    EXPECT_FALSE(header->label(tag)->isEnabled()) << tag;
  }
  EXPECT_EQ(titles, (QStringList{"日期", "盈亏", "累计盈亏", "备注"}));
  EXPECT_FALSE(profits->findChildren<StrategyProfitItemWidget*>().isEmpty());
}

// A win rate outside 0..100% cannot be true: "--", as in the strategy list.
TEST_F(StrategyDetailPageTest, AWinRateThatCannotBeTrueShowsAsDashes) {
  // -12345.5 and 1.5, which is 150%, fall outside 0 to 100% and show --. 0.5 shows 50.00%.
  for (const auto& [rate, text] :
       {std::pair{-12345.5, "胜率=--"}, std::pair{1.5, "胜率=--"}, std::pair{0.5, "胜率=50.00%"}}) {
    {
      std::lock_guard lock(mutex_);
      winRate_ = rate;
    }
    // The rate is changed first, then the old page is deleted and a new one opened, which fetches
    // the detail again with the new rate. On the first pass page_ is still null.
    delete page_;
    open(1);
    ASSERT_TRUE(waitUntil([&] { return page_->detail().has_value(); }));
    QStringList values;
    for (strategy::StatItem* item : page_->findChildren<strategy::StatItem*>())
      values << item->labelText()->text() + "=" + item->valueText()->text();
    EXPECT_TRUE(values.contains(QString::fromUtf8(text))) << values.join("|").toStdString();
  }
}

TEST_F(StrategyDetailPageTest, TheHeaderFiguresStandInCellsOfAtMost200Px) {
  const struct {
    int width;
    int perRow;
  } cases[] = {{1000, 4}, {900, 4}, {420, 2}};
  open(1);
  ASSERT_TRUE(waitUntil([&] { return page_->detail().has_value(); }));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    page_->resize(c.width, 800);
    processPending();
    const auto items = page_->findChild<QFrame*>("statCard")->findChildren<strategy::StatItem*>();
    // The card holds four figures in each case.
    ASSERT_EQ(items.size(), 4);
    std::set<int> rows;
    for (int i = 0; i < 4; ++i) {
      EXPECT_LE(items[i]->width(), 200) << i;
      EXPECT_GT(items[i]->width(), 100) << i;
      // Filled row by row.
      EXPECT_EQ(items[i]->geometry().top(), items[i / c.perRow * c.perRow]->geometry().top()) << i;
      rows.insert(items[i]->geometry().top());
    }
    // Four items make one row at four per row and two rows at two per row.
    EXPECT_EQ(int(rows.size()), 4 / c.perRow);
  }
}

TEST_F(StrategyDetailPageTest, WithoutLogsTheLogTabSaysSo) {
  logLines_.clear();
  open(0);
  // open(0) gives the status that offers only 运行. The log handler answers with no lines once
  // logLines_ is cleared.
  ASSERT_TRUE(waitUntil([&] { return received(cmd::GET_SIMILATOR_LOG_REQ_CMD.number) == 1; }));
  page_->tabs()->setCurrentIndex(3);
  auto* logs = qobject_cast<CodeLogs*>(page_->tabView(3));
  ASSERT_NE(logs, nullptr);
  EXPECT_TRUE(logs->emptyLabel()->isVisible());
  EXPECT_EQ(logs->emptyLabel()->text(), "暂无日志");
}

TEST_F(StrategyDetailPageTest, TheStatisticsTabShowsTheGatewaysFiguresAndCharts) {
  // A slow reply: until it comes the card is loading; no figure reads zero before it.
  const auto& ask = cmd::TRADE_REPORT_GET_STRATEGY_OVERVIEW_STAT_REQ_CMD;
  // A 300 ms delay on the overview statistics keeps the card loading long enough to be seen right
  // after open().
  gateway_.setFault(ask.defaultSelector, ask.number, {.delay = std::chrono::milliseconds(300)});
  open(1);
  auto* stat = qobject_cast<StrategyStat*>(page_->tabView(0));
  ASSERT_NE(stat, nullptr) << "the first tab is made with the page";
  const auto values = [&] { return statValues(stat); };
  EXPECT_TRUE(stat->report()->statInfo()->loading());

  // The expected figures are computed from the same store the gateway answers from, so the card
  // must show exactly these rows.
  const auto figures = local_gateway::sim::runningFigures(gateway_.service<local_gateway::StrategyService>().store(),
                                                          gateway_.sessions().demoUserId(), strategyId_);
  ASSERT_TRUE(figures);
  ASSERT_FALSE(figures->dailyProfits.empty());
  QStringList expected;
  for (const auto& row : backtest::statRows(&figures->fund, &figures->stat)) expected << row.value;
  ASSERT_TRUE(waitUntil([&] { return values() == expected; })) << values().join("|").toStdString();
  // The chosen strategy has traded, so its first figure is not zero and cannot match a card that
  // reads zero.
  EXPECT_NE(expected[0], "0") << "a strategy that traded";
  const auto req =
      lastRequest<reportpb::GetStrategyOverviewStatReq>(cmd::TRADE_REPORT_GET_STRATEGY_OVERVIEW_STAT_REQ_CMD.number);
  EXPECT_EQ(req.strategyid(), strategyId_);
  EXPECT_EQ(req.userid(), gateway_.sessions().demoUserId());

  // The three charts draw the same days, the profit chart with its running total.
  auto* yields = qobject_cast<YieldChart*>(stat->report()->chart());
  ASSERT_NE(yields, nullptr);
  // The yield chart draws one point per day of the daily yields.
  EXPECT_EQ(yields->dailyChart()->values(0).size(), figures->dailyYields.size());
  press(stat->report()->segments()->button(TesterReport::Equity));
  ASSERT_NE(qobject_cast<EquityChart*>(stat->report()->chart()), nullptr);
  press(stat->report()->segments()->button(TesterReport::Profit));
  auto* profits = qobject_cast<DailyProfitChart*>(stat->report()->chart());
  ASSERT_NE(profits, nullptr);
  std::vector<double> daily;
  for (const auto& d : figures->dailyProfits) daily.push_back(d.profit());
  EXPECT_EQ(profits->dailyChart()->values(0), daily);
  ASSERT_EQ(profits->totals().size(), daily.size());
  // The profit chart's running total ends at the sum of all daily profits.
  EXPECT_DOUBLE_EQ(profits->totals().back(), std::accumulate(daily.begin(), daily.end(), 0.0));
}

// Statistics that could not be loaded are not known: the tab says the load failed and shows no
// figure, never a row of zeros, until the gateway answers again and its figures come.
TEST_F(StrategyDetailPageTest, StatisticsThatFailedToLoadAreNotShownAsZeros) {
  using Stat = decltype(cmd::TRADE_REPORT_GET_STRATEGY_OVERVIEW_STAT_REQ_CMD);
  const auto figures = local_gateway::sim::runningFigures(gateway_.service<local_gateway::StrategyService>().store(),
                                                          gateway_.sessions().demoUserId(), strategyId_);
  ASSERT_TRUE(figures);
  QStringList statistics;
  for (const auto& row : backtest::statRows(&figures->fund, &figures->stat)) statistics << row.value;
  // Each outage in kNoAnswers is tried on a fresh page. Its fault stays set until clearFaults(),
  // so every ask during the outage fails.
  for (const test::Outage& outage : test::kNoAnswers) {
    SCOPED_TRACE(outage.name);
    gateway_.setFault(Stat::defaultSelector, Stat::number, outage.fault);
    open(1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page_));
    auto* stat = qobject_cast<StrategyStat*>(page_->tabView(0));
    ASSERT_NE(stat, nullptr);
    const auto shown = [&] { return statValues(stat); };
    const auto failure = [&] {
      for (QLabel* l : stat->findChildren<QLabel*>())
        if (l->isVisible() && l->text() == QStringLiteral("数据加载失败")) return true;
      return false;
    };
    // The failure message is waited for with a timeout of 10000.
    ASSERT_TRUE(waitUntil([&] { return failure(); }, 10000)) << shown().join("|").toStdString();
    EXPECT_FALSE(stat->report()->statInfo()->loading()) << "a failed load is not loading";
    // Every figure reads -- while the load has failed, and none reads 0.
    for (const QString& value : shown()) EXPECT_EQ(value, QStringLiteral("--"));
    EXPECT_FALSE(shown().contains(QStringLiteral("0")));
    test::processPending();
    test::saveScreenshot(page_, QStringLiteral("strategy-detail-statistics-failed"));

    // With the faults cleared, the page's next ask gets through. The card must then show the
    // gateway's figures and drop the failure message.
    gateway_.clearFaults();
    EXPECT_TRUE(waitUntil([&] { return shown() == statistics; }, 20000)) << shown().join("|").toStdString();
    EXPECT_FALSE(failure());
    test::saveScreenshot(page_, QStringLiteral("strategy-detail-statistics-after"));
    delete page_;
  }
}

// Each load of the page that fails, once, whether the gateway cannot be reached or answers what
// cannot be read, is asked again without the page being opened anew, and the page ends as a good
// first load leaves it: the title and the figures, the log in its tab, the statistics.
TEST_F(StrategyDetailPageTest, WhatFailedToLoadComesOnceTheGatewayAnswersAgain) {
  using Detail = decltype(cmd::GET_AI_STRATEGY_DETAIL_INFO_REQ_CMD);
  using Log = decltype(cmd::GET_SIMILATOR_LOG_REQ_CMD);
  using Stat = decltype(cmd::TRADE_REPORT_GET_STRATEGY_OVERVIEW_STAT_REQ_CMD);
  // With `times` set to 1, only the next answer to the command fails.
  const local_gateway::Fault unreachable{.transportFailure = true, .times = 1};
  const local_gateway::Fault unreadable{.malformedInnerBody = true, .times = 1};
  const struct {
    const char* what;
    std::uint32_t selector, command;
    local_gateway::Fault fault;
  } cases[] = {
      {"the detail cannot be reached", Detail::defaultSelector, Detail::number, unreachable},
      {"the detail cannot be read", Detail::defaultSelector, Detail::number, unreadable},
      {"the log cannot be reached", Log::defaultSelector, Log::number, unreachable},
      {"the statistics cannot be read", Stat::defaultSelector, Stat::number, unreadable},
  };
  const auto figures = local_gateway::sim::runningFigures(gateway_.service<local_gateway::StrategyService>().store(),
                                                          gateway_.sessions().demoUserId(), strategyId_);
  ASSERT_TRUE(figures);
  QStringList statistics;
  for (const auto& row : backtest::statRows(&figures->fund, &figures->stat)) statistics << row.value;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The count before opening is kept, so the check after the wait counts only this page's asks.
    const int asked = received(c.command);
    gateway_.setFault(c.selector, c.command, c.fault);
    open(1);
    auto* stat = qobject_cast<StrategyStat*>(page_->tabView(0));
    ASSERT_NE(stat, nullptr);
    const auto shownStatistics = [&] { return statValues(stat); };
    EXPECT_TRUE(waitUntil(
        [&] {
          return page_->findChild<AppBar*>()->titleLabel()->text() == "双均线" &&
                 page_->findChild<QLabel*>("accuProfit")->text() == "12,345.5" && page_->logs().size() == 1 &&
                 shownStatistics() == statistics;
        },
        20000))
        << "title " << page_->findChild<AppBar*>()->titleLabel()->text().toStdString() << ", " << page_->logs().size()
        << " log lines, statistics " << shownStatistics().join("|").toStdString();
    // Two asks: the one that failed and one retry made while the page stays open.
    EXPECT_EQ(received(c.command), asked + 2) << "asked once more after the failure";
    EXPECT_FALSE(page_->findChild<Skeleton*>()->loading());
    // The log tab is pressed at the centre of its tab rect, the way a user would reach it.
    press(page_->tabs(), page_->tabs()->tabRect(3).center());
    auto* logs = qobject_cast<CodeLogs*>(page_->tabView(3));
    ASSERT_NE(logs, nullptr);
    EXPECT_FALSE(logs->emptyLabel()->isVisible()) << "the log tab shows the line";
    delete page_;
  }
}

// 做单明细 lists the strategy's own orders, as its running state records them: filled, so none can
// be cancelled, and none of its account's, whose resting order stays out of reach of the tab's
// 撤单. A strategy that traded shows them all; one made from a template, which has not traded, and a
// strategy without a trading record show 暂无数据.
TEST_F(StrategyDetailPageTest, TheOrdersTabListsOnlyTheStrategysOwnOrders) {
  const std::int64_t demo = gateway_.sessions().demoUserId();
  auto& book = gateway_.service<local_gateway::OrderService>().book();
  adminpb::UserInstrumentTradingListReq records;
  // The strategy's investor id is "S" followed by the demo user's id. Exactly one trading record,
  // with its server address, must come back for it.
  records.set_investorid("S" + std::to_string(demo));
  records.set_tradertype(1);
  const auto route = book.tradingRecords(demo, records);
  ASSERT_EQ(route.infolist_size(), 1);
  const auto& rb = *gateway_.service<local_gateway::MarketService>().market().mainContract("rb");
  goproto::quant::velkan::OrderActionReq resting;
  resting.set_ordertype(goproto::quant::velkan::ORDER_TYPE_OPEN);
  // One price tick above the lower limit of rb's main contract. This is the account's order, which
  // the tab must never list.
  resting.set_orderprice(gateway_.service<local_gateway::MarketService>().market().quote(rb).downLimit + rb.priceTick);
  resting.set_ordervolume(1);
  resting.set_exchangeid(rb.exchangeId);
  resting.set_instrumentid(rb.instrumentId);
  resting.set_investorid(records.investorid());
  const auto placed = book.act(demo, resting, route.infolist(0).serveraddr());
  ASSERT_TRUE(placed.ok()) << placed.error;

  auto& store = gateway_.service<local_gateway::StrategyService>().store();
  // A shared template is copied into the demo user's strategies. The copy has no trades.
  const std::int64_t shared = store.addShared("双均线模板", 4, "rb");
  ASSERT_NE(shared, 0);
  const auto copied = store.addCopy(demo, *store.snapshot(demo, shared), false);
  ASSERT_TRUE(copied);
  StrategyDetailPage::Strategy traded, fromTemplate;
  for (const auto& row : store.list(demo, adminpb::GetAiStrategyInfoListReq{})) {
    if (row.strategylabel() == "MA金叉做多") traded = row;
    if (row.id() == *copied) fromTemplate = row;
  }
  ASSERT_NE(traded.id(), 0);
  ASSERT_NE(fromTemplate.id(), 0);
  const auto record = store.record(demo, traded.id());
  ASSERT_TRUE(record);
  ASSERT_FALSE(record->closed.empty());
  // The traded strategy with its trading id cleared stands for a strategy without a trading
  // record.
  StrategyDetailPage::Strategy unrecorded = traded;
  unrecorded.clear_tradingid();
  const struct {
    const char* name;
    StrategyDetailPage::Strategy strategy;
    std::size_t orders;
  } cases[] = {
      {"a strategy that traded", traded, 2 * record->closed.size() + (record->row.position() > 0 ? 1 : 0)},
      {"a strategy made from a template", fromTemplate, 0},
      {"a strategy without a trading record", unrecorded, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.strategy);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page_));
    press(page_->tabs(), page_->tabs()->tabRect(1).center());
    ASSERT_EQ(page_->tabs()->currentIndex(), 1);
    auto* orders = qobject_cast<instrument_trading::Orders*>(page_->tabView(1));
    ASSERT_NE(orders, nullptr);
    // The controller must have finished loading before its items are read, or an empty list could
    // pass as the result.
    ASSERT_TRUE(waitUntil([&] { return orders->controller()->loaded() && !orders->controller()->loading(); }));
    std::set<std::int64_t> shown;
    for (const auto& o : orders->controller()->items()) {
      shown.insert(o.id());
      // Every listed order carries the strategy's own trading id and instrument.
      EXPECT_EQ(o.tradingid(), c.strategy.tradingid());
      EXPECT_EQ(o.instrumentid(), c.strategy.instrumentid());
    }
    EXPECT_EQ(shown.size(), c.orders);
    if (c.orders > 0) EXPECT_FALSE(orders->grid()->builtCells().empty()) << "rows on screen";
    // placed.value is the id of the account's resting order, which must never appear in the tab.
    EXPECT_FALSE(shown.count(placed.value)) << "the account's resting order";
    EXPECT_EQ(orders->grid()->showsEmptyText(), c.orders == 0) << orders->grid()->noticeText().toStdString();
    if (c.orders == 0) EXPECT_EQ(orders->grid()->noticeText(), QStringLiteral("暂无数据"));
    for (auto* b : orders->findChildren<QPushButton*>())
      EXPECT_NE(b->text(), QStringLiteral("撤单")) << "a filled order cannot be cancelled";
    delete page_;
  }
}

TEST_F(StrategyDetailPageTest, ClosingGivesAnOpenChartItsOwnOrdersBack) {
  // Without a chart nothing is touched; with one, it fetches its own orders again.
  open(1);
  delete page_;
  // Only the second page closes with a chart registered, so the chart fetches its orders exactly
  // once.
  auto* chart = Registry::put<QuoteChart>(std::make_unique<PlaceholderQuoteChart>());
  open(1);
  delete page_;
  EXPECT_EQ(static_cast<PlaceholderQuoteChart*>(chart)->ordersFetched(), 1);
  // Closing leaves the page's profit-list controller out of the registry.
  EXPECT_FALSE(Registry::isRegistered<DataGridController<StrategyProfitList::Item>>());
}

}  // namespace
}  // namespace velkan::test
