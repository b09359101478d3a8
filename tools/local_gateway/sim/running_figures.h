#pragma once
// A running strategy's report (its detail, statistics, profit list, script log and orders), made of
// its record in the strategy store at one moment: it shows what the strategy's row in the list shows.
//
//   auto figures = sim::runningFigures(store, userId, strategyId);  // nullopt: no such strategy

#include <cstdint>
#include <optional>

#include "local_gateway/sim/back_test.h"
#include "local_gateway/sim/strategy_store.h"

namespace velkan::local_gateway::sim {

BackTestResult runningFigures(const StrategyStore::Record& record);
std::optional<BackTestResult> runningFigures(StrategyStore& store, std::int64_t userId, std::int64_t strategyId);

}  // namespace velkan::local_gateway::sim
