#pragma once
// The figures the option board shows for one option, and the theoretical price that order
// entry and the margin estimate use. Both price with the exact normal distribution and the
// bracketed implied volatility solver.

#include <array>
#include <chrono>
#include <string_view>

#include "goproto/quant/quote_stat/quote_stat.pb.h"

namespace velkan::option_price_cal {

// Index of each figure in CalculateValue's result.
enum ValueIndex {
  kImpliedVolatility,
  kTheoreticalPrice,
  kDelta,
  kGamma,
  kTheta,
  kRho,
  kVega,
  kIntrinsicValue,
  kTimeValue,
  kLeverage,      // S / theoretical price
  kPremiumRatio,  // theoretical price / S
  kRealLeverage,  // S / P × delta
  kValueCount
};
using Values = std::array<double, kValueCount>;

// The twelve figures of an option of the given type at underlying price S, strike K, years to
// expiry T and market price P. An implied volatility that no volatility reaches is NaN, and
// runs through every figure that depends on it; divisions by zero follow IEEE arithmetic.
Values CalculateValue(std::string_view type, double S, double K, double T, double P);

// The model price at the volatility implied by P: P again when a volatility reaches it, NaN
// otherwise.
double TheoreticalPrice(std::string_view type, double S, double K, double T, double P);

// Writes the figures into the board row's fields: ImpliedVolatility, TheoreticalPrice, Delta,
// Gamma, Theta, Rho, Vega, UnderlyingPrice (which carries the intrinsic value, shown as
// 内在价值), TimeValue, Leverage, PremiumRatio and RealLeverage.
void writeValues(const Values& values, goproto::quant::quote_stat::TQuoteInfo& row);

// Prices one board row in place from its StrikePrice, Close and ExpireDate against the
// underlying's price S. A row whose ExpireDate is not a valid day gets NaN in all twelve
// fields, so it shows blank rather than figures of some other expiry; the other fields stay as
// the gateway sent them.
void priceRow(std::string_view type, double S, std::chrono::system_clock::time_point now,
              goproto::quant::quote_stat::TQuoteInfo& row);

}  // namespace velkan::option_price_cal
