/*
 * Tests the fetch helpers, starting a local gateway in every fixture test. `mergeLatestBars` is
 * checked for when it keeps, replaces or adds bars keyed by instrument id, and `orderListRequest`
 * for which request fields it sets. The asynchronous calls return objects finished through `.then`
 * or `.fail`, and `waitFor` runs the event loop until the callback has set its flag. The fixture
 * installs a fake host carrying the gateway's endpoint and a token issued for user 10001, so every
 * request reaches `gateway_`. `received()` exposes the raw request bodies, and `handlers()` lets a
 * test answer a command itself. `LogCapture` collects log lines so a test can tell which calls
 * stay quiet.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "command/admin_commands.h"
#include "local_gateway/local_gateway.h"
#include "test_support.h"
#include "utils/fetch/all_pages.h"
#include "utils/fetch/fetch.h"

namespace velkan::fetch {
namespace {

using gateway::testing::waitFor;
using goproto::quant::quote::BarInfo;
using goproto::quant::quote::InstrumentItem;
using local_gateway::CallInfo;
using local_gateway::HandlerResult;

// Builds a bar with only exchange, id, close and volume set; every other field keeps its default.
BarInfo bar(const std::string& exchange, const std::string& id, double close, double volume = 0) {
  BarInfo b;
  b.set_exchangeid(exchange);
  b.set_instrumentid(id);
  b.set_close(close);
  b.set_volume(volume);
  return b;
}

InstrumentItem item(const std::string& exchange, const std::string& id) {
  InstrumentItem i;
  i.set_exchangeid(exchange);
  i.set_instrumentid(id);
  return i;
}

// A stored bar is replaced only when the incoming close differs. With an equal close the whole old
// bar stays, which is why volume 10 survives. A NaN close is never equal to anything, so a NaN bar
// is always replaced.
TEST(MergeLatestBars, KeepsBarsWhoseCloseIsUnchanged) {
  BarMap bars;
  bars["rb2505"] = bar("SHFE", "rb2505", 3300, 10);
  bars["au2506"] = bar("SHFE", "au2506", 620, 5);
  bars["m2505"] = bar("DCE", "m2505", std::nan(""), 1);
  google::protobuf::RepeatedPtrField<BarInfo> reply;
  *reply.Add() = bar("SHFE", "rb2505", 3300, 99);       // same close, new volume: kept as was
  *reply.Add() = bar("SHFE", "au2506", 621, 7);         // new close: replaced
  *reply.Add() = bar("DCE", "m2505", std::nan(""), 2);  // NaN never equals: replaced
  *reply.Add() = bar("CZCE", "SR505", 5900, 3);         // new instrument: stored
  mergeLatestBars(bars, reply);
  EXPECT_EQ(bars["rb2505"].volume(), 10);
  EXPECT_EQ(bars["au2506"].close(), 621);
  EXPECT_EQ(bars["m2505"].volume(), 2);
  EXPECT_EQ(bars["SR505"].volume(), 3);
  EXPECT_EQ(bars.size(), 4u);
}

// The returned ids follow the order in which bars were first stored, each id once. au2506 arrives
// twice and is stored twice (close 622 wins) but listed once.
TEST(MergeLatestBars, ReportsTheInstrumentsWhoseBarWasStored) {
  BarMap bars;
  bars["rb2505"] = bar("SHFE", "rb2505", 3300, 10);
  google::protobuf::RepeatedPtrField<BarInfo> reply;
  *reply.Add() = bar("SHFE", "rb2505", 3300, 99);  // same close: not stored, not reported
  *reply.Add() = bar("SHFE", "au2506", 621, 7);
  *reply.Add() = bar("DCE", "m2505", std::nan(""), 2);
  *reply.Add() = bar("SHFE", "au2506", 622, 8);  // twice in one reply: the later one, reported once
  EXPECT_EQ(mergeLatestBars(bars, reply), (std::vector<std::string>{"au2506", "m2505"}));
  EXPECT_EQ(bars["au2506"].close(), 622);
  google::protobuf::RepeatedPtrField<BarInfo> again;  // no Close moved
  *again.Add() = bar("SHFE", "rb2505", 3300, 100);
  *again.Add() = bar("SHFE", "au2506", 622, 9);
  // A reply in which every close matches the stored one moves nothing and reports an empty list.
  EXPECT_TRUE(mergeLatestBars(bars, again).empty());
}

// The map key is the instrument id alone, so the exchange is overwritten along with the bar. X2's
// close of 2 replaces X1's close of 1; X3's equal close leaves X2.
TEST(MergeLatestBars, SameInstrumentIdOnTwoExchangesSharesOneEntry) {
  BarMap bars;
  google::protobuf::RepeatedPtrField<BarInfo> reply;
  *reply.Add() = bar("X1", "abc", 1);
  *reply.Add() = bar("X2", "abc", 2);
  *reply.Add() = bar("X3", "abc", 2);  // equal close: the X2 bar stays
  mergeLatestBars(bars, reply);
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars["abc"].exchangeid(), "X2");
}

TEST(StrategyTypeMap, HasExactlyTheTwoLabels) {
  // Compares against the exact map, so an added, removed or changed label fails the test; key 2 is
  // checked separately to be absent.
  EXPECT_EQ(strategyTypeMap(), (std::map<int, std::string>{{0, "自定义"}, {1, "市场"}}));
  EXPECT_EQ(strategyTypeMap().count(2), 0u);
}

// With no options, the page is still present but empty (it serializes to zero bytes), numbers are
// 0 and strings are empty. With every option given, each one is copied as it is, and `trademode`,
// never given, stays 0.
TEST(OrderListRequest, SetsOnlyGivenFieldsAndAlwaysAPage) {
  auto empty = orderListRequest({});
  EXPECT_TRUE(empty.has_page());
  EXPECT_EQ(empty.page().ByteSizeLong(), 0u);
  EXPECT_EQ(empty.userid(), 0);
  EXPECT_TRUE(empty.investorid().empty());

  goproto::quant::admin::PageInfo page;
  page.set_current(2);
  page.set_pagesize(20);
  auto full = orderListRequest({.investorId = "8800123",
                                .statusType = 3,
                                .tradingId = 7,
                                .userId = 10001,
                                .exchangeId = "SHFE",
                                .instrumentId = "rb2505",
                                .page = page});
  EXPECT_EQ(full.investorid(), "8800123");
  EXPECT_EQ(full.statustype(), 3);
  EXPECT_EQ(full.tradingid(), 7);
  EXPECT_EQ(full.userid(), 10001);
  EXPECT_EQ(full.exchangeid(), "SHFE");
  EXPECT_EQ(full.instrumentid(), "rb2505");
  EXPECT_EQ(full.page().current(), 2);
  EXPECT_EQ(full.trademode(), 0);
}

class FetchTest : public ::testing::Test {
 protected:
  // The app must exist before the gateway starts. The host gets the live endpoint and a fresh
  // token before it is installed as the global host.
  void SetUp() override {
    gateway::testing::ensureApp();
    ASSERT_TRUE(gateway_.start());
    host_ = std::make_shared<gateway::testing::FakeHost>();
    host_->endpointAddress = gateway_.endpoint();
    host_->token = gateway_.sessions().issue(10001, "demo");
    gateway::setGatewayHost(host_);
  }
  // Clears the global host so it does not keep pointing at this fixture's host after `gateway_` is
  // gone.
  void TearDown() override { gateway::setGatewayHost(nullptr); }

  // The market listed on 2025-03-03, whose main contracts are rb2505, m2505 and au2506.
  local_gateway::LocalGateway gateway_{{.port = 0, .marketStartMs = 1740967200000}};
  std::shared_ptr<gateway::testing::FakeHost> host_;
  gateway::testing::LogCapture log_;
  // Passed as the context of every fetch call; a call without a context is rejected (see
  // LatestBarsNeedAContext).
  QObject context_;
};

// Of the four items, the exact duplicate of SHFE rb2505 is dropped. CFFEX rb2505 is kept as a
// third item because its exchange differs. All of them go in one request that leaves
// `instrumentidlist` empty and writes no log line.
TEST_F(FetchTest, LatestBarsAskOncePerItemQuietlyAndMerge) {
  BarMap bars;
  bool done = false;
  fetchLatestBarInfo(
      bars, {item("SHFE", "rb2505"), item("DCE", "m2505"), item("SHFE", "rb2505"), item("CFFEX", "rb2505")}, &context_)
      .then([&] { done = true; });
  ASSERT_TRUE(waitFor([&] { return done; })) << log_.dump();
  EXPECT_TRUE(bars.count("rb2505"));
  EXPECT_TRUE(bars.count("m2505"));

  auto received = gateway_.received();
  ASSERT_EQ(received.size(), 1u);
  goproto::quant::quote::GetBatchNewestBarReq sent;
  ASSERT_TRUE(sent.ParseFromString(received[0].body()));
  ASSERT_EQ(sent.itemlist_size(), 3);
  EXPECT_EQ(sent.itemlist(0).instrumentid(), "rb2505");
  EXPECT_EQ(sent.itemlist(1).instrumentid(), "m2505");
  EXPECT_EQ(sent.itemlist(2).exchangeid(), "CFFEX");
  EXPECT_EQ(sent.instrumentidlist_size(), 0);
  EXPECT_TRUE(log_.lines().empty()) << "the bar refresh is quiet";
}

TEST_F(FetchTest, LatestBarsNoLongerWantedAreNotMerged) {
  BarMap bars;
  std::optional<std::vector<std::string>> moved;
  // The last argument answers false, meaning the result is no longer wanted. `.then` still runs,
  // with an empty list of moved ids, and the map is left untouched.
  fetchLatestBarInfo(bars, {item("SHFE", "rb2505")}, &context_, [] {
    return false;
  }).then([&](const std::vector<std::string>& ids) { moved = ids; });
  ASSERT_TRUE(waitFor([&] { return moved.has_value(); })) << log_.dump();
  EXPECT_TRUE(moved->empty());
  EXPECT_TRUE(bars.empty());
}

TEST_F(FetchTest, LatestBarsFailureReachesTheCallerSilently) {
  // With the gateway set to fail this call, the error reaches `.fail`, and the host shows no toast
  // and nothing is logged.
  gateway_.setFault(45, 4503, {.innerError = "行情服务不可用"});
  BarMap bars;
  std::optional<gateway::GatewayError> error;
  fetchLatestBarInfo(bars, {item("SHFE", "rb2505")}, &context_).fail([&](const gateway::GatewayError& e) {
    error = e;
  });
  ASSERT_TRUE(waitFor([&] { return error.has_value(); }));
  EXPECT_TRUE(bars.empty());
  EXPECT_TRUE(host_->toasts.empty());
  EXPECT_TRUE(log_.lines().empty());
}

// The reply is written into the caller's map; with no context to tell whether that map still
// exists, nothing is sent and nothing is written.
TEST_F(FetchTest, LatestBarsNeedAContext) {
  BarMap bars;
  std::optional<gateway::GatewayError> error;
  bool succeeded = false;
  fetchLatestBarInfo(bars, {item("SHFE", "rb2505")}, nullptr)
      .then([&] { succeeded = true; })
      .fail([&](const gateway::GatewayError& e) { error = e; });
  // The rejection must not arrive inside the call itself; it is delivered later from the event
  // loop, which the `waitFor` below runs.
  EXPECT_FALSE(error.has_value()) << "reported later, never inside the call";
  ASSERT_TRUE(waitFor([&] { return error.has_value() || succeeded; }));
  EXPECT_FALSE(succeeded);
  EXPECT_EQ(error->kind, gateway::GatewayError::Kind::Rejected);
  EXPECT_TRUE(bars.empty());
  EXPECT_TRUE(gateway_.received().empty());
}

// Filters by status and instrument. The gateway's data holds one matching order, and unlike the
// bar refresh this call logs its request name.
TEST_F(FetchTest, OrderListReturnsTheOrders) {
  std::optional<std::vector<goproto::quant::db_model::Order>> orders;
  fetchOrderList({.statusType = 3, .instrumentId = "rb2505"}, &context_)
      .then([&](const std::vector<goproto::quant::db_model::Order>& o) { orders = o; });
  ASSERT_TRUE(waitFor([&] { return orders.has_value(); })) << log_.dump();
  ASSERT_EQ(orders->size(), 1u);
  EXPECT_EQ((*orders)[0].instrumentid(), "rb2505");
  EXPECT_TRUE(log_.contains("grpcRequest INVESTOR_ORDER_LIST_REQ\n"));
}

// The request carries the name, offset 0 and a want of 20, and the reply must be a full page of 20
// rows that all contain the name.
TEST_F(FetchTest, InstrumentSearchAsksForTwentyByName) {
  std::optional<std::vector<goproto::quant::admin::InstrumentCodeInfo>> found;
  fetchInstrumentInfoList("黄金", &context_)
      .then([&](const std::vector<goproto::quant::admin::InstrumentCodeInfo>& list) { found = list; });
  ASSERT_TRUE(waitFor([&] { return found.has_value(); })) << log_.dump();
  // The gold futures and their options: more than a page, so the page is full.
  ASSERT_EQ(found->size(), 20u);
  EXPECT_EQ((*found)[0].productclass(), "1");
  EXPECT_EQ((*found)[0].instrumentid().rfind("au", 0), 0u);
  for (const auto& hit : *found) EXPECT_NE(hit.instrumentname().find("黄金"), std::string::npos) << hit.instrumentid();
  goproto::quant::admin::GetInstrumentCodeListReq sent;
  ASSERT_TRUE(sent.ParseFromString(gateway_.received().at(0).body()));
  EXPECT_EQ(sent.instrumentname(), "黄金");
  EXPECT_EQ(sent.offset(), 0);
  EXPECT_EQ(sent.wantnum(), 20);
}

// A list asked for whole, page after page, from gateways that page as asked, that list a new row in
// front between two pages, that ignore the offset, and whose second page fails.
TEST_F(FetchTest, AllPagesAreAskedForUntilTheLastAndEachRowIsTakenOnce) {
  using goproto::quant::admin::GetAiStrategyInfoListReq;
  using goproto::quant::admin::GetAiStrategyInfoListRsp;
  using goproto::quant::db_model::AiStrategyInfo;
  enum class Gateway { AsAsked, NewRowInFront, IgnoresOffset, SecondPageFails };
  struct Case {
    const char* name;
    Gateway gateway;
    std::vector<std::int64_t> rows;  // none: the walk fails
    int asked;
  };
  std::vector<std::int64_t> all;
  // 45 rows with ids 45 down to 1. Pages of 20 give 20, 20 and 5 rows, so a walk that follows the
  // pages asks 3 times.
  for (std::int64_t id = 45; id >= 1; --id) all.push_back(id);
  const std::vector<std::int64_t> firstPage(all.begin(), all.begin() + 20);
  // In the new-row case, 46 sits in front from the second request on, so offset 20 returns 26..7
  // and 26 repeats; it must still be taken once. When the offset is ignored, the second page
  // repeats the first entirely, and the walk must stop after 2 requests with the first 20 rows. A
  // failed second page must fail the whole walk.
  const Case cases[] = {
      {"as asked", Gateway::AsAsked, all, 3},
      {"a new row in front between pages", Gateway::NewRowInFront, all, 3},
      {"the offset ignored", Gateway::IgnoresOffset, firstPage, 2},
      {"the second page fails", Gateway::SecondPageFails, {}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int asked = 0;
    // The handler is registered anew for each case; it counts this case's requests and builds the
    // rows its kind of gateway would list.
    gateway_.handlers().on(gateway::cmd::GET_AI_STRATEGY_LIST_REQ_CMD,
                           [&](const GetAiStrategyInfoListReq& req, const CallInfo&) {
                             ++asked;
                             std::vector<std::int64_t> listed = all;
                             if (c.gateway == Gateway::NewRowInFront && asked > 1) listed.insert(listed.begin(), 46);
                             const std::size_t from = c.gateway == Gateway::IgnoresOffset ? 0 : req.offset();
                             if (c.gateway == Gateway::SecondPageFails && asked == 2)
                               return HandlerResult::error("列表服务不可用");
                             GetAiStrategyInfoListRsp rsp;
                             // Answers at most `wantnum` rows starting at `from`, fewer near the
                             // end of the list; a short page like this is what ends a walk.
                             for (std::size_t k = from; k < listed.size() && k < from + req.wantnum(); ++k)
                               rsp.add_infolist()->set_id(listed[k]);
                             return HandlerResult::ok(rsp);
                           });
    std::optional<std::vector<std::int64_t>> rows;
    bool failed = false;
    // The page size of 20 matches the `wantnum` the request builder sets; `quiet` is set so the
    // walk writes no log lines.
    fetchAllPages(
        gateway::cmd::GET_AI_STRATEGY_LIST_REQ_CMD, 20,
        [](std::int32_t offset) {
          GetAiStrategyInfoListReq req;
          req.set_offset(offset);
          req.set_wantnum(20);
          return req;
        },
        [](const GetAiStrategyInfoListRsp& rsp) -> const auto& { return rsp.infolist(); },
        {.context = &context_, .quiet = true})
        .then([&](const std::vector<AiStrategyInfo>& got) {
          rows.emplace();
          for (const auto& r : got) rows->push_back(r.id());
        })
        .fail([&](const gateway::GatewayError&) { failed = true; });
    ASSERT_TRUE(waitFor([&] { return rows.has_value() || failed; })) << log_.dump();
    if (c.rows.empty()) {
      EXPECT_TRUE(failed);
      EXPECT_FALSE(rows.has_value()) << "no part of the list stands for the whole";
    } else {
      ASSERT_TRUE(rows.has_value());
      EXPECT_EQ(*rows, c.rows);
    }
    // The request count also proves that no extra request follows the short last page or the
    // failure.
    EXPECT_EQ(asked, c.asked);
  }
}

}  // namespace
}  // namespace velkan::fetch
