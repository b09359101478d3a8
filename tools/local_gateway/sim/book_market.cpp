#include "local_gateway/sim/book_market.h"

#include <chrono>
#include <cmath>

#include "local_gateway/sim/instruments.h"

namespace velkan::local_gateway::sim {

namespace {
double tickOf(const sim::Instrument& i) { return i.basePrice >= 1000 ? 1.0 : 0.2; }
}  // namespace

std::int64_t SimMarketFeed::nowMs() const {
  {
    std::lock_guard lock(mutex_);
    if (now_) return *now_;
  }
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::optional<MarketInstrument> SimMarketFeed::instrument(const std::string& exchangeId,
                                                          const std::string& instrumentId) const {
  const auto* i = sim::findInstrument(exchangeId, instrumentId);
  if (!i) return std::nullopt;
  return MarketInstrument{i->exchangeId, i->instrumentId, i->name, 10, tickOf(*i)};
}

std::optional<MarketQuote> SimMarketFeed::quote(const MarketInstrument& instrument) const {
  const auto* i = sim::findInstrument(instrument.exchangeId, instrument.instrumentId);
  if (!i) return std::nullopt;
  {
    std::lock_guard lock(mutex_);
    if (auto it = quotes_.find(i->instrumentId); it != quotes_.end()) return it->second;
  }
  const std::int64_t now = nowMs();
  const double last = sim::priceAt(*i, now / 1000);
  const double tick = tickOf(*i);
  MarketQuote q;
  q.timestampMs = now / 1000 * 1000;
  q.last = last;
  q.bid1 = last - tick;
  q.ask1 = last + tick;
  q.bidVolume1 = 20;
  q.askVolume1 = 20;
  q.upperLimit = std::round(i->basePrice * 1.1 / tick) * tick;
  q.lowerLimit = std::round(i->basePrice * 0.9 / tick) * tick;
  return q;
}

std::optional<MarketInstrument> SimMarketFeed::mainContract(const std::string& productId) const {
  for (const auto& i : sim::instruments()) {
    const auto letters = i.instrumentId.find_first_of("0123456789");
    if (i.productClass == "1" && i.instrumentId.substr(0, letters) == productId)
      return instrument(i.exchangeId, i.instrumentId);
  }
  return std::nullopt;
}

void SimMarketFeed::setQuote(const std::string& instrumentId, std::optional<MarketQuote> quote) {
  std::lock_guard lock(mutex_);
  if (quote) {
    quotes_[instrumentId] = *quote;
  } else {
    quotes_.erase(instrumentId);
  }
}

void SimMarketFeed::setNowMs(std::optional<std::int64_t> nowMs) {
  std::lock_guard lock(mutex_);
  now_ = nowMs;
}

double SimMarketFeed::marginRatio(const std::string&, const MarketInstrument&) const { return kDefaultMarginRatio; }

}  // namespace velkan::local_gateway::sim
