#pragma once
// Replies of the board's polls arrive late and out of order: a tick sent just before the user
// picked another underlying can answer after the new board is up, and a slow reply can answer
// after a newer one. Each request is stamped with the underlying it asks about and a rising
// number; its reply is taken only while that underlying is still the chosen one and no newer
// reply has been taken.
//
//   ReplyStamp s = gate.stamp(current);              // as the request leaves
//   ... on its reply: if (!gate.take(s, current)) return;

#include <cstdint>

#include "goproto/quant/quote_stat/quote_stat.pb.h"

namespace velkan::options {

// Underlyings are the same when every field is: the series of one ETF share its code and
// differ in the rest.
bool sameUnderlying(const goproto::quant::quote_stat::UnderlyingInstrument& a,
                    const goproto::quant::quote_stat::UnderlyingInstrument& b);

struct ReplyStamp {
  goproto::quant::quote_stat::UnderlyingInstrument underlying;
  std::uint64_t generation = 0;
};

class ReplyGate {
 public:
  ReplyStamp stamp(const goproto::quant::quote_stat::UnderlyingInstrument& underlying);
  // True, and noted as the newest taken, when the reply to `stamp` may replace what is shown.
  bool take(const ReplyStamp& stamp, const goproto::quant::quote_stat::UnderlyingInstrument& current);
  // False when the reply to `stamp` would be dropped now; takes nothing.
  bool wanted(const ReplyStamp& stamp, const goproto::quant::quote_stat::UnderlyingInstrument& current) const;
  std::uint64_t shown() const { return taken_; }

 private:
  std::uint64_t sent_ = 0;
  std::uint64_t taken_ = 0;
};

}  // namespace velkan::options
