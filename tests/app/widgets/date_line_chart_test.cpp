// The chart of values by trade date: the date under a tapped point, values that are not finite,
// columns on the second axis, and drawing offscreen.
#include "widgets/date_line_chart.h"

#include <gtest/gtest.h>

#include <QCategoryAxis>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <limits>

#include "qt_app.h"

namespace velkan {
namespace {

TEST(DateLineChart, DateAtTheNearestPoint) {
  const std::vector<qint64> dates{20240102, 20240103, 20240104};
  struct Case {
    double x;
    std::optional<qint64> date;
  };
  const Case cases[] = {{0, 20240102},    {0.4, 20240102},      {0.6, 20240103},     {2.49, 20240104},
                        {-0.4, 20240102}, {-0.6, std::nullopt}, {2.6, std::nullopt}, {std::nan(""), std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(DateLineChart::dateAt(dates, c.x), c.date) << c.x;
  EXPECT_EQ(DateLineChart::dateAt({}, 0), std::nullopt);
}

TEST(DateLineChart, FillsEverySeriesAndTapsReportTheDate) {
  test::app();
  using Kind = DateLineChart::Kind;
  DateLineChart chart("权益曲线(每天)", {{.name = "资金使用率", .kind = Kind::Columns, .secondaryAxis = true},
                                         {.name = "权益", .kind = Kind::Line}});
  std::vector<qint64> dates;
  for (int i = 0; i < 8; ++i) dates.push_back(20240101 + i);
  const double inf = std::numeric_limits<double>::infinity();
  chart.setData(dates, {{35, 10, std::nan(""), 5}, {100, inf, 102, -inf, 104, 105, 106, 107}});
  EXPECT_EQ(chart.values(0), (std::vector<double>{35, 10, 0, 5, 0, 0, 0, 0}));  // short list: the rest at 0
  EXPECT_EQ(chart.values(1), (std::vector<double>{100, 0, 102, 0, 104, 105, 106, 107}));
  ASSERT_NE(chart.secondaryAxis(), nullptr);
  EXPECT_GE(chart.secondaryAxis()->max(), 35);
  EXPECT_LE(chart.secondaryAxis()->min(), 0);  // columns stand on zero
  // The first and the last date are written under the axis.
  const QStringList labels = chart.dateAxis()->categoriesLabels();
  EXPECT_TRUE(labels.contains("20240101"));
  EXPECT_TRUE(labels.contains("20240108"));

  std::vector<qint64> tapped;
  chart.tapPoint(1, 4);  // without a callback only the tooltip shows
  chart.onTapDate = [&](qint64 d) { tapped.push_back(d); };
  chart.tapPoint(1, 4);
  chart.tapPoint(0, 0);
  chart.tapPoint(1, 99);  // off the data: nothing
  EXPECT_EQ(tapped, (std::vector<qint64>{20240105, 20240101}));

  // Filling again replaces, point by point or at once alike.
  chart.setDataPointByPoint({20240201, 20240202}, {{1, 2}, {3, 4}});
  EXPECT_EQ(chart.values(1), (std::vector<double>{3, 4}));
  chart.setData({}, {});
  EXPECT_TRUE(chart.values(0).empty());
}

TEST(DateLineChart, DrawsOffscreen) {
  test::app();
  DateLineChart chart("每日收益率", {{.name = "收益率"}});
  chart.setPrimaryLabelFormat("%.2f%%");
  chart.setData({20240101, 20240102, 20240103}, {{1.5, -0.5, 2.25}});
  chart.resize(480, DateLineChart::kHeight);
  const QImage image = chart.grab().toImage();
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.height(), DateLineChart::kHeight * int(image.devicePixelRatio()));
  QTemporaryDir dir;
  EXPECT_TRUE(image.save(dir.filePath("chart.png")));
  // Something besides the background was drawn.
  const QRgb corner = image.pixel(0, 0);
  int other = 0;
  for (int y = 0; y < image.height(); y += 4)
    for (int x = 0; x < image.width(); x += 4) other += image.pixel(x, y) != corner;
  EXPECT_GT(other, 50);
}

}  // namespace
}  // namespace velkan
