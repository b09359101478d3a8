#pragma once
// The market data service of the local gateway: newest bars and the tick tape (quote), the
// block tree and each block's instruments (quote statistics), the instrument search and the
// users' favourites (app service), all read from the one simulated market at its clock.

#include <string>

#include "local_gateway/request_bounds.h"
#include "local_gateway/service.h"
#include "local_gateway/sim/favourites.h"
#include "local_gateway/sim/market.h"

namespace velkan::local_gateway {

// The test controls of the market simulation (LocalGateway::service<MarketService>()): its
// clock and overrides, and the favourites as the gateway keeps them.
class MarketService : public Service {
 public:
  virtual sim::Market& market() = 0;
  virtual sim::Favourites& favourites() = 0;
  // One instrument's tape replaced by the scripted history of sim/scripted_ticks.h, its newest
  // tick at the clock (the tick list's kinds and sides, and a history shorter than a page).
  virtual void scriptTicks(const std::string& instrumentId) = 0;
  // 4509 pages taken up to and including the bound, as a gateway may do: the oldest tick held
  // by the caller comes again as the first of the next page.
  virtual void setInclusiveTickBound(bool inclusive) = 0;
};

}  // namespace velkan::local_gateway
