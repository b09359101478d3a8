#pragma once
// The chart service of the local gateway: bars of every duration (4501) on the simulated
// instruments' price paths, the users' chart configurations (3889, 3887) and the chart formulas
// (390065). The order marks come with the order list of the admin service, from the same paths.

#include <cstdint>
#include <optional>

#include "goproto/quant/indicator/indicator.pb.h"
#include "local_gateway/service.h"
#include "local_gateway/sim/chart_bars.h"

namespace velkan::local_gateway {

// The test controls of the chart simulation (LocalGateway::service<ChartService>()).
class ChartService : public Service {
 public:
  // Seconds since the epoch at the gateway's clock.
  virtual std::int64_t now() const = 0;
  // Stops the clock at `seconds`; none follows the wall clock again.
  virtual void setNow(std::optional<std::int64_t> seconds) = 0;
  // The price path of an instrument the gateway lists; none for an unknown one.
  virtual std::optional<sim::BarPath> barPath(const std::string& exchangeId, const std::string& instrumentId) const = 0;
  // The configuration stored for a user; none while the user has stored none.
  virtual std::optional<goproto::quant::indicator::Indicators> storedConfiguration(std::int64_t userId) const = 0;
};

}  // namespace velkan::local_gateway
