// The local gateway's chart simulation: bars of every duration on the market's price paths, the
// stored chart configurations and the formula list, through the app's own request function at a
// stopped clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "command/admin_commands.h"
#include "command/quote_commands.h"
#include "grpc/grpc_request.h"
#include "local_gateway/local_gateway.h"
#include "local_gateway/services/chart_service.h"
#include "local_gateway/services/market_service.h"
#include "local_gateway/sim/chart_formulas.h"
#include "service_fixture.h"

namespace velkan::gateway::testing {
namespace {

namespace adm = goproto::quant::admin;
namespace quote = goproto::quant::quote;

// The market's clock stopped on its listing day, 2025-03-03, at 19:08:43 in Beijing.
constexpr std::int64_t kChartNow = 1'741'000'123;

// Each test starts its own gateway on a stopped market clock and calls it as the demo user, unless
// the test logs in as another user.
class ChartServiceTest : public ServiceFixture {
 protected:
  void SetUp() override {
    // The market start is given in milliseconds, while every bar timestamp below is compared with
    // kChartNow in seconds.
    startGateway({.marketStartMs = kChartNow * 1000});
    // If the gateway failed to start, no session is issued, and the fatal failure ends the test.
    if (HasFatalFailure()) return;
    // Requests sent through call() carry this token, so they run as the demo user.
    host_->token = gateway_->sessions().issue(gateway_->sessions().demoUserId(), "demo");
  }
  local_gateway::ChartService& chart() { return gateway_->service<local_gateway::ChartService>(); }
  local_gateway::sim::Market& market() { return gateway_->service<local_gateway::MarketService>().market(); }
  const local_gateway::sim::Instrument& main(const char* product) { return *market().mainContract(product); }
  // Replaces the token, so every later call in the test runs as userId.
  void loginAs(std::int64_t userId) { host_->token = gateway_->sessions().issue(userId, "user"); }

  // Asks for up to `want` time bars of `duration` seconds. A missing reply fails the test, so a
  // case that expects no bars must get a reply with an empty list, not an error.
  std::vector<quote::BarInfo> bars(const std::string& instrument, double duration, int want, std::int64_t endTime = 0,
                                   const std::string& exchange = "SHFE") {
    quote::GetBarReq req;
    req.set_exchangeid(exchange);
    req.set_instrumentid(instrument);
    req.set_bartype(quote::TIME);
    req.set_barduration(duration);
    req.set_wantnum(want);
    // An end time of 0 is not sent, so such a request is answered with the newest bars, ending on
    // the forming one.
    if (endTime) req.set_endtime(endTime);
    auto rsp = call(cmd::QUOTE_GET_BAR_REQ_CMD, req).value;
    EXPECT_TRUE(rsp);
    return rsp ? std::vector<quote::BarInfo>(rsp->infolist().begin(), rsp->infolist().end())
               : std::vector<quote::BarInfo>{};
  }
};

TEST_F(ChartServiceTest, BarsOfEveryDurationAreAlignedBelievableAndEndWithTheFormingOne) {
  // Each duration the simulation offers is checked the same way, and SCOPED_TRACE names the
  // failing one.
  for (std::int64_t d : local_gateway::sim::kChartDurations) {
    SCOPED_TRACE(d);
    const auto list = bars("rb2505", double(d), 500);
    ASSERT_EQ(list.size(), 500u);
    // Every bar must be a consistent candle with positive prices and volume, and each must follow
    // the one before it by exactly d seconds.
    for (std::size_t k = 0; k < list.size(); ++k) {
      const auto& b = list[k];
      EXPECT_EQ(b.instrumentid(), "rb2505");
      EXPECT_GE(b.high(), std::max(b.open(), b.close()));
      EXPECT_LE(b.low(), std::min(b.open(), b.close()));
      EXPECT_GT(b.low(), 0);
      EXPECT_GT(b.volume(), 0);
      EXPECT_GT(b.presettlementprice(), 0);
      if (k > 0) {
        EXPECT_EQ(b.timestamp() - list[k - 1].timestamp(), d);
      }
    }
    // Under a day a bar is stamped with its end, from a day on with its start at Beijing midnight.
    const std::int64_t stamp = list.back().timestamp();
    // For d = 300 the last stamp is the first multiple of 300 after kChartNow, which is
    // 1'741'000'200, so the forming bar holds the clock.
    if (d < 86400) {
      EXPECT_EQ(stamp % d, 0);
      EXPECT_TRUE(stamp - d <= kChartNow && kChartNow < stamp);
    } else {
      // Adding eight hours turns the stamp into Beijing time. For d = 86400, kChartNow + 28800
      // falls in the day starting at 1'740'960'000, so the day bar is stamped 1'740'931'200.
      EXPECT_EQ((stamp + 8 * 3600) % d, 0);
      EXPECT_TRUE(stamp <= kChartNow && kChartNow < stamp + d);
    }
  }
}

TEST_F(ChartServiceTest, PagesEndStrictlyBeforeTheEndTimeAndTheHistoryEndsDeep) {
  const auto first = bars("rb2505", 300, 500);
  // The oldest stamp of the first page, given as the end time, yields the 500 bars just before it,
  // because the end time itself is excluded.
  const auto older = bars("rb2505", 300, 500, first.front().timestamp());
  ASSERT_EQ(older.size(), 500u);
  EXPECT_EQ(older.back().timestamp(), first.front().timestamp() - 300);
  // The same bar asked for twice is the same bar.
  const auto again = bars("rb2505", 300, 1, older.back().timestamp() + 1);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].SerializeAsString(), older.back().SerializeAsString());

  // The history holds kChartHistoryDepth bars ending at the newest, so the oldest lies depth − 1
  // steps of 300 s before the newest.
  const std::int64_t oldest = first.back().timestamp() - std::int64_t(local_gateway::sim::kChartHistoryDepth - 1) * 300;
  const auto tail = bars("rb2505", 300, 500, oldest + 3 * 300);
  ASSERT_EQ(tail.size(), 3u);
  EXPECT_EQ(tail.front().timestamp(), oldest);
  // Nothing comes before the oldest bar, so a page ending there is empty.
  EXPECT_TRUE(bars("rb2505", 300, 500, oldest).empty());
}

TEST_F(ChartServiceTest, NoBarsForDurationZeroAnUnknownDurationOrInstrument) {
  EXPECT_TRUE(bars("rb2505", 0, 500).empty());
  // The duration 7 is not in kChartDurations.
  EXPECT_TRUE(bars("rb2505", 7, 500).empty());
  EXPECT_TRUE(bars("xx9999", 300, 500).empty());
}

TEST_F(ChartServiceTest, AveragePriceIsScaledAsEachExchangeSendsIt) {
  // CZCE sends the price itself, the others the price times the contract size.
  for (const char* product : {"SR", "rb", "IF"}) {
    const auto& i = main(product);
    SCOPED_TRACE(i.instrumentId);
    // An rb bar closing near P must carry an average near P times its volumeMultiple, while an SR
    // bar carries about P itself.
    const double scale = i.exchangeId == "CZCE" ? 1 : i.volumeMultiple;
    for (double d : {60.0, 86400.0}) {
      const auto list = bars(i.instrumentId, d, 2, 0, i.exchangeId);
      ASSERT_EQ(list.size(), 2u);
      for (const auto& b : list) EXPECT_NEAR(b.todayavgprice() / scale, b.close(), b.close() * 0.05);
    }
  }
}

TEST_F(ChartServiceTest, TheFormingBarEndsOnTheQuoteOfTheQuoteLists) {
  const auto& rb = main("rb");
  // The quote the market shows at the stopped clock; the forming bar of each duration closes on
  // its last price and carries its pre-settlement.
  const auto q = market().quote(rb);
  for (double d : {60.0, 300.0, 86400.0}) {
    SCOPED_TRACE(d);
    const auto list = bars(rb.instrumentId, d, 1, 0, rb.exchangeId);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].close(), q.last);
    EXPECT_EQ(list[0].presettlementprice(), q.preSettlement);
    // rb is an SHFE contract, so its average is sent multiplied by the contract size; dividing
    // gives back the quote's average.
    EXPECT_DOUBLE_EQ(list[0].todayavgprice() / rb.volumeMultiple, q.averagePrice());
  }
}

TEST_F(ChartServiceTest, ConfigurationsAreKeptPerUser) {
  const std::int64_t demo = gateway_->sessions().demoUserId();
  adm::GetTradingIndicatorReq get;
  get.set_userid(demo);
  // The demo user starts with a stored configuration: five-minute bars, MA on the price chart, and
  // VOL then MACD below it, in that order.
  auto stored = call(cmd::GET_TRADING_INDICATOR_REQ_CMD, get).value;
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->info().currentduration(), 300);
  EXPECT_EQ(std::vector<std::int64_t>(stored->info().mainindicator().begin(), stored->info().mainindicator().end()),
            std::vector<std::int64_t>{local_gateway::sim::kFormulaMa});
  EXPECT_EQ(std::vector<std::int64_t>(stored->info().subindicator().begin(), stored->info().subindicator().end()),
            (std::vector<std::int64_t>{local_gateway::sim::kFormulaVol, local_gateway::sim::kFormulaMacd}));

  // Another user has none until it stores one; it cannot read or write the demo user's.
  loginAs(20001);
  get.set_userid(20001);
  stored = call(cmd::GET_TRADING_INDICATOR_REQ_CMD, get).value;
  ASSERT_TRUE(stored);
  // A user with nothing stored still gets a reply, with a zero duration.
  EXPECT_EQ(stored->info().currentduration(), 0);
  adm::TradingIndicatorEditReq edit;
  edit.set_userid(20001);
  edit.mutable_info()->set_currentduration(900);
  ASSERT_TRUE(call(cmd::TRADING_INDICATOR_EDIT_REQ_CMD, edit).value);
  EXPECT_EQ(call(cmd::GET_TRADING_INDICATOR_REQ_CMD, get).value->info().currentduration(), 900);

  edit.set_userid(demo);
  // The token now belongs to 20001, so editing the demo user's configuration is refused with a
  // message.
  const auto refused = call(cmd::TRADING_INDICATOR_EDIT_REQ_CMD, edit);
  EXPECT_FALSE(refused.value);
  ASSERT_TRUE(refused.error);
  EXPECT_FALSE(refused.error->envelope.errmsg().empty());
  get.set_userid(demo);
  EXPECT_FALSE(call(cmd::GET_TRADING_INDICATOR_REQ_CMD, get).value);
  // The store still holds 300, so the refused edit changed nothing.
  EXPECT_EQ(chart().storedConfiguration(demo)->currentduration(), 300);
}

TEST_F(ChartServiceTest, SystemFormulasForEveryoneAndNoUserFormulas) {
  adm::KLineFormulaListReq req;
  // Type 1 with status 1 lists the system formulas, exactly the nine names below; type 2 with the
  // user's ID lists the user's own, of which the demo user has none.
  req.set_indicatortype(1);
  req.set_wantnum(100);
  req.set_status(1);
  auto system = call(cmd::KLINE_FORMULA_LIST_REQ_CMD, req).value;
  ASSERT_TRUE(system);
  std::set<std::string> names;
  for (const auto& f : system->infolist()) names.insert(f.indicatorinfo().name());
  EXPECT_EQ(names, (std::set<std::string>{"MA", "EMA", "BOLL", "VOL", "MACD", "KDJ", "RSI", "CCI", "MTM"}));
  req.set_indicatortype(2);
  req.set_userid(gateway_->sessions().demoUserId());
  auto own = call(cmd::KLINE_FORMULA_LIST_REQ_CMD, req).value;
  ASSERT_TRUE(own);
  EXPECT_EQ(own->infolist_size(), 0);
}

// Both formula lists come page by page as asked: each formula once, in the same order as the whole
// list, with the whole list's count.
TEST_F(ChartServiceTest, TheFormulaListsPageAsAsked) {
  // Makes 25 formulas of the demo user's own, enough for three pages of ten.
  for (int k = 1; k <= 25; ++k) {
    adm::KLineFormulaEditReq made;
    made.mutable_info()->set_name("公式" + std::to_string(k));
    ASSERT_TRUE(call(cmd::KLINE_FORMULA_EDIT_REQ_CMD, made).value) << k;
  }
  // Returns the IDs on one page of the given type and puts the whole list's count into `total`.
  // Status 1 is set only for the system list, as in the test above.
  const auto list = [&](int type, int offset, int want, std::int64_t* total = nullptr) {
    adm::KLineFormulaListReq req;
    req.set_indicatortype(type);
    req.set_offset(offset);
    req.set_wantnum(want);
    if (type == 1) req.set_status(1);
    std::vector<std::int64_t> ids;
    auto rsp = call(cmd::KLINE_FORMULA_LIST_REQ_CMD, req).value;
    EXPECT_TRUE(rsp);
    if (rsp) {
      for (const auto& f : rsp->infolist()) ids.push_back(f.id());
      if (total) *total = rsp->total();
    }
    return ids;
  };
  struct Case {
    const char* name;
    int type;
    int pageSize;
    std::size_t count;
  };
  const Case cases[] = {{"the user's, ten a page", 2, 10, 25u},
                        {"the user's, all at once", 2, 100, 25u},
                        {"the system's, four a page", 1, 4, local_gateway::sim::systemFormulas().size()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::int64_t total = 0;
    // A page of 1000 holds the whole list; the walked pages are compared against it.
    const auto whole = list(c.type, 0, 1000, &total);
    EXPECT_EQ(whole.size(), c.count);
    EXPECT_EQ(total, std::int64_t(c.count));
    std::vector<std::int64_t> walked;
    for (int pages = 0; pages < 100; ++pages) {
      // Each page starts at the number of IDs walked so far, so an overlap or a skip shows up as a
      // difference from `whole`.
      const auto ids = list(c.type, int(walked.size()), c.pageSize, &total);
      EXPECT_LE(ids.size(), std::size_t(c.pageSize));
      EXPECT_EQ(total, std::int64_t(c.count)) << "the whole list's count on every page";
      walked.insert(walked.end(), ids.begin(), ids.end());
      // A short page is the last one. With 25 formulas ten to a page, the walk stops on a third
      // page of five; when the count is a multiple of the page size, a final empty page ends it.
      // The cap of 100 pages ends a walk whose pages never run short.
      if (ids.size() != std::size_t(c.pageSize)) break;
    }
    EXPECT_EQ(walked, whole);
  }
}

}  // namespace
}  // namespace velkan::gateway::testing
