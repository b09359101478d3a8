// The board's controller over the local gateway: the start (varieties, underlyings, board, bar,
// the jump to the money), replies that the board must mend (short put side, a lone strike, a
// date that is no day, gateway numbers in the priced fields), late replies, failures and the
// refresh. The gateway answers from small fixtures that the tests set.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "framework/page.h"

namespace velkan::options {
namespace {

using namespace fixture;
using test::waitUntil;

class OptionsControllerTest : public BoardFixture {};

TEST_F(OptionsControllerTest, StartsOnTheFirstVarietyAndJumpsToTheMoney) {
  OptionsController* c = start();
  ASSERT_TRUE(settledOn(c, "m2505"));

  // Exchanges interleaved A, B, A: two groups, the first exchange's varieties together.
  const auto& groups = c->varieties();
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].first, "大商所");
  ASSERT_EQ(groups[0].second.size(), 2u);
  EXPECT_EQ(groups[0].second[1].varietyname(), "铁矿石");
  EXPECT_EQ(groups[1].first, "上期所");
  EXPECT_EQ(c->currentVariety().productid(), "m_o");
  EXPECT_EQ(c->underlyings().size(), 2u);

  // 5307, 5309, 5311, then 4503, with the chosen records' fields.
  EXPECT_EQ(commandsSent(), (std::vector<std::uint32_t>{5307, 5309, 5311, 4503}));
  const auto received = gateway_.received();
  pb::GetUnderlyingInstrumentReq underlyingsReq;
  ASSERT_TRUE(underlyingsReq.ParseFromString(received[1].body()));
  EXPECT_EQ(underlyingsReq.exchangeid(), "DCE");
  EXPECT_EQ(underlyingsReq.productid(), "m_o");
  EXPECT_EQ(underlyingsReq.productclass(), "2");
  pb::GetTQuoteReq boardReq;
  ASSERT_TRUE(boardReq.ParseFromString(received[2].body()));
  EXPECT_EQ(boardReq.exchangeid(), "DCE");
  EXPECT_EQ(boardReq.instrumentid(), "m2505");
  EXPECT_EQ(boardReq.underlyinginstrumentid(), "m2505");

  // Sorted, joined and priced at the underlying's 3150 (the board's own figures, not the
  // gateway's 777); the call at 3100 is the first of the two nearest strikes.
  const Board& board = c->board();
  EXPECT_EQ(strikesOf(board.quote.calllist()), (std::vector<double>{3000, 3100, 3200}));
  EXPECT_EQ(strikesOf(board.quote.putlist()), (std::vector<double>{3000, 3100, 3200}));
  ASSERT_EQ(board.rows.size(), 3u);
  for (const auto* side : {&board.quote.calllist(), &board.quote.putlist()})
    for (const auto& q : *side) EXPECT_NEAR(q.impliedvolatility(), 0.25, 1e-9) << q.instrumentid();
  EXPECT_EQ(c->atTheMoney().strikeprice(), 3100);
  EXPECT_EQ(c->atTheMoney().instrumentid(), "m2505-C-3100");
  EXPECT_EQ(scrolls_->first().at(1).toBool(), false) << "the first jump is not animated";
  EXPECT_TRUE(host_->toasts.empty());
}

TEST_F(OptionsControllerTest, ScrollsTheRowAtTheMoneyIntoTheMiddle) {
  std::vector<double> strikes;
  for (int k = 2000; k <= 4000; k += 100) strikes.push_back(k);
  {
    std::lock_guard lock(market_->mutex);
    market_->boards["m2505"] = chain("m2505", strikes, 3000);
    market_->closes["m2505"] = 3000;
  }
  OptionsController* c = start();
  c->viewportHeight = 400;
  ASSERT_TRUE(settledOn(c, "m2505"));
  // The 11th of 21 rows in a 400-high area: 10.5 × 32 − 200.
  EXPECT_EQ(scrolls_->last().at(0).toDouble(), 136);
  c->toCurrent();
  EXPECT_EQ(scrolls_->last().at(0).toDouble(), 136);
  EXPECT_EQ(scrolls_->last().at(1).toBool(), true);
}

// A reply with a shorter put side, a strike only the puts list, and a put whose date is no day:
// rows join by strike, the missing halves stay empty, the bad row alone is blank.
TEST_F(OptionsControllerTest, JoinsUnevenSidesAndBlanksOnlyTheBadRow) {
  {
    std::lock_guard lock(market_->mutex);
    pb::GetTQuoteRsp rsp = chain("m2505", {3000, 3100, 3200}, 3150);
    rsp.mutable_putlist()->Clear();
    for (double k : {3250.0, 3000.0, 3200.0}) *rsp.add_putlist() = option("m2505", false, k, 3150);
    rsp.mutable_putlist(2)->set_expiredate(20250231);  // the 3200 put
    market_->boards["m2505"] = rsp;
  }
  OptionsController* c = start();
  ASSERT_TRUE(settledOn(c, "m2505"));
  const Board& board = c->board();
  const std::vector<BoardRow> expected{{3000, 0, 0}, {3100, 1, -1}, {3200, 2, 1}, {3250, -1, 2}};
  EXPECT_EQ(board.rows, expected);
  const auto& bad = board.quote.putlist(1);
  ASSERT_EQ(bad.strikeprice(), 3200);
  EXPECT_TRUE(std::isnan(bad.impliedvolatility()));
  EXPECT_TRUE(std::isnan(bad.delta()));
  for (int i : {0, 2}) EXPECT_NEAR(board.quote.putlist(i).impliedvolatility(), 0.25, 1e-9) << i;
  for (const auto& q : board.quote.calllist()) EXPECT_NEAR(q.impliedvolatility(), 0.25, 1e-9);
}

// No bar for the underlying: the board is priced with S = 0, so a put is worth its whole strike
// intrinsically and no put price below the discounted strike is reachable.
TEST_F(OptionsControllerTest, AnEmptyBarPricesAtZero) {
  {
    std::lock_guard lock(market_->mutex);
    market_->closes.erase("m2505");
  }
  OptionsController* c = start();
  ASSERT_TRUE(
      waitUntil([&] { return !c->board().rows.empty() && commandsSent().size() >= 4 && !scrolls_->isEmpty(); }));
  EXPECT_EQ(c->barInfo().close(), 0);
  EXPECT_EQ(c->pricedAt(), 0);
  const auto& put = c->board().quote.putlist(0);
  EXPECT_EQ(put.underlyingprice(), put.strikeprice());
  EXPECT_TRUE(std::isnan(put.impliedvolatility()));
  EXPECT_EQ(c->board().quote.calllist(0).underlyingprice(), 0);
  // The lowest strike is the nearest to 0.
  EXPECT_EQ(c->atTheMoney().strikeprice(), 3000);
}

// A refresh for the previous underlying that answers after the user moved on never replaces
// the new board, nor does the previous underlying's bar.
TEST_F(OptionsControllerTest, DropsALateBoardOfThePreviousUnderlying) {
  OptionsController* c = start();
  ASSERT_TRUE(settledOn(c, "m2505"));
  market_->hold("m2505");
  bool lateDone = false;
  c->fetchOptionQuotes(false).then([&] { lateDone = true; });  // a tick's refresh, held by the gateway
  ASSERT_TRUE(waitUntil([&] { return commandsSent().size() == 5; }));
  scrolls_->clear();
  c->setInstrument(c->underlyings()[1]);
  ASSERT_TRUE(settledOn(c, "m2509"));
  EXPECT_EQ(c->barInfo().close(), 2850);

  market_->release("m2505");
  ASSERT_TRUE(waitUntil([&] { return lateDone; }));
  EXPECT_EQ(c->board().quote.calllist(0).underlyinginstrumentid(), "m2509");
  EXPECT_EQ(strikesOf(c->board().quote.calllist()), (std::vector<double>{2800, 2900}));
}

TEST_F(OptionsControllerTest, ChoosingAVarietyLoadsItsFirstUnderlying) {
  OptionsController* c = start();
  ASSERT_TRUE(settledOn(c, "m2505"));
  scrolls_->clear();
  c->setOption(c->varieties()[0].second[1]);  // 铁矿石
  ASSERT_TRUE(settledOn(c, "i2505"));
  EXPECT_EQ(c->currentVariety().varietyname(), "铁矿石");
  EXPECT_EQ(c->underlyings().size(), 1u);
  EXPECT_EQ(c->atTheMoney().strikeprice(), 750);
}

// A failed board keeps the previous one with its loading look, quietly; the next good reply
// clears it. A failed variety list is told to the user.
TEST_F(OptionsControllerTest, FailuresKeepWhatIsShown) {
  OptionsController* c = start();
  ASSERT_TRUE(settledOn(c, "m2505"));
  gateway_.setFault(gateway::cmd::QUOTE_STAT_GET_T_QUOTE_REQ_CMD.defaultSelector, 5311,
                    {.innerError = "行情服务不可用"});
  bool failed = false;
  c->fetchOptionQuotes(true).fail([&](const gateway::GatewayError&) { failed = true; });
  ASSERT_TRUE(waitUntil([&] { return failed; }));
  EXPECT_TRUE(c->loading());
  EXPECT_EQ(c->board().rows.size(), 3u);
  EXPECT_TRUE(host_->toasts.empty()) << "the board's requests are quiet";

  gateway_.clearFaults();
  c->fetchOptionQuotes(false);
  ASSERT_TRUE(waitUntil([&] { return !c->loading(); }));

  gateway_.setFault(gateway::cmd::QUOTE_STAT_INSTRUMENT_VARIETY_LIST_REQ_CMD.defaultSelector, 5307,
                    {.innerError = "品种列表不可用"});
  failed = false;
  c->fetch().fail([&](const gateway::GatewayError&) { failed = true; });
  ASSERT_TRUE(waitUntil([&] { return failed; }));
  EXPECT_EQ(c->varieties().size(), 2u);
  EXPECT_EQ(host_->toasts, (std::vector<std::string>{"品种列表不可用"}));
}

// While a page that uses the board is shown, each tick asks for the bar and the board without
// waiting; the loading look stays off; disposing the page stops the ticks.
TEST_F(OptionsControllerTest, RefreshesWhileShown) {
  OptionsController* c = start(20);
  ASSERT_TRUE(settledOn(c, "m2505"));
  auto page = std::make_unique<Page>();
  page->attach(c);
  page->show();
  bool sawLoading = false;
  ASSERT_TRUE(waitUntil([&] {
    sawLoading = sawLoading || c->loading();
    return commandsSent().size() >= 4 + 6;
  }));
  EXPECT_FALSE(sawLoading);
  const auto sent = commandsSent();
  EXPECT_GE(std::count(sent.begin() + 4, sent.end(), 5311u), 2);
  EXPECT_GE(std::count(sent.begin() + 4, sent.end(), 4503u), 2);

  page.reset();
  EXPECT_FALSE(c->timersRunning());
}

}  // namespace
}  // namespace velkan::options
