#pragma once
// The simulator service of the local gateway: quick tests (5701) and deep back-tests (5703) with
// their list and actions (5705 to 5711). The tasks themselves, their results and record files
// are sim::SimulatorTasks, which the trade report service reads for the results.

#include "local_gateway/service.h"
#include "local_gateway/sim/simulator_tasks.h"

namespace velkan::local_gateway {

// The test controls of the simulator (LocalGateway::service<SimulatorService>()).
class SimulatorService : public Service {
 public:
  virtual sim::SimulatorTasks& tasks() = 0;
};

}  // namespace velkan::local_gateway
