#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "engine_fixture.h"

namespace {

using tarvine_test::Bar;
using tarvine_test::barsFromCloses;
using tarvine_test::Engine;
using tarvine_test::expectSeries;

const std::vector<double> kCloses = {10, 12, 11.5, 15, 14, 13, 17, 16.25, 18, 12, 11, 19, 20, 20, 18.5};

// Plain reference loops over whole series, written from the functions' definitions.
using Series = std::vector<double>;

Series pick(const std::vector<Bar>& bars, double Bar::*field) {
  Series out;
  for (const Bar& b : bars) out.push_back(b.*field);
  return out;
}

Series refMA(const Series& x, int n) {
  Series out;
  for (size_t i = 0; i < x.size(); ++i) {
    if (static_cast<int>(i) < n - 1) {
      out.push_back(NAN);
      continue;
    }
    double s = 0;
    for (int j = 0; j < n; ++j) s += x[i - j];  // a NaN in the window leaves no mean
    out.push_back(s / n);
  }
  return out;
}

Series refSum(const Series& x, int n) {
  Series out;
  for (size_t i = 0; i < x.size(); ++i) {
    double s = 0;
    for (int j = 0; (n == 0 || j < n) && j <= static_cast<int>(i); ++j) s += std::isnan(x[i - j]) ? 0 : x[i - j];
    out.push_back(s);
  }
  return out;
}

Series refEMA(const Series& x, double n) {
  Series out;
  for (size_t i = 0; i < x.size(); ++i) out.push_back(i == 0 ? x[0] : (2 * x[i] + (n - 1) * out[i - 1]) / (n + 1));
  return out;
}

Series refSMA(const Series& x, int n, double m) {
  Series out;
  for (size_t i = 0; i < x.size(); ++i) {
    // As many bars as there are, up to n, but never fewer than the weight of x.
    const double a = std::max(std::min<double>(n, static_cast<double>(i + 1)), m);
    const double prev = i == 0 ? x[0] : out[i - 1];
    out.push_back((m * x[i] + (a - m) * prev) / a);
  }
  return out;
}

Series refWindow(const Series& x, int n, const std::function<double(const Series&)>& f) {
  Series out;
  for (size_t i = 0; i < x.size(); ++i) {
    Series w;
    for (int j = 0; j < std::max(n, 1) && j <= static_cast<int>(i); ++j) w.push_back(x[i - j]);
    out.push_back(f(w));
  }
  return out;
}

// Population deviation of each full window around its mean: sqrt of the mean square for std,
// the mean absolute value for avedev.
Series refDeviation(const Series& x, int n, bool squared) {
  Series out;
  for (size_t i = 0; i < x.size(); ++i) {
    if (static_cast<int>(i) < n - 1) {
      out.push_back(NAN);
      continue;
    }
    double m = 0;
    for (int j = 0; j < n; ++j) m += x[i - j];
    m /= n;
    double d = 0;
    for (int j = 0; j < n; ++j) d += squared ? (x[i - j] - m) * (x[i - j] - m) : std::fabs(x[i - j] - m);
    out.push_back(squared ? std::sqrt(d / n) : d / n);
  }
  return out;
}

Series refStd(const Series& x, int n) { return refDeviation(x, n, true); }
Series refAveDev(const Series& x, int n) { return refDeviation(x, n, false); }

Series refRef(const Series& x, int n) {
  Series out;
  for (size_t i = 0; i < x.size(); ++i) out.push_back(static_cast<int>(i) < n ? NAN : x[i - n]);
  return out;
}

Series refCross(const Series& a, const Series& b) {
  Series out;
  for (size_t i = 0; i < a.size(); ++i) out.push_back(i > 0 && a[i - 1] < b[i - 1] && a[i] > b[i] ? 1 : 0);
  return out;
}

double highest(const Series& w) {
  double r = w[0];
  for (double v : w)
    if (r < v) r = v;
  return r;
}
double lowest(const Series& w) {
  double r = w[0];
  for (double v : w)
    if (r > v) r = v;
  return r;
}

TEST(BuiltinsTest, AgainstReferenceLoops) {
  const std::vector<Bar> bars = barsFromCloses(kCloses);
  const Series close = pick(bars, &Bar::close);
  const Series open = pick(bars, &Bar::open);
  const Series high = pick(bars, &Bar::high);
  const Series low = pick(bars, &Bar::low);
  Series closeMinusOpen, absDiff, maxCO, ifCO;
  for (size_t i = 0; i < close.size(); ++i) {
    closeMinusOpen.push_back(close[i] - open[i]);
    absDiff.push_back(std::fabs(close[i] - open[i]));
    maxCO.push_back(std::max(close[i], open[i]));
    ifCO.push_back(close[i] > open[i] ? 1 : -1);
  }
  const struct {
    const char* expr;
    Series want;
  } cases[] = {
      {"ma(close, 5)", refMA(close, 5)},
      {"MA(close, 1)", refMA(close, 1)},
      {"sum(close, 3)", refSum(close, 3)},
      {"sum(close, 0)", refSum(close, 0)},
      {"ema(close, 3)", refEMA(close, 3)},
      {"ema(close, 12)", refEMA(close, 12)},
      {"sma(close, 3, 1)", refSMA(close, 3, 1)},
      {"sma(close, 9, 2)", refSMA(close, 9, 2)},
      {"hhv(high, 3)", refWindow(high, 3, highest)},
      {"hhv(high, 0)", refWindow(high, 0, highest)},
      {"llv(low, 4)", refWindow(low, 4, lowest)},
      {"llv(close - open, 6)", refWindow(closeMinusOpen, 6, lowest)},
      {"std(close, 4)", refStd(close, 4)},
      {"avedev(close, 4)", refAveDev(close, 4)},
      {"ref(close, 2)", refRef(close, 2)},
      {"ref(close - open, 1)", refRef(closeMinusOpen, 1)},
      {"ref(close, 0)", close},
      {"ma(close, 2.5)",
       [&] {
         Series s = refSum(close, 2);
         for (size_t i = 0; i < s.size(); ++i) s[i] = i < 1 ? NAN : s[i] / 2.5;
         return s;
       }()},
      {"abs(close - open)", absDiff},
      {"max(close, open)", maxCO},
      {"if(close > open, 1, -1)", ifCO},
      {"cross(close, m3)", refCross(close, refMA(close, 3))},
      {"cross(m2, m4)", refCross(refMA(close, 2), refMA(close, 4))},
      {"sum(ma(close, 5), 10)", refSum(refMA(close, 5), 10)},
      {"ma(ma(close, 2), 3)", refMA(refMA(close, 2), 3)},
      {"std(ema(close, 3), 3)", refStd(refEMA(close, 3), 3)},
  };
  for (const auto& c : cases) {
    Engine e;
    const int64_t f =
        e.parse(std::string("m2 := ma(close, 2); m3 := ma(close, 3); m4 := ma(close, 4); x := ") + c.expr + ";");
    expectSeries(c.want, e.run(f, "x", bars), c.expr);
  }
}

TEST(BuiltinsTest, WorkedExamples) {
  const struct {
    const char* expr;
    std::vector<double> closes;
    Series want;
  } cases[] = {
      {"ema(close, 3)", {10, 20}, {10, 15}},
      {"sma(close, 3, 1)", {3, 6, 9}, {3, 4.5, 6}},
      {"std(close, 2)", {1, 3}, {NAN, 1}},
      {"ma(close, 5)", {1, 2, 3, 4, 5, 6}, {NAN, NAN, NAN, NAN, 3, 4}},
      {"sum(close, 0)", {1, 2, 3}, {1, 3, 6}},
      {"hhv(close, 3)", {5, 1, 2, 0}, {5, 5, 5, 2}},
      {"cross(close, 2)", {1, 3, 1, 2, 3}, {0, 1, 0, 0, 0}},  // equal values never cross
      {"cross(close, 2)", {2, 3}, {0, 0}},
      // an expression is evaluated at the first bar too, so the second bar compares with it
      {"cross(close + 0, 2)", {1, 3, 1, 3}, {0, 1, 0, 1}},
      {"max(1, 0 / 0)", {1}, {NAN}},
      {"max(1 / 0, 0 / 0)", {1}, {INFINITY}},
      {"max(0 / 0, 1 / 0)", {1}, {INFINITY}},
      {"max(-1 / 0, 3)", {1}, {3}},
      // a NaN value restarts sma and ema at the next value; sum counts it as 0
      {"sma(if(close > 0, close, 0 / 0), 3, 1)", {3, -1, 6, 9}, {3, NAN, 6, 7}},
      {"ema(if(close > 0, close, 0 / 0), 3)", {3, -1, 6, 10}, {3, NAN, 6, 8}},
      {"sum(if(close > 0, close, 0 / 0), 2)", {3, -1, 6, 9}, {3, 3, 6, 15}},
      {"hhv(if(close > 0, close, 0 / 0), 3)", {3, -1, 6, 2, -5}, {3, NAN, 6, 6, NAN}},
      {"llv(if(close > 0, close, 0 / 0), 3)", {3, -1, 6, 2}, {3, NAN, 3, 2}},
  };
  for (const auto& c : cases) {
    Engine e;
    const int64_t f = e.parse(std::string("x := ") + c.expr + ";");
    expectSeries(c.want, e.run(f, "x", barsFromCloses(c.closes)), c.expr);
  }
}

// The sound forms of the running built-ins at the start of a series and around missing values.
TEST(BuiltinsTest, StartsAndMissingValues) {
  const struct {
    const char* expr;
    std::vector<double> closes;
    Series want;
  } cases[] = {
      // sma starts at x, and the previous value never weighs less than nothing
      {"sma(close, 5, 2)", {10, 20, 30, 40, 50}, {10, 20, 80.0 / 3, 100.0 / 3, 40}},
      {"sma(close, 2, 3)", {10, 20, 30}, {10, 20, 30}},
      {"sma(close, 3, 1)", {3, 6, 9}, {3, 4.5, 6}},
      // ema starts at the first value there is
      {"ema(ref(close, 1), 3)", {10, 20, 30, 40}, {NAN, 10, 15, 22.5}},
      {"ema(ma(close, 3), 3)", {3, 6, 9, 12}, {NAN, NAN, 6, 7.5}},
      {"ema(close, 0 / 0)", {3, 6}, {NAN, NAN}},
      // means wait for a window without missing values; sum still counts them as 0
      {"ma(ref(close, 1), 3)", {100, 102, 104, 106}, {NAN, NAN, NAN, 102}},
      {"ma(ma(close, 3), 3)", {1, 2, 3, 4, 5, 6}, {NAN, NAN, NAN, NAN, 3, 4}},
      {"ma(if(close > 0, close, 0 / 0), 2)", {2, -1, 4, 6, 8}, {NAN, NAN, NAN, 5, 7}},
      {"std(ref(close, 1), 2)", {1, 3, 5}, {NAN, NAN, 1}},
      {"avedev(ref(close, 1), 2)", {1, 3, 5}, {NAN, NAN, 1}},
      {"sum(ref(close, 1), 3)", {100, 102, 104}, {0, 100, 202}},
  };
  for (const auto& c : cases) {
    Engine e;
    const int64_t f = e.parse(std::string("x := ") + c.expr + ";");
    expectSeries(c.want, e.run(f, "x", barsFromCloses(c.closes)), c.expr);
  }
}

// A call gives the same values wherever it is written: in a branch that if did not choose, inside
// a cross, or assigned to a series of its own.
TEST(BuiltinsTest, NestedCallsMatchTheSameCallsAssigned) {
  const struct {
    const char* nested;
    const char* assigned;
  } cases[] = {
      {"x := cross(ma(close, 5), ma(close, 10));", "a := ma(close, 5); b := ma(close, 10); x := cross(a, b);"},
      {"x := if(close > 100, 0, ma(close, 3));", "m := ma(close, 3); x := if(close > 100, 0, m);"},
      {"x := if(close > 100, ref(close + 0, 1), 0);", "r := ref(close + 0, 1); x := if(close > 100, r, 0);"},
      {"x := if(close < 100, ema(close, 4), sma(close, 5, 2));",
       "e := ema(close, 4); s := sma(close, 5, 2); x := if(close < 100, e, s);"},
      {"x := if(close > open, sum(close, 3), hhv(high, 4) - llv(low, 4));",
       "s := sum(close, 3); h := hhv(high, 4); l := llv(low, 4); x := if(close > open, s, h - l);"},
      {"x := if(close > 100, std(close, 4), 0) + cross(close, ma(close, 3));",
       "s := std(close, 4); m := ma(close, 3); x := if(close > 100, s, 0) + cross(close, m);"},
      {"x := ma(if(close > 100, ma(close, 2), ema(close, 3)), 3);",
       "a := ma(close, 2); b := ema(close, 3); c := if(close > 100, a, b); x := ma(c, 3);"},
      {"x := cross(ref(close, 1) + 0, sma(close, 3, 1)) + if(close > 101, avedev(close, 3), 0);",
       "r := ref(close, 1) + 0; s := sma(close, 3, 1); d := avedev(close, 3); x := cross(r, s) + if(close > 101, d, "
       "0);"},
  };
  std::vector<double> closes;
  for (int i = 0; i < 60; ++i) closes.push_back(100 + 4 * std::sin(i * 0.45) + (i % 3));
  const std::vector<Bar> bars = barsFromCloses(closes);
  for (const auto& c : cases) {
    Engine nested, assigned;
    const int64_t f = nested.parse(c.nested);
    const int64_t g = assigned.parse(c.assigned);
    const Series want = assigned.run(g, "x", bars);
    expectSeries(want, nested.run(f, "x", bars), c.nested);
  }
  // The classic crossing of two moving averages does fire on these bars.
  Engine e;
  const int64_t f = e.parse(cases[0].nested);
  const Series crossings = e.run(f, "x", bars);
  EXPECT_GT(std::count(crossings.begin(), crossings.end(), 1.0), 0);
}

TEST(BuiltinsTest, MaxPrefersPositiveZero) {
  Engine e;
  const int64_t f = e.parse("a := max(-0, 0); b := max(0, -0); c := max(-0, -0);");
  e.feed(Bar{1, 1, 1, 1, 1, 1});
  EXPECT_FALSE(std::signbit(e.value(f, "a")));
  EXPECT_FALSE(std::signbit(e.value(f, "b")));
  EXPECT_TRUE(std::signbit(e.value(f, "c")));
}

TEST(BuiltinsTest, IfGivesTheChosenBranchWhileBothRun) {
  // ref keeps its argument on every bar, also on those where if chose the other branch, so the
  // first bar it is chosen reads the bar before as it was.
  Engine e;
  const int64_t f = e.parse("x := if(time > 2, ref(close + 0, 1), -1); y := if(time > 2, ref(close, 1), -1);");
  const Series x = e.run(f, "x", barsFromCloses({5, 6, 7, 8}));
  expectSeries({-1, -1, 6, 7}, x, "x");
  e.calc.reset();
  const Series y = e.run(f, "y", barsFromCloses({5, 6, 7, 8}));
  expectSeries({-1, -1, 6, 7}, y, "y");
}

TEST(BuiltinsTest, NestedCallsKeepTheirOwnState) {
  Engine e;
  const int64_t f = e.parse("a := ma(close, 5); b := sum(ma(close, 5), 10); c := ma(close, 5) + ma(close, 3);");
  const std::vector<Bar> bars = barsFromCloses(kCloses);
  const Series close = pick(bars, &Bar::close);
  Series a, b, c;
  for (const Bar& bar : bars) {
    e.feed(bar);
    a.push_back(e.value(f, "a"));
    b.push_back(e.value(f, "b"));
    c.push_back(e.value(f, "c"));
  }
  expectSeries(refMA(close, 5), a, "inner ma");
  expectSeries(refSum(refMA(close, 5), 10), b, "sum of ma");
  Series want;
  const Series m5 = refMA(close, 5), m3 = refMA(close, 3);
  for (size_t i = 0; i < m5.size(); ++i) want.push_back(m5[i] + m3[i]);
  expectSeries(want, c, "two calls");
}

// Counts that are not finite whole-window sizes give NaN instead of undefined ring arithmetic.
TEST(BuiltinsTest, UnusableCountsGiveNaN) {
  const char* functions[] = {"ref(close, %s)", "sum(close, %s)", "ma(close, %s)",  "sma(close, %s, 1)",
                             "hhv(close, %s)", "llv(close, %s)", "std(close, %s)", "avedev(close, %s)"};
  const char* counts[] = {"0 / 0", "-1", "-0.5", "1 / 0", "-1 / 0", "1000000000000000000", "1001", "vol.x"};
  for (const char* fn : functions) {
    for (const char* count : counts) {
      char expr[128];
      std::snprintf(expr, sizeof expr, fn, count);
      Engine e(1000);
      const int64_t f = e.parse(std::string("x := ") + expr + ";");
      for (double v : e.run(f, "x", barsFromCloses({1, 2, 3, 4}))) EXPECT_TRUE(std::isnan(v)) << expr;
    }
  }
}

TEST(BuiltinsTest, CountsUpToTheCapacityWork) {
  Engine e(4);
  const int64_t f = e.parse("a := hhv(close, 4); b := ma(close, 4); c := ref(close, 3);");
  const std::vector<Bar> bars = barsFromCloses({1, 7, 3, 4, 2, 5});
  Series b;
  for (const Bar& bar : bars) {
    e.feed(bar);
    b.push_back(e.value(f, "b"));
  }
  EXPECT_EQ(e.value(f, "c"), 3);
  e.calc.reset();
  expectSeries({1, 7, 7, 7, 7, 5}, e.run(f, "a", bars), "hhv");
  // The running total of a window as long as the ring cannot take its oldest value out once the
  // ring has moved past it: no value rather than a wrong one.
  expectSeries({NAN, NAN, NAN, 3.75, NAN, NAN}, b, "ma");
}

TEST(BuiltinsTest, HugeWindowsStopAtTheBarsHeld) {
  // A window of the whole capacity over few bars looks only at those bars: the ring's unfed,
  // zero-filled slots must not take part (a positive series would show a lowest value of 0), and
  // a loop over the count itself would run the test into its time-out.
  Engine e(1 << 20);
  const int64_t f = e.parse("a := hhv(close, 1048576); b := llv(close, 1048576); c := std(close, 1048576);");
  for (int i = 0; i < 200; ++i) e.feed(Bar{1, 1, 1, static_cast<double>(i + 1), 1, static_cast<double>(i + 1)});
  EXPECT_EQ(e.value(f, "a"), 200);
  EXPECT_EQ(e.value(f, "b"), 1);
  EXPECT_TRUE(std::isnan(e.value(f, "c")));
}

TEST(BuiltinsTest, SmaAfterResetBehavesAsFresh) {
  // The previous run ends on a NaN result, then on a large one; neither may leak into the first
  // bar after the reset.
  for (const std::vector<double>& before : {std::vector<double>{1, 2, -1}, std::vector<double>{1, 2, 1e9}}) {
    Engine e;
    const int64_t f = e.parse("x := sma(if(close > 0, close, 0 / 0), 3, 1);");
    e.feed(barsFromCloses(before));
    // Leave the newest slot at the position just before slot 0 of the next run.
    e.calc.reset();
    Engine fresh;
    const int64_t g = fresh.parse("x := sma(if(close > 0, close, 0 / 0), 3, 1);");
    const std::vector<Bar> bars = barsFromCloses({4, 8, 6});
    expectSeries(fresh.run(g, "x", bars), e.run(f, "x", bars), "sma after reset");
  }
  // A ring that wrapped: the slot before slot 0 is the last one written.
  Engine e(3);
  const int64_t f = e.parse("x := sma(close, 2, 1);");
  e.feed(barsFromCloses({100, 200, 300}));
  e.calc.reset();
  expectSeries({4, 6}, e.run(f, "x", barsFromCloses({4, 8})), "wrapped ring");
}

TEST(BuiltinsTest, MissingArgumentsGiveNaN) {
  for (const char* expr : {"ma(close)", "sum()", "ref(close)", "sma(close, 3)", "hhv(close)", "llv(close)",
                           "std(close)", "avedev(close)", "ema(close)", "abs()", "max(close)", "if()"}) {
    Engine e;
    const int64_t f = e.parse(std::string("x := ") + expr + ";");
    const Series got = e.run(f, "x", barsFromCloses({1, 2, 3}));
    EXPECT_TRUE(std::isnan(got.back())) << expr;
  }
  Engine e;
  const int64_t f = e.parse("x := if(close > 0, 5); y := cross(close);");
  const Series y = e.run(f, "y", barsFromCloses({-1, 2}));
  EXPECT_EQ(e.value(f, "x"), 5);
  expectSeries({0, 0}, y, "cross without its second argument never crosses");
  e.feed(barsFromCloses({-1, 2, -3})[2]);
  EXPECT_TRUE(std::isnan(e.value(f, "x")));
}

TEST(BuiltinsTest, ExtraArgumentsAreNotEvaluated) {
  Engine e;
  const int64_t f = e.parse("x := abs(close, ref(close + 1, 1)); y := ma(close, 2, sum(close, 0));");
  const std::vector<Bar> bars = barsFromCloses({1, 2, 3});
  expectSeries({1, 2, 3}, e.run(f, "x", bars), "abs");
}

}  // namespace
