// The chart of values by trade date: the date under a tapped point, values that are not finite,
// columns on the second axis, and drawing offscreen.
#include "widgets/date_line_chart.h"

#include <gtest/gtest.h>

#include <QCategoryAxis>
#include <QCoreApplication>
#include <QDate>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <limits>

#include "qt_app.h"
#include "screenshot.h"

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
  // A point drawn at 0 for a value that was no number says so when tapped, not "0".
  chart.tapPoint(0, 1);
  EXPECT_EQ(QToolTip::text(), "20240102\n资金使用率: 10");
  chart.tapPoint(0, 2);
  EXPECT_EQ(QToolTip::text(), "20240103\n资金使用率: --");
  chart.tapPoint(0, 6);  // beyond the short list: nothing was given either
  EXPECT_EQ(QToolTip::text(), "20240107\n资金使用率: --");

  // Filling again replaces, point by point or at once alike.
  chart.setDataPointByPoint({20240201, 20240202}, {{1, 2}, {3, 4}});
  EXPECT_EQ(chart.values(1), (std::vector<double>{3, 4}));
  chart.setData({}, {});
  EXPECT_TRUE(chart.values(0).empty());
}

// The date labels under the axis as drawn: their texts and where they stand.
struct DrawnLabel {
  QString text;
  QRectF rect;  // in the view
};
std::vector<DrawnLabel> drawnDateLabels(DateLineChart& chart) {
  std::vector<DrawnLabel> out;
  const double below = chart.chart()->plotArea().bottom();
  for (QGraphicsItem* item : chart.scene()->items()) {
    auto* text = dynamic_cast<QGraphicsTextItem*>(item);
    if (!text || !text->isVisible() || text->toPlainText().isEmpty()) continue;
    const QRectF rect = text->sceneBoundingRect();
    if (rect.top() < below) continue;  // the value axes' labels and the title
    out.push_back({text->toPlainText(), chart.mapFromScene(rect).boundingRect()});
  }
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.rect.left() < b.rect.left(); });
  return out;
}

TEST(DateLineChart, DateLabelsStayWholeAndApartAtEveryWidth) {
  test::app();
  // 368 px: a chart of the report in the 400 px panel (16 px on each side).
  const struct {
    int width;
    int days;
  } cases[] = {{368, 60}, {368, 5}, {300, 250}, {600, 120}, {1000, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " px, " + std::to_string(c.days) + " days");
    DateLineChart chart("每日收益率", {{.name = "收益率"}});
    chart.setPrimaryLabelFormat("%.2f%%");
    std::vector<qint64> dates;
    std::vector<double> values;
    for (int i = 0; i < c.days; ++i) {
      const QDate day = QDate(2026, 1, 5).addDays(i);
      dates.push_back(day.year() * 10000 + day.month() * 100 + day.day());
      values.push_back(std::sin(i) * 3);
    }
    chart.setData(dates, {values});
    chart.resize(c.width, DateLineChart::kHeight);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    QCoreApplication::processEvents();
    test::saveScreenshot(&chart, QStringLiteral("date_labels_%1px_%2days").arg(c.width).arg(c.days));
    const auto labels = drawnDateLabels(chart);
    ASSERT_GE(labels.size(), std::size_t(std::min(c.days, 2)));
    const QFontMetricsF metrics(chart.dateAxis()->labelsFont());
    for (std::size_t i = 0; i < labels.size(); ++i) {
      const auto& l = labels[i];
      // A whole date of the data, in full, inside the view, clear of the label before it.
      EXPECT_TRUE(std::find(dates.begin(), dates.end(), l.text.toLongLong()) != dates.end()) << l.text.toStdString();
      EXPECT_EQ(l.text.size(), 8) << l.text.toStdString();
      EXPECT_GE(l.rect.width(), metrics.horizontalAdvance(l.text)) << l.text.toStdString();
      EXPECT_GE(l.rect.left(), 0);
      EXPECT_LE(l.rect.right(), c.width);
      if (i > 0) EXPECT_GE(l.rect.left(), labels[i - 1].rect.right()) << l.text.toStdString();
    }
  }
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
