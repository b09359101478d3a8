// The page's rules without an event loop: bar conversion and refresh decisions, order
// bucketing against the plain scan, tables and labels, formula records, the order request.
#include <gtest/gtest.h>
#include <cmath>

#include <limits>
#include <random>

#include "pages/candlestick/bar_rules.h"
#include "pages/candlestick/chart_order_context.h"
#include "pages/candlestick/constants.h"
#include "pages/candlestick/formula_records.h"
#include "pages/candlestick/order_buckets.h"

namespace velkan {
namespace {

using goproto::quant::db_model::Order;
using goproto::quant::indicator::Indicators;
using goproto::quant::indicator::KLineFormulaInfo;
using goproto::quant::quote::BarInfo;

// A bar with only its time, key, close and volume set; the other fields keep their defaults.
CandlestickData keyed(int64_t key, double close = 100, double vol = 10) {
  CandlestickData b;
  b.time = ChartTime(std::chrono::seconds(key));
  b.timeKey = key;
  b.close = close;
  b.vol = vol;
  return b;
}

std::vector<CandlestickData> keyedBars(std::initializer_list<int64_t> keys) {
  std::vector<CandlestickData> out;
  for (int64_t k : keys) out.push_back(keyed(k));
  return out;
}

// Bucketing only reads the tick time, and the tests compare orders by id.
Order orderAt(int64_t tick, int64_t id = 0) {
  Order o;
  o.set_ticktimestamp(tick);
  o.set_id(id);
  return o;
}

// The scan the page would otherwise run: every order against every bar from the second on.
int scanIndex(const std::vector<CandlestickData>& bars, int64_t t, int64_t d) {
  // Bar 0 is never tried. Under a day a bar takes ticks in (previous key, own key]; for a day or
  // more it takes (own key, own key + d]. The first match wins, so with repeated keys the earlier
  // index takes the order. Keys 100, 160 with d = 60: tick 160 gives p = 100 < 160 <= 160, index
  // 1.
  for (size_t i = 1; i < bars.size(); ++i) {
    const int64_t e = bars[i].timeKey, p = bars[i - 1].timeKey;
    if (d < 86400 ? (p < t && t <= e) : (e < t && t <= e + d)) return static_cast<int>(i);
  }
  // -1 means no bar takes the order.
  return -1;
}

// A tick equal to a key belongs to that key's bar, one second past it to the next bar, and a tick
// at or before the first key or after the last gets -1.
TEST(OrderBuckets, ShortBarsEndAtTheirKeyAndTheOldestTakesNothing) {
  const auto bars = keyedBars({100, 160, 220, 280});
  struct Case {
    int64_t tick;
    int index;
  };
  // Tick 161 lies in (160, 220] and goes to index 2; tick 100 equals the first key, and only bar 0
  // could own that, so it gets -1.
  const Case cases[] = {{40, -1}, {99, -1}, {100, -1}, {101, 1}, {160, 1},
                        {161, 2}, {220, 2}, {279, 3},  {280, 3}, {281, -1}};
  for (const Case& c : cases) EXPECT_EQ(barIndexOfOrder(bars, c.tick, 60), c.index) << c.tick;
  // A single bar or an empty list has no bar that can take an order.
  EXPECT_EQ(barIndexOfOrder(keyedBars({100}), 100, 60), -1);
  EXPECT_EQ(barIndexOfOrder({}, 100, 60), -1);
}

// Each daily bar covers the day after its key: d0 + d + 1 lies in (d0 + d, d0 + 2d], index 1,
// while d0 + 5 would fall to bar 0 and so goes nowhere.
TEST(OrderBuckets, DailyBarsStartAtTheirKey) {
  const int64_t d = 86400, d0 = 19'000 * d;
  const auto bars = keyedBars({d0, d0 + d, d0 + 2 * d});
  struct Case {
    int64_t tick;
    int index;
  };
  // Bar 0 never takes an order, even inside its own day.
  const Case cases[] = {{d0 + 5, -1},        {d0 + d, -1},    {d0 + d + 1, 1},     {d0 + 2 * d, 1},
                        {d0 + 2 * d + 1, 2}, {d0 + 3 * d, 2}, {d0 + 3 * d + 1, -1}};
  for (const Case& c : cases) EXPECT_EQ(barIndexOfOrder(bars, c.tick, d), c.index) << c.tick - d0;
  // A weekly display duration widens every span: the first bar within a week before takes it.
  EXPECT_EQ(barIndexOfOrder(bars, d0 + 5 * d, 7 * d), 1);
  EXPECT_EQ(barIndexOfOrder(bars, d0 + 8 * d + 1, 7 * d), 2);
}

TEST(OrderBuckets, TheSearchPlacesEveryOrderWhereTheScanDoes) {
  // A fixed seed makes every run draw the same bars and orders.
  std::mt19937_64 random(7);
  for (int64_t duration : {60, 300, 86400, 604800}) {
    for (int round = 0; round < 20; ++round) {
      std::vector<CandlestickData> bars;
      int64_t key = 1'700'000'000;
      // Up to 39 bars, so empty and single-bar lists come up too.
      const int n = static_cast<int>(random() % 40);
      for (int i = 0; i < n; ++i) {
        // Gaps of 0 (repeated keys) to three durations.
        key += duration * static_cast<int64_t>(random() % 4);
        bars.push_back(keyed(key));
      }
      std::vector<Order> orders;
      for (int i = 0; i < 60; ++i) {
        // Ticks run from one duration before the first possible key to three durations after the
        // last, so they fall before, among and after the bars; the max with 1 keeps the span
        // positive when no key moved.
        const int64_t span = std::max<int64_t>(key - 1'700'000'000, 1) + 4 * duration;
        orders.push_back(orderAt(1'700'000'000 - duration + static_cast<int64_t>(random() % span), i));
      }
      const OrderMap map = bucketOrders(bars, orders, duration);
      OrderMap expected;
      for (const Order& o : orders) {
        const int i = scanIndex(bars, o.ticktimestamp(), duration);
        // Expected lists are filled in order-list order, so they can be compared position by
        // position.
        if (i >= 0) expected[bars[static_cast<size_t>(i)].timeKey].push_back(o);
      }
      // Sizes are compared first, so a key in only one of the maps fails here; map.at throws if
      // the bucketing left a key out.
      ASSERT_EQ(map.size(), expected.size()) << duration << " round " << round;
      for (const auto& [k, list] : expected) {
        ASSERT_EQ(map.at(k).size(), list.size()) << k;
        for (size_t j = 0; j < list.size(); ++j) EXPECT_EQ(map.at(k)[j].id(), list[j].id());
      }
    }
  }
}

// Ids 3, 1 and 2 with ticks 150, 120 and 160 all fall in (100, 160] and stay in list order, not
// tick order; tick 99 belongs to no bar.
TEST(OrderBuckets, ABarKeepsItsOrdersInListOrder) {
  const auto bars = keyedBars({100, 160});
  const OrderMap map = bucketOrders(bars, {orderAt(150, 3), orderAt(120, 1), orderAt(99, 9), orderAt(160, 2)}, 60);
  ASSERT_EQ(map.size(), 1u);
  std::vector<int64_t> ids;
  for (const Order& o : map.at(160)) ids.push_back(o.id());
  EXPECT_EQ(ids, (std::vector<int64_t>{3, 1, 2}));
}

TEST(BarRules, ConversionTakesPricesTimeAndTheDividedAverage) {
  BarInfo info;
  info.set_instrumentid("rb2505");
  info.set_open(3500);
  info.set_high(3520);
  info.set_low(3490);
  info.set_close(3510);
  info.set_presettlementprice(3480);
  info.set_volume(1200);
  info.set_timestamp(1'714'960'800);
  info.set_todayavgprice(35050);
  // todayavgprice 35050 divided by 10 gives the average 3505; with no divisor the average is 0.
  const CandlestickData b = toCandlestickData(info, 10.0);
  EXPECT_EQ(b.open, 3500);
  EXPECT_EQ(b.high, 3520);
  EXPECT_EQ(b.low, 3490);
  EXPECT_EQ(b.close, 3510);
  EXPECT_EQ(b.preSettlement, 3480);
  EXPECT_EQ(b.vol, 1200);
  EXPECT_EQ(b.timeKey, 1'714'960'800);
  EXPECT_EQ(b.timeMs(), 1'714'960'800'000);
  EXPECT_EQ(b.average, 3505);
  EXPECT_EQ(toCandlestickData(info, std::nullopt).average, 0);

  // The identity follows the record's values.
  EXPECT_EQ(toCandlestickData(info, 1).id, b.id);
  info.set_close(3511);
  EXPECT_NE(toCandlestickData(info, 1).id, b.id);

  // Figures that cannot be true are no values; the others stay.
  info.set_low(-3490);
  info.set_high(1e308);
  info.set_volume(-1200);
  info.set_todayavgprice(-35050);
  const CandlestickData nonsense = toCandlestickData(info, 10.0);
  for (double v : {nonsense.low, nonsense.high, nonsense.vol, nonsense.average}) EXPECT_TRUE(std::isnan(v)) << v;
  EXPECT_EQ(nonsense.open, 3500);
  EXPECT_EQ(nonsense.close, 3511);
  // A bar that stays unknown is no change to the held one.
  EXPECT_EQ(refreshAction({nonsense}, nonsense), RefreshAction::ignore);
}

// CZCE always divides by 1 and SSE and SZSE by 10000, whatever the multiple; other exchanges
// divide by the multiple itself, and there is no divisor while it is unknown or when it is 0.
TEST(BarRules, TheAverageDivisorWaitsForTheMultipleWhereTheExchangeNeedsIt) {
  struct Case {
    const char* exchange;
    std::optional<double> multiple;
    std::optional<double> divisor;
  };
  const Case cases[] = {{"CZCE", std::nullopt, 1}, {"CZCE", 10, 1},  {"SSE", std::nullopt, 10000},
                        {"SZSE", 10, 10000},       {"SHFE", 10, 10}, {"SHFE", std::nullopt, std::nullopt},
                        {"DCE", 0, std::nullopt},  {"", 5, 5}};
  for (const Case& c : cases) EXPECT_EQ(averageDivisor(c.exchange, c.multiple), c.divisor) << c.exchange;
}

// History ends at 0 and at 501 bars, but not at 1 or 500.
TEST(BarRules, EndOfHistory) {
  EXPECT_TRUE(endsHistory(0));
  EXPECT_FALSE(endsHistory(1));
  EXPECT_FALSE(endsHistory(500));
  EXPECT_TRUE(endsHistory(501));
}

// Held newest is key 160 with close 11 and volume 6: a bar at 160 with a changed close or volume
// replaces it, a bar at 220 with the same close and volume is ignored, and a bar at 220 with new
// figures is appended.
TEST(BarRules, RefreshDecisions) {
  const std::vector<CandlestickData> bars{keyed(100, 10, 5), keyed(160, 11, 6)};
  struct Case {
    const char* what;
    std::vector<CandlestickData> held;
    CandlestickData bar;
    RefreshAction action;
  };
  const Case cases[] = {
      {"no bars yet", {}, keyed(220, 12, 7), RefreshAction::ignore},
      {"same close and volume, newer time", bars, keyed(220, 11, 6), RefreshAction::ignore},
      {"same time, new close", bars, keyed(160, 12, 6), RefreshAction::replace},
      {"same time, new volume", bars, keyed(160, 11, 7), RefreshAction::replace},
      {"newer time", bars, keyed(220, 12, 1), RefreshAction::append},
      {"older than the newest", bars, keyed(100, 12, 1), RefreshAction::ignore},
  };
  for (const Case& c : cases) EXPECT_EQ(refreshAction(c.held, c.bar), c.action) << c.what;
}

// Only strictly smaller keys stay: with oldest 160, both 160 and 220 drop; with no oldest bar all
// four stay.
TEST(BarRules, APageKeepsOnlyBarsOlderThanTheOldestHeld) {
  const auto page = keyedBars({40, 100, 160, 220});
  const CandlestickData oldest = keyed(160);
  std::vector<int64_t> kept;
  for (const auto& b : olderThan(page, &oldest)) kept.push_back(b.timeKey);
  EXPECT_EQ(kept, (std::vector<int64_t>{40, 100}));
  EXPECT_EQ(olderThan(page, nullptr).size(), 4u);
}

// Twelve durations rise from 3 to 2592000 seconds; 0 and a duration outside the table, 7200, get
// an empty label.
TEST(Constants, BarDurationsInOrderWithTheirLabels) {
  const auto& table = barDurations();
  ASSERT_EQ(table.size(), 12u);
  const int seconds[] = {3, 10, 30, 60, 180, 300, 900, 1800, 3600, 86400, 604800, 2592000};
  for (size_t i = 0; i < table.size(); ++i) EXPECT_EQ(table[i].first, seconds[i]);
  EXPECT_EQ(barDurationLabel(3), QStringLiteral("3 秒"));
  EXPECT_EQ(barDurationLabel(300), QStringLiteral("5 分"));
  EXPECT_EQ(barDurationLabel(3600), QStringLiteral("1 时"));
  EXPECT_EQ(barDurationLabel(2592000), QStringLiteral("1 月"));
  EXPECT_EQ(barDurationLabel(0), QString());
  EXPECT_EQ(barDurationLabel(7200), QString());
}

// Lookup by name is case-sensitive, so "Orange" finds nothing, and an unknown name falls back to
// grey's swatch.
TEST(Constants, MaterialColorsInPaletteOrder) {
  QStringList names;
  for (const auto& [name, swatch] : materialColors()) names << name;
  EXPECT_EQ(names.join(' '),
            QStringLiteral("red pink purple deepPurple indigo blue lightBlue cyan teal green lightGreen "
                           "lime yellow amber orange deepOrange brown grey blueGrey"));
  EXPECT_EQ(colorSwatch("red").shade300, QColor(0xE5, 0x73, 0x73));
  EXPECT_EQ(colorSwatch("red").shade700, QColor(0xD3, 0x2F, 0x2F));
  EXPECT_EQ(colorSwatch("green").shade300, QColor(0x81, 0xC7, 0x84));
  EXPECT_EQ(colorSwatch("green").shade700, QColor(0x38, 0x8E, 0x3C));
  EXPECT_EQ(colorSwatch("yellow").shade300, QColor(0xFF, 0xF1, 0x76));
  EXPECT_FALSE(materialColor("Orange"));
  EXPECT_EQ(colorSwatch("no-such-colour").shade700, colorSwatch("grey").shade700);
}

// A placeholder matches a parameter once its name is lower-cased; an unknown name prints "null",
// 1234.5 prints as "1,234.5", and malformed braces stay as written.
TEST(Constants, NameFormatFillsPlaceholdersByLowerCaseName) {
  const FormulaParams params{{"n", 5}, {"m1", 1234.5}, {"long_name", 0.25}};
  struct Case {
    const char* format;
    const char* text;
  };
  const Case cases[] = {
      {"MA{N}", "MA5"},          {"MA{n}", "MA5"},
      {"MA{P}", "MAnull"},       {"K({N},{M1})", "K(5,1,234.5)"},
      {"{LONG_NAME}%", "0.25%"}, {"{a-b} {} {N", "{a-b} {} {N"},
      {"plain", "plain"},
  };
  for (const Case& c : cases) EXPECT_EQ(nameFormat(QString::fromUtf8(c.format), params), QString::fromUtf8(c.text));
  // With no parameters every placeholder prints "null".
  EXPECT_EQ(nameFormat("MA{N}", {}), QStringLiteral("MAnull"));
}

// Record 41 with N = 5 and M = 10: MA1 enabled in orange, width 1.5, with a name format; MA2
// disabled, an unknown colour and type volstick.
KLineFormulaInfo maRecord() {
  KLineFormulaInfo r;
  r.set_id(41);
  auto* info = r.mutable_indicatorinfo();
  info->set_name("MA");
  info->set_code("MA1: MA(CLOSE, N);\nMA2: MA(CLOSE, M);");
  for (const auto& [name, value] : {std::pair{"N", 5.0}, std::pair{"M", 10.0}}) {
    auto* p = info->add_paramconfig();
    p->set_name(name);
    p->set_value(value);
  }
  auto* first = info->add_paint();
  first->set_name("MA1");
  first->set_color("orange");
  first->set_enable(true);
  first->set_strokewidth(1.5);
  first->set_nameformat("MA{N}");
  auto* second = info->add_paint();
  second->set_name("MA2");
  second->set_color("nonsense");
  second->set_enable(false);
  second->set_type("volstick");
  return r;
}

TEST(FormulaRecords, ParamsAndLinesTakeTheUsersSettings) {
  const KLineFormulaInfo record = maRecord();
  Indicators config;
  const FormulaParams own = buildParams(record, config);
  // Parameter names come out lower-cased.
  EXPECT_EQ(own, (FormulaParams{{"n", 5}, {"m", 10}}));

  const Formula f = buildFormula(record, config, /*dark*/ false);
  EXPECT_EQ(f.name, QStringLiteral("MA"));
  EXPECT_EQ(f.code, QString::fromStdString(record.indicatorinfo().code()));
  ASSERT_EQ(f.indicators.size(), 2);
  EXPECT_EQ(f.indicators[0].name(), QStringLiteral("ma1"));
  EXPECT_EQ(f.indicators[0].color, colorSwatch("orange").shade700);
  EXPECT_EQ(f.indicators[0].strokeWidth, 1.5);
  EXPECT_FALSE(f.indicators[0].hidden);
  EXPECT_EQ(f.indicators[0].labelText(), QStringLiteral("MA5"));
  EXPECT_EQ(f.indicators[1].color, colorSwatch("grey").shade700);  // an unknown name is grey
  EXPECT_TRUE(f.indicators[1].hidden);
  EXPECT_EQ(f.indicators[1].type, QStringLiteral("volstick"));
  EXPECT_EQ(f.indicators[1].labelText(), QStringLiteral("MA2"));
  // The dark palette takes shade300 where the light one takes shade700.
  EXPECT_EQ(buildFormula(record, config, /*dark*/ true).indicators[0].color, colorSwatch("orange").shade300);

  // The user's item: a value under the name as written, and its settings of the lines it names.
  auto& item = (*config.mutable_userconfig())[41];
  (*item.mutable_params())["N"] = 7;
  (*item.mutable_params())["m"] = 99;  // not the name as written: ignored
  auto* paint = item.add_paint();
  paint->set_name("MA1");
  paint->set_color("blue");
  paint->set_enable(true);
  paint->set_nameformat("MA{N}");
  // The user's "N" replaces the default 5 with 7; "m" is not the name as written, so M stays 10.
  EXPECT_EQ(buildParams(record, config), (FormulaParams{{"n", 7}, {"m", 10}}));
  const Formula mine = buildFormula(record, config, false);
  ASSERT_EQ(mine.indicators.size(), 2);
  EXPECT_EQ(mine.indicators[0].color, colorSwatch("blue").shade700);
  EXPECT_EQ(mine.indicators[0].labelText(), QStringLiteral("MA7"));
  EXPECT_EQ(mine.indicators[1].type, QStringLiteral("volstick"));  // not named: the record's own
  // Changing the user's settings makes the formula compare unequal to the record's own.
  EXPECT_FALSE(mine == f);
  // Another user's item leaves this record alone.
  Indicators other;
  (*other.mutable_userconfig())[42];
  EXPECT_TRUE(buildFormula(record, other, false) == f);
}

// A parameter value that cannot be true (out of the range the formula gives it, or no number at
// all) is never drawn nor used: the formula's default stands in for it, and where that cannot be
// true either the value is not known, so the formula is left out (formula_series.h).
TEST(FormulaRecords, ValuesThatCannotBeTrueGiveWayToTheDefault) {
  KLineFormulaInfo record = maRecord();
  auto& params = *record.mutable_indicatorinfo()->mutable_paramconfig();
  params[0].set_min(1);  // N: 1 to 250, default 5
  params[0].set_max(250);
  // M: no range given, default 10
  auto* broken = record.mutable_indicatorinfo()->add_paramconfig();  // P: 1 to 250, default -3
  broken->set_name("P");
  broken->set_value(-3);
  broken->set_min(1);
  broken->set_max(250);
  // Infinity stands as an M value that is no number.
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, double>> mine;
    std::vector<double> want;  // n, m, p
  };
  // Each case lists the user's values, then the expected n, m and p, with NaN where the value is
  // not known. P's default -3 lies outside 1..250, so without a user value it is NaN.
  const Case cases[] = {
      {"the defaults", {}, {5, 10, NAN}},
      {"a period below the range", {{"N", -6}}, {5, 10, NAN}},
      {"a period within it", {{"N", 7}}, {7, 10, NAN}},
      {"the range's ends", {{"N", 250}, {"P", 1}}, {250, 10, 1}},
      {"above the range", {{"N", 251}}, {5, 10, NAN}},
      {"no number", {{"N", NAN}, {"M", inf}}, {5, 10, NAN}},
      // Without a range nothing says what the value means: only what is no figure at all is
      // refused.
      {"a value of a parameter without a range", {{"M", -6}}, {5, -6, NAN}},
      {"an absurd value of one", {{"M", 1e300}}, {5, 10, NAN}},
      {"the user's value where the default cannot be true", {{"P", 20}}, {5, 10, 20}},
  };
  for (const Case& c : cases) {
    // A fresh config for each case, so values from one case do not carry into the next.
    Indicators config;
    auto& item = (*config.mutable_userconfig())[record.id()];
    for (const auto& [name, value] : c.mine) (*item.mutable_params())[name] = value;
    const FormulaParams got = buildParams(record, config);
    ASSERT_EQ(got.size(), 3u) << c.what;
    for (size_t i = 0; i < got.size(); ++i) {
      // NaN never compares equal, so an expected NaN is checked with isnan.
      if (std::isnan(c.want[i]))
        EXPECT_TRUE(std::isnan(got[i].second)) << c.what << ": " << got[i].first.toStdString() << " " << got[i].second;
      else
        EXPECT_EQ(got[i].second, c.want[i]) << c.what << ": " << got[i].first.toStdString();
    }
  }
  // The line's label names the period drawn, not the one that cannot be true.
  Indicators config;
  (*(*config.mutable_userconfig())[record.id()].mutable_params())["N"] = -6;
  EXPECT_EQ(buildFormula(record, config, false).indicators[0].labelText(), QStringLiteral("MA5"));
}

// What the chart draws of a user's formula once its settings page has been saved, after the
// formula's lines were changed in the formula editor: the settings follow the lines by name.
TEST(FormulaRecords, SavedSettingsFollowTheFormulasLinesByName) {
  struct Line {
    const char* name;
    const char* color;
    double width;
    bool enable;
  };
  // Every edited definition is record 7 with the same code; only its lines change.
  const auto definitionWith = [](std::initializer_list<Line> lines) {
    KLineFormulaInfo r;
    r.set_id(7);
    r.mutable_indicatorinfo()->set_code("MA1: MA(CLOSE, 5);\nMA2: MA(CLOSE, 10);\nMA3: MA(CLOSE, 20);");
    for (const Line& l : lines) {
      auto* p = r.mutable_indicatorinfo()->add_paint();
      p->set_name(l.name);
      p->set_color(l.color);
      p->set_strokewidth(l.width);
      p->set_enable(l.enable);
    }
    return r;
  };
  const std::initializer_list<Line> original = {
      {"MA1", "orange", 1, true}, {"MA2", "pink", 1, true}, {"MA3", "purple", 1, true}};
  // The 配置 page saved: MA1 blue and wider, MA2 switched off, MA3 as the formula had it.
  Indicators config;
  auto& saved = (*config.mutable_userconfig())[7];
  *saved.mutable_paint() = definitionWith(original).indicatorinfo().paint();
  saved.mutable_paint(0)->set_color("blue");
  saved.mutable_paint(0)->set_strokewidth(2);
  saved.mutable_paint(1)->set_enable(false);

  struct Case {
    const char* what;
    std::initializer_list<Line> lines;  // the formula's lines after the edit
    std::vector<Line> drawn;            // name, colour, width, shown
  };
  const Case cases[] = {
      {"kept, with the user's colour, width and 启用",
       original,
       {{"ma1", "blue", 2, true}, {"ma2", "pink", 1, false}, {"ma3", "purple", 1, true}}},
      {"renamed",
       {{"MA1", "orange", 1, true}, {"MA2", "pink", 1, true}, {"T0", "green", 1, true}},
       {{"ma1", "blue", 2, true}, {"ma2", "pink", 1, false}, {"t0", "green", 1, true}}},
      {"added",
       {{"MA1", "orange", 1, true}, {"MA2", "pink", 1, true}, {"MA3", "purple", 1, true}, {"MA4", "cyan", 3, false}},
       {{"ma1", "blue", 2, true}, {"ma2", "pink", 1, false}, {"ma3", "purple", 1, true}, {"ma4", "cyan", 3, false}}},
      {"removed",
       {{"MA1", "orange", 1, true}, {"MA3", "purple", 1, true}},
       {{"ma1", "blue", 2, true}, {"ma3", "purple", 1, true}}},
      {"reordered, and named in another case",
       {{"ma3", "purple", 1, true}, {"Ma1", "orange", 1, true}},
       {{"ma3", "purple", 1, true}, {"ma1", "blue", 2, true}}},
  };
  // Each line is compared as one string of name, colour, width and shown or hidden, so a mismatch
  // shows the whole line. In "renamed", T0 has no saved entry and keeps its green; in "reordered",
  // Ma1 still matches the saved MA1 and takes blue and width 2, and lines are drawn in the edited
  // formula's order.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const KLineFormulaInfo edited = definitionWith(c.lines);
    const Formula f = buildFormula(edited, config, /*dark*/ false);
    std::vector<std::string> got, want;
    for (const Indicator& i : f.indicators)
      got.push_back(QStringLiteral("%1 %2 %3 %4")
                        .arg(i.name())
                        .arg(i.color.name())
                        .arg(i.strokeWidth)
                        .arg(i.hidden ? "hidden" : "shown")
                        .toStdString());
    for (const Line& l : c.drawn)
      want.push_back(QStringLiteral("%1 %2 %3 %4")
                         .arg(QString::fromUtf8(l.name))
                         .arg(colorSwatch(QString::fromUtf8(l.color)).shade700.name())
                         .arg(l.width)
                         .arg(l.enable ? "shown" : "hidden")
                         .toStdString());
    EXPECT_EQ(got, want);
  }
}

// With no context provider the request carries only the user, status 3, the exchange and the
// instrument; the investor stays empty and the trading id 0.
TEST(ChartOrderContext, TheQueryNamesTheAccountAndPositionOnlyWhenThereAreSome) {
  const auto bare = fetch::orderListRequest(chartOrderQuery(10001, chartOrderContext(), "SHFE", "rb2505"));
  EXPECT_EQ(bare.userid(), 10001);
  EXPECT_EQ(bare.statustype(), 3);
  EXPECT_EQ(bare.exchangeid(), "SHFE");
  EXPECT_EQ(bare.instrumentid(), "rb2505");
  EXPECT_EQ(bare.investorid(), "");
  EXPECT_EQ(bare.tradingid(), 0);

  // The provider is cleared straight after the call, so later calls see no context again; a
  // missing user id becomes 0.
  setChartOrderContextProvider([] { return ChartOrderContext{.investorId = "8001", .tradingId = 77}; });
  const auto full = fetch::orderListRequest(chartOrderQuery(std::nullopt, chartOrderContext(), "DCE", "m2509"));
  setChartOrderContextProvider({});
  EXPECT_EQ(full.investorid(), "8001");
  EXPECT_EQ(full.tradingid(), 77);
  EXPECT_EQ(full.userid(), 0);
  EXPECT_FALSE(chartOrderContext().investorId);
}

}  // namespace
}  // namespace velkan
