#pragma once
// The simulated order book: a fixed set of orders over the main futures contracts.

#include <cstdint>
#include <string>
#include <vector>

#include "goproto/quant/db_model/db_model.pb.h"
#include "local_gateway/sim/market.h"

namespace velkan::local_gateway::sim {

// Two orders (a filled buy and a pending sell) of every main futures contract at the market's
// current price, stamped with the asking user, account and trading record.
std::vector<goproto::quant::db_model::Order> orderBook(const Market& market, std::int64_t userId,
                                                       const std::string& investorId, std::int64_t tradingId);

}  // namespace velkan::local_gateway::sim
