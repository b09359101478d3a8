// Prices and Greeks of both paths: the reference with the polynomial error function and the
// exact one with the normal distribution from erfc.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "utils/option_price_cal/exact_pricing.h"
#include "utils/option_price_cal/reference_pricing.h"

namespace velkan::option_price_cal {
namespace {

struct Path {
  const char* name;
  double (*price)(std::string_view, double, double, double, double);
  std::array<double, 5> (*greeks)(std::string_view, double, double, double, double);
};
const Path kPaths[] = {
    {"reference", &blackScholes, &calculateGreeks},
    {"exact", &exact::blackScholes, &exact::calculateGreeks},
};

// S = 100, K = 100, T = 0.5, σ = 0.2; Greeks are [delta, gamma, theta, rho, vega], unscaled.
TEST(PricingTest, WorkedValuesOnBothPaths) {
  struct Case {
    const char* type;
    double price;
    std::array<double, 5> greeks;
  } const cases[] = {
      {"call", 5.8760, {0.5422, 0.0281, -6.0937, 24.1737, 28.0512}},
      {"put", 5.3773, {-0.4578, 0.0281, -5.0987, -25.5769, 28.0512}},
  };
  for (const Path& path : kPaths) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(path.name) + " " + c.type);
      EXPECT_NEAR(path.price(c.type, 100, 100, 0.5, 0.2), c.price, 5e-5);
      const auto greeks = path.greeks(c.type, 100, 100, 0.5, 0.2);
      for (int i = 0; i < 5; ++i) EXPECT_NEAR(greeks[i], c.greeks[i], 5e-5) << "greek " << i;
    }
  }
  // The parity form gives the same price and delta on the reference path.
  for (const Case& c : cases) {
    const auto [price, delta] = NewBlackScholes({100, 100, 0.5, c.type, 0}, 0.2);
    EXPECT_NEAR(price, c.price, 5e-5) << c.type;
    EXPECT_NEAR(delta, c.greeks[0], 5e-5) << c.type;
  }
}

TEST(PricingTest, ErrorFunctionAndDistribution) {
  EXPECT_NEAR(normCDF(0), 0.5000000005, 1e-15);  // the polynomial gives erf(0) = 1e-9
  EXPECT_NEAR(erf(0), 1e-9, 1e-15);
  EXPECT_EQ(exact::normCDF(0), 0.5);
  for (double x : {1e-12, 1e-3, 0.1, 0.5, 1.0, 1.7, 3.0, 6.0, 40.0}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(erf(-x), -erf(x));
    EXPECT_NEAR(erf(x), std::erf(x), 2e-7);  // the polynomial's stated accuracy
    EXPECT_NEAR(exact::normCDF(x) + exact::normCDF(-x), 1.0, 1e-16);
  }
  EXPECT_NEAR(exact::normCDF(-10), 7.619853024160527e-24, 1e-36);  // the tail keeps its digits
}

// Only "call" and "put" exactly are priced; any other text prices to 0 on both paths.
TEST(PricingTest, OtherTypeTextsPriceToZero) {
  for (const char* type : {"CALL", "Put", "", "calls", " call"}) {
    SCOPED_TRACE(type);
    for (const Path& path : kPaths) {
      EXPECT_EQ(path.price(type, 100, 100, 0.5, 0.2), 0);
      EXPECT_EQ(path.greeks(type, 100, 100, 0.5, 0.2), (std::array<double, 5>{}));
    }
    EXPECT_EQ(NewBlackScholes({100, 100, 0.5, type, 5}, 0.2), (std::array<double, 2>{}));
    // The first solver's test passes at once when P is within 0.001 of 0, and never otherwise.
    EXPECT_EQ(newImpliedVolatility({100, 100, 0.5, type, 0}), 0.3);
    EXPECT_TRUE(std::isnan(newImpliedVolatility({100, 100, 0.5, type, 5})));
    EXPECT_TRUE(std::isnan(exact::impliedVolatility(type, 100, 100, 0.5, 5)));
  }
}

// The exact path prices through the forward's normalized form; it must agree with the spot
// formula, with put-call parity and, for delta, with the slope of the price.
TEST(PricingTest, ExactPathAgreesWithSpotFormulaAndParity) {
  struct Case {
    double S, K, T, sigma;
  } const cases[] = {
      {100, 100, 0.5, 0.2},    {3000, 3100, 30 / 365.0, 0.25}, {3, 2.4, 5 / 365.0, 0.7},
      {4000, 5200, 1.0, 0.08}, {4000, 3900, 1 / 365.0, 0.08},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.K);
    const double disc = std::exp(-kRate * c.T), root = std::sqrt(c.T);
    const double d1 = (std::log(c.S / c.K) + (kRate + c.sigma * c.sigma / 2) * c.T) / (c.sigma * root);
    const double d2 = d1 - c.sigma * root;
    const double call = exact::blackScholes("call", c.S, c.K, c.T, c.sigma);
    const double put = exact::blackScholes("put", c.S, c.K, c.T, c.sigma);
    const double scale = 1e-14 * std::max(c.S, c.K);
    EXPECT_NEAR(call, c.S * exact::normCDF(d1) - c.K * disc * exact::normCDF(d2), scale);
    EXPECT_NEAR(put, c.K * disc * exact::normCDF(-d2) - c.S * exact::normCDF(-d1), scale);
    EXPECT_NEAR(call - put, c.S - c.K * disc, scale);
    // Delta against a central difference of the price.
    const double h = 1e-4 * c.S;
    const double slope = (exact::blackScholes("call", c.S + h, c.K, c.T, c.sigma) -
                          exact::blackScholes("call", c.S - h, c.K, c.T, c.sigma)) /
                         (2 * h);
    EXPECT_NEAR(exact::calculateGreeks("call", c.S, c.K, c.T, c.sigma)[0], slope, 1e-6);
  }
}

}  // namespace
}  // namespace velkan::option_price_cal
