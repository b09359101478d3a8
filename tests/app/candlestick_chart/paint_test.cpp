// What the panes draw, probed pixel by pixel on offscreen images, and the value ranges they
// draw with.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFontMetricsF>
#include <QImage>
#include <algorithm>
#include <cmath>

#include "candlestick_chart/candlestick_chart.h"
#include "chart_fixture.h"
#include "user_input.h"

namespace velkan {
namespace {

class PaintTest : public ::testing::Test {
 protected:
  PaintTest() {
    test::chartApp();
    options.engine = &test::engine();
    options.clock = clock.clock();
  }

  std::unique_ptr<CandlestickChart> make(int width, int height, const QList<Formula>& indicators = {},
                                         const QList<Formula>& main = {}) {
    auto chart = std::make_unique<CandlestickChart>(options, style);
    chart->resize(width, height);
    chart->setAttribute(Qt::WA_DontShowOnScreen);
    chart->show();  // lays it out
    chart->setCharts(MainChartType::candle, main, {}, indicators);
    return chart;
  }

  static QImage render(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(test::kBackground);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
  }

  test::FakeClock clock;
  ChartOptions options;
  ChartStyle style = test::probeStyle();
};

TEST_F(PaintTest, CandleBodiesAndWicks) {
  auto chart = make(1000, 620);
  // Range 90..110 over 584 rows of the main pane.
  chart->controller().assignAll(
      {test::bar(60000, 100, 110, 90, 104), test::bar(120000, 100, 105, 95, 100), test::bar(180000, 104, 108, 92, 96)});
  test::deliverStreams();
  ASSERT_EQ(chart->paneRect(0), QRectF(0, 16, 1000, 584));
  const double rowsPerUnit = 584.0 / 20;
  QImage image = render(*chart);
  // Slots of 8 px: the body covers pixels 1..7 of the slot, the wick pixel 4.
  EXPECT_NEAR(test::countInColumn(image, 1, 16, 600, style.riseColor), 4 * rowsPerUnit, 1.5);
  EXPECT_NEAR(test::countInColumn(image, 4, 16, 600, style.riseColor), 20 * rowsPerUnit, 1.5);
  EXPECT_EQ(test::countInColumn(image, 0, 16, 600, style.riseColor), 0);
  // A level bar is a 1 px body in the fall colour.
  EXPECT_EQ(test::countInColumn(image, 9, 16, 600, style.fallColor), 1);
  EXPECT_EQ(test::countInColumn(image, 9, 16, 600, style.riseColor), 0);
  EXPECT_NEAR(test::countInColumn(image, 12, 16, 600, style.fallColor), 10 * rowsPerUnit, 1.5);
  EXPECT_NEAR(test::countInColumn(image, 17, 16, 600, style.fallColor), 8 * rowsPerUnit, 1.5);

  // At the smallest width, 3 px: a 2 px body and a 1 px wick still drawn.
  chart->controller().scaleTo(0.1, 0);
  ASSERT_EQ(chart->controller().itemWidth(), 3);
  image = render(*chart);
  EXPECT_EQ(test::countInColumn(image, 0, 16, 600, style.riseColor), 0);
  EXPECT_NEAR(test::countInColumn(image, 1, 16, 600, style.riseColor), 20 * rowsPerUnit, 1.5);
  EXPECT_NEAR(test::countInColumn(image, 2, 16, 600, style.riseColor), 4 * rowsPerUnit, 1.5);
  EXPECT_EQ(test::countInColumn(image, 3, 16, 600, style.riseColor), 0);
}

TEST_F(PaintTest, TheItemPainterRunsLastPerVisibleBarInItsSlot) {
  auto chart = make(1000, 620);
  std::vector<int> calls;
  const ItemPainter marks = [&](ChartPainter& painter, QPainter& canvas, double itemWidth, const CandlestickData& bar) {
    calls.push_back(bar.id);
    // A black square over the middle of the candle's body, in the slot's own coordinates.
    canvas.fillRect(QRectF(0, painter.y((bar.open + bar.close) / 2) - 2, itemWidth, 4), Qt::black);
  };
  chart->setCharts(MainChartType::candle, {}, marks, {});
  chart->controller().assignAll(test::fixtureBars(200));  // offset 700: bars 87..199 in view
  test::deliverStreams();
  const QImage image = render(*chart);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), 199);  // newest first
  EXPECT_EQ(calls.back(), chart->controller().start());
  EXPECT_TRUE(std::is_sorted(calls.rbegin(), calls.rend()));
  // Over the candle: bar 100's slot starts at 100 * 8 - 700 = 100.
  const CandlestickData& b = chart->controller().data()[100];
  const MaxMin range = chart->pane(0).range();
  const int y = 16 + int((range.max - (b.open + b.close) / 2) / ((range.max - range.min) / 584));
  EXPECT_EQ(image.pixelColor(103, y), QColor(Qt::black));
}

TEST_F(PaintTest, SticksStandOnTheBottomEdgeOrTheZeroLine) {
  const Formula volume{"", "v: vol;", {}, {Indicator("v", "volstick", Qt::black)}};
  const Formula change{"", "d: close - open;", {}, {Indicator("d", "COLORSTICK", Qt::black)}};
  auto chart = make(1000, 620, {volume, change});
  chart->controller().assignAll(test::fixtureBars(20));  // volumes 1000..1600; changes +1, -1, ...
  test::deliverStreams();
  ASSERT_EQ(chart->paneRect(1), QRectF(0, 376, 1000, 104));
  ASSERT_EQ(chart->paneRect(2), QRectF(0, 496, 1000, 104));
  const QImage image = render(*chart);

  // Volume: range (1600, 0); bar 0 (1000, rising) and bar 1 (1100, falling) reach up from row 479.
  for (int i : {0, 1, 6}) {
    const CandlestickData& b = chart->controller().data()[size_t(i)];
    const QColor c = b.close > b.open ? style.riseColor : style.fallColor;
    const int x = i * 8 + 1;
    EXPECT_TRUE(test::near(image.pixelColor(x, 479), c)) << i;
    EXPECT_NEAR(test::countInColumn(image, x, 376, 480, c), b.vol / 1600 * 104, 1.5) << i;
  }
  // Changes: range (1, -1), zero line at row 548; the stick is 4 px of the 8 px slot.
  EXPECT_EQ(test::countInColumn(image, 3, 496, 548, style.riseColor), 52);
  EXPECT_EQ(test::countInColumn(image, 3, 548, 600, style.riseColor), 0);
  EXPECT_EQ(test::countInColumn(image, 11, 548, 600, style.fallColor), 52);
  EXPECT_EQ(test::countInColumn(image, 11, 496, 548, style.fallColor), 0);
  EXPECT_EQ(test::countInColumn(image, 1, 496, 600, style.riseColor), 0);  // outside the stick
}

TEST_F(PaintTest, GridLabelsStayInsideThePane) {
  auto chart = make(1000, 620);
  chart->controller().assignAll(test::fixtureBars(20));  // range 97..112
  test::deliverStreams();
  const QImage image = render(*chart);
  const auto blue = [&](int top, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y) n += test::countInRow(image, y, 900, 1000, style.grid.textColor);
    return n;
  };
  EXPECT_GT(blue(16, 30), 0);    // below the top line
  EXPECT_GT(blue(586, 600), 0);  // above the bottom line
  EXPECT_EQ(blue(30, 586), 0);
  EXPECT_EQ(blue(0, 16) + blue(600, 620), 0);
}

TEST_F(PaintTest, TimeLabelsAndGridLinesEvery100Px) {
  EXPECT_EQ(TimeScales::labelPositions(1000).size(), 11);
  EXPECT_EQ(TimeScales::labelPositions(50), QVector<double>{0});
  EXPECT_EQ(TimeScales::labelPositions(250), (QVector<double>{0, 125, 250}));

  auto chart = make(1000, 620);
  chart->controller().assignAll(test::fixtureBars(500));
  test::deliverStreams();
  const auto gridLines = [](const QImage& image) {
    // Columns of the (empty) legend row that carry ink, grouped into lines.
    int lines = 0;
    bool inLine = false;
    for (int x = 0; x < image.width(); ++x) {
      const bool ink = image.pixelColor(x, 8) != test::kBackground;
      if (ink && !inLine) ++lines;
      inLine = ink;
    }
    return lines;
  };
  const auto labelsAt = [](const QImage& image) {
    QVector<int> at;
    for (int k = 0; k <= 10; ++k)
      if (test::inkIn(image, QRect(k * 100 - 20, 600, 40, 20)) > 0) at.append(k * 100);
    return at;
  };
  // The view at the newest bar: nothing over the empty 100 px at the right.
  QImage image = render(*chart);
  EXPECT_EQ(gridLines(image), 8);
  EXPECT_EQ(labelsAt(image), (QVector<int>{0, 100, 200, 300, 400, 500, 600, 700, 800}));
  // Bars under the whole view: 11 labels, 9 lines.
  chart->controller().setOffset(2990);
  image = render(*chart);
  EXPECT_EQ(gridLines(image), 9);
  EXPECT_EQ(labelsAt(image).size(), 11);
  // 2024-03-01 09:00 UTC, at the exchanges.
  EXPECT_EQ(TimeScales::label(chart->controller().data()[0]), "03-01 17:00");
}

// Every time on the axis is written whole inside the chart, the first and the last too, and the
// selected bar's time hides the times it would stand over rather than leave their ends beside it.
TEST_F(PaintTest, TimeLabelsStayWholeAndTheCursorsTimeHidesTheOnesItCovers) {
  auto chart = make(1000, 620);
  chart->controller().assignAll(test::fixtureBars(500));
  test::deliverStreams();
  chart->controller().setOffset(0);  // the oldest bar at the left edge, bars under the whole width
  const auto inked = [&](const QImage& image, int x, const QColor& c) {
    return x >= 0 && x < image.width() && test::countInColumn(image, x, 600, 620, c) > 0;
  };
  // The columns of the label that starts (or ends) at `from`, walking in `step`, up to a gap.
  const auto labelSpan = [&](const QImage& image, int from, int step) {
    int x = from;
    while (x >= 0 && x < 1000 && !inked(image, x, style.textColor)) x += step;
    int end = x;
    for (int gap = 0; x >= 0 && x < 1000 && gap < 12; x += step) {
      if (inked(image, x, style.textColor)) {
        end = x;
        gap = 0;
      } else {
        ++gap;
      }
    }
    return std::abs(end - from) + 1;
  };
  QImage image = render(*chart);
  // A time in the middle of the row, whole: the reach of its ink.
  const double advance = QFontMetricsF(style.font).horizontalAdvance(TimeScales::label(chart->controller().data()[0]));
  const int whole = labelSpan(image, 500 - static_cast<int>(advance), 1);
  ASSERT_GT(whole, advance / 2);
  EXPECT_GE(labelSpan(image, 0, 1), whole - 4) << "the first time, at the left edge";
  EXPECT_GE(labelSpan(image, 999, -1), whole - 4) << "the last time, at the right edge";

  // The bar whose slot starts at x = 120: its time stands over the one at x = 100.
  const double w = chart->controller().itemWidth();
  chart->controller().onTapUp(120 + w / 2, 0);
  ASSERT_EQ(chart->controller().activeIndex(), static_cast<int>(120 / w));
  image = render(*chart);
  int left = 0;
  while (left < 1000 && !inked(image, left, style.grid.activeBackgroundColor)) ++left;
  int right = left;
  while (inked(image, right + 1, style.grid.activeBackgroundColor)) ++right;
  ASSERT_LT(left, 1000) << "the cursor's time is drawn";
  for (int x = left - 12; x < left; ++x) EXPECT_FALSE(inked(image, x, style.textColor)) << "a time sticks out at " << x;
  for (int x = right + 1; x <= right + 12; ++x)
    EXPECT_FALSE(inked(image, x, style.textColor)) << "a time sticks out at " << x;
}

TEST_F(PaintTest, LastPriceDashesOnlyOverTheEmptyWidth) {
  auto chart = make(1000, 620);
  chart->controller().assignAll(test::fixtureBars(500));
  test::deliverStreams();
  ASSERT_EQ(chart->controller().offset(), 3100);  // a = 100
  QImage image = render(*chart);
  int row = -1;
  for (int y = 16; y < 600 && row < 0; ++y)
    if (test::near(image.pixelColor(901, y), style.accentColor)) row = y;
  ASSERT_GE(row, 0);
  const auto accent = [&](int x) { return test::near(image.pixelColor(x, row), style.accentColor); };
  EXPECT_TRUE(accent(900) && accent(907) && accent(912) && accent(924));
  EXPECT_FALSE(accent(909) || accent(910) || accent(921) || accent(899));
  EXPECT_EQ(test::countInRow(image, row, 0, 900, style.accentColor), 0);

  chart->controller().setOffset(3000);  // a = 0
  image = render(*chart);
  int accentPixels = 0;
  for (int y = 16; y < 600; ++y) accentPixels += test::countInRow(image, y, 800, 1000, style.accentColor);
  EXPECT_EQ(accentPixels, 0);
}

// The newest close's tag at the price axis stands whole inside the pane, also when that close is
// the lowest price in view, and the axis value it would stand over is left out; the cursor's
// value, which follows the hand, is never covered by it: the tag gives way.
TEST_F(PaintTest, TheLastPriceTagStandsWholeInThePaneAndClearOfTheOtherPriceLabels) {
  QWidget window;
  window.resize(1000, 620);
  auto* chart = new CandlestickChart(options, style, &window);
  chart->resize(window.size());
  test::showExposed(&window);
  chart->setCharts(MainChartType::candle, {}, {}, {});
  std::vector<CandlestickData> bars = test::fixtureBars(500);
  bars.back() = test::bar(bars.back().timeMs(), 110, 111, 90, 90);
  chart->controller().assignAll(bars);
  test::deliverStreams();
  ASSERT_EQ(chart->controller().offset(), 3100);  // 100 px right of the newest bar: the tag shows
  ASSERT_EQ(chart->pane(0).range().min, 90);      // its row is the pane's lower edge
  const QRectF pane = chart->paneRect(0);
  const double labelHeight = QFontMetricsF(style.font).height();
  // The rows of the price axis that hold a label's box.
  const auto boxRows = [&](const QImage& image) {
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
      if (test::countInRow(image, y, 940, 1000, style.grid.activeBackgroundColor) > 0) rows.push_back(y);
    return rows;
  };

  // The labels the paint put at the price axis, by kind.
  const auto shown = [&](AxisLabelKind kind) {
    std::vector<LabelBox> out;
    for (const auto& label : chart->pane(0).axisLabels())
      if (label.kind == kind) out.push_back(label.box);
    return out;
  };

  QImage image = render(*chart);
  std::vector<int> rows = boxRows(image);
  ASSERT_FALSE(rows.empty());
  EXPECT_GE(rows.front(), pane.top());
  EXPECT_LT(rows.back(), pane.bottom()) << "inside the pane";
  EXPECT_GE(rows.size(), static_cast<size_t>(labelHeight)) << "whole";
  ASSERT_EQ(shown(AxisLabelKind::lastPrice).size(), 1u);
  const LabelBox tag = shown(AxisLabelKind::lastPrice)[0];
  EXPECT_GE(tag.top, 0);
  EXPECT_LE(tag.bottom(), pane.height());
  EXPECT_EQ(tag.right(), pane.width());
  EXPECT_EQ(shown(AxisLabelKind::grid).size(), 1u) << "the value at the top stays, the one under the tag goes";
  for (const LabelBox& grid : shown(AxisLabelKind::grid)) EXPECT_FALSE(grid.overlaps(tag));

  // The cursor on the newest bar, 10 px over the pane's lower edge: its value alone stands there.
  const int pointerRow = static_cast<int>(pane.bottom()) - 10;
  test::press(chart, QPoint(499 * 8 - 3100 + 4, pointerRow));
  ASSERT_EQ(chart->controller().activeIndex(), 499);
  image = render(*chart);
  rows = boxRows(image);
  ASSERT_FALSE(rows.empty());
  EXPECT_LE(rows.front(), pointerRow);
  EXPECT_GE(rows.back(), pointerRow);
  EXPECT_LT(rows.back(), pane.bottom());
  EXPECT_LE(rows.size(), static_cast<size_t>(std::ceil(labelHeight)) + 1) << "one label, not the tag beside it";
  ASSERT_EQ(shown(AxisLabelKind::cursor).size(), 1u);
  EXPECT_TRUE(shown(AxisLabelKind::lastPrice).empty());
  const LabelBox cursor = shown(AxisLabelKind::cursor)[0];
  EXPECT_LE(cursor.top, pointerRow - pane.top());
  EXPECT_GE(cursor.bottom(), pointerRow - pane.top());
}

// The labels at the price axis as the panes lay them out (a pane 1000 x 584, labels 12 high).
TEST(AxisLabels, EachStandsWholeInThePaneAndTheMoreTellingOneStaysWhereTwoMeet) {
  const AxisLabel top{AxisLabelKind::grid, 40, 12, 0};
  const AxisLabel bottom{AxisLabelKind::grid, 40, 12, 572};
  const LabelBox topBox{960, 0, 40, 12}, bottomBox{960, 572, 40, 12};
  const auto tag = [](double at) { return AxisLabel{AxisLabelKind::lastPrice, 46, 12, at}; };
  const auto cursor = [](double at) { return AxisLabel{AxisLabelKind::cursor, 50, 12, at}; };
  using Placed = std::vector<std::optional<LabelBox>>;
  struct Case {
    const char* what;
    double height;
    std::vector<AxisLabel> labels;
    Placed want;
  };
  const Case cases[] = {
      {"the tag at its row", 584, {top, bottom, tag(294)}, {topBox, bottomBox, LabelBox{954, 294, 46, 12}}},
      {"the tag at the lower edge: moved in, over the value there",
       584,
       {top, bottom, tag(578)},
       {topBox, std::nullopt, LabelBox{954, 572, 46, 12}}},
      {"the tag at the upper edge", 584, {top, bottom, tag(-6)}, {std::nullopt, bottomBox, LabelBox{954, 0, 46, 12}}},
      {"the tag just clear of the value",
       584,
       {top, bottom, tag(560)},
       {topBox, bottomBox, LabelBox{954, 560, 46, 12}}},
      {"the cursor's value over the tag and the value there",
       584,
       {top, bottom, tag(578), cursor(565)},
       {topBox, std::nullopt, std::nullopt, LabelBox{950, 565, 50, 12}}},
      {"the cursor's value at the upper edge",
       584,
       {top, bottom, cursor(-5)},
       {std::nullopt, bottomBox, LabelBox{950, 0, 50, 12}}},
      {"labels that only touch", 584, {bottom, cursor(560)}, {bottomBox, LabelBox{950, 560, 50, 12}}},
      {"a pane lower than a label", 10, {tag(2)}, {LabelBox{954, 0, 46, 12}}},
  };
  for (const Case& c : cases) {
    const Placed got = layOutAxisLabels(1000, c.height, c.labels);
    ASSERT_EQ(got.size(), c.want.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].has_value(), c.want[i].has_value()) << c.what << ", label " << i;
      if (got[i] && c.want[i]) {
        EXPECT_EQ(*got[i], *c.want[i]) << c.what << ", label " << i << " at " << got[i]->left << ", " << got[i]->top;
      }
    }
  }
}

TEST_F(PaintTest, AFlatOrEmptyRangeDrawsNothing) {
  const Formula flat{"", "z: 0 * close;", {}, {Indicator("z", "line", Qt::black)}};
  auto chart = make(150, 620, {flat});  // narrower than 200 px: no vertical grid lines
  QImage image = render(*chart);
  EXPECT_EQ(test::inkIn(image, QRect(0, 0, 150, 600)), 0);  // no bars at all
  chart->controller().assignAll(test::fixtureBars(10));
  test::deliverStreams();
  image = render(*chart);
  EXPECT_GT(test::inkIn(image, chart->paneRect(0).toRect()), 0);
  EXPECT_EQ(chart->pane(1).range(), (MaxMin{0, 0}));
  EXPECT_EQ(test::inkIn(image, chart->paneRect(1).toRect()), 0);
}

TEST_F(PaintTest, TheCursorLineOnlyInThePaneUnderThePointer) {
  const Formula change{"", "d: close - open;", {}, {Indicator("d", "line", Qt::red)}};
  auto chart = make(1000, 620, {change});
  chart->controller().assignAll(test::fixtureBars(20));
  test::deliverStreams();
  const QImage before = render(*chart);
  // Pixels that changed, away from the cursor band (bar 2) and the value label (right edge).
  const auto changed = [&](const QImage& after, const QRectF& pane) {
    int n = 0;
    for (int y = int(pane.top()); y < int(pane.bottom()); ++y)
      for (int x = 100; x < 900; ++x) n += before.pixel(x, y) != after.pixel(x, y);
    return n;
  };
  const QRectF main = chart->paneRect(0), lower = chart->paneRect(1);
  chart->controller().onTapUp(20, chart->mapToGlobal(QPointF(0, main.top() + 100.5)).y());
  QImage image = render(*chart);
  EXPECT_GE(changed(image, main), 790);
  EXPECT_EQ(changed(image, lower), 0);
  EXPECT_GT(test::countInRow(image, int(main.top()) + 100, 900, 1000, style.grid.activeBackgroundColor), 0);

  chart->controller().onLongPressMove(20, chart->mapToGlobal(QPointF(0, lower.top() + 30.5)).y());
  image = render(*chart);
  EXPECT_EQ(changed(image, main), 0);
  EXPECT_GE(changed(image, lower), 790);
}

TEST_F(PaintTest, Ranges) {
  struct Case {
    const char* what;
    Formula formula;
    MaxMin range;
  };
  const Case cases[] = {
      {"all negative: the zero line is the top",
       {"", "n: 0 - close;", {}, {Indicator("n", "line", Qt::black)}},
       {0, -109}},
      {"volume sticks stand on 0", {"", "v: vol;", {}, {Indicator("v", "volstick", Qt::black)}}, {1600, 0}},
      {"only the exact spelling adds 0", {"", "v: vol;", {}, {Indicator("v", "VOLSTICK", Qt::black)}}, {1600, 1000}},
      {"hidden lines do not count",
       {"", "v: vol; c: close;", {}, {Indicator("v", "line", Qt::black, 1, true), Indicator("c", "line", Qt::black)}},
       {109, 100}},
      {"no series: (0, 0)", {"", "v: vol;", {}, {Indicator("other", "line", Qt::black)}}, {0, 0}},
  };
  for (const Case& k : cases) {
    auto chart = make(1000, 620, {k.formula});
    chart->controller().assignAll(test::fixtureBars(20));
    test::deliverStreams();
    EXPECT_EQ(chart->pane(1).range(), k.range) << k.what;
  }

  // Minute mode counts the average price, except 0.
  auto chart = make(1000, 620);
  auto bars = test::fixtureBars(4);
  bars[1].average = 150;
  chart->controller().assignAll(bars);
  test::deliverStreams();
  EXPECT_EQ(chart->pane(0).range(), (MaxMin{106, 97}));
  chart->controller().setMinuteMode(true);
  EXPECT_EQ(chart->pane(0).range(), (MaxMin{150, 97}));

  // A bar that cannot be true (a high of 1e308 from the gateway) leaves the scale to the others.
  chart->controller().setMinuteMode(false);
  bars[1].high = 1e308;
  chart->controller().assignAll(bars);
  test::deliverStreams();
  EXPECT_EQ(chart->pane(0).range(), (MaxMin{106, 97}));
}

TEST_F(PaintTest, RangeChangesAnimateOnlyAwayFromFullRefreshes) {
  auto chart = make(1000, 620);
  auto bars = test::fixtureBars(500);
  bars[100].high = 500;  // far left, out of view at first
  chart->controller().assignAll(bars);
  test::deliverStreams();
  ChartPane& pane = chart->pane(0);
  const MaxMin atEnd = pane.range();
  EXPECT_EQ(pane.displayedRange(clock.now), atEnd);
  EXPECT_FALSE(pane.isAnimating(clock.now));

  clock.now += 50;  // still just after the refresh: at once
  chart->controller().setOffset(700);
  EXPECT_EQ(pane.range().max, 500);
  EXPECT_FALSE(pane.isAnimating(clock.now));

  clock.now += 100;  // later: over 100 ms, eased out
  chart->controller().setOffset(3100);
  EXPECT_EQ(pane.range(), atEnd);
  EXPECT_TRUE(pane.isAnimating(clock.now));
  EXPECT_EQ(pane.displayedRange(clock.now).max, 500);
  clock.now += 50;
  const double mid = pane.displayedRange(clock.now).max;
  EXPECT_LT(mid, 500 - (500 - atEnd.max) / 2);  // past half way at half time
  EXPECT_GT(mid, atEnd.max);
  clock.now += 50;
  EXPECT_EQ(pane.displayedRange(clock.now), atEnd);
  EXPECT_FALSE(pane.isAnimating(clock.now));
}

}  // namespace
}  // namespace velkan
