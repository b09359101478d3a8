#include "pages/candlestick/indicator_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace velkan {
namespace {

using T = IndicatorTrend;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const char* trendName(T t) { return t == T::buy ? "buy" : t == T::sell ? "sell" : "hold"; }

// Bars whose closes move by `step` each bar from `first`; each bar opens `body` below its close
// (a rising bar for a positive body), spans one below and above.
IndicatorBars trending(size_t n, double first, double step, double body) {
  IndicatorBars b;
  for (size_t i = 0; i < n; ++i) {
    const double c = first + step * static_cast<double>(i);
    b.close.push_back(c);
    b.open.push_back(c - body);
    b.high.push_back(std::max(c, c - body) + 1);
    b.low.push_back(std::min(c, c - body) - 1);
  }
  return b;
}

std::vector<T> trends(const std::vector<IndicatorAnalysisItem>& items) {
  std::vector<T> out;
  for (const auto& item : items) out.push_back(item.trend);
  return out;
}

TEST(IndicatorAnalysis, FifteenItemsInTheirOrderWithNamesAndHelpTopics) {
  const auto items = analyzeIndicators(trending(1, 100, 0, 1));
  const std::pair<const char*, const char*> expected[] = {
      {"简单移动平均线(10)", "blog/106"},  {"指数移动平均线(10)", "blog/107"}, {"简单移动平均线(20)", "blog/106"},
      {"指数移动平均线(20)", "blog/107"},  {"简单移动平均线(30)", "blog/106"}, {"指数移动平均线(30)", "blog/107"},
      {"简单移动平均线(50)", "blog/106"},  {"指数移动平均线(50)", "blog/107"}, {"简单移动平均线(100)", "blog/106"},
      {"指数移动平均线(100)", "blog/107"}, {"相对强弱指数(14)", "blog/108"},   {"顺势指标(20)", "blog/109"},
      {"指数平滑移动平均线", "blog/110"},  {"威廉百分比变动(14)", "blog/111"}, {"动量指标(10)", "blog/112"},
  };
  ASSERT_EQ(items.size(), std::size(expected));
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].name, expected[i].first) << i;
    EXPECT_EQ(items[i].wikiKey, expected[i].second) << i;
    // One bar: only the exponential averages have a value (the close itself); all hold.
    EXPECT_EQ(items[i].trend, T::hold) << items[i].name;
    const bool ema = items[i].wikiKey == "blog/107";
    EXPECT_EQ(std::isnan(items[i].value), !ema) << items[i].name;
    if (ema) {
      EXPECT_EQ(items[i].value, 100);
    }
  }
}

TEST(IndicatorAnalysis, SixtyBarsJudgeWhatHasAValue) {
  // Rising bars: every average with a value lags below the close (buy) except the 100-bar simple
  // one, which has none; RSI and CCI are high but the bar rose (hold); the MACD line runs above
  // its signal (buy); Williams %R and momentum are steady (hold).
  const auto rising = analyzeIndicators(trending(60, 100, 1, 0.5));
  const std::vector<T> risingTrends{T::buy,  T::buy, T::buy,  T::buy,  T::buy, T::buy,  T::buy, T::buy,
                                    T::hold, T::buy, T::hold, T::hold, T::buy, T::hold, T::hold};
  EXPECT_EQ(trends(rising), risingTrends);
  EXPECT_TRUE(std::isnan(rising[8].value));
  EXPECT_FALSE(std::isnan(rising[9].value));
  EXPECT_GT(rising[10].value, 70);
  EXPECT_GT(rising[12].value, 0);

  // Falling bars below zero momentum: averages above the close sell; RSI and CCI are low but the
  // bar fell (hold); the MACD line is negative and under its signal, which sells.
  const auto falling = analyzeIndicators(trending(60, 200, -1, -0.5));
  const std::vector<T> fallingTrends{T::sell, T::sell, T::sell, T::sell, T::sell, T::sell, T::sell, T::sell,
                                     T::hold, T::sell, T::hold, T::hold, T::sell, T::hold, T::hold};
  EXPECT_EQ(trends(falling), fallingTrends);
  EXPECT_LT(falling[10].value, 30);
  EXPECT_LT(falling[12].value, 0);

  // The same closes, but the newest bar rose from its open: low RSI and CCI now buy.
  IndicatorBars turned = trending(60, 200, -1, -0.5);
  turned.open.back() = turned.close.back() - 0.5;
  const auto turnedItems = analyzeIndicators(turned);
  EXPECT_EQ(turnedItems[10].trend, T::buy);
  EXPECT_EQ(turnedItems[11].trend, T::buy);
}

TEST(IndicatorAnalysis, RulesHaveExclusiveBoundsAndHoldOnNaN) {
  struct Case {
    const char* what;
    std::function<T()> rule;
    T expected;
  };
  const Case cases[] = {
      {"average 0.1% above", [] { return averageTrend(1001, 1000); }, T::hold},
      {"average further above", [] { return averageTrend(1001.5, 1000); }, T::sell},
      {"average 0.1% below", [] { return averageTrend(999, 1000); }, T::hold},
      {"average further below", [] { return averageTrend(998.5, 1000); }, T::buy},
      {"average undefined", [] { return averageTrend(kNaN, 1000); }, T::hold},
      {"rsi 30 on a rising bar", [] { return rsiTrend(30, 11, 10); }, T::hold},
      {"rsi under 30 on a rising bar", [] { return rsiTrend(29.9, 11, 10); }, T::buy},
      {"rsi under 30 on a falling bar", [] { return rsiTrend(29.9, 10, 11); }, T::hold},
      {"rsi under 30 on a flat bar", [] { return rsiTrend(29.9, 10, 10); }, T::hold},
      {"rsi 70 on a falling bar", [] { return rsiTrend(70, 10, 11); }, T::hold},
      {"rsi over 70 on a falling bar", [] { return rsiTrend(70.1, 10, 11); }, T::sell},
      {"rsi over 70 on a rising bar", [] { return rsiTrend(70.1, 11, 10); }, T::hold},
      {"rsi undefined", [] { return rsiTrend(kNaN, 11, 10); }, T::hold},
      {"cci -100 on a rising bar", [] { return cciTrend(-100, 11, 10); }, T::hold},
      {"cci under -100 on a rising bar", [] { return cciTrend(-100.1, 11, 10); }, T::buy},
      {"cci 100 on a falling bar", [] { return cciTrend(100, 10, 11); }, T::hold},
      {"cci over 100 on a falling bar", [] { return cciTrend(100.1, 10, 11); }, T::sell},
      {"macd signal 0.1% above", [] { return macdTrend(1000, 1001); }, T::hold},
      {"macd signal above", [] { return macdTrend(1000, 1002); }, T::sell},
      {"macd signal below", [] { return macdTrend(1000, 998); }, T::buy},
      {"macd negative, signal above", [] { return macdTrend(-2, -1); }, T::sell},
      {"macd negative, signal below", [] { return macdTrend(-2, -3); }, T::buy},
      {"macd negative, signal 0.1% above", [] { return macdTrend(-1000, -999); }, T::hold},
      {"macd undefined", [] { return macdTrend(kNaN, 1); }, T::hold},
      {"willr -80 rising", [] { return willrTrend(-80, -90); }, T::hold},
      {"willr under -80 rising", [] { return willrTrend(-80.1, -90); }, T::buy},
      {"willr under -80 falling", [] { return willrTrend(-80.1, -70); }, T::hold},
      {"willr -20 falling", [] { return willrTrend(-20, -10); }, T::hold},
      {"willr over -20 falling", [] { return willrTrend(-19.9, -10); }, T::sell},
      {"willr over -20 rising", [] { return willrTrend(-19.9, -30); }, T::hold},
      {"willr with one value", [] { return willrTrend(-90, kNaN); }, T::hold},
      {"momentum rising", [] { return momentumTrend(2, 1); }, T::buy},
      {"momentum falling", [] { return momentumTrend(1, 2); }, T::sell},
      {"momentum steady", [] { return momentumTrend(1, 1); }, T::hold},
      {"momentum with one value", [] { return momentumTrend(1, kNaN); }, T::hold},
  };
  for (const Case& c : cases) EXPECT_STREQ(trendName(c.rule()), trendName(c.expected)) << c.what;
}

TEST(IndicatorAnalysis, NothingToShowWithoutBarsOrWithoutTheLibrary) {
  EXPECT_TRUE(analyzeIndicators(IndicatorBars{}).empty());

  tulip::Library missing({"/nonexistent/libtulipindicators.so"});
  tulip::NativeLibrary table(missing);
  EXPECT_TRUE(analyzeIndicators(trending(60, 100, 1, 0.5), table).empty());
  EXPECT_TRUE(analyzeIndicators(trending(60, 100, 1, 0.5), table).empty());
}

}  // namespace
}  // namespace velkan
