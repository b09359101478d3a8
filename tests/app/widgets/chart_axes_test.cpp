#include <gtest/gtest.h>

#include <QChart>
#include <QLineSeries>

#include "qt_app.h"
#include "widgets/chart_axes.h"

namespace velkan::charts {
namespace {

TEST(NiceTicks, RoundStepsCoveringTheRange) {
  EXPECT_EQ(niceTicks(-1234, 5678, 5), (std::vector<double>{-2000, 0, 2000, 4000, 6000}));
  const auto fractions = niceTicks(0, 1, 6);
  ASSERT_EQ(fractions.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(fractions[i], i * 0.2, 1e-12);
  // A flat line and a range below zero still get at least two labels around them.
  for (auto [lo, hi] : {std::pair{-3.0, 7.0}, {0.0, 0.0}, {100.0, 100.0}, {12345.0, 987654.0}, {-50.0, -10.0}}) {
    const auto ticks = niceTicks(lo, hi, 6);
    ASSERT_GE(ticks.size(), 2u) << lo;
    EXPECT_LE(ticks.size(), 6u) << lo;
    EXPECT_LE(ticks.front(), lo);
    EXPECT_GE(ticks.back(), hi);
    EXPECT_LT(ticks.front(), ticks.back());
  }
}

TEST(CategoryLabels, EveryLabelWhenTheyFitElseEveryKth) {
  test::app();
  QCategoryAxis axis;
  QStringList dates;
  for (int i = 1; i <= 30; ++i) dates << QStringLiteral("2024-01-%1").arg(i, 2, 10, QLatin1Char('0'));
  setCategoryLabels(&axis, dates, 100000);
  EXPECT_EQ(shownCategoryLabels(&axis), dates);
  EXPECT_EQ(axis.min(), -0.5);
  EXPECT_EQ(axis.max(), 29.5);
  EXPECT_EQ(axis.labelsPosition(), QCategoryAxis::AxisLabelsPositionCenter);
  // Point i sits in the middle of its category.
  EXPECT_EQ(axis.endValue(axis.categoriesLabels()[3]), 3.5);

  // Too narrow for all: the first label and every k-th after it, each at its point.
  setCategoryLabels(&axis, dates, 300);
  const QStringList shown = shownCategoryLabels(&axis);
  ASSERT_GT(shown.size(), 1);
  ASSERT_LT(shown.size(), 30);
  EXPECT_EQ(shown.front(), dates.front());
  const int step = dates.indexOf(shown[1]);
  EXPECT_EQ(shown.back(), dates[(29 / step) * step]);
  EXPECT_EQ(axis.endValue(axis.categoriesLabels()[1]), step);
  EXPECT_EQ(axis.labelsPosition(), QCategoryAxis::AxisLabelsPositionOnValue);
  EXPECT_EQ(axis.max(), 29.5);

  // Equal labels stay two categories; none leaves an empty axis.
  setCategoryLabels(&axis, {"2024-01-05", "2024-01-05"}, 1000);
  EXPECT_EQ(shownCategoryLabels(&axis), (QStringList{"2024-01-05", "2024-01-05"}));
  setCategoryLabels(&axis, {}, 1000);
  EXPECT_EQ(axis.count(), 0);
}

TEST(TickLabels, WrittenAtTheTicks) {
  test::app();
  QCategoryAxis axis;
  setTickLabels(&axis, {-2000, 0, 2000}, [](double v) { return QString::number(v); });
  EXPECT_EQ(axis.categoriesLabels(), (QStringList{"-2000", "0", "2000"}));
  EXPECT_EQ(axis.min(), -2000);
  EXPECT_EQ(axis.max(), 2000);
  EXPECT_EQ(axis.endValue("2000"), 2000);
  // A format that writes two ticks alike still gives each its own label.
  setTickLabels(&axis, {0.1, 0.2}, [](double) { return QStringLiteral("x"); });
  EXPECT_EQ(axis.count(), 2);
}

TEST(NearestPoint, ByDistanceInX) {
  test::app();
  QLineSeries series;
  EXPECT_FALSE(nearestPoint(&series, {1, 1}));
  series.append({{0, 5}, {1, 7}, {2, 9}});
  EXPECT_EQ(nearestPoint(&series, {1.3, 100}), QPointF(1, 7));
  EXPECT_EQ(nearestPoint(&series, {5, 0}), QPointF(2, 9));
}

}  // namespace
}  // namespace velkan::charts
