/*
 * Tests the calculator's bar bookkeeping and evaluation through the Engine fixture: bars are fed
 * in, formulas are parsed into numbered slots, and series are read back by how many bars back they
 * lie. A bar's time decides whether it starts a new index or rewrites the forming bar. The ring
 * keeps only the newest capacity bars. Rewriting a bar and resetting must both match a calculator
 * fed only the final bars. Other tests pin down expression semantics, case-folded shared names,
 * slot numbering, pre-variables and capacity limits.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine_fixture.h"

namespace {

using tarvine_test::Bar;
using tarvine_test::barsFromCloses;
using tarvine_test::Engine;
using tarvine_test::expectSeries;

// Sets open, high, low and close all to the close, with volume 1, so a test only has to choose a
// time and a price.
Bar at(double time, double close) { return Bar{close, close, close, close, 1, time}; }

// The values of series name of formula f for all bars held, oldest first.
std::vector<double> held(Engine& e, int64_t f, const std::string& name) {
  std::vector<double> out;
  const int64_t n = e.calc.length();
  // Counts back from n - 1 down to 0, so the result runs oldest first; with three bars held it
  // reads 2, 1, then 0 bars back.
  for (int64_t back = n - 1; back >= 0; --back) out.push_back(e.value(f, name, back));
  return out;
}

// Checks that the index is -1 before any bar arrives, and that a new index starts on time 0, on
// NaN, or on any time unlike the stored one.
TEST(CalculatorTest, BarIndexFollowsTimes) {
  const struct {
    std::vector<double> times;
    int64_t index;
  } cases[] = {
      {{}, -1},        {{0}, 0},
      {{7}, 0},        {{7, 7}, 0},  // the forming bar is rewritten
      {{7, 8}, 1},     {{7, 7, 8, 8, 8}, 1},
      {{0, 0, 0}, 2},   // time 0 always starts a bar
      {{NAN, NAN}, 1},  // NaN never equals the stored time
      {{5, 3}, 1},      // any other time starts a bar, even an earlier one
  };
  for (const auto& c : cases) {
    // Each case gets a new engine, so no case inherits bars from the one before it.
    Engine e(10);
    for (double t : c.times) e.feed(at(t, 1));
    EXPECT_EQ(e.calc.index(), c.index);
    EXPECT_EQ(e.calc.length(), c.index + 1);
  }
}

TEST(CalculatorTest, RingKeepsTheNewestCapacityBars) {
  Engine e(3);
  const int64_t f = e.parse("c2 := close * 2;");
  // Times 1 to 5 with closes 10 to 50: with capacity 3, the bars at times 1 and 2 fall out of the
  // ring.
  for (int i = 1; i <= 5; ++i) e.feed(at(i, i * 10));
  EXPECT_EQ(e.calc.length(), 3);
  EXPECT_EQ(held(e, f, "close"), (std::vector<double>{30, 40, 50}));
  EXPECT_EQ(held(e, f, "c2"), (std::vector<double>{60, 80, 100}));
  // Reading back as far as the ring reaches, and beyond it.
  EXPECT_EQ(e.value(f, "close", 2), 30);
  // Three bars back is past the three bars held, so the read is NaN rather than a stale value.
  EXPECT_TRUE(std::isnan(e.value(f, "close", 3)));
}

TEST(CalculatorTest, FormingBarRewriteMatchesFeedingTheFinalBar) {
  const char* formula =
      "a := ma(close, 3); b := ema(close, 4); c := sma(close, 3, 1); d := sum(close, 2); e := hhv(high, 3);"
      "f := std(close, 3); g := avedev(close, 3); h := cross(close, ma(close, 2)); i := ref(close, 1);";
  const std::vector<Bar> finalBars = barsFromCloses({10, 12, 11, 15, 14, 13, 17});
  Engine fresh;
  const int64_t f1 = fresh.parse(formula);
  fresh.feed(finalBars);

  Engine forming;
  const int64_t f2 = forming.parse(formula);
  for (const Bar& b : finalBars) {
    // Every bar first arrives twice with other values, as a forming bar does.
    for (double wrong : {b.close + 7, b.close - 3}) {
      Bar w = b;
      w.close = wrong;
      w.high = b.high + 9;
      forming.feed(w);
    }
    forming.feed(b);
  }
  // Equal indexes show that none of the wrong feeds started a bar of its own.
  ASSERT_EQ(forming.calc.index(), fresh.calc.index());
  for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h", "i"})
    expectSeries(held(fresh, f1, name), held(forming, f2, name), name);
}

TEST(CalculatorTest, ResetForgetsBarsAndRefeedingMatchesAFreshCalculator) {
  const char* formula =
      "a := ma(close, 3); b := ema(close, 4); c := sma(close, 3, 1); d := sum(close, 0); e := llv(low, 3);"
      "f := std(close, 3); g := avedev(close, 3); h := cross(close, ma(close, 2)); i := ref(close + 1, 1);";
  const std::vector<Bar> bars = barsFromCloses({10, 12, 11, 15, 14, 13, 17});
  Engine fresh;
  const int64_t f1 = fresh.parse(formula);
  fresh.feed(bars);

  Engine reused;
  const int64_t f2 = reused.parse(formula);
  // Junk values, including 1e6, fill the rings and running states so that reset has something to
  // clear.
  reused.feed(barsFromCloses({500, 900, 700, 1e6, 3}));
  reused.calc.reset();
  EXPECT_EQ(reused.calc.length(), 0);
  EXPECT_EQ(reused.calc.index(), -1);
  EXPECT_EQ(held(reused, f2, "close"), std::vector<double>{});
  // The first bar after a reset gets index 0 even when its time equals the last one fed.
  Bar first = bars[0];
  // Time 5 matches no stored bar, yet index 0 shows that reset restarts the count.
  first.time = 5;
  reused.feed(first);
  EXPECT_EQ(reused.calc.index(), 0);
  reused.calc.reset();
  reused.feed(bars);
  for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h", "i"})
    expectSeries(held(fresh, f1, name), held(reused, f2, name), name);
}

// The bar is open 2, high 5, low 1, close 4, vol 10, time 1. AND and OR count only positive values
// as true, so -1 AND 1 gives 0. Any comparison with NaN gives 0, except <>, which gives 1.
TEST(CalculatorTest, ExpressionValues) {
  const struct {
    std::string expr;
    double want;  // the close is 4, the open 2
  } cases[] = {
      {"1 / 0", INFINITY},
      {"-1 / 0", -INFINITY},
      {"0 / 0", NAN},
      {"close > 0 / 0", 0},
      {"close < 0 / 0", 0},
      {"close = 0 / 0", 0},
      {"close <> 0 / 0", 1},
      {"close <> 4", 0},
      {"close = 4", 1},
      {"close >= 4", 1},
      {"close <= 3", 0},
      {"-1 AND 1", 0},
      {"1 and 2", 1},
      {"0 OR -1", 0},
      {"0 || 0.5", 1},
      {"1 && 0 / 0", 0},
      {"close - open - 1", 1},
      {"close - (open - 1)", 3},
      {"2 + 3 * 4", 14},
      {"close / open / 2", 1},
      {"- open * 3", -6},
      {"- - open", 2},
      {"1 OR 0 AND 0", 1},
      {"1 = 1 AND 0", 0},
      {"3 < 2 = 0", 1},
      {"5.", 5},
      {"0.5", 0.5},
      {"12.25 + 0", 12.25},
      // numbers past the largest double read as the nearest value, infinity; tiny ones as 0
      {"1" + std::string(400, '0'), INFINITY},
      {"1" + std::string(400, '0') + ".5", INFINITY},
      {"0." + std::string(400, '0') + "1", 0},
      {"'text'", NAN},
      {"vol.x", NAN},
      {"ma(close)", NAN},
      {"if(close > 100, 1)", NAN},
      {"MAX(close, open) + Abs(-1)", 5},
  };
  for (const auto& c : cases) {
    Engine e;
    const int64_t f = e.parse("x := " + c.expr + ";");
    e.feed(Bar{2, 5, 1, 4, 10, 1});
    const double got = e.value(f, "x");
    // NaN never equals itself, so a NaN expectation is checked with isnan instead of EXPECT_EQ.
    if (std::isnan(c.want)) {
      EXPECT_TRUE(std::isnan(got)) << c.expr << " gave " << got;
    } else {
      EXPECT_EQ(got, c.want) << c.expr;
    }
  }
}

TEST(CalculatorTest, NamesAreCaseInsensitiveAndShared) {
  Engine e;
  // With close 3, MA5 becomes 6, then ma5 adds 1 to the same folded series, giving 7, and x reads
  // that 7.
  const int64_t f = e.parse("MA5 := CLOSE * 2; ma5 := Ma5 + 1; x := mA5;");
  e.feed(at(1, 3));
  EXPECT_EQ(e.value(f, "ma5"), 7);
  EXPECT_EQ(e.value(f, "x"), 7);
  // The series is stored only under its lower-case key.
  EXPECT_FALSE(e.calc.formula(f)->variables().count("MA5"));
  // Letters of other scripts fold too.
  const int64_t g = e.parse("ΣΑΝ := close; Ü := σαν + 1; y := ü;");
  e.feed(at(2, 4));
  EXPECT_EQ(e.value(g, "σαν"), 4);
  EXPECT_EQ(e.value(g, "y"), 5);
}

TEST(CalculatorTest, ReassignedSeriesIsReadAsItStandsAtThatStatement) {
  Engine e;
  // b copies a while a still holds 5; the later a := a * 2 makes a 10, and c reads that.
  const int64_t f = e.parse("a := close; b := a; a := a * 2; c := a;");
  e.feed(at(1, 5));
  EXPECT_EQ(e.value(f, "b"), 5);
  EXPECT_EQ(e.value(f, "a"), 10);
  EXPECT_EQ(e.value(f, "c"), 10);
}

TEST(CalculatorTest, FormulasKeepTheirOwnSeriesAndShareInputs) {
  Engine e;
  const int64_t f1 = e.parse("x := close + 1;");
  const int64_t f2 = e.parse("x := close * 10; close2 := close;");
  e.feed(at(1, 3));
  EXPECT_EQ(e.value(f1, "x"), 4);
  EXPECT_EQ(e.value(f2, "x"), 30);
  // Each formula keeps its own x, but both get the same close variable object.
  EXPECT_EQ(e.calc.formula(f1)->variables().at("close"), e.calc.formula(f2)->variables().at("close"));
}

TEST(CalculatorTest, ARefusedFormulaLeavesTheInputsOfTheOthersAlone) {
  Engine e;
  const int64_t ma = e.parse("m : ma(close, 2); t : time;");
  // Both texts try to assign to input series, so each is refused with index -1.
  for (const char* bad : {"CLOSE: CLOSE*2;", "time := 0; close := 0;"}) EXPECT_EQ(e.calc.parse(bad).index, -1) << bad;
  const std::vector<Bar> bars = barsFromCloses({4, 6, 10});
  e.feed(bars);
  // ma over closes 6 and 10 gives 8; t reads the third bar's time, 3.
  EXPECT_EQ(e.value(ma, "m"), 8);
  EXPECT_EQ(e.value(ma, "close"), 10);
  EXPECT_EQ(e.value(ma, "t"), 3);
  // The forming bar rewritten keeps its place: its time was not changed behind the calculator.
  e.feed(Bar{1, 1, 1, 12, 1, 3});
  EXPECT_EQ(e.calc.length(), 3);
  EXPECT_EQ(e.value(ma, "m"), 9);
}

TEST(CalculatorTest, FormulaParsedLateStartsFromZeroFilledSeries) {
  Engine e;
  e.feed(barsFromCloses({1, 2, 3}));
  // The formula joins after three bars, so sum starts from 0 and gives 10 instead of 1 + 2 + 3 +
  // 10. ref reads the zero-filled ring.
  const int64_t f = e.parse("s := sum(close, 0); p := ref(s, 1);");
  Bar next = barsFromCloses({1, 2, 3, 10})[3];
  e.feed(next);
  EXPECT_EQ(e.value(f, "s"), 10 + 0);  // the state ring was zero-filled when created
  EXPECT_EQ(e.value(f, "p"), 0);
}

TEST(CalculatorTest, ParseSlotsAreNeverReused) {
  Engine e;
  EXPECT_EQ(e.calc.parse("a := close;").index, 0);
  const calculator::ParseResult bad = e.calc.parse("a := nothing;");
  EXPECT_EQ(bad.index, -1);
  EXPECT_EQ(e.calc.formula(1), nullptr);
  // The refused parse still used slot 1, so the next formula gets slot 2.
  EXPECT_EQ(e.calc.parse("a := close;").index, 2);
  e.calc.deleteFormula(0);
  // Deleting an index out of range, 99 or -1, does nothing.
  e.calc.deleteFormula(99);
  e.calc.deleteFormula(-1);
  EXPECT_EQ(e.calc.formula(0), nullptr);
  EXPECT_EQ(e.calc.parse("a := open;").index, 3);
  e.feed(at(1, 1));  // empty slots are skipped
}

TEST(CalculatorTest, PreVariablesAreFedByName) {
  calculator::Calculator calc(10);
  calc.addPreVariable("ext");
  const calculator::ParseResult r = calc.parse("y := ext * 2 + close;");
  ASSERT_TRUE(r.diagnostics.empty());
  const calculator::Variable& y = *calc.formula(r.index)->variable("y");
  // The first six arguments fill the input bar and the list fills the pre-variables in order: ext
  // 5 gives 5 * 2 + 1 = 11.
  calc.calcWithPreVariables(1, 1, 1, 1, 1, 1, {5});
  EXPECT_EQ(calc.valueBack(y, 0), 11);
  // A bar with a different number of extra values stores none.
  calc.calcWithPreVariables(1, 1, 1, 1, 1, 2, {7, 8});
  // Two values for one pre-variable leave ext at 0 on this new bar, so y is 0 * 2 + 1 = 1.
  EXPECT_EQ(calc.valueBack(y, 0), 1);
  // Formulas created before the entry do not know it.
  calculator::Calculator other(10);
  // Only the calculator that had addPreVariable called knows ext, so here parsing reports
  // diagnostics.
  EXPECT_FALSE(other.parse("y := ext;").diagnostics.empty());
}

TEST(CalculatorTest, CapacityBelowOneIsRefused) {
  EXPECT_THROW(calculator::Calculator(0), std::invalid_argument);
  EXPECT_THROW(calculator::Calculator(-3), std::invalid_argument);
  // A capacity too large to allocate fails with bad_alloc instead of invalid_argument.
  EXPECT_THROW(calculator::Calculator(std::numeric_limits<int64_t>::max()), std::bad_alloc);
}

TEST(CalculatorTest, CapacityOfOneKeepsOnlyTheNewestBar) {
  Engine e(1);
  const int64_t f = e.parse("a := ref(close, 1); b := hhv(close, 1); c := hhv(close, 5); d := ema(close, 3);");
  const std::vector<Bar> bars = barsFromCloses({3, 9, 4});
  // ema with n = 3 gives 3, then (9 + 9) / 4 + 2 * 3 / 4 = 6, then (4 + 4) / 4 + 2 * 6 / 4 = 5. It
  // holds even though the ring keeps one bar, because the running state carries over.
  expectSeries({3, 6, 5}, e.run(f, "d", bars), "ema");
  EXPECT_EQ(e.calc.length(), 1);
  EXPECT_TRUE(std::isnan(e.value(f, "a")));
  EXPECT_EQ(e.value(f, "b"), 4);
  EXPECT_TRUE(std::isnan(e.value(f, "c")));  // a window beyond the capacity has no answer
}

TEST(CalculatorTest, EngineNaNHasItsBitPattern) {
  // A read past history returns exactly this NaN bit pattern, not merely some NaN.
  EXPECT_EQ(std::bit_cast<uint64_t>(calculator::kNaN), 0x7FF8000000000001ULL);
  Engine e;
  const int64_t f = e.parse("a := ref(close, 3);");
  e.feed(at(1, 1));
  EXPECT_EQ(std::bit_cast<uint64_t>(e.value(f, "a")), 0x7FF8000000000001ULL);
}

}  // namespace
