#pragma once
// A calculator with a few helpers: parse formulas that must be valid, feed bars, read series back
// oldest first.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calculator.h"

namespace tarvine_test {

struct Bar {
  double open, high, low, close, vol, time;
};

inline std::string diagnosticsText(const std::vector<calculator::Diagnostic>& ds) {
  std::string out;
  for (const auto& d : ds)
    out += std::to_string(d.startLine) + "," + std::to_string(d.startColumn) + "-" + std::to_string(d.endLine) + "," +
           std::to_string(d.endColumn) + " " + d.message + "\n";
  return out;
}

class Engine {
 public:
  explicit Engine(int64_t capacity = 1000) : calc(capacity) {}

  int64_t parse(const std::string& text) {
    const calculator::ParseResult r = calc.parse(text);
    EXPECT_TRUE(r.diagnostics.empty()) << text << "\n" << diagnosticsText(r.diagnostics);
    return r.index;
  }
  void feed(const Bar& b) { calc.calc(b.open, b.high, b.low, b.close, b.vol, b.time); }
  void feed(const std::vector<Bar>& bars) {
    for (const Bar& b : bars) feed(b);
  }
  // Feeds bars one at a time and records the newest value of series name of formula f after each.
  std::vector<double> run(int64_t f, const std::string& name, const std::vector<Bar>& bars) {
    std::vector<double> out;
    for (const Bar& b : bars) {
      feed(b);
      out.push_back(value(f, name));
    }
    return out;
  }
  double value(int64_t f, const std::string& name, int64_t back = 0) {
    const calculator::AST* ast = calc.formula(f);
    const calculator::Variable* v = ast ? ast->variable(name) : nullptr;
    return v ? calc.valueBack(*v, back) : NAN;
  }

  calculator::Calculator calc;
};

// Bars with the given closes; open, high and low are spread around the close so that each series
// differs, and times count from 1.
inline std::vector<Bar> barsFromCloses(const std::vector<double>& closes) {
  std::vector<Bar> bars;
  for (size_t i = 0; i < closes.size(); ++i) {
    const double c = closes[i];
    const double o = c + ((i % 3 == 0) ? 1.5 : -0.75);
    bars.push_back(Bar{o, std::max(o, c) + 0.5 + static_cast<double>(i % 4),
                       std::min(o, c) - 0.25 - static_cast<double>(i % 2), c, 100.0 + static_cast<double>(i),
                       static_cast<double>(i + 1)});
  }
  return bars;
}

// Compares two series, NaN matching NaN.
inline void expectSeries(const std::vector<double>& want, const std::vector<double>& got, const std::string& what) {
  ASSERT_EQ(want.size(), got.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) {
    if (std::isnan(want[i])) {
      EXPECT_TRUE(std::isnan(got[i])) << what << " bar " << i << " got " << got[i];
    } else if (std::isinf(want[i])) {
      EXPECT_EQ(want[i], got[i]) << what << " bar " << i;
    } else {
      EXPECT_NEAR(want[i], got[i], 1e-9 * std::max(1.0, std::fabs(want[i]))) << what << " bar " << i;
    }
  }
}

}  // namespace tarvine_test
