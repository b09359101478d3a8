/*
 * Checks the rules behind the recommendation cards and charts, which need no widgets: long/short
 * share percentages and the bar weights drawn from them, the signed change text, the date label of
 * a prediction day, and the splitting of a value series at missing points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pages/recommend/recommend_rules.h"
#include "process_locale.h"

namespace velkan::recommend {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(CardShares, RoundsHalvesAwayFromZeroAndSplitsEmptyScoresEvenly) {
  struct Case {
    double longScore, shortScore;
    CardShares shares;
  };
  // The third member marks the shares as not known; 50:50 is what such a card then draws.
  constexpr CardShares unknown{50, 50, false};
  // 1e308 plus 1e308 is past the largest finite double, so that pair is refused like the negative
  // and non-finite scores.
  const Case cases[] = {
      {3, 1, {75, 25}}, {99, 1, {99, 1}}, {1, 7, {13, 88}},  // 12.5 and 87.5 both round up
      {1, 0, {100, 0}}, {0, 0, {50, 50}}, {1, 2, {33, 67}},
      // Scores that cannot be true give no shares, never -100 % beside 200 %.
      {kNaN, 1, unknown}, {kInf, 1, unknown}, {-1, 2, unknown}, {2, -1, unknown}, {1e308, 1e308, unknown},
  };
  // Shares are not forced to add up to 100: 1:7 gives 13 and 88, a total of 101.
  for (const Case& c : cases) {
    EXPECT_EQ(cardShares(c.longScore, c.shortScore), c.shares) << c.longScore << ":" << c.shortScore;
  }
}

// Either side's weight is raised to at least 2, so 99:1 draws as 99:2 and 0:100 as 2:100, while
// sides already at 2 or more stay as they are.
TEST(CardShares, BarsKeepAtLeastWeightTwo) {
  EXPECT_EQ(barWeights({99, 1}), (BarWeights{99, 2}));
  EXPECT_EQ(barWeights({0, 100}), (BarWeights{2, 100}));
  EXPECT_EQ(barWeights({75, 25}), (BarWeights{75, 25}));
}

TEST(ChangeText, SignAndTwoDecimals) {
  struct Case {
    double percent;
    const char* text;
  };
  // ±0.004 rounds to zero and is written 0.00% with no sign; 12.345678 rounds to +12.35%.
  const Case cases[] = {{1.234, "+1.23%"}, {-0.5, "-0.50%"},  {0, "0.00%"},
                        {0.004, "0.00%"},  {-0.004, "0.00%"}, {12.345678, "+12.35%"}};
  // The same under every locale: a decimal comma would read as another number.
  for (const char* name : test::kNumberLocales) {
    test::ProcessLocale locale(name);
    for (const Case& c : cases) EXPECT_EQ(changeText(c.percent), c.text) << c.percent;
  }
  // NaN, infinity and 1e308 all give no text.
  EXPECT_FALSE(changeText(kNaN));
  EXPECT_FALSE(changeText(-kInf));
  EXPECT_FALSE(changeText(1e308));
}

TEST(PredictionDateLabel, ACalendarDayAsADateElseDashes) {
  EXPECT_EQ(predictionDateLabel(20240105), "2024-01-05");
  EXPECT_EQ(predictionDateLabel(19991231), "1999-12-31");
  // Only eight digits read as a calendar day become a date; seven digits or 0 give the dash label.
  EXPECT_EQ(predictionDateLabel(2024015), "--");
  EXPECT_EQ(predictionDateLabel(0), "--");
}

TEST(SplitAtGaps, MissingValuesBreakTheLine) {
  const double values[] = {kNaN, 0.5, 0.6, kNaN, kNaN, 0.7, kInf, 0.8};
  // Each point keeps its index as x, so runs stay in place on the axis; NaN and infinity both
  // break a run, a leading gap makes no empty run, and input with no finite value gives no runs.
  const auto runs = splitAtGaps(values);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0], (std::vector<LinePoint>{{1, 0.5}, {2, 0.6}}));
  EXPECT_EQ(runs[1], (std::vector<LinePoint>{{5, 0.7}}));
  EXPECT_EQ(runs[2], (std::vector<LinePoint>{{7, 0.8}}));

  const double whole[] = {0.1, 0.2};
  EXPECT_EQ(splitAtGaps(whole).size(), 1u);
  EXPECT_TRUE(splitAtGaps({}).empty());
  const double none[] = {kNaN};
  EXPECT_TRUE(splitAtGaps(none).empty());
}

}  // namespace
}  // namespace velkan::recommend
