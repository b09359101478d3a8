#include "utils/option_price_cal/exact_pricing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "utils/option_price_cal/normalized_black.h"

namespace velkan::option_price_cal::exact {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool usable(double v) { return v > 0 && std::isfinite(v); }

}  // namespace

double normCDF(double x) { return 0.5 * std::erfc(-x * 0.7071067811865476); }

double blackScholes(std::string_view type, double S, double K, double T, double sigma) {
  const OptionType kind = optionType(type);
  if (kind == OptionType::Other) return 0;
  const double disc = std::exp(-kRate * T);
  const double discountedStrike = K * disc;
  const double x = std::log(S / K) + kRate * T;  // ln(F/K) with F = S·e^{rT}
  const double timeValue =
      std::sqrt(S * discountedStrike) * normalized::price(normalized::Forward(-std::fabs(x)), sigma * std::sqrt(T));
  if (kind == OptionType::Call) return x > 0 ? (S - discountedStrike) + timeValue : timeValue;
  return x < 0 ? (discountedStrike - S) + timeValue : timeValue;
}

std::array<double, 5> calculateGreeks(std::string_view type, double S, double K, double T, double sigma) {
  const OptionType kind = optionType(type);
  if (kind == OptionType::Other) return {0, 0, 0, 0, 0};
  const double root = std::sqrt(T);
  const double d1 = (std::log(S / K) + (kRate + sigma * sigma / 2) * T) / (sigma * root);
  const double d2 = d1 - sigma * root;
  const double pdf = kInvSqrt2Pi * std::exp(-d1 * d1 / 2);
  const double discountedStrike = K * std::exp(-kRate * T);
  const double gamma = pdf / (S * sigma * root);
  const double vega = S * pdf * root;
  const double decay = -S * pdf * sigma / (2 * root);
  if (kind == OptionType::Call) {
    const double n2 = normCDF(d2);
    return {normCDF(d1), gamma, decay - kRate * discountedStrike * n2, discountedStrike * T * n2, vega};
  }
  const double n2 = normCDF(-d2);
  return {-normCDF(-d1), gamma, decay + kRate * discountedStrike * n2, -discountedStrike * T * n2, vega};
}

double impliedVolatility(std::string_view type, double S, double K, double T, double P) {
  const OptionType kind = optionType(type);
  if (kind == OptionType::Other || !usable(S) || !usable(K) || !usable(T) || !std::isfinite(P)) return kNaN;
  const double discountedStrike = K * std::exp(-kRate * T);
  const double x = std::log(S / K) + kRate * T;
  // Out of the money the price is all time value; in the money the intrinsic value against the
  // forward comes off first. The distance to the upper bound (S for a call, K·e^{−rT} for a
  // put) is taken from P itself, so that a price one tick below the bound keeps its digits.
  double intrinsic = 0, room = 0;
  if (kind == OptionType::Call) {
    if (x > 0) intrinsic = S - discountedStrike;
    room = S - P;
  } else {
    if (x < 0) intrinsic = discountedStrike - S;
    room = discountedStrike - P;
  }
  if (!(P > std::max(intrinsic, 0.0))) return kNaN;
  const double scale = std::sqrt(S * discountedStrike);  // √(F·K) discounted
  const double s = normalized::totalVolatility(-std::fabs(x), (P - intrinsic) / scale, room / scale);
  return s / std::sqrt(T);
}

}  // namespace velkan::option_price_cal::exact
