// The board against the local gateway's own option service and simulated market: what the
// simulator lists and prices agrees with the board, and the replies the board must mend, put on
// the wire by the service's switches, show as they should.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <chrono>
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "local_gateway/local_gateway.h"
#include "local_gateway/services/market_service.h"
#include "local_gateway/services/option_board_service.h"
#include "pages/quotes/option/options_controller.h"
#include "qt_app.h"
#include "test_support.h"

namespace velkan::options {
namespace {

using test::waitUntil;

// A trading day's morning, Beijing time: 2026-03-03 10:00.
constexpr std::int64_t kStartMs = 1'772'503'200'000;

class BoardOverSimulatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::app();
    Registry::reset();
    ASSERT_TRUE(gateway_.start());
    host_ = std::make_shared<gateway::testing::FakeHost>();
    host_->endpointAddress = gateway_.endpoint();
    host_->token = gateway_.sessions().issue(10001, "demo");
    gateway::setGatewayHost(host_);
  }
  void TearDown() override {
    Registry::reset();
    gateway_.stop();
    gateway::setGatewayHost(nullptr);
  }

  local_gateway::OptionBoardService& service() { return gateway_.service<local_gateway::OptionBoardService>(); }

  OptionsController* start() {
    c_ = Registry::put(std::make_unique<OptionsController>(OptionsSettings{
        .refreshMs = 60'000, .clock = [this] {
          return std::chrono::system_clock::time_point(
              std::chrono::milliseconds(gateway_.service<local_gateway::MarketService>().market().clock().nowMs()));
        }}));
    scrolls_ = std::make_unique<QSignalSpy>(c_, &OptionsController::scrollRequested);
    return c_;
  }

  // The chosen underlying's board and bar are in and the jump to the money was asked for.
  bool settled() {
    return waitUntil(
        [&] {
          return !c_->loading() && !c_->board().rows.empty() && c_->barInfo().close() != 0 &&
                 c_->pricedAt() == c_->barInfo().close() && !scrolls_->isEmpty();
        },
        20000);
  }

  // Reloads the chosen underlying's board and waits for it.
  void reload() {
    bool done = false;
    c_->fetchOptionQuotes(true).then([&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done && !c_->loading(); }, 20000));
  }

  local_gateway::LocalGateway gateway_{{.port = 0, .marketStartMs = kStartMs}};
  std::shared_ptr<gateway::testing::FakeHost> host_;
  OptionsController* c_ = nullptr;
  std::unique_ptr<QSignalSpy> scrolls_;
};

TEST_F(BoardOverSimulatorTest, ListsPricesAndAgreesWithTheMarket) {
  start();
  ASSERT_TRUE(settled());

  // About eight varieties on five exchanges, grouped: an exchange met again joins its group.
  std::size_t varieties = 0;
  std::set<std::string> exchanges;
  for (const auto& [exchange, list] : c_->varieties()) {
    EXPECT_TRUE(exchanges.insert(exchange).second) << exchange;
    varieties += list.size();
  }
  EXPECT_EQ(exchanges.size(), 5u);
  EXPECT_EQ(varieties, 8u);
  EXPECT_GE(c_->varieties().front().second.size(), 2u) << "the first exchange's varieties together";
  EXPECT_GE(c_->underlyings().size(), 2u);
  for (const auto& u : c_->underlyings()) EXPECT_FALSE(u.tagname().empty());

  // 20 to 60 strikes, both sides listed for each; the underlying's bar is the market's price.
  const Board& board = c_->board();
  EXPECT_GE(board.rows.size(), 20u);
  EXPECT_LE(board.rows.size(), 60u);
  for (const BoardRow& row : board.rows) EXPECT_TRUE(row.call >= 0 && row.put >= 0) << row.strike;
  auto& market = gateway_.service<local_gateway::MarketService>().market();
  const auto* under = market.find(c_->currentUnderlying().instrumentid());
  ASSERT_NE(under, nullptr);
  EXPECT_EQ(c_->barInfo().close(), market.quote(*under).last);

  // Every option at the market's price; the board's own figures replace the gateway's, and the
  // smile's volatilities come back out of the prices.
  int priced = 0;
  for (const auto* side : {&board.quote.calllist(), &board.quote.putlist()})
    for (const auto& q : *side) {
      const auto* option = market.find(q.instrumentid());
      ASSERT_NE(option, nullptr) << q.instrumentid();
      EXPECT_EQ(q.close(), market.quote(*option).last) << q.instrumentid();
      if (!std::isfinite(q.impliedvolatility())) continue;  // a price at its floor of one tick
      ++priced;
      EXPECT_GT(q.impliedvolatility(), 0.05) << q.instrumentid();
      EXPECT_LT(q.impliedvolatility(), 2.0) << q.instrumentid();
      EXPECT_EQ(q.underlyingprice(),
                std::max(0.0, (side == &board.quote.calllist() ? 1 : -1) * (c_->barInfo().close() - q.strikeprice())));
    }
  EXPECT_GT(priced, static_cast<int>(board.rows.size()));
  EXPECT_TRUE(host_->toasts.empty());
}

TEST_F(BoardOverSimulatorTest, SwitchesPutFaultyRepliesOnTheWire) {
  start();
  ASSERT_TRUE(settled());
  const std::string underlying = c_->currentUnderlying().instrumentid();

  // The three-strike chain at 3150: the first of the two nearest strikes is at the money.
  service().setThreeStrikeChain(underlying);
  scrolls_->clear();
  c_->setInstrument(c_->currentUnderlying());
  ASSERT_TRUE(settled());
  ASSERT_EQ(c_->board().rows.size(), 3u);
  EXPECT_EQ(c_->barInfo().close(), 3150);
  EXPECT_EQ(c_->atTheMoney().strikeprice(), 3100);
  EXPECT_NEAR(c_->board().quote.calllist(1).impliedvolatility(), 0.25, 0.01);

  // A short put side with a strike no call has: joined by strike, the gaps blank.
  service().setShortPutList(true);
  reload();
  const Board& board = c_->board();
  EXPECT_EQ(board.quote.putlist_size(), 2);
  EXPECT_EQ(board.rows.size(), 4u);
  int lonePuts = 0, callsAlone = 0;
  for (const BoardRow& row : board.rows) {
    lonePuts += row.call < 0;
    callsAlone += row.put < 0;
  }
  EXPECT_EQ(lonePuts, 1);
  EXPECT_EQ(callsAlone, 2);

  // A date that is no day blanks its row only.
  service().setShortPutList(false);
  service().setBadExpireDate(true);
  reload();
  int blank = 0;
  for (const auto& q : c_->board().quote.calllist()) blank += std::isnan(q.impliedvolatility());
  EXPECT_EQ(blank, 1);
  for (const auto& q : c_->board().quote.putlist()) EXPECT_TRUE(std::isfinite(q.impliedvolatility()));
}

// A board that answers late for the underlying the user has left is dropped.
TEST_F(BoardOverSimulatorTest, ALateBoardForTheUnderlyingLeftIsDropped) {
  start();
  ASSERT_TRUE(settled());
  ASSERT_GE(c_->underlyings().size(), 2u);
  const auto first = c_->currentUnderlying();
  const auto second = c_->underlyings()[1];
  service().delayNextBoard(std::chrono::milliseconds(300));
  const int answered = service().boardsAnswered();
  bool lateDone = false;
  c_->fetchOptionQuotes(false).then([&] { lateDone = true; });
  scrolls_->clear();
  c_->setInstrument(second);
  ASSERT_TRUE(settled());
  ASSERT_TRUE(waitUntil([&] { return lateDone; }, 20000));
  EXPECT_GE(service().boardsAnswered(), answered + 2);
  EXPECT_EQ(c_->currentUnderlying().underlyinginstrumentid(), second.underlyinginstrumentid());
  for (const auto& q : c_->board().quote.calllist())
    EXPECT_EQ(q.underlyinginstrumentid(), second.instrumentid()) << q.instrumentid();
  EXPECT_NE(first.underlyinginstrumentid(), second.underlyinginstrumentid());
}

}  // namespace
}  // namespace velkan::options
