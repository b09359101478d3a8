#pragma once
// Prices, Greeks and implied volatility with the exact normal distribution. The price goes
// through the forward's normalized price (normalized_black.h), which keeps the digits of
// out-of-the-money prices and time values, and the implied volatility inverts that same price
// to a few units in the last place.

#include <array>
#include <string_view>

#include "utils/option_price_cal/option_model.h"

namespace velkan::option_price_cal::exact {

double normCDF(double x);  // 0.5 × erfc(−x / √2); normCDF(0) = 0.5
double blackScholes(std::string_view type, double S, double K, double T, double sigma);
// [delta, gamma, theta, rho, vega], unscaled: theta per year, rho and vega per 1.00.
std::array<double, 5> calculateGreeks(std::string_view type, double S, double K, double T, double sigma);

// The volatility at which blackScholes gives P. NaN for a type other than "call" or "put", for
// S, K or T not positive and finite, and for a price outside the open no-arbitrage bounds
// (a call strictly between max(S − K·e^{−rT}, 0) and S, a put strictly between
// max(K·e^{−rT} − S, 0) and K·e^{−rT}); finite for every price inside them.
double impliedVolatility(std::string_view type, double S, double K, double T, double P);

}  // namespace velkan::option_price_cal::exact
