// The implied volatility of the exact path: accuracy over a sweep of chains, the no-arbitrage
// bounds, and the theoretical price that order entry takes from it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "utils/option_price_cal/exact_pricing.h"
#include "utils/option_price_cal/option_values.h"
#include "utils/option_price_cal/reference_pricing.h"

namespace velkan::option_price_cal {
namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();

struct Underlying {
  double S, tick;
};

struct Quote {
  std::string type;
  double S, K, T, sigma, tick;
  bool inTheMoney;
};

// Underlyings of an ETF (3, tick 1e-4), an index (3000, tick 0.2) and a futures price; 1 to
// 365 days; strikes K = F·e^{zσ√T} for z from −3 to 3 by 0.5; a call and a put at each.
std::vector<Quote> sweep() {
  std::vector<Quote> quotes;
  for (const Underlying u : {Underlying{3, 1e-4}, Underlying{3000, 0.2}, Underlying{4000, 0.2}})
    for (int days : {1, 5, 30, 90, 365})
      for (double sigma : {0.08, 0.25, 0.7})
        for (int step = -6; step <= 6; ++step) {
          const double T = days / kDaysPerYear, z = 0.5 * step;
          const double K = u.S * std::exp(kRate * T + z * sigma * std::sqrt(T));
          quotes.push_back({"call", u.S, K, T, sigma, u.tick, z < 0});
          quotes.push_back({"put", u.S, K, T, sigma, u.tick, z > 0});
        }
  return quotes;
}

std::string describe(const Quote& q) {
  return q.type + " S=" + std::to_string(q.S) + " K=" + std::to_string(q.K) + " T=" + std::to_string(q.T) +
         " sigma=" + std::to_string(q.sigma);
}

TEST(ImpliedVolatilityTest, SweepRecoversVolatility) {
  double worstSigma = 0, worstReprice = 0;
  for (const Quote& q : sweep()) {
    SCOPED_TRACE(describe(q));
    const double P = exact::blackScholes(q.type, q.S, q.K, q.T, q.sigma);
    const double sigma = exact::impliedVolatility(q.type, q.S, q.K, q.T, P);
    if (!q.inTheMoney) {
      // Out of the money and at the money the price is all time value: σ itself comes back.
      EXPECT_LE(std::fabs(sigma - q.sigma), 1e-12);
      worstSigma = std::max(worstSigma, std::fabs(sigma - q.sigma));
    } else {
      // In the money the time value is what is left after the intrinsic value, so only the
      // price is determined to the last digits of max(S, K).
      const double back = exact::blackScholes(q.type, q.S, q.K, q.T, sigma);
      EXPECT_LE(std::fabs(back - P), 4 * kEps * std::max(q.S, q.K));
      worstReprice = std::max(worstReprice, std::fabs(back - P) / (kEps * std::max(q.S, q.K)));
    }
  }
  RecordProperty("max_abs_sigma_error", std::to_string(worstSigma));
  RecordProperty("max_reprice_error_in_eps_max_S_K", std::to_string(worstReprice));
}

// A market price is a whole number of ticks; every one strictly inside the bounds has a
// volatility, however far it is from the model's price.
TEST(ImpliedVolatilityTest, TickPricesInsideBoundsAreNeverNaN) {
  int inside = 0;
  for (const Quote& q : sweep()) {
    const double disc = std::exp(-kRate * q.T);
    const bool call = q.type == "call";
    const double lower = std::max(call ? q.S - q.K * disc : q.K * disc - q.S, 0.0);
    const double upper = call ? q.S : q.K * disc;
    const double model = exact::blackScholes(q.type, q.S, q.K, q.T, q.sigma);
    // The rounded price, one tick either side, and the first and last ticks inside the bounds.
    const double ticks[] = {std::round(model / q.tick), std::round(model / q.tick) - 1, std::round(model / q.tick) + 1,
                            std::floor(lower / q.tick) + 1, std::ceil(upper / q.tick) - 1};
    for (double n : ticks) {
      const double P = n * q.tick;
      if (!(P > lower && P < upper)) continue;
      ++inside;
      const double sigma = exact::impliedVolatility(q.type, q.S, q.K, q.T, P);
      EXPECT_TRUE(std::isfinite(sigma) && sigma > 0) << describe(q) << " P=" << P;
    }
  }
  EXPECT_GT(inside, 3000);
}

TEST(ImpliedVolatilityTest, PricesOutsideTheBoundsHaveNoVolatility) {
  const double T = 30 / kDaysPerYear, disc = std::exp(-kRate * T);
  const double S = 3000, K = 2800;  // the call is in the money, the put out of it
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* type;
    double S, K, T, P;
  } const cases[] = {
      {"call", S, K, T, S - K * disc},  // the lower bound itself
      {"call", S, K, T, S - K},         // intrinsic value against the spot, below the bound
      {"call", S, K, T, S},             // the upper bound
      {"call", S, K, T, S + 1},
      {"put", S, K, T, 0},
      {"put", S, K, T, -0.2},
      {"put", S, K, T, K * disc},
      {"put", S, K, T, nan},
      {"call", 0, K, T, 10},  // an empty bar gives S = 0
      {"call", S, 0, T, 10},
      {"call", S, K, 0, 250},
      {"call", S, K, -T, 250},
      {"call", S, K, nan, 250},
      {"put", std::numeric_limits<double>::infinity(), K, T, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " S=" + std::to_string(c.S) + " K=" + std::to_string(c.K) +
                 " T=" + std::to_string(c.T) + " P=" + std::to_string(c.P));
    EXPECT_TRUE(std::isnan(exact::impliedVolatility(c.type, c.S, c.K, c.T, c.P)));
    EXPECT_TRUE(std::isnan(TheoreticalPrice(c.type, c.S, c.K, c.T, c.P)));
  }
}

// Prices a hair inside the bounds, far from the money or a minute from expiry still give a
// volatility that reprices them.
TEST(ImpliedVolatilityTest, ExtremePricesInsideTheBounds) {
  const double minute = 1 / (kDaysPerYear * 1440);
  struct Case {
    const char* type;
    double S, K, T, P;
  } const cases[] = {
      {"call", 3000, 3100, 30 / kDaysPerYear, 0.2},                         // one tick, far below the model's price
      {"call", 3000, 3100, 30 / kDaysPerYear, 2999.8},                      // one tick below the spot
      {"put", 3, 3.5, minute, 3.5 * std::exp(-kRate * minute) - 3 + 1e-4},  // a tick above the lower bound
      {"call", 3, 3.05, minute, 1e-4},
      {"put", 4000, 400, 1, 1e-9},
      {"call", 4000, 40000, 1, 1e-6},
      {"call", 100, 100 * std::exp(kRate * 0.5), 0.5, 1e-12},  // at the forward
      {"put", 100, 100, 0.5, 100 * std::exp(-kRate * 0.5) * (1 - 1e-13)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " S=" + std::to_string(c.S) + " K=" + std::to_string(c.K) +
                 " P=" + std::to_string(c.P));
    const double sigma = exact::impliedVolatility(c.type, c.S, c.K, c.T, c.P);
    ASSERT_TRUE(std::isfinite(sigma) && sigma > 0) << sigma;
    EXPECT_NEAR(exact::blackScholes(c.type, c.S, c.K, c.T, sigma), c.P, 1e-9 * c.P + 8 * kEps * std::max(c.S, c.K));
  }
}

TEST(ImpliedVolatilityTest, TheoreticalPriceReturnsReachablePrices) {
  struct Case {
    const char* type;
    double S, K, days, P;
  } const cases[] = {
      {"call", 3000, 3100, 30, 58.4}, {"put", 3000, 3100, 30, 151.2},   {"call", 3.05, 3.0, 5, 0.0712},
      {"put", 3.05, 3.0, 5, 0.0113},  {"call", 4000, 3500, 365, 612.6}, {"put", 100, 100, 182.5, 5.3773},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " K=" + std::to_string(c.K));
    const double T = c.days / kDaysPerYear;
    EXPECT_NEAR(TheoreticalPrice(c.type, c.S, c.K, T, c.P), c.P, 1e-12 * c.P);
    // The first solver only gets within 1e-6.
    EXPECT_NEAR(blackScholes(c.type, c.S, c.K, T, impliedVolatility(c.type, c.S, c.K, T, c.P)), c.P, 1e-6);
  }
}

// The first board solver stopped at 0.001 of the price: ten ticks of an ETF option. At S = 3
// and σ = 20% that leaves it more than a tenth of a volatility point off; the exact path is not.
TEST(ImpliedVolatilityTest, SmallPricesKeepTheirVolatility) {
  const double S = 3, T = 30 / kDaysPerYear, sigma = 0.2;
  const double K = 3.3, P = exact::blackScholes("call", S, K, T, sigma);
  EXPECT_NEAR(exact::impliedVolatility("call", S, K, T, P), sigma, 1e-14);
  EXPECT_GT(std::fabs(newImpliedVolatility({S, K, T, "call", P}) - sigma), 1e-3);
}

}  // namespace
}  // namespace velkan::option_price_cal
