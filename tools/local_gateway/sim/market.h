#pragma once
// The simulated market: one deterministic model of every instrument's price, quote, tick tape
// and bars, read at one settable clock. Every gateway service that shows market data (newest
// bars, ticks, bar history, option boards, the simulated broker's fills, back-tests) reads this
// one model; a test that needs an odd value installs an override here instead of a second
// model. No Qt, safe to call from any thread.
//
//   sim::Market market;                           // wall clock; instruments listed today
//   sim::Market frozen({.startMs = ms});          // clock stopped at ms (tests); listed that day
//   market.clock().advance(2000);                 // tests move time on; set(ms) jumps
//
//   const sim::Instrument* rb = market.find("rb2605");        // or find("SHFE", "rb2605")
//   sim::Quote q = market.quote(*rb);             // at the clock: last, bid1/ask1 with volumes,
//                                                 // day open/high/low, volume, open interest,
//                                                 // previous settlement and close, limits
//   double p = market.priceAt(*rb, epochSeconds); // the path's last price at any second
//   auto tape = market.ticks(*rb, fromMs, toMs);  // one tick per 500 ms, oldest first, up to the clock,
//                                                 // a day's at most
//   sim::Bar minute = market.bar(*rb, startSec, 60);          // any duration; exact below a day
//
//   market.setOverride("rb2605", [](sim::Quote& q) { q.preSettlement = 0; });   // odd values
//   market.clearOverrides();
//
// The model:
// - Time. A trading day is a calendar day in Beijing time (UTC+8); the simulated exchanges
//   trade around the clock, so the tape of a day starts at its 00:00 and there is always a
//   moving market to look at. A tick falls every 500 ms on a grid fixed to the epoch.
// - Prices. Each product has a slow path (a sum of noise octaves from 30 seconds to about
//   45 days, scaled like a random walk to the product's daily volatility), sampled at knots
//   every 30 seconds and interpolated between them; each contract adds a small path of its own.
//   A tick's last price is that path on the product's tick grid plus a bounce of at most one
//   tick, kept inside the day's price limits. Illiquid contracts hold their price for minutes
//   (`holdSeconds`) while volume keeps trading; options reprice every 5 seconds from their
//   underlying's last price, their strike and a volatility smile (Black's formula for futures
//   options, Black-Scholes for ETF options), never below one tick, and never at or below what
//   exercising them gives at the underlying's last of the moment (deep in the money they follow
//   it within the 5 seconds).
// - Day statistics. The previous settlement is the mean of the previous day's last hour, the
//   previous close its last tick; limits are the previous settlement plus or minus the
//   product's limit ratio. Volume, turnover and open interest accumulate tick by tick from the
//   day's open; each trading tick is one of double open, open, change, close or double close
//   (its volume and open-interest change say which), and trades at the ask (buy) or the bid.
// - Instruments are listed on the day the market is built: the main contract of each of about
//   25 futures products of SHFE, DCE, CZCE, CFFEX, INE and GFEX, a far illiquid month for some,
//   the 50ETF, and options on the exchange's strike grid (25 strikes around the money, calls
//   and puts): commodity ("2") on m, cu, i, SR, au and MA with two expiries, index ("6") on IF
//   and ETF ("7") on the 50ETF with three; the first expiry is four to six days after the
//   listing day, the ETF's expire the next weekday, within the week and about 30 days on.
//
// Costs: a quote walks the day's ticks once and keeps per-minute sums (a few milliseconds per
// instrument and day, cached for recent days), so polling is cheap; priceAt is closed-form.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "local_gateway/sim/clock.h"
#include "local_gateway/sim/instrument.h"

namespace velkan::local_gateway::sim {

inline constexpr std::int64_t kTickMs = 500;
inline constexpr std::int64_t kDayMs = 86'400'000;
inline constexpr std::int64_t kBeijingOffsetMs = 8 * 3'600'000;

// The trading day of a time: its Beijing date as yyyymmdd, and when that day opens.
int tradingDay(std::int64_t epochMs);
std::int64_t dayOpenMs(std::int64_t epochMs);

enum class TradeSide { None, Buy, Sell };

// One instrument at one tick.
struct Quote {
  const Instrument* instrument = nullptr;
  std::int64_t timeMs = 0;  // the tick's time
  int tradingDay = 0;       // yyyymmdd
  double last = 0;
  double open = 0, high = 0, low = 0;  // of the day so far
  double preClose = 0, preSettlement = 0;
  double settlement = 0;  // 0 until the day has closed
  double upLimit = 0, downLimit = 0;
  double volume = 0;    // of the day so far, in lots
  double turnover = 0;  // of the day so far, in money
  double openInterest = 0, preOpenInterest = 0;
  double bid1 = 0, bidVolume1 = 0, ask1 = 0, askVolume1 = 0;
  // Of this tick alone: volume traded, open-interest change, the side that traded.
  double tickVolume = 0, tickOpenInterestChange = 0;
  TradeSide side = TradeSide::None;
  // The day's mean traded price (turnover / volume / multiplier); 0 before the first trade.
  double averagePrice() const;
};

// One bar: ticks whose time lies in [startSec, startSec + durationSec), up to the clock.
struct Bar {
  std::int64_t startSec = 0;
  std::int64_t durationSec = 0;
  int tradingDay = 0;  // of the bar's last tick
  double open = 0, high = 0, low = 0, close = 0;
  double volume = 0, turnover = 0, openInterest = 0;
  int tickCount = 0;  // 0: the bar lies wholly after the clock (all prices 0)
};

using QuoteOverride = std::function<void(Quote&)>;

struct MarketOptions {
  // Stops the clock at this time and lists the instruments on its day; by default the clock
  // follows the wall clock and the listing day is today.
  std::optional<std::int64_t> startMs = std::nullopt;
};

class Market {
 public:
  explicit Market(MarketOptions options = {});
  ~Market();
  Market(const Market&) = delete;
  Market& operator=(const Market&) = delete;

  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  int listingDay() const { return listingDay_; }

  // The instrument table, in listing order (futures by exchange, the ETF, then options).
  const std::deque<Instrument>& instruments() const { return instruments_; }
  const Instrument* find(std::string_view instrumentId) const;
  const Instrument* find(std::string_view exchangeId, std::string_view instrumentId) const;
  const Instrument* underlying(const Instrument& option) const;
  // The main (most traded) futures contract of a product, or nullptr.
  const Instrument* mainContract(std::string_view productId) const;

  // The last price at a second; defined for any time (also after the clock).
  double priceAt(const Instrument& instrument, std::int64_t epochSeconds) const;
  // The quote at the clock, or at the tick of `epochMs` (which may lie after the clock).
  Quote quote(const Instrument& instrument) const;
  Quote quote(const Instrument& instrument, std::int64_t epochMs) const;
  // The ticks whose time lies in [fromMs, toMs], oldest first, none after the clock; of a longer
  // span the newest day's.
  std::vector<Quote> ticks(const Instrument& instrument, std::int64_t fromMs, std::int64_t toMs) const;
  // Bars up to a day long are exact (every tick counted); longer ones sample the path.
  Bar bar(const Instrument& instrument, std::int64_t startSec, std::int64_t durationSec) const;
  // The open interest the trading day of a second closed with: what the next day's quote gives as
  // its previous one.
  double closingOpenInterest(const Instrument& instrument, std::int64_t epochSeconds) const;

  // Overrides change what quote() and ticks() report for one instrument (applied in the
  // order set); they do not move the price path itself.
  void setOverride(const std::string& instrumentId, QuoteOverride change);
  void clearOverrides();

  struct Impl;

 private:
  Clock clock_;
  int listingDay_ = 0;
  std::deque<Instrument> instruments_;
  std::map<std::string, const Instrument*, std::less<>> byId_;
  std::unique_ptr<Impl> impl_;
  mutable std::mutex overridesMutex_;
  std::map<std::string, std::vector<QuoteOverride>, std::less<>> overrides_;

  void applyOverrides(Quote& q) const;
};

}  // namespace velkan::local_gateway::sim
