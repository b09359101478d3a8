#pragma once
// The users' strategies of the local gateway: the saved records (main settings and the four
// trigger lists) with their versions, and the running state the strategy list reports (status,
// position and profits moving with the simulated market). Each user starts with a few seeded
// strategies over their trading accounts; the two default-script strategies at the shipped IDs
// are readable by everybody. Every change, the starting strategies included, is kept (KeptStore)
// before it is answered; one that cannot be kept is refused and not made. Thread-safe; no Qt.
//
//   sim::StrategyStore store(market, demoUserId, kept);
//   auto rsp = store.load(userId, id);                  // 3893; nullopt: no such strategy
//   auto saved = store.save(userId, editReq);           // 3891; code 99 on a stale version
//   auto rows = store.list(userId, listReq);            // 38019
//   auto refusal = store.operate(userId, ids, type);    // 38027; nullopt when done
//   auto copy = store.addCopy(userId, *store.snapshot(owner, id), encrypt);  // an import; nullopt: not kept

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "goproto/quant/admin/admin.pb.h"
#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/strategy/strategy.pb.h"
#include "local_gateway/sim/kept_store.h"
#include "local_gateway/sim/market.h"

namespace velkan::local_gateway::kept {
class State;
class Strategy;
}  // namespace velkan::local_gateway::kept

namespace velkan::local_gateway::sim {

namespace strategy_text {
inline constexpr std::string_view kNoStrategy = "策略不存在";
inline constexpr std::string_view kNoLabel = "策略标签不能为空";
inline constexpr std::string_view kRunning = "策略正在运行，请先关闭";
inline constexpr std::string_view kHolding = "策略存在持仓，请先平仓";
inline constexpr std::string_view kUnknownOperation = "不支持的操作";
inline constexpr std::string_view kConflict = "策略版本冲突";
}  // namespace strategy_text

struct StrategySaveOutcome {
  std::int32_t code = 0;  // 0 saved; gateway::kStrategyVersionConflictCode on a stale version
  std::string error;      // a refusal (inner errMsg); nothing was stored
  bool notKept = false;   // refused because it could not be kept
  goproto::quant::strategy::StrategyRsp stored;
};

class StrategyStore {
 public:
  // A strategy as it stands, with the script an encrypted one keeps on the gateway.
  struct Snapshot {
    goproto::quant::strategy::StrategyRsp record;
    std::string hiddenScript;
  };

  // Takes the strategies `kept` holds.
  StrategyStore(const Market& market, std::int64_t demoUserId, KeptStore& kept);

  std::optional<goproto::quant::strategy::StrategyRsp> load(std::int64_t userId, std::int64_t id);
  StrategySaveOutcome save(std::int64_t userId, goproto::quant::strategy::StrategyEditReq req);
  std::vector<goproto::quant::db_model::AiStrategyInfo> list(
      std::int64_t userId, const goproto::quant::admin::GetAiStrategyInfoListReq& req);
  // The refusal, or nullopt when every strategy was operated on. A refusal changes nothing.
  std::optional<Refusal> operate(std::int64_t userId, std::span<const std::int64_t> ids, std::int64_t type);
  // A strategy the user may read, as it stands now; nullopt when there is none.
  std::optional<Snapshot> snapshot(std::int64_t userId, std::int64_t id);

  // What a strategy has done since it was made, read at one moment: its list row, the trades it
  // closed (oldest first) that make up the row's realised profit, and the opening of what it
  // holds. The strategy's detail, its statistics, its profit list and its orders are made of
  // this, so that they show what its row shows.
  struct ClosedTrade {
    std::int64_t openSec = 0;
    std::int64_t closeSec = 0;
    double profit = 0;  // after the fees
    std::string remark;
    double fees = 0;  // of its opening and its close
    double openPrice = 0;
    double closePrice = 0;
    double lots = 0;
    int direction = 1;  // +1 long, -1 short
  };
  struct Record {
    goproto::quant::db_model::AiStrategyInfo row;
    std::string label;
    std::int32_t mode = 0;  // 0 conditions; anything else a script
    double investment = 0;
    std::int64_t sinceSec = 0;  // made
    std::int64_t nowSec = 0;    // read
    std::vector<ClosedTrade> closed;
    // Whose it is, the trading record its orders go under, the account and the instrument it
    // trades (as the strategy names it when the market no longer lists it).
    std::int64_t userId = 0;
    std::int64_t tradingId = 0;
    std::string investorId;
    Instrument instrument;
    // What it holds (row.position lots): opened when, at what price, in which direction.
    std::int64_t enteredSec = 0;
    double entryPrice = 0;
    int direction = 1;  // +1 long, -1 short
  };
  std::optional<Record> record(std::int64_t userId, std::int64_t id);
  // The record of the user's own strategy that trades under `tradingId`; nullopt when none does.
  std::optional<Record> recordTradingUnder(std::int64_t userId, std::int64_t tradingId);
  // Stores a copy as a new stopped strategy of the user, with IDs of its own throughout; with
  // `encrypt` its script stays on the gateway. Returns the new strategy's ID; nullopt when it
  // could not be kept.
  std::optional<std::int64_t> addCopy(std::int64_t userId, const Snapshot& source, bool encrypt);

  // A condition strategy on the main contract of a product (one chosen by `seed` when the product
  // is empty or not listed) that every user may load and none lists: the strategy behind a
  // published template, which users copy. Its ID; 0 when it could not be kept.
  std::int64_t addShared(const std::string& label, std::int64_t seed, const std::string& productId = {});

  // Test controls.
  // Raises the stored version as another device's save would; false when there is no such strategy.
  bool bumpVersion(std::int64_t id);
  // Removes the two default-script strategies (a gateway that does not know them).
  void removeDefaultScripts();
  // Puts a position on a strategy (and its running state), for the list's figures and refusals.
  bool setRunState(std::int64_t id, std::int32_t tradingStatus, double position);

 private:
  struct Entry {
    std::int64_t owner = 0;  // 0: readable by everybody, never listed
    goproto::quant::strategy::StrategyRsp record;
    std::string hiddenScript;  // of an encrypted strategy, never sent
    std::int32_t tradingStatus = 2;
    double position = 0;
    double entryPrice = 0;
    std::int64_t enteredSec = 0;  // when what it holds was opened
    double realised = 0;
    int trades = 0, wins = 0;
    std::vector<ClosedTrade> closed;  // the trades behind realised, trades and wins
    std::int64_t createdSec = 0;
  };

  void ensureUser(std::int64_t userId);
  std::int64_t newId();
  // Keeps `changed` (as they will stand) and the removal of `removed`, with the ID counter; false
  // when they could not be kept: the caller then makes none of it, and gives back the IDs.
  bool keep(const std::map<std::int64_t, Entry>& changed, std::span<const std::int64_t> removed = {},
            std::optional<std::int64_t> seededUser = std::nullopt);
  static Entry entryOf(const kept::Strategy& saved);
  static void keptOf(const Entry& e, kept::Strategy* out);
  Entry* find(std::int64_t userId, std::int64_t id);
  goproto::quant::db_model::AiStrategyInfo row(const Entry& e, std::int64_t nowSec) const;
  Record recordOf(std::int64_t userId, const Entry& e) const;
  double price(const std::string& instrumentId, std::int64_t sec) const;
  void realise(Entry& e, std::int64_t nowSec);

  const Market& market_;
  std::int64_t demoUserId_;
  KeptStore& kept_;
  std::mutex mutex_;
  std::map<std::int64_t, Entry> entries_;  // by strategy ID
  std::set<std::int64_t> seededUsers_;
  std::int64_t nextId_ = 1'900'000'000'000'000'000;
};

}  // namespace velkan::local_gateway::sim
