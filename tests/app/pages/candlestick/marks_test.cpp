// The order marks on the main pane, probed pixel by pixel on offscreen renders of a chart host.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "page_fixture.h"
#include "pages/candlestick/constants.h"
#include "pages/candlestick/trade_marks.h"
#include "sandbox.h"
#include "user_input.h"

namespace velkan {
namespace {

using goproto::quant::db_model::Order;

constexpr int64_t kStart = 1'714'960'800;
constexpr int kTarget = 10;  // the bar with orders: slot 80..88, centre x 84
constexpr int kCentre = kTarget * 8 + 4;
const QColor kPrimary(0x00, 0x80, 0xFF);
const QColor kCanvas(0x80, 0x80, 0x80);  // a grey ground, so that white dots show
const QColor kRed = colorSwatch("red").shade700;
const QColor kGreen = colorSwatch("green").shade700;

Order order(int type, int direction, double price, double traded) {
  Order o;
  o.set_ordertype(type);
  o.set_buydirection(direction);
  o.set_orderprice(price);
  o.set_ordertradedvolume(traded);
  return o;
}

class MarksTest : public ::testing::Test {
 protected:
  // 30 bars over 80..120; the target bar spans [low, high].
  void build(double low, double high, std::vector<Order> orders) {
    std::vector<CandlestickData> bars;
    for (int i = 0; i < 30; ++i) bars.push_back(test::rangeBar(kStart + 60 * i, 80, 120));
    bars[kTarget] = test::rangeBar(kStart + 60 * kTarget, low, high);
    chart = test::chartHost(1000, 620, bars);
    page.chartController = &chart->controller();
    for (Order& o : orders) o.set_ticktimestamp(kStart + 60 * kTarget);
    page.updateOrders(std::move(orders));
    chart->setCharts(MainChartType::candle, {},
                     [this](ChartPainter& p, QPainter& c, double w, const CandlestickData& bar) {
                       marks.paint(p, c, w, bar, page, /*dark*/ false, kPrimary);
                     },
                     {});
    ASSERT_EQ(chart->paneRect(0), QRectF(0, 16, 1000, 584));
    image = test::render(*chart, kCanvas);
  }
  // The image row of a price on the main pane (range 80..120 over 584 rows from row 16).
  static int row(double price) { return 16 + static_cast<int>((120 - price) * 584 / 40); }
  int count(int left, int top, int right, int bottom, QColor c) const {
    return test::countIn(image, QRect(QPoint(left, top), QPoint(right, bottom)), c);
  }
  // The box of a label laid out in `textColor`, its top at row `top` (whole pixels inside it).
  QRect box(const char* label, QColor textColor, int top) {
    const QSizeF size = marks.text(QString::fromUtf8(label), textColor).size;
    return QRectF(kCentre - size.width() / 2 - 1, top, size.width() + 2, size.height()).toAlignedRect();
  }
  // A filled box hides the ground; an outlined one shows it around its glyph.
  bool filledBox(const QRect& r, QColor c) {
    const QRect inner = r.adjusted(2, 2, -2, -2);
    const int area = inner.width() * inner.height();
    return test::countIn(image, inner, kCanvas, 10) == 0 && test::countIn(image, inner, c) > area / 5;
  }
  bool outlinedBox(const QRect& r, QColor c) {
    const QRect inner = r.adjusted(2, 2, -2, -2);
    const int area = inner.width() * inner.height();
    const int ring = test::countIn(image, r, c) - test::countIn(image, inner.adjusted(-1, -1, 1, 1), c);
    return test::countIn(image, inner, kCanvas, 10) > area / 4 && ring > (r.width() + r.height()) * 2 / 3;
  }

  // 30 bars over 80..100 in a pane of 80..120 (room above every bar), with `orders` on the bars
  // they name, rendered after the wheel turned by `wheel` over the bar with orders (a zoom).
  QImage renderBars(const std::map<int, std::vector<Order>>& orders, int wheel = 0) {
    std::vector<CandlestickData> bars;
    for (int i = 0; i < 30; ++i) bars.push_back(test::rangeBar(kStart + 60 * i, 80, i == 0 ? 120 : 100));
    chart = test::chartHost(1000, 620, bars);
    page.chartController = &chart->controller();
    std::vector<Order> all;
    for (const auto& [bar, list] : orders)
      for (Order o : list) {
        o.set_ticktimestamp(kStart + 60 * bar);
        all.push_back(o);
      }
    page.updateOrders(std::move(all));
    chart->setCharts(MainChartType::candle, {},
                     [this](ChartPainter& p, QPainter& c, double w, const CandlestickData& bar) {
                       marks.paint(p, c, w, bar, page, /*dark*/ false, kPrimary);
                     },
                     {});
    if (wheel) test::wheelOver(chart.get(), wheel, QPoint(kCentre, 300));
    return test::render(*chart, kCanvas);
  }

  test::Sandbox sandbox;
  CandlestickChartController& page = test::registerPageController();
  TradeMarks marks;
  std::unique_ptr<CandlestickChart> chart;
  QImage image;
};

TEST_F(MarksTest, TwoBuysAndAClosingSellStandAboveABarWithMoreRoomAbove) {
  // Bar 80..100 in a pane of 80..120: 20 free above, none below.
  build(80, 100, {order(1, 0, 90, 1), order(1, 0, 95, 2), order(0, 1, 110, 1)});
  const int y = row(100);
  const int top = y - (20 + 18 * 2);
  // "买": white on a filled red box; "×2" right of it; "平" outlined in red under it.
  const QRect buy = box("买", Qt::white, top);
  const QRect close = box("平", kRed, top + 18);
  EXPECT_TRUE(filledBox(buy, kRed));
  EXPECT_TRUE(outlinedBox(close, kRed));
  EXPECT_GT(count(buy.right() + 1, top + 2, buy.right() + 24, buy.bottom(), kRed), 5);            // ×2
  EXPECT_EQ(count(close.right() + 2, close.top(), close.right() + 24, close.bottom(), kRed), 0);  // one close
  EXPECT_EQ(count(kCentre - 10, top - 20, kCentre + 30, y, kGreen), 0);
  // The anchor dot just above the high and the dashed stem up to the labels.
  EXPECT_GT(count(kCentre - 2, y - 5, kCentre + 2, y - 1, kPrimary), 4);
  EXPECT_GT(count(kCentre - 1, y - 23, kCentre + 1, y - 7, kPrimary), 6);
  // Yellow dots at the buys' prices; the close priced above the bar gets none.
  EXPECT_GT(count(kCentre - 1, row(90) - 1, kCentre + 1, row(90) + 1, TradeMarks::kBuyDotColor), 2);
  EXPECT_GT(count(kCentre - 1, row(95) - 1, kCentre + 1, row(95) + 1, TradeMarks::kBuyDotColor), 2);
  EXPECT_EQ(count(kCentre - 3, row(110) - 3, kCentre + 3, row(110) + 3, Qt::white), 0);
}

TEST_F(MarksTest, MarksHangBelowABarWithMoreRoomBelow) {
  build(100, 120, {order(1, 0, 110, 1), order(1, 0, 110, 1), order(0, 1, 105, 1)});
  const int y = row(100);
  // Nothing above the bar's high; the labels start 20 below its low.
  EXPECT_EQ(count(kCentre - 10, 16, kCentre + 30, row(120) - 1, kRed), 0);
  EXPECT_GT(count(kCentre - 2, y + 1, kCentre + 2, y + 5, kPrimary), 4);
  EXPECT_GT(count(kCentre - 1, y + 7, kCentre + 1, y + 19, kPrimary), 4);
  EXPECT_TRUE(filledBox(box("买", Qt::white, y + 20), kRed));
  EXPECT_TRUE(outlinedBox(box("平", kRed, y + 38), kRed));
}

TEST_F(MarksTest, SellDotsAreWhiteInsideTheBarAndAbsentOutsideIt) {
  // A sell inside the bar, another below it, and a closing buy (green "平").
  build(90, 100, {order(1, 1, 95, 1), order(1, 1, 85, 1), order(0, 0, 92, 1)});
  EXPECT_GT(count(kCentre - 1, row(95) - 1, kCentre + 1, row(95) + 1, Qt::white), 2);
  EXPECT_EQ(count(kCentre - 3, row(85) - 3, kCentre + 3, row(85) + 3, Qt::white), 0);
  EXPECT_GT(count(kCentre - 1, row(92) - 1, kCentre + 1, row(92) + 1, TradeMarks::kBuyDotColor), 2);
  // "卖" in a filled green box, then an outlined green "平"; no red anywhere in the column.
  const int y = row(100);
  const int top = y - (20 + 18 * 2);
  EXPECT_TRUE(filledBox(box("卖", Qt::white, top), kGreen));
  EXPECT_TRUE(outlinedBox(box("平", kGreen, top + 18), kGreen));
  EXPECT_EQ(count(kCentre - 10, top, kCentre + 30, y, kRed), 0);
}

TEST_F(MarksTest, UntradedOrdersLeaveOnlyTheAnchorAndTheStem) {
  build(80, 100, {order(1, 0, 90, 0), order(0, 1, 95, 0)});
  const int y = row(100);
  EXPECT_GT(count(kCentre - 2, y - 5, kCentre + 2, y - 1, kPrimary), 4);
  EXPECT_GT(count(kCentre - 1, y - 23, kCentre + 1, y - 7, kPrimary), 6);
  EXPECT_EQ(count(kCentre - 10, y - 80, kCentre + 30, y, kRed), 0);
  EXPECT_EQ(count(kCentre - 10, y - 80, kCentre + 30, y, kGreen), 0);
  EXPECT_EQ(count(kCentre - 2, row(90) - 2, kCentre + 2, row(90) + 2, TradeMarks::kBuyDotColor), 0);
}

TEST_F(MarksTest, NothingWithoutOrdersOrWithTradePointsOff) {
  build(80, 100, {order(1, 0, 90, 1)});
  const int y = row(100);
  ASSERT_GT(count(kCentre - 2, y - 5, kCentre + 2, y - 1, kPrimary), 4);
  // Other bars have no orders.
  EXPECT_EQ(count(0, 16, kCentre - 12, 600, kPrimary), 0);

  page.showTradePoints.set(false);
  image = test::render(*chart, kCanvas);
  EXPECT_EQ(count(0, 16, 1000, 600, kPrimary), 0);
  EXPECT_EQ(count(0, 16, 1000, 600, kRed), 0);
}

// Marks of neighbouring bars never lie over each other: a bar's column leaves the one of the bar
// before as it was drawn alone, and shows whole itself (on the 5-minute chart a 买 beside the
// 平 ×2 of the bar before; on the 1-minute chart a buy and a sell a minute apart).
TEST_F(MarksTest, MarksOfNeighbouringBarsLieApart) {
  const struct {
    const char* name;
    std::vector<Order> before, next;
  } cases[] = {
      {"买 after 平 ×2", {order(0, 1, 90, 1), order(0, 1, 95, 1)}, {order(1, 0, 90, 1)}},
      {"卖 after 买", {order(1, 0, 90, 1)}, {order(1, 1, 95, 1)}},
      {"买 and 卖 after 买 and 卖", {order(1, 0, 90, 1), order(1, 1, 95, 1)}, {order(1, 0, 90, 1), order(1, 1, 95, 1)}},
  };
  QImage bare;
  // The pixels the marks painted, their stems and anchors (in the primary colour) left out: the
  // stem of a column moved further out is longer.
  const auto marked = [&](const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        n += !test::near(image.pixelColor(x, y), bare.pixelColor(x, y), 10) &&
             !test::near(image.pixelColor(x, y), kPrimary, 60);
    return n;
  };
  // At the chart's first zoom, and with the bars narrower after the wheel zoomed out.
  for (const int wheel : {0, -240})
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.name << ", wheel " << wheel);
      bare = renderBars({}, wheel);
      const QImage before = renderBars({{kTarget, c.before}}, wheel);
      const QImage next = renderBars({{kTarget + 1, c.next}}, wheel);
      const QImage both = renderBars({{kTarget, c.before}, {kTarget + 1, c.next}}, wheel);
      if (wheel) {
        ASSERT_LT(chart->controller().itemWidth(), 8) << "the wheel left the bars as wide";
      }
      // The first bar's labels: their boxes, texts and counts (a stem may pass behind a label).
      int changed = 0;
      for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) {
          const QColor was = before.pixelColor(x, y);
          if (test::near(was, bare.pixelColor(x, y), 10)) continue;
          if (!test::near(was, kRed) && !test::near(was, kGreen) && !test::near(was, Qt::white)) continue;
          changed += !test::near(both.pixelColor(x, y), was, 10);
        }
      // A neighbour's stem behind a label shows only through the few edge pixels of its rounded
      // corners.
      EXPECT_LE(changed, 4) << "pixels of the first bar's labels painted over";
      EXPECT_GE(marked(both) - marked(before), marked(next) - 8) << "the second bar's marks partly hidden";
    }
}

// A back-test trading on bar after bar, every kind of order on each of 29 neighbouring bars, at the
// chart's first zoom and zoomed out as far as it goes: no label lies over another bar's, none is
// moved out above the pane (a column with no room left keeps its anchor and stem and goes without
// labels), and the first bar keeps its labels.
TEST_F(MarksTest, LabelsOfManyNeighbouringBarsNeverLieOverEachOther) {
  std::map<int, std::vector<Order>> orders;
  for (int bar = 1; bar < 30; ++bar)
    orders[bar] = {order(1, 0, 90, 1), order(1, 0, 91, 1), order(1, 1, 92, 1), order(0, 1, 95, 1), order(0, 0, 96, 1)};
  for (const int wheel : {0, -1200}) {
    SCOPED_TRACE(::testing::Message() << "wheel " << wheel);
    const QImage image = renderBars(orders, wheel);
    if (wheel) {
      ASSERT_EQ(chart->controller().itemWidth(), 3) << "the wheel zoomed out as far as the chart goes";
    }
    const QRectF pane = chart->paneRect(0);
    const auto& drawn = marks.drawnLabels();
    std::set<int> labelled;
    for (size_t i = 0; i < drawn.size(); ++i) {
      labelled.insert(drawn[i].bar);
      EXPECT_TRUE(drawn[i].box.top() >= pane.top() && drawn[i].box.bottom() <= pane.bottom())
          << "bar " << drawn[i].bar << "'s label above or below the pane";
      for (size_t j = i + 1; j < drawn.size(); ++j)
        if (drawn[i].bar != drawn[j].bar) {
          EXPECT_FALSE(drawn[i].box.intersects(drawn[j].box)) << "bars " << drawn[i].bar << " and " << drawn[j].bar;
        }
    }
    EXPECT_TRUE(labelled.count(1)) << "the first bar keeps its labels";
    // Every bar keeps its mark: the anchor dot just above its high.
    const double w = chart->controller().itemWidth();
    const int y = static_cast<int>(pane.top() + (120 - 100) * pane.height() / 40);
    for (int bar = 1; bar < 30; ++bar) {
      const int x = static_cast<int>(bar * w - chart->controller().offset() + w / 2);
      EXPECT_GT(test::countIn(image, QRect(x - 1, y - 5, 3, 4), kPrimary), 0) << "bar " << bar << "'s anchor";
    }
  }
}

TEST_F(MarksTest, LabelsAreLaidOutOncePerTextAndColour) {
  build(80, 100, {order(1, 0, 90, 1), order(1, 0, 95, 2), order(0, 1, 110, 1)});
  const int cached = marks.cachedTexts();
  EXPECT_EQ(cached, 3);  // "买" in white, "×2" in red, "平" in red
  test::render(*chart, kCanvas);
  EXPECT_EQ(marks.cachedTexts(), cached);
}

TEST(TradeMarkKinds, ByOrderTypeAndDirection) {
  struct Case {
    int type, direction;
    TradeMarks::Kind kind;
  };
  const Case cases[] = {{1, 0, TradeMarks::buy},      {3, 2, TradeMarks::buy},      {1, 1, TradeMarks::sell},
                        {0, 1, TradeMarks::closeRed}, {0, 2, TradeMarks::closeRed}, {0, 0, TradeMarks::closeGreen}};
  for (const Case& c : cases)
    EXPECT_EQ(TradeMarks::kindOf(order(c.type, c.direction, 0, 1)), c.kind) << c.type << c.direction;
}

}  // namespace
}  // namespace velkan
