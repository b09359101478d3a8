/*
 * Tests a wrapper over a loaded indicator library. Each indicator result is as long as its input,
 * and its leading values carry the pre-filled undefined pattern. Values match plain reference
 * loops. Refused options and failed statuses leave every value undefined. Unequal input lengths
 * are rejected before the native function runs, and `shift` lines up raw output for a given
 * offset. The library tests check that a missing file or symbol becomes a `LibraryError` naming
 * it, and the order of candidate paths with and without a `QCoreApplication`. `walk` builds the
 * inputs; the naive helpers build the expected series that `expectNear` checks.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "tulip_binding/indicators.h"
#include "tulip_binding/utils.h"

namespace velkan::tulip {
namespace {

using Series = std::vector<double>;

// Compares exact bits instead of calling std::isnan, so a value counts as undefined only when it
// carries the one pattern tested here, not any value isnan would accept.
bool isUndefined(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits == 0xFFF8000000000000;
}

// A random walk with highs and lows around each close.
struct Bars {
  Series high, low, close;
};

// Deterministic for a given `n` and `seed`, so a failing index reproduces. Each bar takes three
// draws in order (close step, high offset, low offset); reordering them changes every later bar.
// Close never drops below 1, and since both offsets are absolute values, low <= close <= high
// always holds.
Bars walk(size_t n, unsigned seed = 11) {
  Bars b;
  std::mt19937 rng(seed);
  std::normal_distribution<double> step(0, 1);
  double price = 100;
  for (size_t i = 0; i < n; ++i) {
    price = std::max(1.0, price + step(rng));
    b.close.push_back(price);
    b.high.push_back(price + std::fabs(step(rng)));
    b.low.push_back(price - std::fabs(step(rng)));
  }
  return b;
}

// Reference SMA: NaN at the first `period - 1` indexes, then the plain mean of the last `period`
// values. For period 5 over 10 values, indexes 0..3 are NaN and index 4 averages indexes 0..4. It
// expects a period of at least 1; the callers pass 1 to 100.
Series naiveSma(const Series& v, int period) {
  Series out(v.size(), NAN);
  for (size_t i = period - 1; i < v.size(); ++i) {
    double sum = 0;
    for (size_t j = i + 1 - period; j <= i; ++j) sum += v[j];
    out[i] = sum / period;
  }
  return out;
}

// Momentum with a fixed lag of 10, matching the `mom` default the tests call: NaN for the first 10
// indexes, then v[i] - v[i-10].
Series naiveMom(const Series& v) {
  Series out(v.size(), NAN);
  for (size_t i = 10; i < v.size(); ++i) out[i] = v[i] - v[i - 10];
  return out;
}

// Williams %R over a 14-bar window, indexes i-13 through i inclusive: -100 * (highest high -
// close) / (highest high - lowest low). Because walk keeps low <= close <= high, every value lies
// between -100 and 0.
Series naiveWillr(const Bars& b) {
  Series out(b.close.size(), NAN);
  for (size_t i = 13; i < b.close.size(); ++i) {
    const double hh = *std::max_element(b.high.begin() + i - 13, b.high.begin() + i + 1);
    const double ll = *std::min_element(b.low.begin() + i - 13, b.low.begin() + i + 1);
    out[i] = -100 * (hh - b.close[i]) / (hh - ll);
  }
  return out;
}

// A NaN in `expected` demands the undefined bit pattern in `actual`. Elsewhere the tolerance is
// 1e-9 relative, with a floor of 1e-9 absolute; for example, expected 250 allows 2.5e-7, and
// expected 0.3 allows 1e-9.
void expectNear(const Series& actual, const Series& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    if (std::isnan(expected[i])) {
      EXPECT_TRUE(isUndefined(actual[i])) << "index " << i;
    } else {
      EXPECT_NEAR(actual[i], expected[i], 1e-9 * std::max(1.0, std::fabs(expected[i]))) << "index " << i;
    }
  }
}

// Every result is as long as its input; the first `undefined` values carry the pre-filled
// pattern and every later one is a number.
struct Alignment {
  const char* what;
  size_t length;
  size_t undefined;
  // Returns every output series of one indicator for the bars; MACD gives three, the others one.
  std::function<std::vector<Series>(const Bars&)> run;
};

std::vector<Series> one(Series s) { return {std::move(s)}; }

// Case counts: sma 5 over 10 bars leaves indexes 0..3 undefined. Over 4 bars no window fills, so
// all 4 are undefined. The fixed counts for rsi (14), cci (38), macd (25), willr (13) and mom (10)
// are the leading undefined values at their default periods; ema has none. "sma over nothing"
// checks that empty input gives empty output.
TEST(TulipIndicators, EachResultStandsAtTheIndexOfItsInput) {
  const auto smaOf = [](int p) { return [p](const Bars& b) { return one(sma(b.close, p)); }; };
  const auto emaOf = [](int p) { return [p](const Bars& b) { return one(ema(b.close, p)); }; };
  const auto rsi14 = [](const Bars& b) { return one(rsi(b.close)); };
  const auto cci20 = [](const Bars& b) { return one(cci(b.high, b.low, b.close)); };
  const auto macd3 = [](const Bars& b) {
    Macd m = macd(b.close);
    return std::vector<Series>{m.macd, m.signal, m.histogram};
  };
  const auto willr14 = [](const Bars& b) { return one(willr(b.high, b.low, b.close)); };
  const auto mom10 = [](const Bars& b) { return one(mom(b.close)); };
  const Alignment cases[] = {
      {"sma 5 over 10", 10, 4, smaOf(5)},   {"sma 5 over 4", 4, 4, smaOf(5)},     {"sma 1 is a copy", 10, 0, smaOf(1)},
      {"sma over nothing", 0, 0, smaOf(5)}, {"ema 10 over 10", 10, 0, emaOf(10)}, {"ema 100 over 1", 1, 0, emaOf(100)},
      {"rsi over 20", 20, 14, rsi14},       {"rsi over 14", 14, 14, rsi14},       {"cci over 40", 40, 38, cci20},
      {"cci over 38", 38, 38, cci20},       {"macd over 26", 26, 25, macd3},      {"macd over 25", 25, 25, macd3},
      {"willr over 14", 14, 13, willr14},   {"willr over 13", 13, 13, willr14},   {"mom over 11", 11, 10, mom10},
      {"mom over 5", 5, 5, mom10},
  };
  for (const Alignment& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh walk of its own length with the default seed.
    const std::vector<Series> outputs = c.run(walk(c.length));
    for (const Series& out : outputs) {
      ASSERT_EQ(out.size(), c.length);
      for (size_t i = 0; i < c.length; ++i) {
        if (i < c.undefined)
          EXPECT_TRUE(isUndefined(out[i])) << "index " << i;
        else
          EXPECT_TRUE(std::isfinite(out[i])) << "index " << i;
      }
    }
  }
}

TEST(TulipIndicators, MatchNaiveLoops) {
  const Bars b = walk(300);
  // Period 1 must equal the input itself; period 100 over 300 bars leaves 99 undefined values.
  for (int period : {1, 2, 5, 10, 30, 100}) {
    SCOPED_TRACE("sma " + std::to_string(period));
    expectNear(sma(b.close, period), naiveSma(b.close, period));
  }
  {
    SCOPED_TRACE("mom");
    expectNear(mom(b.close), naiveMom(b.close));
  }
  {
    SCOPED_TRACE("willr");
    expectNear(willr(b.high, b.low, b.close), naiveWillr(b));
  }
  // The library's MACD histogram is its MACD line minus its signal line.
  const Macd m = macd(b.close);
  // Starts at 25, the first index where the alignment test finds all three MACD outputs defined.
  for (size_t i = 25; i < b.close.size(); ++i) EXPECT_NEAR(m.histogram[i], m.macd[i] - m.signal[i], 1e-9);
}

TEST(TulipIndicators, RefusedOptionsLeaveEveryValueUndefined) {
  const Bars b = walk(30);
  // A zero or negative period is not thrown as an error; the result is still as long as the input,
  // with every value undefined.
  for (const Series& out : {sma(b.close, 0), ema(b.close, 0), sma(b.close, -3)}) {
    ASSERT_EQ(out.size(), 30u);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), isUndefined));
  }
}

TEST(TulipIndicators, UnequalSeriesAreRefusedBeforeTheLibraryRuns) {
  const Bars b = walk(30);
  Series shortLow = b.low;
  shortLow.pop_back();
  Series longClose = b.close;
  longClose.push_back(1);
  EXPECT_THROW(willr(b.high, shortLow, b.close), std::invalid_argument);
  EXPECT_THROW(cci(b.high, b.low, longClose), std::invalid_argument);

  // A stub that counts its calls proves the length check happens before any native function is
  // reached.
  int calls = 0;
  // The stub lambda captures nothing, so it reaches `calls` through this static pointer set just
  // before.
  static int* counter;
  counter = &calls;
  const BoundFunction counting{"counting", [](int, const double* const*, const double*, double* const*) {
                                 ++*counter;
                                 return 0;
                               }};
  try {
    simpleCall(counting, {b.high, shortLow}, {14});
    FAIL() << "unequal series were accepted";
  } catch (const std::invalid_argument& e) {
    // The message names the offending series by position with both lengths: series 1 (`shortLow`,
    // 29 values) against series 0 (30 values).
    EXPECT_NE(std::string(e.what()).find("series 1 has 29 values, series 0 has 30"), std::string::npos) << e.what();
  }
  // An empty list of input series is refused as well.
  EXPECT_THROW(simpleCall(counting, {}, {14}), std::invalid_argument);
  EXPECT_EQ(calls, 0);
}

TEST(TulipIndicators, AFailedStatusKeepsTheUndefinedOutputs) {
  // A function that writes over its outputs and still reports a failure.
  const BoundFunction failing{"failing", [](int size, const double* const*, const double*, double* const* out) {
                                for (int i = 0; i < size; ++i) out[0][i] = out[1][i] = 42;
                                return 1;
                              }};
  const Series values(8, 1.0);
  // Asks for two outputs, which the stub fills with 42; its nonzero return must still leave both
  // outputs at the undefined pattern.
  for (const Series& out : simpleCall(failing, {values}, {}, 2, 3)) {
    ASSERT_EQ(out.size(), 8u);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), isUndefined));
  }
}

TEST(TulipIndicators, ShiftAlignsOnlyWhenTheOffsetFits) {
  const Series v{1, 2, 3, 4};
  const double u = kUndefined;
  struct Case {
    int k;
    Series expected;
  };
  // From these cases, k of 0 or 1 leaves the series as it is. A k from 2 up to the length moves
  // values right by k-1 with undefined values in front; for example, k 4 gives {u, u, u, 1}. A k
  // past the length (5, 9) returns the input unchanged.
  const Case cases[] = {
      {0, {1, 2, 3, 4}}, {1, {1, 2, 3, 4}}, {2, {u, 1, 2, 3}}, {4, {u, u, u, 1}}, {5, {1, 2, 3, 4}}, {9, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    const Series out = shift(v, c.k);
    ASSERT_EQ(out.size(), c.expected.size()) << "k " << c.k;
    for (size_t i = 0; i < out.size(); ++i)
      EXPECT_EQ(std::memcmp(&out[i], &c.expected[i], sizeof(double)), 0) << "k " << c.k << " index " << i;
  }
  EXPECT_TRUE(shift({}, 3).empty());
}

TEST(TulipIndicators, AnyOffsetAlignsLikeShiftingTheRawOutput) {
  // Whatever offset a caller gives, the call equals the library's raw output (offset 0) shifted;
  // offsets past the library's start index must not write beyond the result.
  const Bars b = walk(10);
  const BoundFunction sma5 = bindings().function(Function::sma);
  const Series raw = simpleCall(sma5, {b.close}, {5})[0];
  // The range covers a negative offset, offsets on both sides of the 4 leading undefined values of
  // sma 5, and offsets past the 10-bar length.
  for (int k = -1; k <= 13; ++k) {
    const Series expected = shift(raw, k);
    const Series out = simpleCall(sma5, {b.close}, {5}, 1, k)[0];
    ASSERT_EQ(out.size(), expected.size()) << "k " << k;
    EXPECT_EQ(std::memcmp(out.data(), expected.data(), out.size() * sizeof(double)), 0) << "k " << k;
  }
}

TEST(TulipLibrary, ClearErrorWhenTheLibraryOrAFunctionIsMissing) {
  Library missing({"/nonexistent/libtulipindicators.so"});
  NativeLibrary table(missing);
  const Series values(20, 1.0);
  for (int attempt = 0; attempt < 2; ++attempt) {  // the failure is remembered, not retried
    try {
      sma(values, 5, table);
      FAIL() << "a missing library computed";
    } catch (const LibraryError& e) {
      EXPECT_NE(std::string(e.what()).find("/nonexistent/libtulipindicators.so"), std::string::npos) << e.what();
    }
  }

  // The real library is found at its build-time path. `resolve` throws a `LibraryError` naming an
  // absent symbol, and returns non-null for a present one.
  Library real({TULIP_LIBRARY_FILE});
  try {
    real.resolve("ti_no_such_indicator");
    FAIL() << "a missing function was found";
  } catch (const LibraryError& e) {
    EXPECT_NE(std::string(e.what()).find("ti_no_such_indicator"), std::string::npos) << e.what();
  }
  EXPECT_NE(real.resolve("ti_sma"), nullptr);
}

TEST(TulipLibrary, TriesTheProgramFolderFirstThenTheSystemSearch) {
  Library fallback({"/nonexistent/libtulipindicators.so", TULIP_LIBRARY_FILE});
  NativeLibrary table(fallback);
  // The first candidate is absent, so the second is loaded. Momentum over 12 equal values ends at
  // 3 - 3 = 0.
  EXPECT_EQ(mom(Series(12, 3.0), table).back(), 0.0);

  // Without a QCoreApplication only the bare library name is a candidate; once `app` exists, the
  // program's folder comes first.
  EXPECT_EQ(defaultCandidates(), std::vector<std::string>{"tulipindicators"});
  int argc = 1;
  char name[] = "tulip_binding_test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  const std::vector<std::string> withApp = defaultCandidates();
  ASSERT_EQ(withApp.size(), 2u);
  EXPECT_EQ(withApp[0], (QCoreApplication::applicationDirPath() + "/libtulipindicators.so").toStdString());
  EXPECT_EQ(withApp[1], "tulipindicators");
}

}  // namespace
}  // namespace velkan::tulip
