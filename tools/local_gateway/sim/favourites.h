#pragma once
// The users' favourites kept by the local gateway, each list with its version: a change is
// taken only against the version it was read at, and only once it is kept (KeptStore).
//
//   auto list = favourites.read(userId);                 // with each favourite's statistics
//   if (auto version = favourites.write(userId, list))   // the new version, or none when stale
//
// The demo user starts with six favourites, one of them stored without statistics; a list that
// was never written is made again at each start.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "goproto/quant/db_model/db_model.pb.h"
#include "local_gateway/sim/kept_store.h"
#include "local_gateway/sim/market.h"

namespace velkan::local_gateway::sim {

class Favourites {
 public:
  // Takes the lists `kept` holds.
  Favourites(const Market& market, std::int64_t demoUserId, KeptStore& kept);

  goproto::quant::db_model::PortfolioInfoData read(std::int64_t userId);
  // Nothing, and *notKept set, when it could not be kept.
  std::optional<std::int64_t> write(std::int64_t userId, const goproto::quant::db_model::PortfolioInfoData& list,
                                    bool* notKept = nullptr);

 private:
  struct List {
    goproto::quant::db_model::PortfolioInfoData data;  // without statistics
    std::set<std::string> withoutStats;
  };
  List& listOf(std::int64_t userId);

  const Market& market_;
  std::int64_t demoUserId_;
  KeptStore& kept_;
  std::mutex mutex_;
  std::map<std::int64_t, List> lists_;
};

}  // namespace velkan::local_gateway::sim
