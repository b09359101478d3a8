#include <gtest/gtest.h>

#include <QLabel>
#include <cmath>
#include <limits>

#include "pages/quote_detail/analysis_rules.h"
#include "pages/quote_detail/indicator_gauge.h"
#include "pages/quote_detail/pk_bar.h"
#include "qt_app.h"

namespace velkan {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(PkBar, SharesTextsAndDrawnParts) {
  test::app();
  struct Case {
    double l, s;
    const char *longText, *shortText;
    int longParts, shortParts;
  };
  const Case cases[] = {
      {0, 0, "多 50.0%", "空 50.0%", 50, 50},
      {3, 1, "多 75.0%", "空 25.0%", 75, 25},
      // The short share still reads 0.1% while its part rounds to nothing and is not drawn.
      {999, 1, "多 99.9%", "空 0.1%", 100, 0},
      {kNaN, 1, "多 0.0%", "空 100.0%", 0, 100},  // a value that is no number counts as 0
      {kInf, kNaN, "多 50.0%", "空 50.0%", 50, 50},
  };
  PKBar bar;
  bar.resize(200, 40);
  bar.show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.longText);
    bar.setValues(c.l, c.s);
    EXPECT_EQ(bar.longLabel()->text(), QString::fromUtf8(c.longText));
    EXPECT_EQ(bar.shortLabel()->text(), QString::fromUtf8(c.shortText));
    EXPECT_EQ(bar.shares().longParts, c.longParts);
    EXPECT_EQ(bar.shares().shortParts, c.shortParts);
    const auto [longLength, shortLength] = bar.partLengths();
    EXPECT_NEAR(longLength, 200.0 * c.longParts / (c.longParts + c.shortParts), 1e-9);
    EXPECT_NEAR(longLength + shortLength, 200.0, 1e-9);
  }
}

IndicatorAnalysisItem verdict(IndicatorTrend trend) { return {"x", "blog/106", 1.0, trend}; }

TEST(IndicatorGauge, CountsAndMarker) {
  test::app();
  std::vector<IndicatorAnalysisItem> items;
  for (int i = 0; i < 10; ++i) items.push_back(verdict(IndicatorTrend::buy));
  for (int i = 0; i < 3; ++i) items.push_back(verdict(IndicatorTrend::hold));
  for (int i = 0; i < 2; ++i) items.push_back(verdict(IndicatorTrend::sell));

  IndicatorAnalysis gauge;
  gauge.resize(300, 80);
  gauge.show();
  ASSERT_TRUE(test::waitUntil([&] { return gauge.isVisible(); }));
  EXPECT_DOUBLE_EQ(gauge.reading().position, 0.5);  // no verdicts: the middle
  EXPECT_EQ(gauge.buyCount()->text(), "0");

  gauge.setItems(items);
  EXPECT_DOUBLE_EQ(gauge.reading().position, 3.5 / 15);
  EXPECT_NEAR(gauge.markerLeft(), 300 * 3.5 / 15, 1e-9);
  EXPECT_EQ(gauge.buyCount()->text(), "10");
  EXPECT_EQ(gauge.holdCount()->text(), "3");
  EXPECT_EQ(gauge.sellCount()->text(), "2");

  // All sell: the marker stays on the bar at the short end.
  gauge.setItems({verdict(IndicatorTrend::sell)});
  EXPECT_DOUBLE_EQ(gauge.reading().position, 1.0);
  EXPECT_NEAR(gauge.markerLeft(), 300 - 4, 1e-9);
}

}  // namespace
}  // namespace velkan
