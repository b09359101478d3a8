#pragma once
// The reference data service of the local gateway (3833, 38003, 38023), with a
// margin ratio per account that tests set. Besides the market's
// instruments it knows three options whose underlying it does not list.

#include <string>

#include "local_gateway/service.h"

namespace velkan::local_gateway {

// Options whose underlying is unknown: of an ETF ("7"), a commodity ("2") and an index ("6").
inline constexpr char kOrphanEtfOption[] = "10099901";
inline constexpr char kOrphanCommodityOption[] = "b2603-C-4000";
inline constexpr char kOrphanIndexOption[] = "HO2603-C-2800";

// The continuous rebar contract ("rb888") is listed as well, with the rebar product's figures.
class InstrumentDetailService : public Service {
 public:
  // One account's margin ratio on one instrument, instead of the broker's rate: the margin-rate
  // answer (38003) and the book both charge it.
  virtual void setMarginRatio(const std::string& investorId, const std::string& instrumentId, double ratio) = 0;
};

}  // namespace velkan::local_gateway
