/*
 * Builds the recommendation widgets under a running QApplication and checks what they show.
 * RecommendListItem cards are checked for their share labels, bar weights, update time and the
 * change label that follows setBar. GlobeRecommendItems chips are checked for when they paint
 * their pictures again as items and bars change. The chip painter is checked for its size at two
 * pixel ratios and for its price line, and PredictionStat for date order, gaps and its empty
 * state. The helpers build protobuf items and bars that fill only the fields these widgets read.
 */
#include <gtest/gtest.h>

#include <QChart>
#include <QFontMetrics>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <algorithm>
#include <limits>
#include <random>

#include "pages/recommend/globe_recommend_items.h"
#include "pages/recommend/prediction_stat.h"
#include "pages/recommend/recommend_list_item.h"
#include "qt_app.h"
#include "utils/format/format.h"
#include "widgets/chart_axes.h"

namespace velkan {
namespace {

using goproto::quant::invest_recommend::InvestRecommendInfoItem;
using goproto::quant::quote::BarInfo;

// The exchange and the label are fixed; insetTime defaults to a moment in seconds, and a caller
// may pass the same moment in milliseconds.
InvestRecommendInfoItem recommendation(std::int64_t id, const std::string& instrument, double longScore,
                                       double shortScore, std::int64_t insetTime = 1704844800) {
  InvestRecommendInfoItem item;
  auto* info = item.mutable_info();
  info->set_id(id);
  info->set_exchangeid("SHFE");
  info->set_instrumentid(instrument);
  info->set_label("突破前高");
  info->set_longscore(longScore);
  info->set_shortscore(shortScore);
  info->set_insettime(insetTime);
  return item;
}

// preSettlement defaults to 100, so a close of 110 reads as +10.00% and 99.5 as -0.50%.
BarInfo bar(const std::string& instrument, double close, double preSettlement = 100) {
  BarInfo b;
  b.set_instrumentid(instrument);
  b.set_close(close);
  b.set_presettlementprice(preSettlement);
  return b;
}

// The card must have a QLabel with that object name; the lookup is by name only.
QString text(const QWidget* card, const char* name) { return card->findChild<QLabel*>(name)->text(); }

TEST(RecommendListItem, SharesBarsAndTimes) {
  test::app();
  struct Case {
    double longScore, shortScore;
    const char *longText, *shortText;
    recommend::BarWeights weights;
  };
  // Each row ties a pair of scores to the two texts and the bar weights; -1:2 and 1e308:1e308
  // cannot be true, so both sides read -- and the bar falls back to 50:50.
  const Case cases[] = {
      {3, 1, "多 75%", "空 25%", {75, 25}}, {99, 1, "多 99%", "空 1%", {99, 2}}, {0, 0, "多 50%", "空 50%", {50, 50}},
      {-1, 2, "多 --", "空 --", {50, 50}}, {1e308, 1e308, "多 --", "空 --", {50, 50}}};
  for (const Case& c : cases) {
    RecommendListItem card(recommendation(1, "rb2405", c.longScore, c.shortScore));
    // The card gets a real size so that its share bar is laid out; longWidth is then asked about
    // 400 px directly.
    card.resize(600, 114);
    EXPECT_EQ(text(&card, "recommendLong"), c.longText);
    EXPECT_EQ(text(&card, "recommendShort"), c.shortText);
    // In every case, 99:1 included, the short side must keep more than 5 of the 400 px.
    auto* shareBar = card.findChild<ShareBar*>("recommendShareBar");
    EXPECT_EQ(shareBar->weights(), c.weights);
    // The short side stays visible even at 99:1.
    EXPECT_GT(400 - shareBar->longWidth(400), 5) << c.longScore;
  }
  // An update time in seconds and the same one in milliseconds read alike.
  RecommendListItem seconds(recommendation(1, "rb2405", 1, 1, 1704844800));
  // The same moment times 1000; the card must read both forms alike.
  RecommendListItem millis(recommendation(1, "rb2405", 1, 1, 1704844800000));
  // The expected text is built with dateTimeString, so the check does not depend on the machine's
  // time zone.
  EXPECT_EQ(text(&seconds, "recommendTime"), QStringLiteral("更新时间: ") + dateTimeString(1704844800));
  EXPECT_EQ(text(&seconds, "recommendTime"), text(&millis, "recommendTime"));
  EXPECT_EQ(text(&seconds, "recommendInstrument"), "rb2405");
  EXPECT_EQ(text(&seconds, "recommendTitle"), "突破前高");
}

TEST(RecommendListItem, ChangeOnlyWithABar) {
  test::app();
  RecommendListItem card(recommendation(1, "rb2405", 3, 1));
  // changeLabel starts hidden: a card with no bar has no price to compare against.
  QLabel* change = card.changeLabel();
  EXPECT_TRUE(change->isHidden());
  // Against the default preSettlement of 100, 110 is a rise of 10 % and 99.5 a fall of 0.5 %; a
  // close of 0 must hide the label.
  const BarInfo up = bar("rb2405", 110), down = bar("rb2405", 99.5), zero = bar("rb2405", 0);
  card.setBar(&up);
  EXPECT_FALSE(change->isHidden());
  EXPECT_EQ(change->text(), "+10.00%");
  // A rise is drawn in kRiseColor and bold; the fall below switches to kFallColor.
  EXPECT_EQ(change->palette().color(QPalette::WindowText), kRiseColor);
  EXPECT_TRUE(change->font().bold());
  card.setBar(&down);
  EXPECT_EQ(change->text(), "-0.50%");
  EXPECT_EQ(change->palette().color(QPalette::WindowText), kFallColor);
  // A bar without a last price (the gateway's 0) tells no change either: none is shown.
  card.setBar(&zero);
  EXPECT_TRUE(change->isHidden()) << change->text().toStdString();
  // nullptr takes the bar away, and the label hides again.
  card.setBar(nullptr);
  EXPECT_TRUE(change->isHidden());
}

// Listed as a base after ::testing::Test, so its constructor runs before any member of a fixture
// derived from it; the QWidget member below needs the QApplication to exist first.
struct WithApp {
  WithApp() { test::app(); }
};

struct ChipFixture : ::testing::Test, WithApp {
  // host gets a size so the chips laid out on it have room.
  ChipFixture() { host.resize(200, 200); }
  QWidget host;
  // Two items on two instruments; bars starts empty, so neither chip has a price until a step adds
  // one.
  std::vector<InvestRecommendInfoItem> items{recommendation(1, "rb2405", 3, 1), recommendation(2, "au2406", 1, 1)};
  fetch::BarMap bars;
};

TEST_F(ChipFixture, PicturesAreMadeAfterTheFirstShowAndAgainOnlyWhenCloseChanges) {
  GlobeRecommendItems chips(&host);
  chips.update(items, bars);
  // Deferred deletes run before counting, yet no picture may be made while host has never been
  // shown.
  test::flushDeletes();
  EXPECT_EQ(chips.renderCount(), 0);
  // Nothing before the first picture.
  for (const GlobeChild& child : chips.children()) EXPECT_TRUE(child.picture.isNull());

  host.show();
  // Showing host makes one picture per chip, two in all; they come later than show(), so the test
  // waits for them.
  ASSERT_TRUE(test::waitUntil([&] { return chips.renderCount() == 2; }));
  for (const GlobeChild& child : chips.children()) {
    EXPECT_FALSE(child.picture.isNull());
    EXPECT_EQ(child.size.height(), GlobeRecommendItems::kShownHeight);
  }

  // A step changes items or bars, then the chips are updated and the step says how many pictures
  // must be made anew.
  struct Step {
    const char* what;
    std::function<void()> change;
    int newRenders;
  };
  // Only a new Close or a new item paints again: the same Close with another preSettlement paints
  // nothing, a second NaN counts as equal to the first, a new order of the list paints nothing,
  // and a bar that goes paints its chip once.
  const Step steps[] = {
      {"a bar comes", [&] { bars["rb2405"] = bar("rb2405", 3500); }, 1},
      {"the same Close", [&] { bars["rb2405"] = bar("rb2405", 3500, 3400); }, 0},
      {"another Close", [&] { bars["rb2405"] = bar("rb2405", 3501); }, 1},
      {"a NaN Close twice", [&] { bars["au2406"] = bar("au2406", std::numeric_limits<double>::quiet_NaN()); }, 1},
      {"the NaN again", [&] { bars["au2406"] = bar("au2406", std::numeric_limits<double>::quiet_NaN()); }, 0},
      {"the bar goes", [&] { bars.erase("rb2405"); }, 1},
      {"a list in another order", [&] { std::swap(items[0], items[1]); }, 0},
      {"a new recommendation", [&] { items.push_back(recommendation(3, "cu2405", 1, 2)); }, 1},
  };
  for (const Step& step : steps) {
    // The count is read before the change, so each step measures only its own pictures.
    const int before = chips.renderCount();
    step.change();
    chips.update(items, bars);
    // The count is read only once no picture is pending; reading earlier could miss one that is
    // still queued.
    ASSERT_TRUE(test::waitUntil([&] { return !chips.renderPending(); }));
    EXPECT_EQ(chips.renderCount() - before, step.newRenders) << step.what;
  }
  // The cu2405 recommendation added in the last step makes a third chip.
  EXPECT_EQ(chips.children().size(), 3);
}

TEST_F(ChipFixture, ChipContentAndPixelRatio) {
  QFont font = host.font();
  font.setPixelSize(14);  // the app's text size
  // Black text on gray; the text size of 14 px is what the line heights below depend on.
  const ChipStyle style{font, Qt::black, Qt::gray};
  const QPixmap plain = paintGlobeRecommendItem({"突破前高", "rb2405", std::nullopt, 0}, style, 1);
  EXPECT_EQ(plain.deviceIndependentSize().height(), GlobeRecommendItems::kContentHeight);
  // At ratio 2 the pixmap has twice the pixel height but the same device-independent size as at
  // ratio 1.
  const QPixmap sharp = paintGlobeRecommendItem({"突破前高", "rb2405", std::nullopt, 0}, style, 2);
  EXPECT_EQ(sharp.height(), 2 * GlobeRecommendItems::kContentHeight);
  EXPECT_EQ(sharp.deviceIndependentSize(), plain.deviceIndependentSize());

  // The price line shows only with a bar, in the change colour.
  auto inkBelow = [](const QPixmap& p, int y0) {
    // Scans from row y0 down, each row left to right, and returns the colour of the first pixel
    // that is not fully transparent; an invalid QColor means nothing is drawn there.
    const QImage image = p.toImage();
    for (int y = y0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) > 0) return QColor(image.pixel(x, y));
    return QColor();
  };
  QFont small = font;
  small.setPixelSize(12);
  // The height of one 14 px line plus one 12 px line; ink below it must come from the price line,
  // which the chip with no price lacks.
  const int lastLine = QFontMetrics(font).height() + QFontMetrics(small).height();
  EXPECT_FALSE(inkBelow(plain, lastLine).isValid());
  // A price of 110 against 100 is a rise, so the price line takes the rise colour, whose red part
  // is stronger than its green.
  const QPixmap priced = paintGlobeRecommendItem({"突破前高", "rb2405", 110.0, 100}, style, 1);
  const QColor ink = inkBelow(priced, lastLine);
  ASSERT_TRUE(ink.isValid());
  EXPECT_GT(ink.red(), ink.green());  // the rise colour
}

// Day i has trade date 20240101 + i and accuracy 0.5 + i/100; with 30 days the last date is
// 20240130, still a real day.
std::vector<PredictionStat::Entry> history(int days) {
  std::vector<PredictionStat::Entry> out;
  for (int i = 0; i < days; ++i) {
    PredictionStat::Entry e;
    e.set_id(i);
    e.set_tradedate(20240101 + i);
    e.set_predictaccuracy(0.5 + i / 100.0);
    e.set_predictprecision(0.6);
    e.set_predictrecall(0.7);
    out.push_back(e);
  }
  return out;
}

// Counts only the legend markers that are visible; the checks expect three, one per measure,
// however many series the chart holds.
int visibleMarkers(QChart* chart) {
  const auto markers = chart->legend()->markers();
  return int(std::count_if(markers.begin(), markers.end(), [](QLegendMarker* m) { return m->isVisible(); }));
}

TEST(PredictionStat, ShuffledDaysDrawnOldestFirst) {
  test::app();
  auto days = history(30);
  // The fixed seed 7 gives the same order on every run, so a failure repeats.
  std::shuffle(days.begin(), days.end(), std::mt19937(7));
  PredictionStat stat(nullptr, false);
  stat.resize(4000, PredictionStat::kHeight);
  stat.show();
  stat.addEntries(days);
  QStringList expected;
  // The labels 2024-01-01 to 2024-01-30, day zero-padded, in date order whatever order the entries
  // came in.
  for (int i = 1; i <= 30; ++i) expected << QStringLiteral("2024-01-%1").arg(i, 2, 10, QLatin1Char('0'));
  // The labels appear after layout, so the test waits until all 30 show before comparing them.
  ASSERT_TRUE(test::waitUntil([&] { return stat.dateAxis()->shownLabels().size() == 30; }));
  EXPECT_EQ(stat.dateAxis()->shownLabels(), expected);
  const auto accuracy = stat.seriesOf("准确率");
  ASSERT_EQ(accuracy.size(), 1);
  ASSERT_EQ(accuracy[0]->count(), 30);
  // Point i holds 0.5 + i/100, so the points are sorted by date along with the labels.
  for (int i = 0; i < 30; ++i) EXPECT_DOUBLE_EQ(accuracy[0]->at(i).y(), 0.5 + i / 100.0);
  EXPECT_FALSE(accuracy[0]->pointsVisible());
  EXPECT_EQ(stat.valueAxis()->max(), 1);
  // Point 2 is the third day, 2024-01-03, whose accuracy of 0.52 shows as 52%.
  EXPECT_EQ(stat.tipText("准确率", accuracy[0]->at(2)), "2024-01-03\n准确率: 52%");
}

// An empty reply still builds the whole chart: title, legend at the top, both axes, one series per
// measure, no animation and a value axis from 0.
TEST(PredictionStat, EmptyReplyKeepsTitleLegendAndAxes) {
  test::app();
  PredictionStat stat(nullptr, false);
  stat.show();
  stat.addEntries({});
  EXPECT_EQ(stat.chart()->title(), "AI 预测历史");
  EXPECT_EQ(stat.chart()->legend()->alignment(), Qt::AlignTop);
  EXPECT_TRUE(test::waitUntil([&] { return visibleMarkers(stat.chart()) == 3; }));
  EXPECT_EQ(stat.chart()->axes().size(), 2);
  for (const char* name : {"准确率", "查准率", "查全率"}) EXPECT_EQ(stat.seriesOf(name).size(), 1) << name;
  EXPECT_EQ(stat.chart()->animationOptions(), QChart::NoAnimation);
  EXPECT_EQ(stat.valueAxis()->min(), 0);
}

TEST(PredictionStat, ShortDatesAndGaps) {
  test::app();
  auto days = history(4);
  // Day 0 is shown with the dash label; the other three days keep real dates.
  days[0].set_tradedate(2024015);  // seven digits: no day, so no date is written
  // A NaN accuracy on day 2 breaks only the accuracy line; precision and recall stay whole.
  days[2].set_predictaccuracy(std::numeric_limits<double>::quiet_NaN());
  PredictionStat stat(nullptr, false);
  stat.resize(2000, PredictionStat::kHeight);
  stat.show();
  stat.addEntries(days);
  EXPECT_EQ(stat.dateAxis()->shownLabels().front(), "--");
  const auto accuracy = stat.seriesOf("准确率");
  // Days 0 and 1 make the first run and day 3 the second, whose only point keeps x = 3.
  ASSERT_EQ(accuracy.size(), 2);  // the missing day splits the line
  EXPECT_EQ(accuracy[0]->count(), 2);
  EXPECT_EQ(accuracy[1]->count(), 1);
  EXPECT_EQ(accuracy[1]->at(0).x(), 3);
  // Both runs share one colour so that they read as one line, yet that colour differs from 查准率's.
  EXPECT_EQ(accuracy[0]->color(), accuracy[1]->color());
  EXPECT_NE(accuracy[0]->color(), stat.seriesOf("查准率")[0]->color());
  EXPECT_TRUE(test::waitUntil([&] { return visibleMarkers(stat.chart()) == 3; }));
  // Adding more days keeps the earlier ones.
  stat.addEntries(history(1));
  // history(1) adds one entry to the four held, making five.
  EXPECT_EQ(stat.entries().size(), 5u);
}

}  // namespace
}  // namespace velkan
