// The local gateway's strategy store: saves with their IDs and versions, the list's filters and
// the operations with their refusals.
#include <gtest/gtest.h>

#include "command/wire.h"
#include "local_gateway/sim/kept_store.h"
#include "local_gateway/sim/market.h"
#include "local_gateway/sim/strategy_store.h"

namespace velkan::local_gateway::sim {
namespace {

namespace pb = goproto::quant::strategy;
// Exercises the local gateway's simulated strategy store for one fixed user. The fixture builds a
// market pinned to a fixed start instant, a kept store and the strategy store over them, and each
// test reads the seeded rows back through list. Saving checks how IDs are given out and versions
// counted. The operate test checks that a refused batch leaves every row in place, while the
// sequence stop, close out, then type 200 removes rows.
constexpr std::int64_t kStoreUser = 10001;
constexpr std::int64_t kMorning = 1'765'760'400'000;  // a fixed instant, so prices are repeatable

class StrategyStoreTest : public ::testing::Test {
 protected:
  // The cap of 200 is above the six seeded rows, so with the default arguments every row comes
  // back.
  std::vector<goproto::quant::db_model::AiStrategyInfo> all(std::string investor = {}, std::string instrument = {}) {
    goproto::quant::admin::GetAiStrategyInfoListReq req;
    req.set_wantnum(200);
    req.set_investorid(investor);
    req.set_instrumentid(instrument);
    return store.list(kStoreUser, req);
  }
  // Refills rows and returns a pointer into it, so the pointer is only good until the next
  // withStatus call. Holding means a position above zero, and nullptr comes back when no seeded
  // row has that status and holding state.
  const goproto::quant::db_model::AiStrategyInfo* withStatus(int status, bool holding) {
    rows = all();
    for (const auto& r : rows)
      if (r.tradingstatus() == status && (r.position() > 0) == holding) return &r;
    return nullptr;
  }

  Market market{{.startMs = kMorning}};
  KeptStore kept{""};
  // Declared after market and kept, so both are constructed before the store that is given them.
  StrategyStore store{market, kStoreUser, kept};
  std::vector<goproto::quant::db_model::AiStrategyInfo> rows;
};

TEST_F(StrategyStoreTest, SeedsStrategiesOverTwoAccountsAndTheDefaultScripts) {
  const auto rows = all();
  ASSERT_EQ(rows.size(), 6u);
  // The two accounts together account for all six rows, so no seeded strategy sits outside them.
  EXPECT_EQ(all("S10001").size() + all("88001234").size(), 6u);
  EXPECT_GT(all("S10001").size(), 0u);
  // Exactly two seeded rows share the first row's instrument.
  EXPECT_EQ(all({}, rows.front().instrumentid()).size(), 2u);
  for (std::int64_t id : {gateway::kPythonTemplateStrategyId, gateway::kFormulaTemplateStrategyId}) {
    auto rsp = store.load(kStoreUser, id);
    ASSERT_TRUE(rsp);
    EXPECT_FALSE(rsp->mainconfig().scriptcode().empty());
    EXPECT_TRUE(store.load(42, id)) << "readable by every user";
  }
  goproto::quant::admin::GetAiStrategyInfoListReq few;
  few.set_wantnum(2);
  // wantnum caps how many rows list returns.
  EXPECT_EQ(store.list(kStoreUser, few).size(), 2u);
}

TEST_F(StrategyStoreTest, SaveGivesIdsAndVersionsAndRefusesAStaleVersion) {
  pb::StrategyEditReq req;
  req.mutable_mainconfig()->set_label("新策略");
  auto& open = *req.add_opencondition();
  open.add_indicators();
  auto first = store.save(kStoreUser, req);
  ASSERT_TRUE(first.error.empty());
  EXPECT_EQ(first.code, 0);
  const auto id = first.stored.mainconfig().id();
  EXPECT_GT(id, 0);
  // A first save gives version 1 and fresh IDs to the strategy, its open condition and that
  // condition's indicator.
  EXPECT_EQ(first.stored.mainconfig().strategyversion(), 1);
  EXPECT_GT(first.stored.opencondition(0).info().id(), 0);
  EXPECT_GT(first.stored.opencondition(0).indicators(0).id(), 0);

  pb::StrategyEditReq again;
  *again.mutable_mainconfig() = first.stored.mainconfig();
  // Resaving with the stored config, which carries version 1, keeps the ID and moves the version
  // to 2.
  auto second = store.save(kStoreUser, again);
  EXPECT_EQ(second.stored.mainconfig().strategyversion(), 2);
  EXPECT_EQ(second.stored.mainconfig().id(), id);

  ASSERT_TRUE(store.bumpVersion(id));
  auto stale = store.save(kStoreUser, again);  // still version 1 in the request
  // bumpVersion took the stored version to 3, so the request's version 1 no longer matches: the
  // save is refused with the conflict code and version 3 stays in place.
  EXPECT_EQ(stale.code, gateway::kStrategyVersionConflictCode);
  EXPECT_EQ(store.load(kStoreUser, id)->mainconfig().strategyversion(), 3);

  pb::StrategyEditReq nameless;
  // A config with no label is refused with an error.
  EXPECT_FALSE(store.save(kStoreUser, nameless).error.empty());
  EXPECT_FALSE(store.load(7, id)) << "another user's strategy";
}

TEST_F(StrategyStoreTest, OperationsAndDeleteRefusals) {
  // A running strategy that still holds a position and a stopped one holding none. The ids are
  // copied out because the second withStatus call replaces rows.
  const auto* running = withStatus(1, true);
  ASSERT_TRUE(running);
  const std::int64_t runningId = running->id();
  const auto* stopped = withStatus(2, false);
  ASSERT_TRUE(stopped);
  const std::int64_t stoppedId = stopped->id();

  struct Case {
    std::vector<std::int64_t> ids;
    std::int64_t type;
    std::string_view refusal;
  };
  // Each batch pairs the stopped strategy with one reason to refuse: a running strategy under type
  // 200, the unknown id 99 under type 100, or the unknown type 7.
  const Case refused[] = {
      {{stoppedId, runningId}, 200, strategy_text::kRunning},
      {{stoppedId, 99}, 100, strategy_text::kNoStrategy},
      {{stoppedId}, 7, strategy_text::kUnknownOperation},
  };
  for (const auto& c : refused)
    EXPECT_EQ(store.operate(kStoreUser, c.ids, c.type).value_or(Refusal{}).error, c.refusal);
  // The whole batch is refused, so even the stopped strategy listed first in each batch is still
  // there.
  EXPECT_EQ(all().size(), 6u) << "a refusal changes nothing";

  ASSERT_FALSE(store.operate(kStoreUser, std::vector<std::int64_t>{runningId}, 0));  // stop, still holding
  // Once stopped, type 200 is still refused while the position is open.
  EXPECT_EQ(store.operate(kStoreUser, std::vector<std::int64_t>{runningId}, 200).value_or(Refusal{}).error,
            strategy_text::kHolding);
  ASSERT_FALSE(store.operate(kStoreUser, std::vector<std::int64_t>{runningId}, 2));  // close out
  // After the close out, both strategies go in one call, taking the count from six to four.
  ASSERT_FALSE(store.operate(kStoreUser, std::vector<std::int64_t>{runningId, stoppedId}, 200));
  EXPECT_EQ(all().size(), 4u);
}

}  // namespace
}  // namespace velkan::local_gateway::sim
