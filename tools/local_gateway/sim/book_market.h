#pragma once
// The market the broker book trades on: the gateway's one simulated market, read at its clock,
// so that fills happen at the quotes the market data services show (and at the overrides and
// clock a test sets there).

#include "local_gateway/sim/margin_rates.h"
#include "local_gateway/sim/market.h"
#include "local_gateway/sim/trading_book.h"

namespace velkan::local_gateway::sim {

class SimMarketFeed : public MarketFeed {
 public:
  SimMarketFeed(const Market& market, const MarginRates& rates) : market_(market), rates_(rates) {}
  std::int64_t nowMs() const override;
  std::optional<MarketInstrument> instrument(const std::string& exchangeId,
                                             const std::string& instrumentId) const override;
  std::optional<MarketQuote> quote(const MarketInstrument& instrument) const override;
  // The broker's ratio, the one the margin-rate answer gives the account.
  double marginRatio(const std::string& investorId, const MarketInstrument& instrument) const override;
  std::optional<MarketInstrument> mainContract(const std::string& productId) const override;
  // The market's price path at that second, on the instrument's tick.
  std::optional<double> lastAt(const MarketInstrument& instrument, std::int64_t ms) const override;
  // The exchanges' sessions (trading_hours.h).
  std::vector<std::int64_t> tradingMinutes(const MarketInstrument& instrument, std::int64_t startSec,
                                           std::int64_t endSec) const override;

 private:
  const Instrument* find(const MarketInstrument& instrument) const;
  const Market& market_;
  const MarginRates& rates_;
};

}  // namespace velkan::local_gateway::sim
