#include "local_gateway/sim/path.h"

#include <algorithm>
#include <cmath>

#include "local_gateway/sim/calendar.h"
#include "local_gateway/sim/hash.h"
#include "local_gateway/sim/market.h"

namespace velkan::local_gateway::sim {
namespace {

constexpr int kProductOctaves = 18;  // 30 s up to about 45 days
constexpr int kContractOctaveFrom = 6;
constexpr int kContractOctaveTo = 11;
constexpr double kYearMs = 365.0 * 86'400'000;
constexpr double kRate = 0.02;

// Smooth noise in [-1, 1] whose lattice is 2^octave knots wide.
double octaveNoise(std::uint64_t seed, int octave, std::int64_t j) {
  const std::int64_t width = std::int64_t(1) << octave;
  const std::int64_t i = floorDiv(j, width);
  const double f = double(j - i * width) / double(width);
  const double a = 2 * unitHash(seed, std::uint64_t(octave), std::uint64_t(i)) - 1;
  const double b = 2 * unitHash(seed, std::uint64_t(octave), std::uint64_t(i + 1)) - 1;
  const double s = f * f * (3 - 2 * f);
  return a + (b - a) * s;
}

// The octave's share of the daily volatility, as a random walk spreads it over time scales.
double octaveAmplitude(double dailyVolatility, int octave) {
  return 0.8 * dailyVolatility * std::sqrt(double(std::int64_t(1) << octave) * 30.0 / 86'400.0);
}

double normalCdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

// Years from a tick to 15:00 of the option's expiry day, when it stops trading.
double yearsLeft(const Instrument& o, std::int64_t tick) {
  const std::int64_t expiryMs = daysFromYmd(o.expireDate) * kDayMs - kBeijingOffsetMs + 15 * 3'600'000;
  return double(expiryMs - tick * kTickMs) / kYearMs;
}

// The rate an option board reads implied volatilities at, with Black-Scholes on the underlying's
// price: a call above the underlying less the strike's present value at it has a volatility there.
constexpr double kBoardRate = 0.01;

// The least an option trades at with its underlying at `f`, given the strike's present value (the
// strike itself once no time is left): the first price on its grid above what exercising it gives
// and, for a call, above the underlying less the strike's present value. So no option reads at or
// below its intrinsic value, and a board finds a volatility for each one.
double optionFloor(const Instrument& o, double f, double presentStrike) {
  const double exercise = o.isCall() ? f - presentStrike : o.strikePrice - f;
  if (exercise < 0) return 0;
  // Once no time is left, what exercising gives is all it is worth.
  const double steps = exercise / o.priceTick;
  const double least = presentStrike < o.strikePrice ? std::floor(steps + 1e-9) + 1 : std::ceil(steps - 1e-9);
  return onGrid(least * o.priceTick, o.priceTick);
}

}  // namespace

double onGrid(double price, double tick) {
  const double steps = std::round(price / tick);
  return std::round(steps * tick * 1e8) / 1e8;
}

double PathReader::knot(const Instrument& ins, std::int64_t j) {
  KnotSlot& slot = knots_[(std::uint64_t(j) * 31 + ins.contractSeed) % knots_.size()];
  if (slot.instrument == &ins && slot.j == j) return slot.value;
  double x = 0;
  for (int k = 0; k < kProductOctaves; ++k)
    x += octaveAmplitude(ins.dailyVolatility, k) * octaveNoise(ins.pathSeed, k, j);
  for (int k = kContractOctaveFrom; k <= kContractOctaveTo; ++k)
    x += 0.25 * octaveAmplitude(ins.dailyVolatility, k) * octaveNoise(ins.contractSeed, k, j);
  slot = {&ins, j, ins.basePrice * std::exp(x)};
  return slot.value;
}

double PathReader::rawPrice(const Instrument& ins, std::int64_t tick) {
  const std::int64_t ms = tick * kTickMs;
  const std::int64_t j = floorDiv(ms, kKnotMs);
  const double f = double(ms - j * kKnotMs) / double(kKnotMs);
  const double a = knot(ins, j);
  return f == 0 ? a : a + (knot(ins, j + 1) - a) * f;
}

double PathReader::optionValue(const Instrument& o, double f, std::int64_t tick) const {
  const double k = o.strikePrice;
  const double t = yearsLeft(o, tick);
  const double intrinsic = std::max(0.0, o.isCall() ? f - k : k - f);
  if (t <= 0 || f <= 0) return intrinsic;
  // A smile: dearer away from the money, more so on the low side.
  const double z = std::clamp(std::log(k / f) / (o.atmVolatility * std::sqrt(t)), -4.0, 4.0);
  const double vol = o.atmVolatility * (1 + 0.05 * z * z - 0.04 * z);
  const double sd = vol * std::sqrt(t);
  const bool onFuture = o.productClass != kEtfOption;
  // Black's formula on a future; Black-Scholes on the ETF (no dividend).
  const double forward = onFuture ? f : f * std::exp(kRate * t);
  const double d1 = (std::log(forward / k) + 0.5 * sd * sd) / sd;
  const double d2 = d1 - sd;
  const double discount = std::exp(-kRate * t);
  const double value = o.isCall() ? discount * (forward * normalCdf(d1) - k * normalCdf(d2))
                                  : discount * (k * normalCdf(-d2) - forward * normalCdf(-d1));
  // Exercised at once, an option gives its intrinsic value: it is never worth less.
  return std::max(intrinsic, value);
}

const PathReader::OptionStep& PathReader::optionStep(const Instrument& o, const Instrument& under,
                                                     std::int64_t stepTick, std::int64_t stepTicks) {
  OptionStep& s = optionSteps_[(std::uint64_t(stepTick) * 7 + o.contractSeed) % optionSteps_.size()];
  if (s.instrument == &o && s.tick == stepTick) return s;
  const std::int64_t day = dayOfTick(stepTick);
  s.instrument = &o;
  s.tick = stepTick;
  s.underlying = limits(under, day);
  s.own = limits(o, day);
  // A later tick has less time left: the strike's present value at the step's start is the least.
  const double t = yearsLeft(o, stepTick);
  s.presentStrike = t > 0 ? o.strikePrice * std::exp(-kBoardRate * t) : o.strikePrice;
  s.value =
      std::clamp(onGrid(optionValue(o, price(under, stepTick), stepTick), o.priceTick), s.own.downLimit, s.own.upLimit);
  // How far the underlying's last can go within the step: its path between the knots the step
  // spans (from the tick its held price comes from), half a tick of rounding and a tick of bounce,
  // within its limits.
  const std::int64_t last = stepTick + stepTicks - 1;
  const std::int64_t hold = under.holdSeconds * 2;
  const std::int64_t first = hold > 0 ? floorDiv(stepTick, hold) * hold : stepTick;
  double low = std::min(rawPrice(under, first), rawPrice(under, last)),
         high = std::max(rawPrice(under, first), rawPrice(under, last));
  for (std::int64_t j = floorDiv(first * kTickMs, kKnotMs) + 1; j * kKnotMs <= last * kTickMs; ++j) {
    low = std::min(low, knot(under, j));
    high = std::max(high, knot(under, j));
  }
  const double slack = 1.5 * under.priceTick;
  s.highestFloor =
      optionFloor(o, std::clamp(o.isCall() ? high + slack : low - slack, s.underlying.downLimit, s.underlying.upLimit),
                  s.presentStrike);
  return s;
}

double PathReader::unlimitedPrice(const Instrument& ins, std::int64_t tick) {
  if (ins.holdSeconds > 0) tick = floorDiv(tick, ins.holdSeconds * 2) * (ins.holdSeconds * 2);
  double p = onGrid(rawPrice(ins, tick), ins.priceTick);
  if (ins.holdSeconds == 0) {
    // The last trade bounces between the bid and the ask around the path.
    const double u = draws(ins.contractSeed, 11, std::uint64_t(tick))[0];
    if (u < 0.25) p = onGrid(p - ins.priceTick, ins.priceTick);
    if (u >= 0.75) p = onGrid(p + ins.priceTick, ins.priceTick);
  }
  return p;
}

double PathReader::price(const Instrument& ins, std::int64_t tick) {
  if (ins.isOption()) {
    const Instrument* under = market_.underlying(ins);
    if (!under) return ins.priceTick;
    const std::int64_t step = ins.holdSeconds > 0 ? ins.holdSeconds * 2 : kOptionStepTicks;
    const OptionStep& s = optionStep(ins, *under, floorDiv(tick, step) * step, step);
    if (s.value >= s.highestFloor) return s.value;
    const double f = std::clamp(unlimitedPrice(*under, tick), s.underlying.downLimit, s.underlying.upLimit);
    // A held price on the grid above what exercising gives is at or above the floor already.
    if (s.value > (ins.isCall() ? f - s.presentStrike : ins.strikePrice - f) + 1e-9) return s.value;
    return std::clamp(optionFloor(ins, f, s.presentStrike), s.own.downLimit, s.own.upLimit);
  }
  const Limits& l = limits(ins, dayOfTick(tick));
  return std::clamp(unlimitedPrice(ins, tick), l.downLimit, l.upLimit);
}

double PathReader::settlement(const Instrument& ins, std::int64_t day) {
  const std::int64_t end = firstTickOfDay(day + 1);
  if (ins.isOption()) {
    // The fair value at the close, without the bounds of that day.
    const Instrument* under = market_.underlying(ins);
    if (!under) return ins.priceTick;
    const std::int64_t last = end - 1;
    return std::max(ins.priceTick,
                    onGrid(optionValue(ins, onGrid(rawPrice(*under, last), under->priceTick), last), ins.priceTick));
  }
  // The mean of the last hour, read at the knots.
  const std::int64_t lastKnot = floorDiv(end * kTickMs, kKnotMs);
  double sum = 0;
  for (std::int64_t j = lastKnot - 120; j < lastKnot; ++j) sum += knot(ins, j);
  return onGrid(sum / 120, ins.priceTick);
}

const Limits& PathReader::limits(const Instrument& ins, std::int64_t day) {
  if (lastLimits_ && lastLimitsOf_ == &ins && lastLimitsDay_ == day) return *lastLimits_;
  // Long back-tests read many days; the table is cheap to rebuild.
  if (limits_.size() > 200'000) limits_.clear();
  auto [it, added] = limits_.try_emplace({&ins, day});
  lastLimitsOf_ = &ins;
  lastLimitsDay_ = day;
  lastLimits_ = &it->second;
  if (!added) return it->second;
  Limits& l = it->second;
  l.preSettlement = settlement(ins, day - 1);
  if (ins.isOption()) {
    const Instrument* under = market_.underlying(ins);
    const double move = under ? settlement(*under, day - 1) * ins.limitRatio : 0;
    l.upLimit = onGrid(std::floor((l.preSettlement + move) / ins.priceTick) * ins.priceTick, ins.priceTick);
    l.downLimit = ins.priceTick;
  } else {
    l.upLimit =
        onGrid(std::floor(l.preSettlement * (1 + ins.limitRatio) / ins.priceTick) * ins.priceTick, ins.priceTick);
    l.downLimit =
        onGrid(std::ceil(l.preSettlement * (1 - ins.limitRatio) / ins.priceTick) * ins.priceTick, ins.priceTick);
  }
  return l;
}

double PathReader::preOpenInterest(const Instrument& ins, std::int64_t day) const {
  if (ins.typicalOpenInterest <= 0) return 0;
  const double wobble = 2 * unitHash(ins.contractSeed, 41, std::uint64_t(day)) - 1;
  return std::round(ins.typicalOpenInterest * (1 + 0.08 * wobble));
}

}  // namespace velkan::local_gateway::sim
