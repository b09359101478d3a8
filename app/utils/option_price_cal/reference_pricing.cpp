/*
 * Black-Scholes prices, greeks and two implied-volatility solvers, all built on one helper that
 * yields d1, d2, the normal density at d1 and the discount factor e^(−rT) for given S, K, T and σ.
 * Prices and greeks feed d1 and d2 to the polynomial normCDF. The solvers reprice repeatedly and
 * stop on a tolerance or an iteration cap. Any text other than "call" or "put" returns zeros
 * before the helper runs.
 */
#include "utils/option_price_cal/reference_pricing.h"

#include <cmath>
#include <limits>

namespace velkan::option_price_cal {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Terms {
  double d1, d2, pdf, disc;
};

Terms terms(double S, double K, double T, double sigma) {
  const double root = std::sqrt(T);
  // At S = K = 100, T = 1 and σ = 0.2: log 1 = 0, (0.01 + 0.02) × 1 = 0.03, and 0.03 / 0.2 gives
  // d1 = 0.15, so d2 = 0.15 − 0.2 = −0.05.
  const double d1 = (std::log(S / K) + (kRate + sigma * sigma / 2) * T) / (sigma * root);
  return {d1, d1 - sigma * root, kInvSqrt2Pi * std::exp(-d1 * d1 / 2), std::exp(-kRate * T)};
}

}  // namespace

double erf(double x) {
  const double sign = x < 0 ? -1.0 : 1.0;  // NaN compares false and keeps +1
  const double a = std::fabs(x);
  // The polynomial holds for x ≥ 0, so it runs on |x| and the sign restores erf(−x) = −erf(x).
  const double t = 1 / (1 + 0.3275911 * a);
  const double y =
      1 - (((((1.061405429 * t - 1.453152027) * t + 1.421413741) * t - 0.284496736) * t + 0.254829592) * t) *
              std::exp(-a * a);
  return sign * y;
}

double normCDF(double x) { return 0.5 * (1 + erf(x / std::sqrt(2.0))); }

double blackScholes(std::string_view type, double S, double K, double T, double sigma) {
  const OptionType kind = optionType(type);
  if (kind == OptionType::Other) return 0;
  const Terms t = terms(S, K, T, sigma);
  if (kind == OptionType::Call) return S * normCDF(t.d1) - K * t.disc * normCDF(t.d2);
  return K * t.disc * normCDF(-t.d2) - S * normCDF(-t.d1);
}

std::array<double, 2> NewBlackScholes(const Option& option, double sigma) {
  const OptionType kind = optionType(option.type);
  if (kind == OptionType::Other) return {0, 0};
  const Terms t = terms(option.S, option.K, option.T, sigma);
  const double call = option.S * normCDF(t.d1) - option.K * t.disc * normCDF(t.d2);
  if (kind == OptionType::Call) return {call, normCDF(t.d1)};
  // Put-call parity: put = call − S + K·e^(−rT), and the put's delta is the call's minus 1.
  return {call - option.S + option.K * t.disc, normCDF(t.d1) - 1};
}

std::array<double, 5> calculateGreeks(std::string_view type, double S, double K, double T, double sigma) {
  const OptionType kind = optionType(type);
  if (kind == OptionType::Other) return {0, 0, 0, 0, 0};
  const Terms t = terms(S, K, T, sigma);
  const double root = std::sqrt(T);
  const double gamma = t.pdf / (S * sigma * root);
  const double vega = S * t.pdf * root;
  // The σ term of theta is the same for both types. The rate term is subtracted for a call and
  // added for a put below.
  const double decay = -S * t.pdf * sigma / (2 * root);
  if (kind == OptionType::Call) {
    return {normCDF(t.d1), gamma, decay - kRate * K * t.disc * normCDF(t.d2), K * T * t.disc * normCDF(t.d2), vega};
  }
  return {normCDF(t.d1) - 1, gamma, decay + kRate * K * t.disc * normCDF(-t.d2), -K * T * t.disc * normCDF(-t.d2),
          vega};
}

double impliedVolatility(std::string_view type, double S, double K, double T, double P) {
  double sigma = 0.2;
  for (int i = 0; i < 100; ++i) {
    const double diff = blackScholes(type, S, K, T, sigma) - P;
    if (std::fabs(diff) < 1e-6) return sigma;
    // The call's vega for both types, as the first version had it.
    sigma -= diff / (S * terms(S, K, T, sigma).pdf * std::sqrt(T));
  }
  return kNaN;
}

double newImpliedVolatility(const Option& option) {
  const auto error = [&](double s) {
    const double miss = option.P - NewBlackScholes(option, s)[0];
    return miss * miss;
  };
  constexpr double h = 1e-6;
  double sigma = 0.3;
  for (int i = 0; i < 1000; ++i) {
    const double e = error(sigma);
    if (std::fabs(e) < 1e-6) return sigma;
    // Central difference of the squared error over σ ± h, which approximates its derivative at σ.
    const double slope = (error(sigma + h) - error(sigma - h)) / (2 * h);
    sigma -= e / slope;
  }
  return kNaN;
}

}  // namespace velkan::option_price_cal
