#pragma once
// The chart service of the local gateway: bars of every duration (4501) on the simulated
// market's price paths at its clock, the users' chart configurations (3889, 3887) and the chart
// formulas (390065) with the users' own (390067). The order marks come from the broker book's
// order list.

#include <cstdint>
#include <optional>
#include <vector>

#include "goproto/quant/indicator/indicator.pb.h"
#include "local_gateway/service.h"
#include "local_gateway/sim/chart_bars.h"

namespace velkan::local_gateway {

// The test controls of the chart simulation (LocalGateway::service<ChartService>()).
class ChartService : public Service {
 public:
  // The price path of an instrument the market lists; none for an unknown one.
  virtual std::optional<sim::BarPath> barPath(const std::string& exchangeId, const std::string& instrumentId) const = 0;
  // The configuration stored for a user; none while the user has stored none.
  virtual std::optional<goproto::quant::indicator::Indicators> storedConfiguration(std::int64_t userId) const = 0;
  // The formulas a user stored, by ID.
  virtual std::vector<goproto::quant::indicator::KLineFormulaInfo> userFormulas(std::int64_t userId) const = 0;
};

}  // namespace velkan::local_gateway
