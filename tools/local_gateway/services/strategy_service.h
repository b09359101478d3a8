#pragma once
// The strategy service of the local gateway: the users' saved strategies (3893, 3891), their
// running list and operations (38019, 38027), and the last tick of an instrument (4507) that the
// strategy editor's margin estimate reads.

#include <cstdint>

#include "local_gateway/service.h"
#include "local_gateway/sim/strategy_store.h"

namespace velkan::local_gateway {

// The test controls of the strategy simulation (LocalGateway::service<StrategyService>()).
class StrategyService : public Service {
 public:
  // Raises a stored strategy's version as a save from another device would; false when unknown.
  virtual bool bumpVersion(std::int64_t strategyId) = 0;
  // The gateway no longer knows the two default-script strategies.
  virtual void removeDefaultScripts() = 0;
  // Sets a strategy's running status (1 running) and position; false when unknown.
  virtual bool setRunState(std::int64_t strategyId, std::int32_t tradingStatus, double position) = 0;
  // The users' strategies, whose records the running strategies' details are made of
  // (sim::runningFigures).
  virtual sim::StrategyStore& store() = 0;
};

}  // namespace velkan::local_gateway
