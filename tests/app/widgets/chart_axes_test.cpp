/*
 * Tests the chart-axis helpers: tick values from `niceTicks`, a category x axis that thins its
 * labels to the width available, labels written at given ticks of a QCategoryAxis, and
 * `nearestPoint` lookup by x. The category-axis test needs a shown QChartView, since which labels
 * show depends on the laid-out width, so it waits for layout after each resize.
 */
#include <gtest/gtest.h>

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QValueAxis>

#include "qt_app.h"
#include "widgets/chart_axes.h"

namespace velkan::charts {
namespace {

TEST(NiceTicks, RoundStepsCoveringTheRange) {
  // The range −1234 to 5678 in five ticks takes a step of 2000, running from −2000 up to 6000,
  // which encloses both ends.
  EXPECT_EQ(niceTicks(-1234, 5678, 5), (std::vector<double>{-2000, 0, 2000, 4000, 6000}));
  const auto fractions = niceTicks(0, 1, 6);
  ASSERT_EQ(fractions.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(fractions[i], i * 0.2, 1e-12);
  // A flat line and a range below zero still get at least two labels around them.
  for (auto [lo, hi] : {std::pair{-3.0, 7.0}, {0.0, 0.0}, {100.0, 100.0}, {12345.0, 987654.0}, {-50.0, -10.0}}) {
    const auto ticks = niceTicks(lo, hi, 6);
    ASSERT_GE(ticks.size(), 2u) << lo;
    EXPECT_LE(ticks.size(), 6u) << lo;
    // The first and last ticks must enclose the range, even when it is a single value.
    EXPECT_LE(ticks.front(), lo);
    EXPECT_GE(ticks.back(), hi);
    EXPECT_LT(ticks.front(), ticks.back());
  }
}

TEST(CategoryAxis, EveryLabelWhenTheyFitElseEveryKthUnderItsPoint) {
  // A Qt application must exist before any widget or chart is made.
  test::app();
  QChartView view(new QChart);
  QChart* chart = view.chart();
  auto* series = new QLineSeries;
  for (int i = 0; i < 30; ++i) series->append(i, i % 3);
  chart->addSeries(series);
  auto* y = new QValueAxis;
  chart->addAxis(y, Qt::AlignLeft);
  series->attachAxis(y);
  CategoryAxis x(chart);
  x.attach(series);
  QStringList dates;
  for (int i = 1; i <= 30; ++i) dates << QStringLiteral("2024-01-%1").arg(i, 2, 10, QLatin1Char('0'));
  x.setLabels(dates);
  // Thirty points sit at x 0 to 29, and the axis reaches half a step past each end so every label
  // can centre under its point.
  EXPECT_EQ(x.axis()->min(), -0.5);
  EXPECT_EQ(x.axis()->max(), 29.5);

  view.resize(4000, 300);
  view.show();
  // At 4000 pixels all thirty labels fit.
  ASSERT_TRUE(test::waitUntil([&] { return x.shownLabels() == dates; }));
  EXPECT_EQ(x.axis()->tickInterval(), 1);  // a tick between each two points

  // Too narrow for all: the first label and every k-th after it.
  view.resize(400, 300);
  ASSERT_TRUE(test::waitUntil([&] { return x.shownLabels().size() < 30; }));
  const QStringList shown = x.shownLabels();
  ASSERT_GT(shown.size(), 1);
  EXPECT_EQ(shown.front(), dates.front());
  // The first shown label is always `dates[0]`, so the index of the second gives the step k.
  const int step = int(dates.indexOf(shown[1]));
  EXPECT_EQ(x.axis()->tickInterval(), step);
  // The last shown label is at the largest multiple of the step not past 29; with a step of 4 that
  // is 28.
  EXPECT_EQ(shown.back(), dates[(29 / step) * step]);
  // Written in full, centred under their points.
  for (QGraphicsItem* item : chart->childItems()) {
    auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item);
    if (!text || !text->isVisible()) continue;
    const int index = int(dates.indexOf(text->text()));
    ASSERT_GE(index, 0);
    const double centre = text->pos().x() + text->boundingRect().width() / 2;
    // Allows 1.5 pixels for rounding of text positions.
    EXPECT_NEAR(centre, chart->mapToPosition(QPointF(index, 0)).x(), 1.5);
  }

  x.setLabels({});
  EXPECT_TRUE(x.shownLabels().isEmpty());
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
  // QCategoryAxis keys categories by label, so two identical labels would merge into one; a count
  // of 2 shows each tick kept its own.
  EXPECT_EQ(axis.count(), 2);
}

TEST(NearestPoint, ByDistanceInX) {
  test::app();
  QLineSeries series;
  // An empty series yields no point.
  EXPECT_FALSE(nearestPoint(&series, {1, 1}));
  series.append({{0, 5}, {1, 7}, {2, 9}});
  // Only x counts: y = 100 is ignored and 1.3 is closest to x = 1.
  EXPECT_EQ(nearestPoint(&series, {1.3, 100}), QPointF(1, 7));
  // A position past the last point gives the last point.
  EXPECT_EQ(nearestPoint(&series, {5, 0}), QPointF(2, 9));
}

}  // namespace
}  // namespace velkan::charts
