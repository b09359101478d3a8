#pragma once
// Filled orders of the recent trading hours, so that a chart has marks to show: every kind
// (open and close, buy and sell), some traded for nothing and some priced outside their bar.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "goproto/quant/db_model/db_model.pb.h"

namespace velkan::local_gateway::sim {

// How many orders of one instrument the chart sees, one in each of the slots of this many
// seconds before the current one.
inline constexpr int kChartOrderCount = 12;
inline constexpr std::int64_t kChartOrderSpacing = 1500;

// The orders (status 3) of one instrument up to `now`, oldest first, stamped with the asking
// user, account and trading record. They lie on a grid fixed to the epoch, so the same order
// keeps its time and ID from one request to the next.
std::vector<goproto::quant::db_model::Order> chartOrders(std::int64_t userId, const std::string& investorId,
                                                         std::int64_t tradingId, const std::string& exchangeId,
                                                         const std::string& instrumentId,
                                                         const std::function<double(std::int64_t)>& priceAt,
                                                         std::int64_t now);

}  // namespace velkan::local_gateway::sim
