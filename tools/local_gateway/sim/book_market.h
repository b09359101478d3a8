#pragma once
// The market the broker book trades on: the simulated instruments and their wandering prices,
// with a first level of two ticks around the price and limits of 10 % around the base.

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "local_gateway/sim/trading_book.h"

namespace velkan::local_gateway::sim {

class SimMarketFeed : public MarketFeed {
 public:
  std::int64_t nowMs() const override;
  std::optional<MarketInstrument> instrument(const std::string& exchangeId,
                                             const std::string& instrumentId) const override;
  std::optional<MarketQuote> quote(const MarketInstrument& instrument) const override;
  // Every account trades every instrument at the default ratio.
  double marginRatio(const std::string& investorId, const MarketInstrument& instrument) const override;
  std::optional<MarketInstrument> mainContract(const std::string& productId) const override;

  // Test controls (LocalGateway::service<OrderService>().market()): a quote of one's own for an
  // instrument in place of the wandering one, and a clock that stands still; none clears them.
  // The book matches resting orders against a new quote at its next call.
  void setQuote(const std::string& instrumentId, std::optional<MarketQuote> quote);
  void setNowMs(std::optional<std::int64_t> nowMs);

 private:
  mutable std::mutex mutex_;
  std::map<std::string, MarketQuote> quotes_;
  std::optional<std::int64_t> now_;
};

}  // namespace velkan::local_gateway::sim
