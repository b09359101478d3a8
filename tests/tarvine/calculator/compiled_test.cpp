// Formulas run through the nodes chosen for their shape (series read in place, constant arguments
// evaluated once, constant subexpressions folded) must give exactly what the plain walk over the
// expression tree gives, bar for bar and bit for bit, including the values the nodes keep.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace {

using tarvine_test::Bar;
using tarvine_test::Engine;

// Puts every node of a formula back on the walk by node kind, with no argument known in advance.
void walkByKind(calculator::Expression *e) {
  e->fn = &calculator::evalTree;
  switch (e->kind) {
    case calculator::ExpressionKind::Unary:
      walkByKind(static_cast<calculator::UnaryExpression *>(e)->Operand);
      break;
    case calculator::ExpressionKind::Binary:
      walkByKind(static_cast<calculator::BinaryExpression *>(e)->Left);
      walkByKind(static_cast<calculator::BinaryExpression *>(e)->Right);
      break;
    case calculator::ExpressionKind::Call: {
      auto *call = static_cast<calculator::CallExpression *>(e);
      for (bool &f : call->fixed) f = false;
      for (calculator::Expression *a : call->Arguments) walkByKind(a);
      break;
    }
    default: break;
  }
}

// Bit for bit, but for the NaN that arithmetic makes out of two NaN operands: which operand's
// sign and payload it carries is the machine's choice and follows the order of the operands in
// the instruction the compiler picked, so only its being NaN is the engine's result.
bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

// Closes with NaN, a forming bar rewritten twice, and more bars than the ring holds.
std::vector<Bar> trickyBars() {
  std::vector<double> closes = {5, 3, 8, NAN, 2, 9, 9, -4, 6, 1, 7, 3, 0, 12, 5, 4, NAN, NAN, 6, 8, 2, 11, 3, 7};
  std::vector<Bar> bars = tarvine_test::barsFromCloses(closes);
  bars.insert(bars.begin() + 6, Bar{1, 4, 0, 2, 7, bars[5].time});
  bars.insert(bars.begin() + 7, Bar{2, 5, 1, 3, 8, bars[5].time});
  bars[12].high = NAN;
  return bars;
}

TEST(CompiledFormulaTest, MatchesTheWalkByNodeKind) {
  const char *formulas[] = {
      "a : ma(close, 5); b : ma(close, 2 + 3); c : ma(close + 1, 5); d : ma(close, open);",
      "a : ma(close, -5); b : ma(close, -(5)); c : ma(close, 0 / 0); d : ma(close, 8); e : ma(close, 9);",
      "a : ma(close); b : sum(close); c : ref(close); d : sma(close, 3); e : ema(close);",
      "a : sum(close, 0); b : sum(close, 3); c : sum(close * 2, 3); d : sum(close, 8); e : sum(close, 100000);",
      "a : ema(close, 3); b : ema(close, 1 + 2); c : ema(close - open, 3); d : ema(close, high);",
      "a : sma(close, 3, 1); b : sma(close, 3, 2 - 1); c : sma(close + 0, 3, 1); d : sma(close, -3, 1);",
      "a : hhv(high, 3); b : llv(low, 3); c : hhv(high - low, 3); d : llv(close, 0); e : hhv(close, 8);",
      "a : std(close, 4); b : std(close * 1, 4); c : avedev(close, 4); d : avedev(close / 1, 4);",
      "a : ref(close, 2); b : ref(close, 0); c : ref(close + 1, 2); d : ref(1 + 2, 1); e : ref(-close, 1 * 1);"
      "f : ref(close, 8);",
      "a : cross(close, open); b : cross(close, 3); c : cross(5, close); d : cross(ma(close, 2), ma(close, 4));",
      "a : if(close > open, ref(close + 0, 1), -1); b : if(1 > 0, close, open); c : if(0, sum(close, 2), 7);",
      "a : abs(-close); b : max(close, open); c : max(1, 0 / 0); d : -(-(2)); e : 1 / 0 - 2 * 3;",
      "x := close; a : ma(x, 3); x := open; b : ma(x, 3); c : sum(ma(close, 2), 3); d : a and b or -1;",
      "a : 2 - close; b : ma(close, 2) / close; c : close * ma(close, 3); d : ma(close, 2) - 1; e : 10 / ma(close, 2);"
      "f : ma(close, 2) + ma(open, 3); g : close - 0 / 0; h : -close * open; i : (close < open) + (2 <> close);",
      // Repeated calls, shared only where both run on every bar and read the same values.
      "a : llv(low, 3) - llv(low, 3); b : llv(low, 3) * 2; c : hhv(high, 3) / llv(low, 3); d : llv(low, 4);",
      "a : std(close, 4); b : close + std(close, 4); c : std(close, 4) - std(close, 5); d : -std(close, 4);",
      "a : if(close > open, sum(close, 2), 0) + sum(close, 2); b : sum(close, 2);"
      "c : cross(close, 3) + cross(close, 3);",
      "x := close; a : ma(x, 3) + 0; x := open; b : ma(x, 3) + 0; c : ma(x, 3);",
      "close := close * 2; a : ma(close, 3); close := close + 1; b : ma(close, 3); c : ma(close, 3) + ma(close, 3);",
      "a : sma(close, 3, 1) + sma(close, 3, 1); b : sma(close, 3, 2) + sma(close, 3, 1);"
      "c : ema(close, 2) - ema(close, 2);",
      "a : ma(close, 3) + ma(close, 1 + 2) + ma(close, 3, 7) + ma(open, 3); b : ref(close, 2) + ref(close, 2);",
      "a : std(ma(close, 2), 3); b : avedev(ema(close, 2), 3); c : hhv(sma(close, 3, 1), 4);",
  };
  constexpr int64_t kCapacity = 8;
  for (const char *text : formulas) {
    Engine compiled(kCapacity), walked(kCapacity);
    const int64_t fc = compiled.parse(text);
    const int64_t fw = walked.parse(text);
    ASSERT_GE(fc, 0) << text;
    for (const auto &st : walked.calc.formula(fw)->statements) walkByKind(st.Right);
    const std::vector<Bar> bars = trickyBars();
    // Twice over, so that a reset with old values in every ring is part of it.
    for (int round = 0; round < 2; ++round) {
      for (size_t i = 0; i < bars.size(); ++i) {
        compiled.feed(bars[i]);
        walked.feed(bars[i]);
        for (const auto &[name, v] : compiled.calc.formula(fc)->variables) {
          const double want = walked.value(fw, name);
          const double got = compiled.value(fc, name);
          EXPECT_TRUE(same(want, got)) << text << " series " << name << " bar " << i << " round " << round
                                           << ": walk " << want << ", compiled " << got;
        }
      }
      compiled.calc.Reset();
      walked.calc.Reset();
    }
  }
}

TEST(CompiledFormulaTest, DeletedFormulaStopsWhileOthersRun) {
  Engine e(16);
  const int64_t f0 = e.parse("a : sum(close, 0);");
  const int64_t f1 = e.parse("b : sum(close, 0);");
  const int64_t f2 = e.parse("c : sum(close, 0);");
  const std::vector<Bar> bars = tarvine_test::barsFromCloses({1, 2, 3, 4});
  e.feed(bars[0]);
  e.feed(bars[1]);
  e.calc.deleteFormula(f1);
  EXPECT_EQ(e.calc.formula(f1), nullptr);
  e.feed(bars[2]);
  const int64_t f3 = e.parse("d : sum(close, 0);");
  e.feed(bars[3]);
  EXPECT_EQ(e.value(f0, "a"), 10);
  EXPECT_EQ(e.value(f2, "c"), 10);
  EXPECT_EQ(e.value(f3, "d"), 4);
  e.calc.deleteFormula(f0);
  e.calc.deleteFormula(f0);
  e.calc.deleteFormula(99);
  e.feed(Bar{1, 1, 1, 5, 1, 9});
  EXPECT_EQ(e.value(f2, "c"), 15);
  EXPECT_EQ(e.value(f3, "d"), 9);
}

}  // namespace
