#pragma once
// The simulated order book: a fixed set of orders over the simulated futures.

#include <cstdint>
#include <string>
#include <vector>

#include "goproto/quant/db_model/db_model.pb.h"

namespace velkan::local_gateway::sim {

// Two orders (a filled buy and a pending sell) of every simulated future, stamped with the
// asking user, account and trading record.
std::vector<goproto::quant::db_model::Order> orderBook(std::int64_t userId, const std::string& investorId,
                                                       std::int64_t tradingId);

}  // namespace velkan::local_gateway::sim
