// The twelve figures of a board row, and how a row is priced in place.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

#include "utils/option_price_cal/exact_pricing.h"
#include "utils/option_price_cal/option_values.h"

namespace velkan::option_price_cal {
namespace {

using goproto::quant::quote_stat::TQuoteInfo;
using namespace std::chrono;

TEST(OptionValuesTest, TwelveValuesInOrder) {
  const double S = 3000, K = 3100, T = 30 / kDaysPerYear;
  for (const char* type : {"call", "put"}) {
    SCOPED_TRACE(type);
    const double P = exact::blackScholes(type, S, K, T, 0.25);
    const Values v = CalculateValue(type, S, K, T, P);
    EXPECT_NEAR(v[kImpliedVolatility], 0.25, 1e-13);
    EXPECT_NEAR(v[kTheoreticalPrice], P, 1e-12 * P);
    const auto greeks = exact::calculateGreeks(type, S, K, T, v[kImpliedVolatility]);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(v[kDelta + i], greeks[i]) << "greek " << i;
    EXPECT_EQ(v[kLeverage], S / v[kTheoreticalPrice]);
    EXPECT_EQ(v[kPremiumRatio], v[kTheoreticalPrice] / S);
    EXPECT_EQ(v[kRealLeverage], S / P * v[kDelta]);
  }
}

// A put at S 3000, K 3100 is 100 in the money, the call is not in the money at all; the time
// value is what the theoretical price holds beyond that.
TEST(OptionValuesTest, IntrinsicAndTimeValue) {
  const double S = 3000, K = 3100, T = 30 / kDaysPerYear;
  struct Case {
    const char* type;
    double intrinsic;
  } const cases[] = {{"put", 100}, {"call", 0}, {"CALL", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const Values v = CalculateValue(c.type, S, K, T, 120);
    EXPECT_EQ(v[kIntrinsicValue], c.intrinsic);
    EXPECT_EQ(v[kTimeValue], v[kTheoreticalPrice] - c.intrinsic);
  }
  EXPECT_NEAR(CalculateValue("put", S, K, T, 120)[kTimeValue], 20, 1e-9);  // a reachable price reprices
  EXPECT_TRUE(std::isnan(CalculateValue("put", std::nan(""), K, T, 120)[kIntrinsicValue]));
}

TEST(OptionValuesTest, UnreachablePriceRunsNaNThrough) {
  // Below the put's lower bound: no volatility, so nothing that depends on one.
  const Values v = CalculateValue("put", 3000, 3100, 30 / kDaysPerYear, 90);
  for (int i : {kImpliedVolatility, kTheoreticalPrice, kDelta, kGamma, kTheta, kRho, kVega, kTimeValue, kLeverage,
                kPremiumRatio, kRealLeverage})
    EXPECT_TRUE(std::isnan(v[i])) << i;
  EXPECT_EQ(v[kIntrinsicValue], 100);

  // Other type texts price to 0 with Greeks 0 and no volatility.
  const Values other = CalculateValue("Put", 3000, 3100, 30 / kDaysPerYear, 0);
  EXPECT_TRUE(std::isnan(other[kImpliedVolatility]));
  EXPECT_EQ(other[kTheoreticalPrice], 0);
  for (int i = kDelta; i <= kVega; ++i) EXPECT_EQ(other[i], 0) << i;
}

TQuoteInfo row(double strike, double close, std::int64_t expireDate) {
  TQuoteInfo q;
  q.set_instrumentid("io2507-C-3100");
  q.set_strikeprice(strike);
  q.set_close(close);
  q.set_bidprice1(close - 0.2);
  q.set_expiredate(expireDate);
  // The gateway fills the computed fields with numbers of its own.
  q.set_impliedvolatility(-1);
  q.set_underlyingprice(3012);
  q.set_timevalue(-1);
  q.set_leverage(-1);
  q.set_premiumratio(-1);
  q.set_realleverage(-1);
  q.set_theoreticalprice(-1);
  q.set_delta(-1);
  q.set_gamma(-1);
  q.set_vega(-1);
  q.set_theta(-1);
  q.set_rho(-1);
  return q;
}

std::array<double, kValueCount> fields(const TQuoteInfo& q) {
  return {
      q.impliedvolatility(), q.theoreticalprice(), q.delta(),    q.gamma(),        q.theta(),       q.rho(), q.vega(),
      q.underlyingprice(),   q.timevalue(),        q.leverage(), q.premiumratio(), q.realleverage()};
}

TEST(OptionValuesTest, PriceRowWritesEveryFigure) {
  // 10:00 at UTC+8 on 2025-06-19, the day before expiry.
  const sys_time<seconds> now = sys_days(2025y / June / 19) + hours(2);
  TQuoteInfo q = row(3100, 42.6, 20250620);
  priceRow("call", 3050, now, q);
  const double T = 29.0 / (24 * kDaysPerYear);  // to 15:00 the next day
  const Values expected = CalculateValue("call", 3050, 3100, T, 42.6);
  const auto written = fields(q);
  for (int i = 0; i < kValueCount; ++i) EXPECT_NEAR(written[i], expected[i], 1e-12 * std::fabs(expected[i])) << i;
  EXPECT_GT(q.impliedvolatility(), 0);  // the last trading days still price
  EXPECT_EQ(q.bidprice1(), 42.4);       // the gateway's own fields stay
  EXPECT_EQ(q.instrumentid(), "io2507-C-3100");
}

// A row whose date does not read as a day shows blank; the rows around it are priced.
TEST(OptionValuesTest, BadExpiryDateBlanksOnlyThatRow) {
  const sys_time<seconds> now = sys_days(2025y / June / 2);
  TQuoteInfo rows[] = {row(3000, 120, 20250620), row(3100, 60, 20250231), row(3200, 25, 20250620)};
  for (TQuoteInfo& q : rows) priceRow("call", 3080, now, q);
  for (double value : fields(rows[1])) EXPECT_TRUE(std::isnan(value));
  EXPECT_EQ(rows[1].close(), 60);
  for (const TQuoteInfo* q : {&rows[0], &rows[2]}) {
    EXPECT_GT(q->impliedvolatility(), 0) << q->strikeprice();
    EXPECT_NE(q->underlyingprice(), 3012) << q->strikeprice();
  }
}

}  // namespace
}  // namespace velkan::option_price_cal
