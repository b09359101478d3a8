// The chart of values by trade date: the date under a tapped point, values that are not finite,
// dates that are no days, columns on the second axis, and drawing offscreen.
#include "widgets/date_line_chart.h"

#include <gtest/gtest.h>

#include <QCategoryAxis>
#include <QCoreApplication>
#include <QDate>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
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

// The drawn values as text, "--" where nothing stands.
std::string drawnText(const std::vector<double>& values) {
  std::string out;
  for (double v : values)
    out += (out.empty() ? "" : " ") + (std::isnan(v) ? std::string("--") : QString::number(v).toStdString());
  return out;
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
  // What is not known (no number, or beyond a short list) stands nowhere.
  EXPECT_EQ(drawnText(chart.values(0)), "35 10 -- 5 -- -- -- --");
  EXPECT_EQ(drawnText(chart.values(1)), "100 -- 102 -- 104 105 106 107");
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

// The points a line series of the chart stands on, whichever of the chart's lines draw them, and
// whether each is drawn as a dot of its own.
struct DrawnPoint {
  QPointF point;
  bool dot;
  bool operator==(const DrawnPoint&) const = default;
  friend void PrintTo(const DrawnPoint& p, std::ostream* os) {
    *os << "(" << p.point.x() << ", " << p.point.y() << (p.dot ? ", dot)" : ")");
  }
};
std::vector<DrawnPoint> drawnPoints(const DateLineChart& chart) {
  std::vector<DrawnPoint> out;
  for (QAbstractSeries* series : chart.chart()->series()) {
    auto* line = qobject_cast<QLineSeries*>(series);
    if (!line || !line->isVisible()) continue;
    for (const QPointF& p : line->points()) out.push_back({p, line->pointsVisible()});
  }
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.point.x() < b.point.x(); });
  return out;
}

// A value that is no number is not known: its day is a gap in the line, no point and no 0, and its
// tooltip says so. A day standing alone, between gaps or as the whole series, is a dot, since a
// line of one point draws nothing.
TEST(DateLineChart, UnknownValuesAreGapsAndALoneDayIsADot) {
  test::app();
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::vector<double> values;
    std::vector<DrawnPoint> drawn;
  };
  const Case cases[] = {
      {"one day", {2.5}, {{{0, 2.5}, true}}},
      {"all known", {1, -2, 3}, {{{0, 1}, false}, {{1, -2}, false}, {{2, 3}, false}}},
      {"unknown first, a lone day, then a run",
       {nan, 1.5, inf, 2, 3, -inf},
       {{{1, 1.5}, true}, {{3, 2}, false}, {{4, 3}, false}}},
      {"nothing known", {nan, nan}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DateLineChart chart("每日收益率", {{.name = "收益率"}});
    chart.setLegendShown(true);
    std::vector<qint64> dates;
    for (std::size_t i = 0; i < c.values.size(); ++i) dates.push_back(20240102 + qint64(i));
    chart.setData(dates, {c.values});
    EXPECT_EQ(drawnPoints(chart), c.drawn);
    const auto values = chart.values(0);
    ASSERT_EQ(values.size(), c.values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (std::isfinite(c.values[i]))
        EXPECT_EQ(values[i], c.values[i]) << i;
      else
        EXPECT_TRUE(std::isnan(values[i])) << i << " drawn at " << values[i];
    }
    chart.tapPoint(0, 0);
    EXPECT_EQ(QToolTip::text().section('\n', 1),
              std::isfinite(c.values[0]) ? "收益率: " + QString::number(c.values[0]) : QStringLiteral("收益率: --"));

    // A dot is painted where a lone day stands.
    chart.resize(480, DateLineChart::kHeight);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    QCoreApplication::processEvents();
    // One name in the legend however many pieces the line is drawn in.
    int named = 0;
    for (QLegendMarker* marker : chart.chart()->legend()->markers()) named += marker->isVisible();
    EXPECT_EQ(named, 1);
    const QImage image = chart.grab().toImage();
    const auto* first = qobject_cast<QLineSeries*>(chart.chart()->series().value(0));
    ASSERT_NE(first, nullptr);
    for (const DrawnPoint& p : c.drawn) {
      if (!p.dot) continue;
      const QPoint at = chart.mapFromScene(chart.chart()->mapToPosition(p.point, chart.chart()->series().value(0)));
      int painted = 0;
      for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
          const QPoint px = (QPointF(at + QPoint(dx, dy)) * image.devicePixelRatio()).toPoint();
          if (image.rect().contains(px) && image.pixelColor(px) == first->color()) ++painted;
        }
      EXPECT_GT(painted, 0) << "no dot at day " << p.point.x();
    }
  }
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

// The chart's dates are trade days written yyyymmdd; a value from the gateway that is no such day
// (negative, 0, a 30th of February) is not written under the axis nor in a tooltip as a date, and
// a tap on its point hands no date on.
TEST(DateLineChart, ADateThatIsNoDayIsNotWrittenAsOne) {
  test::app();
  const std::vector<qint64> dates{-20261210, 20240102, 0, 20240230, 20240105};
  DateLineChart chart("每日收益率", {{.name = "收益率"}});
  chart.setData(dates, {{1, 2, 3, 4, 5}});
  chart.resize(1000, DateLineChart::kHeight);
  chart.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
  QCoreApplication::processEvents();
  const QStringList labels = chart.dateAxis()->categoriesLabels();
  EXPECT_FALSE(labels.isEmpty());
  for (const QString& label : labels)
    EXPECT_TRUE(QDate::fromString(label, QStringLiteral("yyyyMMdd")).isValid()) << label.toStdString();
  for (const auto& l : drawnDateLabels(chart)) EXPECT_FALSE(l.text.contains('-')) << l.text.toStdString();

  std::vector<qint64> tapped;
  chart.onTapDate = [&](qint64 d) { tapped.push_back(d); };
  for (int i = 0; i < int(dates.size()); ++i) chart.tapPoint(0, i);
  EXPECT_EQ(tapped, (std::vector<qint64>{20240102, 20240105}));
  chart.tapPoint(0, 0);
  EXPECT_EQ(QToolTip::text(), "--\n收益率: 1");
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
