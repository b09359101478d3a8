/*
 * Tests for QuoteDetailController run against the local gateway fixture. Each test registers the
 * chart placeholder and the controller through registerControllers, runs init, and then checks
 * what the controller holds and how many requests of each admin command the gateway received.
 * Gateway faults, such as delays or inner errors that fire a set number of times, model late or
 * failed replies. Tests that loop over cases reset the registry and flush deletes between cases,
 * so each case starts from a fresh controller and chart.
 */
#include "pages/quote_detail/quote_detail_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "command/admin_commands.h"
#include "command/wire.h"
#include "local_gateway/services/instrument_detail_service.h"
#include "pages/quotes/quotes_controller.h"
#include "pages/quotes/quotes_page.h"
#include "quote_detail_fixture.h"

namespace velkan::test {
namespace {

using namespace std::chrono_literals;
namespace cmd = gateway::cmd;

class QuoteDetailControllerTest : public QuoteDetailFixture {
 protected:
  // Runs init to its end (success or failure).
  static bool initFinished(QuoteDetailController* c, bool tmpUpdate = false) {
    // init returns a call that is polled until it finishes, with a limit of 10'000 given to
    // waitUntil. A false result means the call never finished within that limit, whether it
    // succeeded or failed.
    auto call = c->init(tmpUpdate);
    return waitUntil([&] { return call.finished(); }, 10'000);
  }
};

TEST_F(QuoteDetailControllerTest, LoadsFollowTheKindOfInstrument) {
  struct Case {
    const char* what;
    std::string instrumentId;
    std::string exchangeId;
    bool known;
    int infoRequests;      // 3833
    bool marginRequested;  // 38003
    bool hasUnderlying;
  };
  const auto& future = mainContract("rb");
  const auto& option = firstCall("m");
  // Options expect two instrument-info requests and futures or unknown codes one. Margin is asked
  // for futures and for commodity or index options, but not for the listed option, ETF options or
  // unknown codes.
  const Case cases[] = {
      {"future", future.instrumentId, future.exchangeId, true, 1, true, false},
      {"option with its underlying", option.instrumentId, option.exchangeId, true, 2, false, true},
      {"commodity option, unknown underlying", local_gateway::kOrphanCommodityOption, "DCE", true, 2, true, false},
      {"index option, unknown underlying", local_gateway::kOrphanIndexOption, "CFFEX", true, 2, true, false},
      {"ETF option, unknown underlying", local_gateway::kOrphanEtfOption, "SSE", true, 2, false, false},
      {"unknown code", "zz9999", "SHFE", false, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing the gateway's log makes each case's request counts start at zero.
    gateway_.clearReceived();
    auto* controller = registerControllers(c.instrumentId, c.exchangeId);
    ASSERT_TRUE(initFinished(controller));
    EXPECT_EQ(controller->instrumentInfo().has_value(), c.known);
    EXPECT_EQ(received(cmd::INSTRUMENTINFO_LIST_REQ.number), c.infoRequests);
    EXPECT_EQ(controller->underlying().has_value(), c.hasUnderlying);
    if (c.hasUnderlying) {
      EXPECT_EQ(controller->underlying()->instrumentid(), option.underlyingId);
      EXPECT_EQ(controller->underlying()->exchangeid(), option.exchangeId);
      EXPECT_FALSE(controller->underlying()->instrumentname().empty());
    }
    // The margin rate is not awaited: wait for it when it was asked for.
    if (c.marginRequested) {
      EXPECT_TRUE(waitUntil([&] { return controller->marginRate().has_value(); }));
    }
    EXPECT_EQ(received(cmd::GET_INVESTOR_MARGIN_RATE_REQ_CMD.number), c.marginRequested ? 1 : 0);
    EXPECT_EQ(received(cmd::GET_INSTRUMENT_DETAIL_REQ_CMD.number), 1);
    ASSERT_TRUE(controller->detail().has_value());
    // Even an unknown code gets a detail reply, but its info carries an empty instrument id.
    EXPECT_EQ(controller->detail()->info().instrumentid(), c.known ? c.instrumentId : "");
    // Dropping the registered controllers and flushing their deletion lets the next case's
    // registerControllers put in new ones.
    Sandbox::resetRegistry();
    flushDeletes();
  }
}

TEST_F(QuoteDetailControllerTest, DetailNamesTheBlockAndTheStorePollsIt) {
  // The store is registered before the detail controller, and the test then waits for the future
  // to appear among the store's items.
  auto* store = Registry::put(std::make_unique<QuotesController>());
  const auto& future = mainContract("rb");
  auto* controller = registerControllers(future.instrumentId, future.exchangeId);
  ASSERT_TRUE(initFinished(controller));
  const auto& block = controller->detail()->blockinfo();
  EXPECT_FALSE(block.blockid().empty());
  EXPECT_FALSE(block.blockname().empty());
  EXPECT_FALSE(block.codeshort().empty());
  EXPECT_FALSE(block.marketnameshort().empty());
  // The related tab lists the block's instruments, polled by the store while the tab shows them.
  EXPECT_TRUE(waitUntil([&] {
    for (const auto& item : store->items())
      if (item.instrumentid() == future.instrumentId) return true;
    return false;
  }));
  BlockQuotes related(store);
  related.show();
  // Showing the related list over the store is what the test expects to switch the store's bar
  // polling on.
  EXPECT_TRUE(store->barPoll()->active());
}

TEST_F(QuoteDetailControllerTest, MarginPriceMultipliesCloseMultipleAndRate) {
  const auto& future = mainContract("rb");
  ASSERT_EQ(future.volumeMultiple, 10);
  // Overriding the last price makes the chart's newest bar close at 3500.
  market().setOverride(future.instrumentId, [](local_gateway::sim::Quote& q) { q.last = 3500; });
  // The margin rate comes late, so the price is first seen without it.
  gateway_.setFault(gateway::kSelectorAdmin, cmd::GET_INVESTOR_MARGIN_RATE_REQ_CMD.number,
                    {.delay = 500ms, .times = 1});
  auto* controller = registerControllers(future.instrumentId, future.exchangeId);
  // With neither a close nor a rate yet, the margin price is NaN.
  EXPECT_TRUE(std::isnan(controller->marginPrice())) << "not known before anything came";
  ASSERT_TRUE(initFinished(controller));
  ASSERT_TRUE(waitUntil([&] { return chart_->newestBar().has_value(); }));
  EXPECT_DOUBLE_EQ(chart_->newestBar()->close(), 3500);
  EXPECT_TRUE(std::isnan(controller->marginPrice())) << "not known without the margin rate";
  ASSERT_TRUE(waitUntil([&] { return controller->marginRate().has_value(); }));
  EXPECT_DOUBLE_EQ(controller->marginRate()->longmarginratiobymoney(), 0.12);
  // Margin price = close × volume multiple × long margin ratio by money: 3500 × 10 × 0.12 = 4200.
  EXPECT_DOUBLE_EQ(controller->marginPrice(), 4200);
}

TEST_F(QuoteDetailControllerTest, QuickSwitchShowsOnlyTheLastInstrument) {
  const auto& a = mainContract("rb");
  const auto& b = mainContract("cu");
  auto* controller = registerControllers(a.instrumentId, a.exchangeId);
  ASSERT_TRUE(initFinished(controller));
  // Waiting for A's first margin rate keeps the delayed faults below from touching A's initial
  // load.
  ASSERT_TRUE(waitUntil([&] { return controller->marginRate().has_value(); }));
  // A's loads are late; B's overtake them.
  for (auto c : {cmd::INSTRUMENTINFO_LIST_REQ.number, cmd::GET_INVESTOR_MARGIN_RATE_REQ_CMD.number,
                 cmd::GET_INSTRUMENT_DETAIL_REQ_CMD.number})
    gateway_.setFault(gateway::kSelectorAdmin, c, {.delay = 600ms, .times = 1});
  // Setting A again sends three new loads, each delayed 600ms once, and B's immediate switch then
  // overtakes them.
  controller->setInstrument(a.instrumentId, a.exchangeId);
  // Everything shown of A is gone at once.
  EXPECT_FALSE(controller->instrumentInfo());
  EXPECT_FALSE(controller->marginRate());
  EXPECT_FALSE(controller->detail());
  controller->setInstrument(b.instrumentId, b.exchangeId);
  ASSERT_TRUE(waitUntil([&] { return controller->detail() && controller->marginRate(); }));
  // Past the late replies of A.
  const auto settled = [&] {
    return controller->instrumentInfo() && controller->instrumentInfo()->instrumentid() == b.instrumentId &&
           controller->detail()->info().instrumentid() == b.instrumentId &&
           controller->marginRate()->instrumentid() == b.instrumentId;
  };
  EXPECT_TRUE(waitUntil(settled));
  // A's replies arrive after B's and change nothing.
  EXPECT_FALSE(waitUntil([&] { return !settled(); }, 1500));
  EXPECT_EQ(chart_->instrumentId(), b.instrumentId);
}

TEST_F(QuoteDetailControllerTest, SwitchToAFutureDropsTheOptionsUnderlying) {
  const auto& option = firstCall("m");
  const auto& future = mainContract("rb");
  auto* controller = registerControllers(option.instrumentId, option.exchangeId);
  ASSERT_TRUE(initFinished(controller));
  ASSERT_TRUE(controller->underlying());
  controller->setInstrument(future.instrumentId, future.exchangeId);
  EXPECT_FALSE(controller->underlying());
  ASSERT_TRUE(waitUntil([&] { return controller->detail().has_value(); }));
  // The check is repeated after B's detail arrives, so a late reply for the option cannot bring
  // the underlying back.
  EXPECT_FALSE(controller->underlying());
}

TEST_F(QuoteDetailControllerTest, FailedDetailEndsInitWithoutTheBlock) {
  const auto& future = mainContract("rb");
  gateway_.setFault(gateway::kSelectorAdmin, cmd::GET_INSTRUMENT_DETAIL_REQ_CMD.number,
                    {.innerError = std::string("详情不可用"), .times = 1});
  auto* controller = registerControllers(future.instrumentId, future.exchangeId);
  bool failed = false;
  auto call = controller->init();
  call.fail([&](const gateway::GatewayError&) { failed = true; });
  ASSERT_TRUE(waitUntil([&] { return call.finished(); }));
  EXPECT_TRUE(failed);
  EXPECT_FALSE(controller->detail());
  // The instrument info loaded before the detail failed is kept.
  EXPECT_TRUE(controller->instrumentInfo());
  ASSERT_FALSE(host_->toasts.empty());  // not quiet: the user hears of it
  EXPECT_EQ(host_->toasts.back(), "详情不可用");
}

TEST_F(QuoteDetailControllerTest, ClosingMakesARemainingChartReloadItsOrders) {
  const auto& future = mainContract("rb");
  registerControllers(future.instrumentId, future.exchangeId);
  auto* chart = static_cast<PlaceholderQuoteChart*>(chart_);
  Registry::remove<QuoteDetailController>();
  // Removing the controller while a chart is still registered makes that chart fetch its orders
  // exactly once.
  EXPECT_EQ(chart->ordersFetched(), 1);
  // Without a chart left nothing is asked.
  Registry::remove<QuoteChart>();
  registerControllers(future.instrumentId, future.exchangeId);
  Registry::remove<QuoteChart>();
  Registry::remove<QuoteDetailController>();
}

}  // namespace
}  // namespace velkan::test
