#pragma once
// The first pricing functions, kept as the reference the board's figures were checked against:
// a polynomial error function (off by up to about 1e-7, and erf(0) is 1e-9 rather than 0) and
// two Newton solvers that stop once the price is within 1e-6 or 0.001 of the market price.
// Screens price through CalculateValue and TheoreticalPrice, which use the exact normal
// distribution and the bracketed solver of exact_pricing.h instead.

#include <array>
#include <string_view>

#include "utils/option_price_cal/option_model.h"

namespace velkan::option_price_cal {

// Error function by the five-term polynomial of Abramowitz and Stegun (7.1.26).
double erf(double x);
// 0.5 × (1 + erf(x / √2)); normCDF(0) is 0.5000000005.
double normCDF(double x);

double blackScholes(std::string_view type, double S, double K, double T, double sigma);
// [price, delta]; the put comes from the call by put-call parity.
std::array<double, 2> NewBlackScholes(const Option& option, double sigma);
// [delta, gamma, theta, rho, vega], unscaled: theta per year, rho and vega per 1.00.
std::array<double, 5> calculateGreeks(std::string_view type, double S, double K, double T, double sigma);

// Newton's method on the price from σ = 0.2: stops when the price is within 1e-6 of P, NaN
// after 100 steps.
double impliedVolatility(std::string_view type, double S, double K, double T, double P);
// Newton's method on the squared price error with a central difference from σ = 0.3: stops
// when the price is within 0.001 of P, NaN after 1000 steps.
double newImpliedVolatility(const Option& option);

}  // namespace velkan::option_price_cal
