#pragma once
// The price path of the simulated market: knots every 30 seconds from noise octaves, ticks on
// the product's price grid between them, option prices from their underlying. Callers hold the
// market's lock; a PathReader keeps the knots and limits it has computed for reuse.

#include <array>
#include <cstdint>
#include <map>
#include <utility>

#include "local_gateway/sim/instrument.h"

namespace velkan::local_gateway::sim {

class Market;

inline constexpr std::int64_t kKnotMs = 30'000;
inline constexpr std::int64_t kTicksPerMinute = 120;
inline constexpr std::int64_t kTicksPerDay = 172'800;
// Options reprice at most this often (in ticks).
inline constexpr std::int64_t kOptionStepTicks = 10;

inline std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The trading day (days since the epoch, Beijing date) of a tick, and its first tick.
inline std::int64_t dayOfTick(std::int64_t tick) { return floorDiv(tick + 57'600, kTicksPerDay); }
inline std::int64_t firstTickOfDay(std::int64_t day) { return day * kTicksPerDay - 57'600; }

// Rounds to the price grid and to the double nearest the decimal price.
double onGrid(double price, double tick);

struct Limits {
  double preSettlement = 0;
  double upLimit = 0;
  double downLimit = 0;
};

class PathReader {
 public:
  explicit PathReader(const Market& market) : market_(market) {}

  // The unrounded path of a futures contract or the ETF at a knot.
  double knot(const Instrument& instrument, std::int64_t j);
  // The last price at a tick.
  double price(const Instrument& instrument, std::int64_t tick);
  // A day's settlement price (days since the epoch).
  double settlement(const Instrument& instrument, std::int64_t day);
  const Limits& limits(const Instrument& instrument, std::int64_t day);
  double preOpenInterest(const Instrument& instrument, std::int64_t day) const;
  // The option's fair price for an underlying price at a tick.
  double optionValue(const Instrument& option, double underlyingPrice, std::int64_t tick) const;

 private:
  double rawPrice(const Instrument& instrument, std::int64_t tick);

  const Market& market_;
  struct KnotSlot {
    const Instrument* instrument = nullptr;
    std::int64_t j = 0;
    double value = 0;
  };
  std::array<KnotSlot, 16> knots_{};
  // An option's price holds for a step, so each step is priced once; a step never spans two days.
  // Deep in the money it follows its underlying within the step, so as never to read at or below
  // what exercising it gives; the step keeps what that needs.
  struct OptionStep {
    const Instrument* instrument = nullptr;
    std::int64_t tick = 0;
    double value = 0;
    double highestFloor = 0;  // no tick of the step has a higher floor
    double presentStrike = 0;
    Limits own, underlying;
  };
  const OptionStep& optionStep(const Instrument& option, const Instrument& underlying, std::int64_t stepTick,
                               std::int64_t stepTicks);
  // A futures contract's or the ETF's last price before the day's limits bound it.
  double unlimitedPrice(const Instrument& instrument, std::int64_t tick);
  std::array<OptionStep, 16> optionSteps_{};
  std::map<std::pair<const Instrument*, std::int64_t>, Limits> limits_;
  const Instrument* lastLimitsOf_ = nullptr;
  std::int64_t lastLimitsDay_ = 0;
  const Limits* lastLimits_ = nullptr;
};

}  // namespace velkan::local_gateway::sim
