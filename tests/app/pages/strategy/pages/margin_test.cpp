// The margin estimate of one contract: futures by ratio, options by product class, and the
// days to expiry on a pinned clock and time zone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "pages/strategy/editor/calc_margin_price.h"
#include "pages/strategy/rules/strategy.h"

namespace velkan::strategy {
namespace {

using goproto::quant::db_model::InstrumentInfo;
using goproto::quant::db_model::InstrumentMarginRate;
using goproto::quant::quote::Tick;

class MarginTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
  }
  // 10:00 local time on 2026-12-15.
  QDateTime now() const { return QDateTime(QDate(2026, 12, 15), QTime(10, 0), Qt::LocalTime); }

  static Tick tick(double last, double preSettlement = 0, double preClose = 0) {
    Tick t;
    t.set_lastprice(last);
    t.set_presettlementprice(preSettlement);
    t.set_precloseprice(preClose);
    return t;
  }
  static InstrumentInfo option(const char* productClass, bool call, double strike, double multiple,
                               const char* expire = "20270115") {
    InstrumentInfo i;
    i.set_productclass(productClass);
    i.set_optionstype(call ? "1" : "2");
    i.set_strikeprice(strike);
    i.set_volumemultiple(multiple);
    i.set_expiredate(expire);
    i.set_pricetick(1);
    return i;
  }
  static InstrumentMarginRate rate(double ratio) {
    InstrumentMarginRate r;
    r.set_longmarginratiobymoney(ratio);
    return r;
  }
  TheoreticalPriceFn theo = [this](std::string_view, double, double, double T, double) {
    yearsSeen = T;
    return theoValue;
  };
  double theoValue = 50;
  double yearsSeen = -1;
};

TEST_F(MarginTest, FuturesByRatioAndTheContractsTheInvestmentOpens) {
  InstrumentInfo rb;
  rb.set_productclass("1");
  rb.set_volumemultiple(10);
  goproto::quant::strategy::Strategy s;
  s.set_investment(100000);
  s.set_openratio(30);
  struct Case {
    double ratio;
    double margin;
    std::int64_t contracts;
  };
  for (const Case& c : {Case{0.12, 4200, 7}, Case{0, 3500, 8}}) {
    const double m = marginPrice(rb, rate(c.ratio), tick(3500), std::nullopt, std::nullopt, theo, now());
    EXPECT_DOUBLE_EQ(m, c.margin);
    EXPECT_EQ(gateway::rules::strategy::maxOpenContracts(s, m), c.contracts);
  }
  // No instrument chosen yet: nothing known, no estimate.
  EXPECT_EQ(
      gateway::rules::strategy::maxOpenContracts(s, marginPrice(InstrumentInfo{}, InstrumentMarginRate{}, std::nullopt,
                                                                std::nullopt, std::nullopt, theo, now())),
      std::nullopt);
}

TEST_F(MarginTest, EtfAndIndexOptionsByTheExchangesRules) {
  // ETF call: (0.05 + max(0.45 - 0.1, 0.3)) x 10000; put: min(0.2 + max(0.45, 0.31), 3.1) x 10000.
  EXPECT_NEAR(calcMarginPrice(option("7", true, 3.1, 10000), rate(0), tick(0, 0.05), tick(0, 0, 3.0), std::nullopt, 0,
                              theo, now()),
              4000, 1e-6);
  EXPECT_NEAR(calcMarginPrice(option("7", false, 3.1, 10000), rate(0), tick(0, 0.2), tick(0, 0, 3.0), std::nullopt, 0,
                              theo, now()),
              6500, 1e-6);
  // Index call out of the money by 100 on S 4000, M 100: 10 x 100 + max(60000 - 10000, 30000).
  EXPECT_NEAR(
      calcMarginPrice(option("6", true, 4100, 100), rate(0), tick(0, 10), tick(4000), std::nullopt, 0, theo, now()),
      51000, 1e-6);
}

TEST_F(MarginTest, CommodityOptionsSubtractTheOutOfTheMoneyAmount) {
  InstrumentInfo future;
  future.set_volumemultiple(10);
  struct Case {
    bool call;
    double strike;
    double margin;
  };
  // Underlying 4200 (last and previous settlement), ratio 0.1: F = 4200; one day left, so the
  // value is the intrinsic amount (at least one tick).
  const Case cases[] = {
      {true, 4000, 6200},   // in the money: nothing subtracted
      {true, 4400, 3210},   // out of the money by 200: half of 200 x 10 off
      {false, 4400, 6200},  // put in the money
      {false, 4000, 3210},  // put out of the money
  };
  for (const Case& c : cases)
    EXPECT_NEAR(calcMarginPrice(option("2", c.call, c.strike, 10, "20261216"), rate(0.1), tick(0), tick(4200, 4200),
                                future, 0, theo, now()),
                c.margin, 1e-6)
        << c.call << " " << c.strike;
}

TEST_F(MarginTest, CommodityOptionEdgesGiveNoEstimate) {
  InstrumentInfo future;
  future.set_volumemultiple(10);
  const auto margin = [&](const InstrumentInfo& info, std::optional<InstrumentInfo> underlying) {
    return calcMarginPrice(info, rate(0.1), tick(0), tick(4200, 4200), underlying, 60, theo, now());
  };
  EXPECT_EQ(margin(option("2", true, 4000, 10), std::nullopt), 0) << "no underlying: no multiplier";
  theoValue = std::nan("");
  EXPECT_TRUE(std::isnan(margin(option("2", true, 4000, 10), future))) << "no implied volatility";
  for (const char* bad : {"", "2026-12-20", "20261340"})
    EXPECT_TRUE(std::isnan(margin(option("2", true, 4000, 10, bad), future))) << bad;
}

TEST_F(MarginTest, DaysToExpiryDecideBetweenIntrinsicAndModelValue) {
  struct Case {
    const char* expire;
    qint64 days;
    bool model;
  };
  const Case cases[] = {{"20261216", 0, false}, {"20261217", 1, false}, {"20261218", 2, true}, {"20261210", -5, false}};
  InstrumentInfo future;
  future.set_volumemultiple(10);
  for (const Case& c : cases) {
    EXPECT_EQ(daysToExpiry(c.expire, now()), c.days) << c.expire;
    yearsSeen = -1;
    calcMarginPrice(option("2", true, 4000, 10, c.expire), rate(0.1), tick(0), tick(4200, 4200), future, 60, theo,
                    now());
    if (c.model)
      EXPECT_DOUBLE_EQ(yearsSeen, double(c.days) / 365) << c.expire;
    else
      EXPECT_EQ(yearsSeen, -1) << c.expire;
  }
}

}  // namespace
}  // namespace velkan::strategy
