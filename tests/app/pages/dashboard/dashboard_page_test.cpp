#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCategoryAxis>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineSeries>
#include <algorithm>
#include <functional>

#include "command/trade_report_commands.h"
#include "controllers/app_controller.h"
#include "controllers/app_gateway_host.h"
#include "controllers/session.h"
#include "controllers/user_controller.h"
#include "gateway_outage.h"
#include "grpc/gateway_error.h"
#include "local_gateway/local_gateway.h"
#include "local_gateway/services/market_service.h"
#include "local_gateway/services/order_entry_service.h"
#include "local_gateway/services/order_service.h"
#include "local_gateway/services/trade_report_service.h"
#include "local_gateway/sim/trading_book.h"
#include "pages/dashboard/charts.h"
#include "pages/dashboard/controller.h"
#include "pages/dashboard/dashboard_page.h"
#include "pages/dashboard/stats.h"
#include "qt_app.h"
#include "rewritten_answers.h"
#include "sandbox.h"
#include "screenshot.h"
#include "user_input.h"
#include "utils/format/format.h"
#include "widgets/chart_axes.h"
#include "widgets/notify.h"
#include "widgets/pull_to_refresh.h"
#include "widgets/skeleton.h"

namespace velkan {
namespace {

namespace cmd = gateway::cmd;
namespace tr = goproto::quant::trade_report;

// The demo user, whose real account the book seeds with a week of history.
constexpr std::int64_t kUserId = 10001;
// Friday 2024-03-01 10:00 in Beijing, where the market's clock stands.
constexpr std::int64_t kDashboardNowMs = 1'709'258'400'000;
constexpr std::int64_t kDayMs = 86'400'000;

class DashboardPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gateway_.start());
    gateway::setGatewayHost(std::make_shared<AppGatewayHost>(gateway::EndpointSetting{gateway_.endpoint(), false}));
    AppController::setStartWidthForTests(1280);
    // The app's session is the user controller, whose token goes with each request: the gateway
    // answers the user's own accounts.
    setSessionFactory([] { return Registry::put(std::make_unique<UserController>()); });
    Registry::put(std::make_unique<AppController>());
    logInAs(kUserId);
  }
  void TearDown() override {
    setSessionFactory(nullptr);
    gateway::setGatewayHost(nullptr);
    gateway_.stop();
  }
  void logInAs(std::int64_t userId) {
    userId_ = userId;
    Registry::find<UserController>().loginInfo.update([&](auto& info) {
      info.emplace();
      info->mutable_accountinfo()->set_id(userId);
      info->set_token(gateway_.sessions().issue(userId, "user" + std::to_string(userId)));
    });
  }

  // The trade report simulation's switches.
  local_gateway::TradeReportService& reports() { return gateway_.service<local_gateway::TradeReportService>(); }
  void setEpochDates(bool on) { reports().setEpochDates(on); }
  void failRealMode(bool on) { reports().setFailRealMode(on); }
  void moveClockTo(std::int64_t ms) { gateway_.service<local_gateway::MarketService>().market().clock().set(ms); }
  local_gateway::sim::TradingBook& book() { return gateway_.service<local_gateway::OrderService>().book(); }
  std::string rebar() { return gateway_.service<local_gateway::OrderEntryService>().mainContract("rb"); }
  // A marketable order of the user's on the book, through the account's own route.
  void trade(const std::string& investor, goproto::quant::velkan::OrderType type, double price, double lots) {
    goproto::quant::admin::UserInstrumentTradingListReq records;
    records.set_investorid(investor);
    const auto route = book().tradingRecords(userId_, records);
    ASSERT_EQ(route.infolist_size(), 1);
    goproto::quant::velkan::OrderActionReq req;
    req.set_ordertype(type);
    req.set_buydirection(0);
    req.set_orderprice(price);
    req.set_ordervolume(lots);
    req.set_exchangeid("SHFE");
    req.set_instrumentid(rebar());
    req.set_investorid(investor);
    const auto answer = book().act(userId_, req, route.infolist(0).serveraddr());
    ASSERT_TRUE(answer.ok()) << answer.error;
  }

  // (command, trade mode) of each trade report request, in the order received.
  std::vector<std::pair<std::uint32_t, int>> reportRequests() const {
    std::vector<std::pair<std::uint32_t, int>> out;
    for (const auto& m : gateway_.received()) {
      if (m.bigcmd() != 43) continue;
      tr::UserDailyProfitReq fields;  // the three requests share UserID 1 and TradeMode 4
      fields.ParseFromString(m.body());
      EXPECT_EQ(fields.userid(), userId_);
      out.emplace_back(m.cmd(), fields.trademode());
    }
    return out;
  }
  static std::vector<std::pair<std::uint32_t, int>> only(const std::vector<std::pair<std::uint32_t, int>>& all,
                                                         std::uint32_t command) {
    std::vector<std::pair<std::uint32_t, int>> out;
    for (const auto& r : all)
      if (r.first == command) out.push_back(r);
    return out;
  }
  static bool allLoaded(const DashboardController& c) {
    return c.realStats() && c.simStats() && c.realDailyProfit() && c.realAccuProfit() && c.simDailyProfit() &&
           c.simAccuProfit();
  }
  void choose(DashboardPage& page, const QString& label) {
    for (QAbstractButton* b : page.modeButtons())
      if (b->text() == label) test::press(b);
  }
  // What a pane shows in place of figures that could not be loaded: the failure, on screen, not a
  // placeholder that says they are on their way.
  static bool saysLoadFailed(Skeleton* pane) {
    auto* notice = pane->findChild<QLabel*>(QStringLiteral("skeletonNotice"));
    return !pane->loading() && pane->failed() && notice && notice->isVisible() &&
           notice->text() == utf8Text(gateway::kLoadFailedText);
  }
  // The page on screen with its figures loaded, showing those of 模拟盘.
  void showSimulated(DashboardPage& page) {
    page.resize(1400, 900);
    page.show();
    ASSERT_TRUE(test::waitUntil([&] { return allLoaded(*page.controller()); }));
    choose(page, "模拟盘");
  }
  static StatItem* tile(DashboardPage& page, const QString& label) {
    for (StatItem* t : page.stats()->tiles())
      if (t->label() == label) return t;
    return nullptr;
  }

  test::Sandbox sandbox_{true};
  local_gateway::LocalGateway gateway_{{.port = 0, .marketStartMs = kDashboardNowMs}};
  std::int64_t userId_ = 0;
};

static constexpr std::uint32_t kStats = cmd::TRADE_REPORT_USER_INVEST_ACCOUNT_STAT_REQ_CMD.number;
static constexpr std::uint32_t kDaily = cmd::TRADE_REPORT_USER_DAILY_PROFIT_REQ_CMD.number;
static constexpr std::uint32_t kAccu = cmd::TRADE_REPORT_USER_ACCUMULATE_PROFIT_LIST_REQ_CMD.number;

TEST_F(DashboardPageTest, LoadsBothModesInSequenceAndSwitchesWithoutARequest) {
  // A round trip of two lots on the simulated account that wins 49 a lot, less 3 a lot each way.
  auto& entry = gateway_.service<local_gateway::OrderEntryService>();
  entry.scriptQuote(rebar(), {.last = 3000, .bid1 = 2999, .ask1 = 3001});
  trade("S10001", goproto::quant::velkan::ORDER_TYPE_OPEN, 3001, 2);
  entry.scriptQuote(rebar(), {.last = 3050, .bid1 = 3050, .ask1 = 3051});
  trade("S10001", goproto::quant::velkan::ORDER_TYPE_CLOSE, 3050, 2);
  DashboardPage page;
  page.resize(1400, 900);
  page.show();
  auto* c = page.controller();
  ASSERT_TRUE(test::waitUntil([&] { return allLoaded(*c); }));
  EXPECT_FALSE(page.stats()->skeleton()->loading());
  EXPECT_FALSE(page.charts()->daily()->skeleton()->loading());
  const auto requests = reportRequests();
  using R = std::vector<std::pair<std::uint32_t, int>>;
  EXPECT_EQ(only(requests, kStats), (R{{kStats, 2}, {kStats, 1}}));
  R lists;
  for (const auto& r : requests)
    if (r.first != kStats) lists.push_back(r);
  EXPECT_EQ(lists, (R{{kDaily, 2}, {kAccu, 2}, {kDaily, 1}, {kAccu, 1}}));

  EXPECT_EQ(page.stats()->tiles().size(), 6);
  choose(page, "模拟盘");
  EXPECT_EQ(c->mode(), 1);
  EXPECT_EQ(page.stats()->tiles().size(), 15);
  EXPECT_EQ(page.stats()->tiles()[6]->label(), "期初资金");
  // The book's: 1,000,000 + 2 × 490 − 12, all of it made today.
  EXPECT_EQ(tile(page, "胜率")->valueText(), "100 %");
  EXPECT_EQ(tile(page, "总资金")->valueText(), "1,000,968");
  EXPECT_EQ(tile(page, "年化收益率")->valueText(), "0.3533");  // as received: 968 / 1,000,000 × 365
  test::saveScreenshot(&page, "dashboard-sim-wide");
  choose(page, "实盘");
  EXPECT_EQ(page.stats()->tiles().size(), 6);
  EXPECT_EQ(reportRequests().size(), requests.size());  // switching asks for nothing
}

TEST_F(DashboardPageTest, TileColours) {
  // A user with the simulated account alone, which bought two lots at 3001 that now stand at 3000.
  logInAs(7);
  gateway_.service<local_gateway::OrderEntryService>().scriptQuote(rebar(), {.last = 3000, .bid1 = 2999, .ask1 = 3001});
  trade("S7", goproto::quant::velkan::ORDER_TYPE_OPEN, 3001, 2);
  DashboardPage page;
  page.show();
  ASSERT_TRUE(test::waitUntil([&] { return allLoaded(*page.controller()); }));
  // 实盘, without a real account: nothing made, and 0 is pink.
  EXPECT_EQ(tile(page, "今日收益")->valueText(), "0");
  EXPECT_EQ(tile(page, "今日收益")->valueColor(), textColor(&page, kGainSwatch));
  EXPECT_EQ(tile(page, "持仓浮盈")->valueColor(), textColor(&page, kGainSwatch));
  choose(page, "模拟盘");
  // Today's profit below 0 (the fees and the fall), the position cost never coloured.
  EXPECT_EQ(tile(page, "今日收益")->valueText(), "-26");
  EXPECT_EQ(tile(page, "今日收益")->valueColor(), textColor(&page, kLossSwatch));
  EXPECT_EQ(tile(page, "持仓浮盈")->valueColor(), textColor(&page, kLossSwatch));
  EXPECT_EQ(tile(page, "持仓成本")->valueText(), "60,020");
  EXPECT_EQ(tile(page, "持仓成本")->valueColor(), page.palette().color(QPalette::WindowText));
}

// A win rate outside 0..100% cannot be true: "--", as in the strategy list.
TEST_F(DashboardPageTest, AWinRateThatCannotBeTrueShowsAsDashes) {
  gateway_.handlers().on(cmd::TRADE_REPORT_USER_INVEST_ACCOUNT_STAT_REQ_CMD,
                         [](const tr::UserAccountInvestStatReq&, const local_gateway::CallInfo&) {
                           tr::UserAccountInvestStatRsp rsp;
                           rsp.mutable_info()->set_winrate(-12345.5);
                           rsp.mutable_info()->set_totalasset(1000);
                           return local_gateway::HandlerResult::ok(rsp);
                         });
  DashboardPage page;
  ASSERT_NO_FATAL_FAILURE(showSimulated(page));
  ASSERT_NE(tile(page, "胜率"), nullptr);
  EXPECT_EQ(tile(page, "胜率")->valueText(), "--");
  EXPECT_EQ(tile(page, "总资金")->valueText(), "1,000");
}

// A position cost is money laid out: below 0 it cannot be true. A win rate is wins over closes:
// without a close there is nothing to divide. Either shows as "--", never as a figure, whether
// the book has no close yet or a relay says so; once the account has closed a winning lot, the
// tiles read the book's figures.
TEST_F(DashboardPageTest, APositionCostAndAWinRateThatCannotBeTrueShowAsDashes) {
  // A user with the simulated account alone, which bought two lots at 3001.
  logInAs(7);
  auto& entry = gateway_.service<local_gateway::OrderEntryService>();
  entry.scriptQuote(rebar(), {.last = 3000, .bid1 = 2999, .ask1 = 3001});
  trade("S7", goproto::quant::velkan::ORDER_TYPE_OPEN, 3001, 2);
  using Rewrite = std::function<void(tr::UserAccountInvestStatRsp&)>;
  struct Case {
    const char* what;
    Rewrite relay;  // none: the gateway's own answer
    const char* cost;
    const char* winRate;
  };
  const auto shown = [&](const Case& k) {
    SCOPED_TRACE(k.what);
    gateway_.clearFaults();
    if (k.relay) test::rewriteAnswers(gateway_, cmd::TRADE_REPORT_USER_INVEST_ACCOUNT_STAT_REQ_CMD, k.relay);
    Registry::remove<DashboardController>();
    DashboardPage page;
    ASSERT_NO_FATAL_FAILURE(showSimulated(page));
    ASSERT_NE(tile(page, "胜率"), nullptr);
    EXPECT_EQ(tile(page, "持仓成本")->valueText().toStdString(), k.cost);
    EXPECT_EQ(tile(page, "胜率")->valueText().toStdString(), k.winRate);
  };
  const Case cases[] = {
      {"the book's, before any close", nullptr, "60,020", "--"},
      {"a position cost below 0", [](auto& r) { r.mutable_info()->set_positioncost(-60'020); }, "--", "--"},
      {"a win rate beside no closes",
       [](auto& r) {
         r.mutable_info()->set_closetimes(0);
         r.mutable_info()->set_winrate(0.5);
       },
       "60,020", "--"},
  };
  for (const Case& k : cases) shown(k);

  // One lot closed at 3050: a win, and one lot of 3001 left.
  entry.scriptQuote(rebar(), {.last = 3050, .bid1 = 3050, .ask1 = 3051});
  trade("S7", goproto::quant::velkan::ORDER_TYPE_CLOSE, 3050, 1);
  shown({"the book's, after a winning close", nullptr, "30,010", "100 %"});
}

TEST_F(DashboardPageTest, FailuresStopTheirSequence) {
  failRealMode(true);
  DashboardPage page;
  page.show();
  // Both sequences fail at their first request with the same error, which one toast says;
  // nothing more is asked for.
  ASSERT_TRUE(test::waitUntil([&] { return reportRequests().size() == 2 && !openToasts().isEmpty(); }));
  test::processPending();
  ASSERT_EQ(openToasts().size(), 1);
  EXPECT_EQ(openToasts()[0]->title(), "统计失败");
  using R = std::vector<std::pair<std::uint32_t, int>>;
  // The two sequences run side by side, so their first requests arrive in either order.
  auto requests = reportRequests();
  std::sort(requests.begin(), requests.end());
  EXPECT_EQ(requests, (R{{kStats, 2}, {kDaily, 2}}));
  auto* c = page.controller();
  EXPECT_FALSE(c->realStats());
  EXPECT_FALSE(c->simStats());
  EXPECT_TRUE(page.stats()->loading());
  EXPECT_FALSE(page.charts()->daily()->loaded());
  // Figures that are not known are not shown as on their way: the panes say the load failed.
  EXPECT_TRUE(saysLoadFailed(page.stats()->skeleton()));
  EXPECT_TRUE(saysLoadFailed(page.charts()->daily()->skeleton()));
  EXPECT_TRUE(saysLoadFailed(page.charts()->accumulated()->skeleton()));
  test::saveScreenshot(&page, "dashboard-load-failed");
  // 模拟盘's figures are not there either.
  choose(page, "模拟盘");
  EXPECT_TRUE(saysLoadFailed(page.stats()->skeleton()));
  EXPECT_TRUE(saysLoadFailed(page.charts()->daily()->skeleton()));
  EXPECT_TRUE(saysLoadFailed(page.charts()->accumulated()->skeleton()));
}

// A sequence that fails, whether the gateway cannot be reached or answers what cannot be read,
// says so at once where its figures would be, for as long as the gateway fails; it is asked for
// again without the overview being opened anew, and the overview ends as a good first load leaves
// it: both modes' tiles and charts, with no skeleton or failure left.
TEST_F(DashboardPageTest, WhatFailedToLoadComesOnceTheGatewayAnswersAgain) {
  const struct {
    const char* what;
    std::uint32_t command;
    local_gateway::Fault fault;
  } cases[] = {
      {"the statistics cannot be reached", kStats, test::kUnreachable},
      {"the daily profits cannot be read", kDaily, test::kUnreadable},
      {"the accumulated profits cannot be reached", kAccu, test::kUnreachable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Registry::remove<DashboardController>();
    const auto asked = [&] { return only(reportRequests(), c.command).size(); };
    const std::size_t before = asked();
    gateway_.setFault(43, c.command, c.fault);
    DashboardPage page;
    page.resize(1400, 900);
    page.show();
    // The pane of the failed figures: the statistics, or the chart of the failed list.
    Skeleton* failedPane = c.command == kStats   ? page.stats()->skeleton()
                           : c.command == kDaily ? page.charts()->daily()->skeleton()
                                                 : page.charts()->accumulated()->skeleton();
    EXPECT_TRUE(test::waitUntil([&] { return asked() > before && saysLoadFailed(failedPane); }))
        << "no failure shown once the first request failed";
    EXPECT_TRUE(test::waitUntil([&] { return asked() >= before + 2; }, 20000)) << "never asked again";
    EXPECT_TRUE(saysLoadFailed(failedPane)) << "not while the gateway still fails";
    gateway_.clearFaults();
    auto* controller = page.controller();
    EXPECT_TRUE(test::waitUntil([&] { return allLoaded(*controller); }, 20000));
    for (const char* mode : {"实盘", "模拟盘"}) {
      choose(page, QString::fromUtf8(mode));
      for (Skeleton* pane :
           {page.stats()->skeleton(), page.charts()->daily()->skeleton(), page.charts()->accumulated()->skeleton()}) {
        EXPECT_FALSE(pane->loading()) << mode;
        EXPECT_FALSE(saysLoadFailed(pane)) << mode;
      }
    }
  }
}

TEST_F(DashboardPageTest, ProfitsDrawnByDayWhateverTheUnit) {
  DashboardPage page;
  page.resize(1400, 900);
  page.show();
  auto* c = page.controller();
  ASSERT_TRUE(test::waitUntil([&] { return allLoaded(*c); }));
  ProfitChart* daily = page.charts()->daily();
  // The real account's week, to today: the reply, newest first, is drawn oldest day first; yyyymmdd
  // days are labelled as days.
  const auto& list = *c->realDailyProfit();
  ASSERT_EQ(list.size(), 8u);
  const int last = int(list.size()) - 1;
  ASSERT_EQ(daily->series()->count(), int(list.size()));
  for (std::size_t i = 1; i < list.size(); ++i) EXPECT_LT(list[i - 1].tradedate(), list[i].tradedate());
  for (int i = 0; i <= last; ++i) EXPECT_EQ(daily->series()->at(i).y(), list[std::size_t(i)].profit());
  EXPECT_EQ(daily->tipText(daily->series()->at(last)).section('\n', 0, 0), "2024-03-01");
  EXPECT_EQ(dayLabel(20240110), "2024-01-10");  // not 1970-08-23
  EXPECT_EQ(page.charts()->accumulated()->series()->at(last).y(), c->realAccuProfit()->back().profit());

  // Epoch seconds are local days.
  setEpochDates(true);
  c->fetch();
  ASSERT_TRUE(test::waitUntil([&] { return c->realDailyProfit()->front().tradedate() > 99991231; }));
  const std::int64_t lastDay = c->realDailyProfit()->back().tradedate();
  EXPECT_EQ(daily->tipText(daily->series()->at(last)).section('\n', 0, 0), dateString(lastDay));
  EXPECT_EQ(dayLabel(lastDay), dateString(lastDay));
}

// Days from the gateway that are no days (negative, 0, a 30th of February, a yyyymmdd day's
// digits turned negative) are not written as dates, under the axis or in a tooltip: read as epoch
// times they would say 1969 or 1970.
TEST_F(DashboardPageTest, ADayThatIsNoDayIsNotWrittenAsADate) {
  const std::vector<std::int64_t> days{-20261210, 0, 20240230, 20240228, 20240301};
  gateway_.handlers().on(cmd::TRADE_REPORT_USER_DAILY_PROFIT_REQ_CMD,
                         [&](const tr::UserDailyProfitReq&, const local_gateway::CallInfo&) {
                           tr::UserDailyProfitRsp rsp;
                           for (std::int64_t day : days) {
                             auto* info = rsp.add_infolist();
                             info->set_tradedate(day);
                             info->set_profit(100);
                           }
                           return local_gateway::HandlerResult::ok(rsp);
                         });
  DashboardPage page;
  page.resize(1400, 900);
  page.show();
  auto* c = page.controller();
  ASSERT_TRUE(test::waitUntil([&] { return allLoaded(*c); }));
  ProfitChart* daily = page.charts()->daily();
  ASSERT_EQ(daily->series()->count(), int(days.size()));
  QStringList written = daily->dayAxis()->labels();
  for (int i = 0; i < daily->series()->count(); ++i)
    written << daily->tipText(daily->series()->at(i)).section('\n', 0, 0);
  const QStringList real{"2024-02-28", "2024-03-01"};
  for (const QString& text : written) EXPECT_TRUE(real.contains(text) || text == "--") << text.toStdString();
  EXPECT_TRUE(written.contains("2024-03-01"));
}

TEST_F(DashboardPageTest, PullToRefreshReplacesBothModesChartsNotTheTiles) {
  DashboardPage page;
  page.resize(1400, 900);
  page.show();
  auto* c = page.controller();
  ASSERT_TRUE(test::waitUntil([&] { return allLoaded(*c); }));
  const auto statsBefore = c->realStats()->SerializeAsString();
  const std::size_t requestsBefore = reportRequests().size();
  const auto realBefore = c->realDailyProfit()->back().tradedate();
  const auto simBefore = c->simAccuProfit()->back().tradedate();

  // A month on, the lists end on the new day.
  moveClockTo(kDashboardNowMs + 31 * kDayMs);
  page.scroll()->refresh();
  EXPECT_TRUE(page.scroll()->refreshing());
  ASSERT_TRUE(test::waitUntil([&] { return !page.scroll()->refreshing(); }));
  EXPECT_NE(c->realDailyProfit()->back().tradedate(), realBefore);
  EXPECT_NE(c->simAccuProfit()->back().tradedate(), simBefore);
  EXPECT_EQ(c->realAccuProfit()->back().tradedate(), 20240401);
  EXPECT_EQ(c->simDailyProfit()->back().tradedate(), 20240401);
  const auto* daily = page.charts()->daily();
  EXPECT_EQ(daily->tipText(daily->series()->at(daily->series()->count() - 1)).section('\n', 0, 0), "2024-04-01");
  const auto after = reportRequests();
  EXPECT_EQ(after.size(), requestsBefore + 4);
  EXPECT_TRUE(only({after.begin() + long(requestsBefore), after.end()}, kStats).empty());
  EXPECT_EQ(c->realStats()->SerializeAsString(), statsBefore);

  // A failed refresh leaves every list as it was and ends the indicator.
  failRealMode(true);
  moveClockTo(kDashboardNowMs + 61 * kDayMs);
  page.scroll()->refresh();
  ASSERT_TRUE(test::waitUntil([&] { return !page.scroll()->refreshing(); }));
  EXPECT_EQ(c->simDailyProfit()->back().tradedate(), 20240401);
  EXPECT_EQ(c->realDailyProfit()->back().tradedate(), 20240401);
}

// The value axes show their tick labels whole in both modes, amounts in 万 included.
TEST_F(DashboardPageTest, ProfitAxesShowWholeLabels) {
  DashboardPage page;
  page.resize(1400, 900);
  page.show();
  ASSERT_TRUE(test::waitUntil([&] { return allLoaded(*page.controller()); }));
  for (const char* mode : {"实盘", "模拟盘"}) {
    choose(page, QString::fromUtf8(mode));
    for (ProfitChart* chart : {page.charts()->daily(), page.charts()->accumulated()}) {
      const QStringList labels = chart->valueAxis()->categoriesLabels();
      ASSERT_FALSE(labels.isEmpty());
      // What the chart draws: its title, the axes' labels (the day labels are drawn apart).
      const auto drawn = [&] {
        QStringList texts;
        for (QGraphicsItem* item : chart->chart()->scene()->items())
          if (auto* t = dynamic_cast<QGraphicsTextItem*>(item); t && t->isVisible() && !t->toPlainText().isEmpty())
            texts << t->toPlainText();
        return texts;
      };
      EXPECT_TRUE(test::waitUntil([&] {
        const QStringList texts = drawn();
        return std::all_of(labels.begin(), labels.end(), [&](const QString& l) { return texts.contains(l); });
      })) << mode
          << " " << chart->chart()->title().toStdString() << ": " << labels.join(" ").toStdString() << " drawn as "
          << drawn().join(" ").toStdString();
    }
  }
}

TEST_F(DashboardPageTest, ChartsSideBySideWhenWide) {
  DashboardPage page;
  page.resize(1400, 900);
  page.show();
  ASSERT_TRUE(test::waitUntil([&] { return allLoaded(*page.controller()); }));
  EXPECT_TRUE(page.charts()->sideBySide());
  EXPECT_EQ(page.charts()->daily()->y(), page.charts()->accumulated()->y());
  page.resize(800, 900);
  ASSERT_TRUE(test::waitUntil([&] { return !page.charts()->sideBySide(); }));
  ASSERT_TRUE(test::waitUntil([&] { return page.charts()->accumulated()->y() > page.charts()->daily()->y(); }));
  EXPECT_EQ(page.charts()->accumulated()->y() - page.charts()->daily()->geometry().bottom() - 1, 32);
  test::saveScreenshot(&page, "dashboard-real-narrow");
}

}  // namespace
}  // namespace velkan
