#pragma once
// The reference data service of the local gateway (3833, 38003, 38023). Besides the market's
// instruments it knows three options whose underlying it does not list.

#include "local_gateway/service.h"

namespace velkan::local_gateway {

// Options whose underlying is unknown: of an ETF ("7"), a commodity ("2") and an index ("6").
inline constexpr char kOrphanEtfOption[] = "10099901";
inline constexpr char kOrphanCommodityOption[] = "b2603-C-4000";
inline constexpr char kOrphanIndexOption[] = "HO2603-C-2800";

class InstrumentDetailService : public Service {};

}  // namespace velkan::local_gateway
