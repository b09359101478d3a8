// Formulas run through their compiled plans (identical nodes shared, constants folded, series
// read in place, bars taken in runs one instruction at a time) must give exactly what a plain walk
// over the expression tree gives, bar by bar and bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace {

using tarvine_test::Bar;
using tarvine_test::Engine;
using namespace calculator;

// Evaluates one formula bar by bar, walking its tree as the functions are defined: every node once
// per bar and left to right, named series in rings of the capacity, the values of other nodes and
// the running states of calls kept for every bar.
class PlainWalk {
 public:
  PlainWalk(const AST& ast, int64_t capacity) : ast_(ast), capacity_(capacity) {
    for (const auto& [name, v] : ast.variables()) rings_[v].assign(static_cast<size_t>(capacity), 0);
  }

  void feed(const Bar& bar) {
    double& newestTime = rings_[ast_.variable("time")][slot(index_ < 0 ? 0 : index_)];
    if (index_ < 0 || bar.time == 0 || !(bar.time == newestTime)) ++index_;
    const double inputs[] = {bar.open, bar.high, bar.low, bar.close, bar.vol, bar.time};
    const char* names[] = {"open", "high", "low", "close", "vol", "time"};
    for (size_t i = 0; i < 6; ++i) rings_[ast_.variable(names[i])][slot(index_)] = inputs[i];
    for (const AssignmentStatement& st : ast_.statements()) {
      const double v = eval(st.value);
      rings_[st.target][slot(index_)] = v;
    }
  }

  void reset() {
    index_ = -1;
    for (auto& [v, ring] : rings_) std::fill(ring.begin(), ring.end(), 0);
    kept_.clear();
    states_.clear();
  }

  double value(const std::string& name, int64_t back) {
    if (back > index_ || back >= capacity_) return kNaN;
    return rings_[ast_.variable(name)][slot(index_ - back)];
  }

 private:
  size_t slot(int64_t bar) const { return static_cast<size_t>(bar % capacity_); }

  double eval(const Expression* e) {
    double v = kNaN;
    switch (e->kind) {
      case ExpressionKind::Number:
        return static_cast<const NumberExpression*>(e)->value;
      case ExpressionKind::NoValue:
        return kNaN;
      case ExpressionKind::Variable:
        return rings_[static_cast<const Variable*>(e)][slot(index_)];
      case ExpressionKind::Unary:
        v = -eval(static_cast<const UnaryExpression*>(e)->operand);
        break;
      case ExpressionKind::Binary:
        v = binary(static_cast<const BinaryExpression*>(e));
        break;
      case ExpressionKind::Call:
        v = call(static_cast<const CallExpression*>(e));
        break;
    }
    at(kept_[e]) = v;
    return v;
  }

  // The slot of the newest bar in a history by bar.
  double& at(std::vector<double>& history, int64_t bar = -1) {
    if (bar < 0) bar = index_;
    if (history.size() <= static_cast<size_t>(bar)) history.resize(static_cast<size_t>(bar) + 1, 0);
    return history[static_cast<size_t>(bar)];
  }

  // x n bars back: NaN for a bar not fed or no longer held.
  double back(const Expression* x, int64_t n) {
    if (n == 0) return now_.at(x);
    if (index_ < n || n >= capacity_) return kNaN;
    switch (x->kind) {
      case ExpressionKind::Number:
        return static_cast<const NumberExpression*>(x)->value;
      case ExpressionKind::NoValue:
        return kNaN;
      case ExpressionKind::Variable:
        return rings_[static_cast<const Variable*>(x)][slot(index_ - n)];
      default:
        return at(kept_[x], index_ - n);
    }
  }

  double binary(const BinaryExpression* b) {
    const double l = eval(b->left);
    const double r = eval(b->right);
    switch (b->op) {
      case BinaryOp::Add:
        return l + r;
      case BinaryOp::Sub:
        return l - r;
      case BinaryOp::Mul:
        return l * r;
      case BinaryOp::Div:
        return l / r;
      case BinaryOp::Eq:
        return l == r;
      case BinaryOp::Ne:
        return l != r;
      case BinaryOp::Lt:
        return l < r;
      case BinaryOp::Le:
        return l <= r;
      case BinaryOp::Gt:
        return l > r;
      case BinaryOp::Ge:
        return l >= r;
      case BinaryOp::And:
        return l > 0 && r > 0;
      case BinaryOp::Or:
        return l > 0 || r > 0;
      case BinaryOp::Unknown:
        return kNaN;
    }
    return kNaN;
  }

  // A running state of a call (0: its total or average, 1: the count of NaN values in its window).
  std::vector<double>& state(const CallExpression* c, int which) { return states_[{c, which}]; }
  double previous(const CallExpression* c, int which = 0) { return index_ > 0 ? at(state(c, which), index_ - 1) : 0; }

  // The running total of x over the window, NaN counting as 0, with the count of NaN values in it.
  double total(const CallExpression* c, const Expression* x, double n, double& missing) {
    const bool ok = n >= 0 && n <= static_cast<double>(capacity_);
    const int64_t k = ok ? static_cast<int64_t>(n) : 0;
    double t = kNaN;
    missing = 0;
    if (ok && !(k >= capacity_ && index_ >= k)) {
      t = now_.at(x);
      if (std::isnan(t)) {
        t = 0;
        missing = 1;
      }
      if (index_ > 0 && !std::isnan(previous(c))) {
        t += previous(c);
        missing += previous(c, 1);
      }
      if (index_ >= k && k != 0) {
        const double old = back(x, k);
        if (std::isnan(old)) {
          missing -= 1;
        } else {
          t -= old;
        }
      }
    }
    at(state(c, 0)) = t;
    at(state(c, 1)) = missing;
    return t;
  }

  double call(const CallExpression* c) {
    const Expression* x = c->argument(0);
    double args[3] = {kNaN, kNaN, kNaN};
    for (int i = 0; i < argumentsRead(c->function); ++i) {
      const Expression* a = c->argument(static_cast<size_t>(i));
      now_[a] = args[i] = eval(a);
    }
    const double n = args[1];
    const bool ok = n >= 0 && n <= static_cast<double>(capacity_);
    const int64_t k = ok ? static_cast<int64_t>(n) : 0;
    double missing = 0;
    switch (c->function) {
      case Function::If:
        return args[0] > 0 ? args[1] : args[2];
      case Function::Cross: {
        if (index_ == 0) return 0;
        const Expression* y = c->argument(1);
        return back(x, 1) < back(y, 1) && args[0] > args[1];
      }
      case Function::Abs:
        return std::fabs(args[0]);
      case Function::Max:
        if (std::isinf(args[0]) && args[0] > 0) return args[0];
        if (std::isinf(args[1]) && args[1] > 0) return args[1];
        if (std::isnan(args[0]) || std::isnan(args[1])) return kNaN;
        if (args[0] == 0 && args[1] == 0) return std::signbit(args[0]) ? args[1] : args[0];
        return std::max(args[0], args[1]);
      case Function::Ref:
        return !ok ? kNaN : k == 0 ? args[0] : back(x, k);
      case Function::Sum:
        return total(c, x, n, missing);
      case Function::Ma:
      case Function::Std:
      case Function::AveDev: {
        const double t = total(c, x, n, missing);
        if (!ok || index_ < k - 1 || missing != 0) return kNaN;
        const double m = t / n;
        if (c->function == Function::Ma) return m;
        double d = 0;
        for (int64_t j = 0; j < k; ++j) {
          const double v = back(x, j);
          d = c->function == Function::Std ? (v - m) * (v - m) + d : std::fabs(v - m) + d;
        }
        return c->function == Function::Std ? std::sqrt(d / n) : d / n;
      }
      case Function::Ema: {
        double v = args[0];
        const double p = previous(c);
        if (std::isnan(n)) {
          v = kNaN;
        } else if (index_ > 0 && !std::isnan(p)) {
          v = (v + v) / (1 + n) + ((n - 1) * p) / (1 + n);
        }
        return at(state(c, 0)) = v;
      }
      case Function::Sma: {
        double result = kNaN;
        if (ok) {
          double a = std::min(n, static_cast<double>(index_ + 1));
          double p = index_ == 0 ? args[0] : previous(c);
          if (std::isnan(p) && std::floor(a) > 1) a -= std::floor(a) - 1;
          if (std::isnan(p)) p = args[0];
          a = std::max(a, args[2]);
          result = (p * (a - args[2]) + args[0] * args[2]) / a;
        }
        return at(state(c, 0)) = result;
      }
      case Function::Hhv:
      case Function::Llv: {
        if (!ok) return kNaN;
        double r = args[0];
        for (int64_t j = 1; j < k && j <= index_ && j < capacity_; ++j) {
          const double v = back(x, j);
          r = c->function == Function::Hhv ? (r < v ? v : r) : (r > v ? v : r);
        }
        return r;
      }
    }
    return kNaN;
  }

  const AST& ast_;
  const int64_t capacity_;
  int64_t index_ = -1;
  std::map<const Variable*, std::vector<double>> rings_;
  // Values of nodes and states of calls, by bar.
  std::map<const Expression*, std::vector<double>> kept_;
  std::map<std::pair<const CallExpression*, int>, std::vector<double>> states_;
  // The value of each argument for the bar, as its call evaluated it.
  std::map<const Expression*, double> now_;
};

// Bit for bit, but for the NaN that arithmetic makes out of two NaN operands: which operand's
// sign and payload it carries is the machine's choice and follows the order of the operands in
// the instruction the compiler picked, so only its being NaN is the engine's result.
bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

// Closes with NaN and an infinity, a forming bar rewritten twice, and more bars than the ring holds.
std::vector<Bar> trickyBars() {
  std::vector<double> closes = {5,   3,   8, NAN, 2, 9,  9, -4, 6,        1, 7, 3, 0, 12, 5, 4,
                                NAN, NAN, 6, 8,   2, 11, 3, 7,  INFINITY, 4, 6, 2, 5, 9,  1, 3};
  std::vector<Bar> bars = tarvine_test::barsFromCloses(closes);
  bars.insert(bars.begin() + 6, Bar{1, 4, 0, 2, 7, bars[5].time});
  bars.insert(bars.begin() + 7, Bar{2, 5, 1, 3, 8, bars[5].time});
  bars[12].high = NAN;
  return bars;
}

// The bars again and again, with times that go on rising.
std::vector<Bar> repeated(const std::vector<Bar>& bars, int times) {
  std::vector<Bar> out;
  for (int t = 0; t < times; ++t) {
    for (Bar b : bars) {
      b.time += 1000.0 * t;
      out.push_back(b);
    }
  }
  return out;
}

TEST(CompiledFormulaTest, MatchesAPlainWalkOverTheTree) {
  const char* formulas[] = {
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
      "k := close * 2; a : ma(k, 3); k := k + 1; b : ma(k, 3); c : ma(k, 3) + ma(k, 3);",
      "a : sma(close, 3, 1) + sma(close, 3, 1); b : sma(close, 3, 2) + sma(close, 3, 1);"
      "c : ema(close, 2) - ema(close, 2);",
      "a : ma(close, 3) + ma(close, 1 + 2) + ma(close, 3, 7) + ma(open, 3); b : ref(close, 2) + ref(close, 2);",
      "a : std(ma(close, 2), 3); b : avedev(ema(close, 2), 3); c : hhv(sma(close, 3, 1), 4);",
      // Calls inside branches and crosses, and the same calls outside them.
      "a : if(close > 5, ma(close, 3), ema(open, 4)); b : cross(ma(close, 2), ma(close, 4)) + ma(close, 3);"
      "c : if(open > close, ref(close + 1, 2), hhv(close - 1, 3)); d : sma(if(close > 4, close, 0 / 0), 3, 2);",
      // Series read back before a later assignment, series read before the statement that assigns
      // them, and series assigned in terms of their own earlier values.
      "a : close; b : a + 1; c : ref(a, 1); a : open; d : sum(a, 3);",
      "k := close; e : k; k : open - 1; f : ref(k, 1) + k; h := high; g : hhv(h, 3); h : low;",
      "k := 0; e : ref(k, 1) + k; k := close * 2; f : hhv(k, 3) + k;",
      "a := 0; a : ref(a, 1) + close; b : ma(a, 2); c : ref(b, 2) + ref(close, 2);",
      "x : ma(close, 3); c : cross(x, ref(x, 1)); y : ema(x, 2) - ema(ma(close, 3), 2);",
      // Averages one after the other, each reading the one before or not.
      "k : sma(close, 3, 1); d : sma(k, 3, 1); e : ema(d, 4); f : ema(close, 0 / 0); g : sma(close, open, 2);"
      "h : ema(close, open);",
  };
  // A small ring wraps within the bars and allows short runs; a larger one allows longer runs.
  for (const int64_t capacity : {8, 64}) {
    for (const char* text : formulas) {
      // One calculator is read after every bar, so it evaluates bar by bar; the other is read
      // only once all bars are in, so it takes them in runs.
      Engine everyBar(capacity), inRuns(capacity);
      const int64_t f = everyBar.parse(text);
      const int64_t g = inRuns.parse(text);
      ASSERT_GE(f, 0) << text;
      PlainWalk walk(*everyBar.calc.formula(f), capacity);
      const std::vector<Bar> bars = capacity > 8 ? repeated(trickyBars(), 4) : trickyBars();
      // Twice over, so that a reset with old values in every ring is part of it.
      for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < bars.size(); ++i) {
          everyBar.feed(bars[i]);
          inRuns.feed(bars[i]);
          walk.feed(bars[i]);
          for (const auto& [name, v] : everyBar.calc.formula(f)->variables()) {
            const double want = walk.value(name, 0);
            const double got = everyBar.value(f, name);
            EXPECT_TRUE(same(want, got)) << text << " series " << name << " bar " << i << " round " << round
                                         << " capacity " << capacity << ": walk " << want << ", plan " << got;
          }
        }
        for (const auto& [name, v] : inRuns.calc.formula(g)->variables()) {
          for (int64_t back = 0; back < inRuns.calc.length(); ++back) {
            const double want = walk.value(name, back);
            const double got = inRuns.value(g, name, back);
            EXPECT_TRUE(same(want, got)) << text << " series " << name << " " << back << " bars back, round " << round
                                         << " capacity " << capacity << ": walk " << want << ", runs " << got;
          }
        }
        everyBar.calc.reset();
        inRuns.calc.reset();
        walk.reset();
      }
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
