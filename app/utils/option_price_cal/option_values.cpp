/*
 * Turns one option's market price into the board's figures. The exact solver first finds the
 * volatility implied by P. That volatility then prices the option and its greeks, so every figure
 * after the first rests on it. priceRow links this to a board row: it derives T from the row's
 * expiry date, computes the figures and hands them to writeValues, which copies them into the
 * row's fields.
 */
#include "utils/option_price_cal/option_values.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "utils/option_price_cal/exact_pricing.h"
#include "utils/option_price_cal/expiry_time.h"

namespace velkan::option_price_cal {

Values CalculateValue(std::string_view type, double S, double K, double T, double P) {
  const double sigma = exact::impliedVolatility(type, S, K, T, P);
  const double theo = exact::blackScholes(type, S, K, T, sigma);
  const auto greeks = exact::calculateGreeks(type, S, K, T, sigma);
  // A put's gap is K − S and any other type's is S − K. For example, S = 105 and K = 100 give a
  // call 5, while a put gets −5, which becomes 0 below.
  const double gap = optionType(type) == OptionType::Put ? K - S : S - K;
  // A NaN price stays NaN here instead of turning into an intrinsic value of 0.
  const double intrinsic = std::isnan(gap) ? gap : std::max(gap, 0.0);
  return {sigma,     theo,      greeks[0],        greeks[1], greeks[2], greeks[3],
          greeks[4], intrinsic, theo - intrinsic, S / theo,  theo / S,  S / P * greeks[0]};
}

double TheoreticalPrice(std::string_view type, double S, double K, double T, double P) {
  return exact::blackScholes(type, S, K, T, exact::impliedVolatility(type, S, K, T, P));
}

void writeValues(const Values& values, goproto::quant::quote_stat::TQuoteInfo& row) {
  row.set_impliedvolatility(values[kImpliedVolatility]);
  row.set_theoreticalprice(values[kTheoreticalPrice]);
  row.set_delta(values[kDelta]);
  row.set_gamma(values[kGamma]);
  row.set_theta(values[kTheta]);
  row.set_rho(values[kRho]);
  row.set_vega(values[kVega]);
  row.set_underlyingprice(values[kIntrinsicValue]);
  row.set_timevalue(values[kTimeValue]);
  row.set_leverage(values[kLeverage]);
  row.set_premiumratio(values[kPremiumRatio]);
  row.set_realleverage(values[kRealLeverage]);
}

void priceRow(std::string_view type, double S, std::chrono::system_clock::time_point now,
              goproto::quant::quote_stat::TQuoteInfo& row) {
  const double T = yearsToExpiry(row.expiredate(), now);
  Values values;
  // With no valid expiry the solver is not run at all, and every figure is NaN.
  if (std::isnan(T)) {
    values.fill(std::numeric_limits<double>::quiet_NaN());
  } else {
    values = CalculateValue(type, S, row.strikeprice(), T, row.close());
  }
  writeValues(values, row);
}

}  // namespace velkan::option_price_cal
