#pragma once
// The market the broker book trades on: the simulated instruments and their wandering prices,
// with a first level of two ticks around the price and limits of 10 % around the base.

#include "local_gateway/trading_book.h"

namespace velkan::local_gateway {

class SimMarketFeed : public MarketFeed {
 public:
  std::int64_t nowMs() const override;
  std::optional<MarketInstrument> instrument(const std::string& exchangeId,
                                             const std::string& instrumentId) const override;
  std::optional<MarketQuote> quote(const MarketInstrument& instrument) const override;
  // Every account trades every instrument at the default ratio.
  double marginRatio(const std::string& investorId, const MarketInstrument& instrument) const override;
  std::optional<MarketInstrument> mainContract(const std::string& productId) const override;
};

}  // namespace velkan::local_gateway
