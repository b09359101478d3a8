#pragma once
// The local gateway's simulated instruments as the pages are handed them: the code a page opens
// with, another month of a contract, and the calls on one contract as the option board lists them.

#include <string>
#include <vector>

#include "goproto/quant/admin/admin.pb.h"
#include "goproto/quant/quote_stat/quote_stat.pb.h"
#include "local_gateway/sim/market.h"

namespace velkan::test {

inline goproto::quant::admin::InstrumentCodeInfo codeOf(const local_gateway::sim::Instrument& i) {
  goproto::quant::admin::InstrumentCodeInfo code;
  code.set_exchangeid(i.exchangeId);
  code.set_instrumentid(i.instrumentId);
  code.set_instrumentname(i.name);
  return code;
}

// Another contract of the product of `instrument` (another month of a future), the first the market
// lists; none when the product has no other.
inline const local_gateway::sim::Instrument* anotherMonth(const local_gateway::sim::Market& market,
                                                          const local_gateway::sim::Instrument& instrument) {
  for (const auto& i : market.instruments())
    if (i.productId == instrument.productId && i.instrumentId != instrument.instrumentId) return &i;
  return nullptr;
}

// The first `n` calls on the first contract of `product` that has any, in the market's order.
inline std::vector<goproto::quant::quote_stat::TQuoteInfo> callSide(const local_gateway::sim::Market& market,
                                                                     const std::string& product, int n) {
  std::vector<goproto::quant::quote_stat::TQuoteInfo> side;
  std::string underlying;
  for (const auto& i : market.instruments()) {
    if (!i.isCall() || !i.underlying || i.underlying->productId != product) continue;
    if (underlying.empty()) underlying = i.underlyingId;
    if (i.underlyingId != underlying || int(side.size()) >= n) continue;
    goproto::quant::quote_stat::TQuoteInfo q;
    q.set_exchangeid(i.exchangeId);
    q.set_instrumentid(i.instrumentId);
    q.set_instrumentname(i.name);
    side.push_back(q);
  }
  return side;
}

}  // namespace velkan::test
