// Number texts, formula descriptors and how panes keep their formulas in the engine.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <cmath>
#include <limits>

#include "candlestick_chart/candlestick_chart.h"
#include "candlestick_chart/chart_decimal.h"
#include "candlestick_chart/formula.h"
#include "candlestick_chart/formula_series.h"
#include "chart_fixture.h"
#include "process_locale.h"

namespace velkan {
namespace {

// Stands for a value that is not known; the tables below expect an empty text, "--" or an error
// for it rather than a number.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Worked rules from the table: 3.14159 rounds to three decimals as "3.142", 0.0004 rounds away to
// "0", values below 1 drop their leading zero ("-.5"), and thousands take commas.
TEST(ChartDecimalTest, Texts) {
  const std::pair<double, const char*> cases[] = {
      {1234567.891, "1,234,567.891"},
      {2.5, "2.5"},
      {-0.5, "-.5"},
      {0, "0"},
      {kNaN, ""},
      {0.25, ".25"},
      {1000, "1,000"},
      {-1234.5, "-1,234.5"},
      {0.0004, "0"},
      {3.14159, "3.142"},
      {-0.578, "-.578"},
      {1035.02, "1,035.02"},
      // A value that cannot be true is no label: "--", not a row of digits across the pane.
      {std::numeric_limits<double>::infinity(), "--"},
      {1e308, "--"},
  };
  // Every case is checked under each listed process locale, so the text must not follow the
  // locale's separators.
  for (const char* name : test::kNumberLocales) {
    test::ProcessLocale locale(name);
    for (const auto& [value, text] : cases) EXPECT_EQ(chartDecimal(value).toStdString(), text) << value;
  }
}

// Each text is parsed back by the engine to prove the round trip: 1e21 is spelt out digit by
// digit, and whole numbers keep ".0".
TEST(FormulaTest, ParameterTextsAreReadBackByTheEngineAsTheSameValue) {
  const std::pair<double, const char*> cases[] = {
      {5, "5.0"}, {0.1, "0.1"},     {1e21, "1000000000000000000000.0"}, {1e-7, "0.0000001"}, {-2.5, "-2.5"},
      {0, "0.0"}, {12.25, "12.25"},
  };
  // A standalone engine on the shared library, so its parses and resets touch no chart's formulas.
  Tarvine engine(test::engine());
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(parameterText(value), text);
    const Formula f{"", "", {{"p", value}}, {}};
    EXPECT_EQ(f.source(), QStringLiteral("p: %1;\n").arg(text));
    const auto parsed = engine.parse(f.source());
    ASSERT_TRUE(parsed.index) << text << ": " << parsed.diagnostics.value(0).toString().toStdString();
    // Reset, then one calculation with every input 1, so that p has been evaluated before it is
    // read.
    engine.reset();
    engine.calc(1, 1, 1, 1, 1, 1);
    EXPECT_EQ(engine.getValue(*parsed.index, "p"), value) << text;
  }
  // No text of the language stands for these; they become 0.0 (and a warning).
  for (double v : {kNaN, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()})
    EXPECT_EQ(parameterText(v), "0.0");
}

TEST(FormulaTest, SourceHeaderAndEquality) {
  const Formula macd{
      "MACD", "dif: close - open;", {{"short", 12}, {"long", 26}, {"m", 9.7}}, {Indicator("DIF", "line", Qt::red)}};
  EXPECT_EQ(macd.source(), "short: 12.0;\nlong: 26.0;\nm: 9.7;\ndif: close - open;");
  EXPECT_EQ(macd.header(), "MACD(12, 26, 9)");
  // A value that is not known is no period.
  EXPECT_EQ((Formula{"VOL", "", {{"m1", kNaN}, {"m2", 10}}, {}}).header(), "VOL(--, 10)");
  EXPECT_EQ((Formula{"X", "", {}, {}}).header(), "X()");
  EXPECT_EQ(macd.indicators[0].name(), "dif");

  Formula recoloured = macd;
  recoloured.name = "other";
  recoloured.indicators = {Indicator("dif", "colorstick", Qt::blue), Indicator("dea", "line", Qt::green)};
  // Equality ignores the name and the indicators; the loop below shows code and the parameters'
  // names, values, order and count all matter.
  EXPECT_TRUE(recoloured == macd);

  const struct {
    const char* what;
    std::function<void(Formula&)> change;
  } differences[] = {
      {"code", [](Formula& f) { f.code += " "; }},
      {"a value", [](Formula& f) { f.params[2].second = 9.8; }},
      {"a name", [](Formula& f) { f.params[2].first = "n"; }},
      {"the order", [](Formula& f) { std::swap(f.params[0], f.params[1]); }},
      {"one more", [](Formula& f) { f.params.emplace_back("x", 1); }},
  };
  for (const auto& d : differences) {
    Formula other = macd;
    d.change(other);
    EXPECT_FALSE(other == macd) << d.what;
  }
  const Formula withNaN{"", "a: 1;", {{"p", kNaN}}, {}};
  EXPECT_TRUE(withNaN == withNaN);  // otherwise every rebuild would parse it again
}

// The application must exist before any chart widget; every chart here shares the process engine
// and a clock the test moves.
class PaneFormulaTest : public ::testing::Test {
 protected:
  PaneFormulaTest() {
    test::chartApp();
    options.engine = &test::engine();
    options.clock = clock.clock();
  }
  test::FakeClock clock;
  ChartOptions options;
  ChartStyle style = test::probeStyle();
};

// Formulas are matched by equality, so a reordered or recoloured formula keeps its engine index
// and series while taking the new indicator colour.
TEST_F(PaneFormulaTest, EqualFormulasAreNeitherParsedNorDeletedAgain) {
  CandlestickChart chart(options, style);
  chart.resize(1000, 400);
  chart.setAttribute(Qt::WA_DontShowOnScreen);
  chart.show();
  const Formula a{"A", "a: close;", {{"n", 5}}, {Indicator("a", "line", Qt::red)}};
  const Formula b{"B", "b: open;", {}, {Indicator("b", "line", Qt::blue)}};
  const Formula c{"C", "c: vol;", {}, {Indicator("c", "volstick", Qt::green)}};
  chart.setCharts(MainChartType::candle, {a, b, a}, {}, {c});
  chart.controller().assignAll(test::fixtureBars(20));
  test::deliverStreams();
  // {a, b, a} keeps a at position 0 and b at position 1; the second a is dropped.
  ASSERT_EQ(chart.mainChart().formulas().size(), 2u);  // equal formulas collapse
  const auto indexA = chart.mainChart().formulas()[0].index();
  const auto indexC = chart.indicatorCharts()[0]->formula().index();
  ASSERT_TRUE(indexA && indexC);

  QSignalSpy added(&chart.controller(), &CandlestickController::allAdded);
  Formula a2 = a, c2 = c;
  a2.indicators[0].color = Qt::black;
  c2.name = "renamed";
  chart.setCharts(MainChartType::line, {b, a2}, {}, {c2});
  test::deliverStreams();
  EXPECT_EQ(added.count(), 0);  // nothing new to feed
  EXPECT_EQ(chart.mainChart().formulas()[1].index(), indexA);
  EXPECT_EQ(chart.mainChart().formulas()[1].formula().indicators[0].color, QColor(Qt::black));
  EXPECT_EQ(chart.indicatorCharts()[0]->formula().index(), indexC);
  EXPECT_EQ(chart.indicatorCharts()[0]->formula().series(0).size(), 20u);
  // No slot was used up, and the kept formulas still compute.
  EXPECT_EQ(chart.controller().formulaEngine().parse("z: 1;").index, *indexC + 1);
  EXPECT_EQ(chart.controller().formulaEngine().getValue(*indexA, "a"), chart.controller().data().back().close);

  // A formula with new parameters is a new formula: parsed, fed once, the old one deleted.
  Formula a3 = a;
  // A changed parameter value makes a3 unequal to a, so it is parsed anew and the old index reads
  // NaN afterwards.
  a3.params[0].second = 6;
  chart.setCharts(MainChartType::line, {b, a3}, {}, {c2});
  test::deliverStreams();
  EXPECT_EQ(added.count(), 1);
  EXPECT_NE(chart.mainChart().formulas()[1].index(), indexA);
  EXPECT_TRUE(std::isnan(chart.controller().formulaEngine().getValue(*indexA, "a")));
}

// Three indicator panes added in one setCharts produce a single allAdded; paneCount counts the
// main pane too, so 1 + 3 = 4.
TEST_F(PaneFormulaTest, PanesCreatedInOneRebuildCauseOneRecalculation) {
  CandlestickChart chart(options, style);
  chart.controller().assignAll(test::fixtureBars(20));
  test::deliverStreams();
  QSignalSpy added(&chart.controller(), &CandlestickController::allAdded);
  const Formula f{"", "x: close;", {}, {Indicator("x", "line", Qt::red)}};
  Formula g = f, h = f;
  g.code = "y: open;";
  h.code = "z: high;";
  chart.setCharts(MainChartType::candle, {f}, {}, {g, h, f});
  test::deliverStreams();
  EXPECT_EQ(added.count(), 1);
  EXPECT_EQ(chart.paneCount(), 4);
  // Dropping panes to {g} leaves main plus one pane, 2, and the allAdded count stays at 1.
  chart.setCharts(MainChartType::candle, {f}, {}, {g});  // removing panes feeds nothing
  test::deliverStreams();
  EXPECT_EQ(added.count(), 1);
  EXPECT_EQ(chart.paneCount(), 2);
}

TEST_F(PaneFormulaTest, AFormulaThatDoesNotParseShowsWhyAndTouchesNoOtherFormula) {
  CandlestickChart chart(options, style);
  chart.resize(1000, 400);
  chart.setAttribute(Qt::WA_DontShowOnScreen);
  chart.show();
  const Formula good{"G", "g: close;", {}, {Indicator("g", "line", Qt::red)}};
  const Formula bad{"B", "b: nosuchname;", {}, {Indicator("b", "line", Qt::blue)}};
  // The bad formula sits in the main pane and in the second indicator pane, so legend rows 0 and 2
  // both show its error.
  chart.setCharts(MainChartType::candle, {bad}, {}, {good, bad});
  chart.controller().assignAll(test::fixtureBars(20));
  test::deliverStreams();

  // Legend row 0 is the main pane and rows 1 and 2 follow the indicator panes in order, so the bad
  // pane is row 2.
  const IndicatorChart& badPane = *chart.indicatorCharts()[1];
  EXPECT_FALSE(badPane.formula().index());
  ASSERT_EQ(badPane.formula().problems().size(), 1);
  EXPECT_TRUE(badPane.formula().series(0).empty());
  const QList<LegendEntry> legend = chart.legendRow(2)->entries();
  ASSERT_EQ(legend.size(), 2);
  EXPECT_EQ(legend[0].text, "B()");
  // The problem text carries the row of the user's code; the same string is the legend entry,
  // drawn in the style's error colour.
  EXPECT_EQ(legend[1].text, "公式错误（第 1 行）：未定义的变量 nosuchname");
  EXPECT_EQ(legend[1].text, badPane.formula().problems()[0]);
  EXPECT_EQ(legend[1].color, style.errorColor);
  EXPECT_EQ(chart.legendRow(0)->entries().value(0).color, style.errorColor);

  // Removing the failed pane and formula deletes nothing of the good one.
  chart.setCharts(MainChartType::candle, {}, {}, {good});
  // calcAll recomputes after the failed pane is gone; the good series still ending on the newest
  // close shows its index was never deleted.
  chart.controller().calcAll();
  test::deliverStreams();
  const std::vector<double>& g = chart.indicatorCharts()[0]->formula().series(0);
  ASSERT_EQ(g.size(), 20u);
  EXPECT_EQ(g.back(), chart.controller().data().back().close);
}

// What is wrong with a formula is told in the app's words, never the engine's: the row of the
// user's code (the parameter lines a pane puts in front of it are not the user's), or the
// parameter whose name or value cannot be used.
TEST(FormulaTest, ProblemsAreToldInTheAppsWordsAtTheirPlaceInTheUsersCode) {
  // Each case lists every expected problem in order; all are joined with newlines so a missing or
  // extra one fails the comparison.
  struct Case {
    const char* what;
    Formula formula;
    QStringList want;
  };
  // The parameter lines put before the code are not counted: with two parameters the error is
  // still on row 1, and zz is on row 2.
  const Case cases[] = {
      {"no parameters", {"", "x: nothing;", {}, {}}, {"公式错误（第 1 行）：未定义的变量 nothing"}},
      {"two parameters", {"", "x: nothing;", {{"n", 5}, {"m", 10}}, {}}, {"公式错误（第 1 行）：未定义的变量 nothing"}},
      {"the second row", {"", "a: close;\nb: zz + n;", {{"n", 5}}, {}}, {"公式错误（第 2 行）：未定义的变量 zz"}},
      {"a function", {"", "a: nosuch(close);", {}, {}}, {"公式错误（第 1 行）：未定义的函数 nosuch"}},
      {"a bar input assigned", {"", "CLOSE: 1;", {}, {}}, {"公式错误（第 1 行）：不能赋值的变量 CLOSE"}},
      {"text the language does not know", {"", "a: close $ 2;", {}, {}}, {"公式错误（第 1 行）：无法识别的内容"}},
      {"a parameter named like a bar input",
       {"", "x: n;", {{"n", 5}, {"close", 1}}, {}},
       {"公式错误：参数名 close 无效"}},
      // Garbage names: what the engine then finds in the code follows from them, and is not told.
      {"garbage parameter names",
       {"MA", "MA1: MA(CLOSE, M1);", {{"m\u00a01", 5}, {"@#", 10}}, {}},
       {"公式错误：参数名 m 1 无效", "公式错误：参数名 @# 无效"}},
      // A name the engine reads, but not the one the code uses.
      {"a parameter the code does not name",
       {"MA", "MA1: MA(CLOSE, M1);", {{"n", 5}}, {}},
       {"公式错误（第 1 行）：未定义的变量 M1"}},
      {"a bracket left open", {"", "a: ma(close, 5;", {}, {}}, {"公式错误（第 1 行）：缺少 )"}},
      {"a value that is not known", {"", "x: n;", {{"n", kNaN}}, {}}, {"参数 n 的值无效"}},
  };
  Tarvine engine(test::engine());
  for (const Case& c : cases) {
    // Parsing alone, with no chart; every case must leave the series without an engine index.
    FormulaSeries series(c.formula);
    series.parse(engine);
    EXPECT_FALSE(series.index()) << c.what;
    EXPECT_EQ(series.problems().join('\n').toStdString(), c.want.join('\n').toStdString()) << c.what;
  }
}

// Every formula reads the bars as they were fed: a pane whose formula assigns a bar input is
// refused, and the other panes' series and the candles stay right, also after it is removed.
TEST_F(PaneFormulaTest, NoPaneCanChangeTheBarsOfTheOthers) {
  CandlestickChart chart(options, style);
  chart.resize(1000, 400);
  chart.setAttribute(Qt::WA_DontShowOnScreen);
  chart.show();
  const Formula ma{"MA", "m: ma(close, 2);", {}, {Indicator("m", "line", Qt::red)}};
  // Assigns the bar inputs CLOSE and TIME; the refusal is reported once, for CLOSE on row 1.
  const Formula damaging{"X", "CLOSE: CLOSE*2; TIME := 0;", {{"n", 5}}, {Indicator("close", "line", Qt::blue)}};
  const std::vector<CandlestickData> bars = test::fixtureBars(20);
  chart.setCharts(MainChartType::candle, {ma}, {}, {damaging});
  chart.controller().assignAll(bars);
  test::deliverStreams();
  // ma(close, 2) from bar 1 on is the mean of each close and the one before it; bar 0, with a
  // single close, is not checked.
  const auto expectAverages = [&](const std::vector<CandlestickData>& held, const char* when) {
    const std::vector<double>& m = chart.mainChart().formulas()[0].series(0);
    ASSERT_EQ(m.size(), held.size()) << when;
    for (size_t i = 1; i < held.size(); ++i)
      EXPECT_EQ(m[i], (held[i - 1].close + held[i].close) / 2) << when << " bar " << i;
    EXPECT_EQ(chart.controller().data().back().close, held.back().close) << when;
  };
  // Refused at parse, the pane has no index, so it never runs against the fed bars.
  EXPECT_FALSE(chart.indicatorCharts()[0]->formula().index());
  EXPECT_EQ(chart.legendRow(1)->entries().value(1).text, "公式错误（第 1 行）：不能赋值的变量 CLOSE");
  expectAverages(bars, "with the pane");

  // Removing the refused pane must leave the average still fed: the new bar at one minute past the
  // last, close 110, gives m = (109 + 110) / 2.
  chart.setCharts(MainChartType::candle, {ma}, {}, {});
  test::deliverStreams();
  std::vector<CandlestickData> more = bars;
  more.push_back(test::bar(bars.back().timeMs() + 60000, 100, 112, 98, 110));
  chart.controller().insert(more.back());
  test::deliverStreams();
  expectAverages(more, "after it was removed");
}

// Row 0 is hidden until bars arrive; rows then show each formula's header and its indicators'
// newest values.
TEST_F(PaneFormulaTest, Legends) {
  CandlestickChart chart(options, style);
  chart.resize(1000, 400);
  chart.setAttribute(Qt::WA_DontShowOnScreen);
  chart.show();
  EXPECT_FALSE(chart.legendRow(0)->isVisibleTo(&chart));  // no bars, no legend
  // The expected row shows DIF under the name its function returns, no entry for dea (built with
  // true as its fifth argument), and "gone: null" because the code defines no gone.
  const Formula macd{"MACD",
                     "dif: close - open; dea: 0 * close;",
                     {{"short", 12}, {"long", 26}, {"m", 9}},
                     {Indicator("DIF", "line", Qt::red, 1, false, [] { return QStringLiteral("DIF"); }),
                      Indicator("dea", "line", Qt::green, 1, true), Indicator("gone", "line", Qt::blue)}};
  const Formula unnamed{"", "u: close;", {}, {Indicator("u", "line", Qt::red)}};
  chart.setCharts(MainChartType::candle, {unnamed}, {}, {macd, unnamed});
  // Bar 4 closes at 104 and, being even, opens at 103, so dif = close - open = 1 and u = 104.
  chart.controller().assignAll(test::fixtureBars(5));  // the newest bar rises by 1: dif = 1
  test::deliverStreams();
  EXPECT_TRUE(chart.legendRow(1)->isVisibleTo(&chart));
  // The header entry carries an invalid QColor; the unnamed formula has no header entry at all, as
  // rows 2 and 0 show.
  EXPECT_EQ(chart.legendRow(1)->entries(),
            (QList<LegendEntry>{
                {"MACD(12, 26, 9)", QColor()}, {"DIF: 1", QColor(Qt::red)}, {"gone: null", QColor(Qt::blue)}}));
  EXPECT_EQ(chart.legendRow(2)->entries(), (QList<LegendEntry>{{"u: 104", QColor(Qt::red)}}));
  EXPECT_EQ(chart.legendRow(0)->entries(), (QList<LegendEntry>{{"u: 104", QColor(Qt::red)}}));

  // The selected bar's values; a falling bar gives -1.
  chart.controller().onTapUp(3 * 8 + 1, 0);
  // With five bars the offset is 0, so x = 25 at 8 px per bar is bar 3: close 103, open 104 on an
  // odd bar, dif = -1.
  EXPECT_EQ(chart.legendRow(1)->entries().value(1).text, "DIF: -1");
  EXPECT_EQ(chart.legendRow(2)->entries().value(0).text, "u: 103");
}

}  // namespace
}  // namespace velkan
