/*
 * Adapts the simulated Market to the MarketFeed interface the trading book uses. Lookups turn the
 * feed's exchange and instrument pair into the market's Instrument, and results are translated
 * back into feed types. Prices, time and sessions all come from the same Market object the quote
 * services read, while margin ratios come from MarginRates.
 */
#include "local_gateway/sim/book_market.h"

#include <cmath>

#include "local_gateway/sim/trading_hours.h"

namespace velkan::local_gateway::sim {

namespace {

// Option terms are filled only when the instrument is an option and its underlying is known; any
// other instrument leaves option unset.
MarketInstrument describe(const Instrument& i) {
  MarketInstrument out{i.exchangeId, i.instrumentId, i.name, i.volumeMultiple, i.priceTick};
  out.productClass = i.productClass;
  if (i.isOption() && i.underlying)
    out.option = OptionTerms{
        i.productClass, i.isCall(), i.strikePrice, i.underlying->exchangeId, i.underlying->instrumentId, i.expireDate};
  return out;
}

}  // namespace

// Fills are stamped on the market's clock, so a test that moves that clock moves the book too.
std::int64_t SimMarketFeed::nowMs() const { return market_.clock().nowMs(); }

const Instrument* SimMarketFeed::find(const MarketInstrument& instrument) const {
  return market_.find(instrument.exchangeId, instrument.instrumentId);
}

std::optional<MarketInstrument> SimMarketFeed::instrument(const std::string& exchangeId,
                                                          const std::string& instrumentId) const {
  // An empty exchange id looks the instrument up by its id alone.
  const Instrument* i = exchangeId.empty() ? market_.find(instrumentId) : market_.find(exchangeId, instrumentId);
  if (!i) return std::nullopt;
  return describe(*i);
}

// Copies the market quote field by field, renaming upLimit and downLimit to the feed's limit
// fields.
std::optional<MarketQuote> SimMarketFeed::quote(const MarketInstrument& instrument) const {
  const Instrument* i = find(instrument);
  if (!i) return std::nullopt;
  const Quote q = market_.quote(*i);
  MarketQuote out;
  out.timestampMs = q.timeMs;
  out.last = q.last;
  out.bid1 = q.bid1;
  out.bidVolume1 = q.bidVolume1;
  out.ask1 = q.ask1;
  out.askVolume1 = q.askVolume1;
  out.upperLimit = q.upLimit;
  out.lowerLimit = q.downLimit;
  out.preSettlement = q.preSettlement;
  out.preClose = q.preClose;
  return out;
}

// Only the investor and instrument id are used; the exchange id plays no part.
double SimMarketFeed::marginRatio(const std::string& investorId, const MarketInstrument& instrument) const {
  return rates_.ratio(investorId, instrument.instrumentId);
}

std::optional<double> SimMarketFeed::lastAt(const MarketInstrument& instrument, std::int64_t ms) const {
  const Instrument* i = find(instrument);
  if (!i) return std::nullopt;
  // Milliseconds are truncated to whole seconds before the path is read.
  const double price = market_.priceAt(*i, ms / 1000);
  // Snaps to the nearest tick: 3501.37 with tick 0.5 gives round(7002.74) * 0.5 = 3501.5. A
  // non-positive tick returns the raw price.
  return i->priceTick > 0 ? std::round(price / i->priceTick) * i->priceTick : price;
}

std::vector<std::int64_t> SimMarketFeed::tradingMinutes(const MarketInstrument& instrument, std::int64_t startSec,
                                                        std::int64_t endSec) const {
  const Instrument* i = find(instrument);
  // An instrument unknown to the market falls back to the base MarketFeed sessions.
  return i ? sim::tradingMinutes(*i, startSec, endSec) : MarketFeed::tradingMinutes(instrument, startSec, endSec);
}

std::optional<MarketInstrument> SimMarketFeed::mainContract(const std::string& productId) const {
  const Instrument* i = market_.mainContract(productId);
  if (!i) return std::nullopt;
  return describe(*i);
}

}  // namespace velkan::local_gateway::sim
