// The built-in functions of the formula language. Each receives its call's unevaluated arguments
// and decides itself what to evaluate, what to keep for later bars and what to read back.
//
// Every built-in exists in a general form and, where its first argument is a plain series, in a
// form that reads that series' ring directly. Formulas are compiled once into nodes that call the
// right form straight away, with constant arguments already evaluated, so a bar pays neither for
// the dispatch on node kinds nor for re-evaluating counts.
#include <algorithm>
#include <cmath>
#include <new>

#include "calculator.h"

namespace calculator {

// A count is usable only when it is a finite number from 0 up to the capacity; anything else would
// make the ring arithmetic meaningless (or a window loop endless), so such a call yields NaN.
inline Window Calculator::count(Expression *n) {
  Window w;
  w.N = evalLeaf(n);
  w.ok = w.N >= 0 && w.N <= static_cast<double>(capacity);
  w.k = w.ok ? static_cast<int64_t>(w.N) : 0;
  return w;
}

// Visits x 1, 2, ..., last bars back (last <= index, last < capacity) in that order. A ring is read
// as its two contiguous stretches, so the loops carry no wrap-around test.
template <typename Visit>
void Calculator::forEachBack(Expression *x, int64_t last, Visit &&visit) {
  const double *h = history(x);
  if (!h) {
    for (int64_t j = 1; j <= last; ++j) visit(getExpVal(x, j));
    return;
  }
  const int64_t beforeWrap = std::min(last, current_);
  for (int64_t j = 1; j <= beforeWrap; ++j) visit(h[current_ - j]);
  for (int64_t j = beforeWrap + 1; j <= last; ++j) visit(h[current_ - j + capacity]);
}

struct Builtins {
  static CallExpression *call(Calculator &c, Expression *e) {
    auto *self = static_cast<CallExpression *>(e);
    c.function = self;
    return self;
  }

  // Argument i now, not kept.
  static double value(Calculator &c, CallExpression *self, size_t i) {
    return self->fixed[i] ? self->fixedValue[i] : c.evalLeaf(self->argv[i]);
  }

  static Window count(Calculator &c, CallExpression *self) {
    return self->fixed[1] ? self->fixedWindow : c.count(self->argv[1]);
  }

  // x now, kept (saveEval); Series says x is a series with a ring, read in place.
  template <bool Series>
  static double keep(Calculator &c, Expression *x) {
    if constexpr (Series) {
      return static_cast<Variable *>(x)->values[c.current_];
    } else {
      return c.saveEval(x);
    }
  }

  // x n bars back, n >= 1 (getExpVal).
  template <bool Series>
  static double back(Calculator &c, Expression *x, int64_t n) {
    if constexpr (Series) {
      if (c.index < n || n >= c.capacity) return kNaN;
      return static_cast<Variable *>(x)->values[c.slotBack(n)];
    } else {
      return c.getExpVal(x, n);
    }
  }

  static double *stateOf(Calculator &c, CallExpression *self) {
    if (!self->state.values && !self->state.ensureRing(c)) return nullptr;
    return self->state.values;
  }

  // The running total of sum on the state of the call self; v is x now.
  template <bool Series>
  static double runSum(Calculator &c, CallExpression *self, Expression *x, double v, const Window &w) {
    double *S = stateOf(c, self);
    if (!S) return kNaN;
    // A window as long as the ring has lost its oldest value by the time it would be taken out.
    if (!w.ok || (w.k >= c.capacity && c.index >= w.k)) {
      S[c.current_] = kNaN;
      return kNaN;
    }
    if (std::isnan(v)) v = 0;
    if (c.index > 0) {
      const double previous = S[c.previous_];
      if (!std::isnan(previous)) v += previous;
    }
    if (c.index >= w.k && w.k != 0) {
      const double old = back<Series>(c, x, w.k);
      if (!std::isnan(old)) v -= old;
    }
    S[c.current_] = v;
    return v;
  }

  static double builtinIf(Calculator &c, Expression *e) {
    CallExpression *self = call(c, e);
    return value(c, self, 0) > 0 ? value(c, self, 1) : value(c, self, 2);
  }

  static double cross(Calculator &c, Expression *e) {
    CallExpression *self = call(c, e);
    if (c.index == 0) return 0;
    Expression *a = self->argv[0];
    Expression *b = self->argv[1];
    const double pa = c.getExpVal(a, 1);
    const double ca = c.saveEval(a);
    const double pb = c.getExpVal(b, 1);
    const double cb = c.saveEval(b);
    return (pa < pb && ca > cb) ? 1 : 0;
  }

  static double abs(Calculator &c, Expression *e) { return std::fabs(value(c, call(c, e), 0)); }

  static double max(Calculator &c, Expression *e) {
    CallExpression *self = call(c, e);
    const double a = value(c, self, 0);
    const double b = value(c, self, 1);
    if (std::isinf(a) && a > 0) return a;
    if (std::isinf(b) && b > 0) return b;
    if (std::isnan(a) || std::isnan(b)) return kNaN;
    if (a == 0 && b == 0) return std::signbit(a) ? b : a;
    return a > b ? a : b;
  }

  template <bool Series>
  static double ref(Calculator &c, Expression *e) {
    CallExpression *self = call(c, e);
    Expression *x = self->argv[0];
    const double now = keep<Series>(c, x);
    const Window w = count(c, self);
    if (!w.ok) return kNaN;
    if constexpr (Series) {
      return w.k == 0 ? now : back<true>(c, x, w.k);
    } else {
      return c.getExpVal(x, w.k);
    }
  }

  template <bool Series>
  static double sum(Calculator &c, Expression *e) {
    CallExpression *self = call(c, e);
    Expression *x = self->argv[0];
    const double v = keep<Series>(c, x);
    return runSum<Series>(c, self, x, v, count(c, self));
  }

  template <bool Series>
  static double ma(Calculator &c, Expression *e) {
    CallExpression *self = call(c, e);
    Expression *x = self->argv[0];
    const double v = keep<Series>(c, x);
    const Window w = count(c, self);
    const double s = runSum<Series>(c, self, x, v, w);
    if (!w.ok || c.index < w.k - 1) return kNaN;
    return s / w.N;
  }

  static double ema(Calculator &c, Expression *e) {
    CallExpression *self = call(c, e);
    double v = value(c, self, 0);
    const double N = value(c, self, 1);
    double *S = stateOf(c, self);
    if (!S) return kNaN;
    if (c.index > 0) v = (v + v) / (1 + N) + ((N - 1) * S[c.previous_]) / (1 + N);
    S[c.current_] = v;
    return v;
  }

  template <bool Series>
  static double sma(Calculator &c, Expression *e) {
    CallExpression *self = call(c, e);
    double *S = stateOf(c, self);
    if (!S) return kNaN;
    const Window w = count(c, self);
    if (!w.ok) {
      S[c.current_] = kNaN;
      return kNaN;
    }
    double a = w.N;
    if (a - 1 > static_cast<double>(c.index)) a = static_cast<double>(c.index + 1);
    // The first bar reads no earlier result, as on a fresh calculator, even after a reset left
    // the previous run's values in the ring.
    double previous = c.index == 0 ? 0.0 : S[c.previous_];
    // Every round of shortening looks at the same previous result, so it shortens all at once.
    const int64_t rounds = static_cast<int64_t>(a) - 1;
    if (rounds > 0 && std::isnan(previous)) a -= static_cast<double>(rounds);
    const double M = value(c, self, 2);
    const double v = keep<Series>(c, self->argv[0]);
    if (std::isnan(previous)) previous = v;
    const double result = (previous * (a - M) + v * M) / a;
    S[c.current_] = result;
    return result;
  }

  template <bool Series, bool Highest>
  static double extreme(Calculator &c, Expression *e) {
    CallExpression *self = call(c, e);
    Expression *x = self->argv[0];
    double r = keep<Series>(c, x);
    const Window w = count(c, self);
    if (!w.ok) return kNaN;
    const int64_t last = std::min({w.k - 1, c.index, c.capacity - 1});
    if constexpr (Highest) {
      c.forEachBack(x, last, [&r](double v) { r = r < v ? v : r; });
    } else {
      c.forEachBack(x, last, [&r](double v) { r = r > v ? v : r; });
    }
    return r;
  }

  // The start shared by std and avedev: x now and the mean of its window, through the running
  // total on this call's state; false while the window is not full or the count is unusable.
  template <bool Series>
  static bool windowMean(Calculator &c, CallExpression *self, double &now, double &mean, Window &w) {
    Expression *x = self->argv[0];
    now = keep<Series>(c, x);
    w = count(c, self);
    const double s = runSum<Series>(c, self, x, now, w);
    if (!w.ok || c.index < w.k - 1) return false;
    mean = s / w.N;
    return true;
  }

  template <bool Series>
  static double std(Calculator &c, Expression *e) {
    CallExpression *self = call(c, e);
    double now, m;
    Window w;
    if (!windowMean<Series>(c, self, now, m, w)) return kNaN;
    double d = (now - m) * (now - m);
    c.forEachBack(self->argv[0], w.k - 1, [&d, m](double v) { d = (v - m) * (v - m) + d; });
    return std::sqrt(d / w.N);
  }

  template <bool Series>
  static double aveDev(Calculator &c, Expression *e) {
    CallExpression *self = call(c, e);
    double now, mean;
    Window w;
    if (!windowMean<Series>(c, self, now, mean, w)) return kNaN;
    double d = std::fabs(now - mean);
    c.forEachBack(self->argv[0], w.k - 1, [&d, mean](double v) { d = std::fabs(v - mean) + d; });
    return d / w.N;
  }
};

double Calculator::builtinIf(const ArgumentList &) { return Builtins::builtinIf(*this, function); }
double Calculator::builtinCross(const ArgumentList &) { return Builtins::cross(*this, function); }
double Calculator::builtinAbs(const ArgumentList &) { return Builtins::abs(*this, function); }
double Calculator::builtinMax(const ArgumentList &) { return Builtins::max(*this, function); }
double Calculator::buildinRef(const ArgumentList &) { return Builtins::ref<false>(*this, function); }
double Calculator::builtinSum(const ArgumentList &) { return Builtins::sum<false>(*this, function); }
double Calculator::builtinMA(const ArgumentList &) { return Builtins::ma<false>(*this, function); }
double Calculator::builtinEMA(const ArgumentList &) { return Builtins::ema(*this, function); }
double Calculator::builtinSMA(const ArgumentList &) { return Builtins::sma<false>(*this, function); }
double Calculator::builtinHHV(const ArgumentList &) { return Builtins::extreme<false, true>(*this, function); }
double Calculator::builtinLLV(const ArgumentList &) { return Builtins::extreme<false, false>(*this, function); }
double Calculator::builtinStd(const ArgumentList &) { return Builtins::std<false>(*this, function); }
double Calculator::builtinAveDev(const ArgumentList &) { return Builtins::aveDev<false>(*this, function); }

namespace {

double numberValue(Calculator &, Expression *e) { return static_cast<NumberExpression *>(e)->Value; }
double seriesValue(Calculator &c, Expression *e) {
  const double *values = static_cast<Variable *>(e)->values;
  return values ? values[c.newestSlot()] : kNaN;
}
double noValue(Calculator &, Expression *) { return kNaN; }
double constantValue(Calculator &, Expression *e) { return e->constant; }
double negation(Calculator &c, Expression *e) { return -c.evalLeaf(static_cast<UnaryExpression *>(e)->Operand); }

template <BinaryOp Op>
double binary(Calculator &c, Expression *e) {
  auto *b = static_cast<BinaryExpression *>(e);
  const double l = c.evalLeaf(b->Left);
  const double r = c.evalLeaf(b->Right);
  return applyBinary(Op, l, r);
}

constexpr EvalFn kBinary[] = {
    &binary<BinaryOp::Add>, &binary<BinaryOp::Sub>, &binary<BinaryOp::Mul>, &binary<BinaryOp::Div>,
    &binary<BinaryOp::Eq>,  &binary<BinaryOp::Ne>,  &binary<BinaryOp::Lt>,  &binary<BinaryOp::Le>,
    &binary<BinaryOp::Gt>,  &binary<BinaryOp::Ge>,  &binary<BinaryOp::And>, &binary<BinaryOp::Or>,
    &binary<BinaryOp::Unknown>,
};

// The value of a node that reads no bar and keeps nothing when evaluated.
bool constantOf(const Expression *e, double &v) {
  switch (e->kind) {
    case ExpressionKind::Number: v = static_cast<const NumberExpression *>(e)->Value; return true;
    case ExpressionKind::NoValue: v = kNaN; return true;
    case ExpressionKind::Unary:
    case ExpressionKind::Binary:
      if (e->fn != &constantValue) return false;
      v = e->constant;
      return true;
    default: return false;
  }
}

bool isSeries(const Expression *e) {
  return e->kind == ExpressionKind::Variable && static_cast<const Variable *>(e)->values;
}

}  // namespace

void Calculator::compileExpression(Expression *e) {
  double a = 0, b = 0;
  switch (e->kind) {
    case ExpressionKind::Number: e->fn = &numberValue; return;
    case ExpressionKind::Variable: e->fn = &seriesValue; return;
    case ExpressionKind::NoValue: e->fn = &noValue; return;
    case ExpressionKind::Unary: {
      auto *u = static_cast<UnaryExpression *>(e);
      compileExpression(u->Operand);
      if (constantOf(u->Operand, a)) {
        e->constant = -a;
        e->fn = &constantValue;
      } else {
        e->fn = &negation;
      }
      return;
    }
    case ExpressionKind::Binary: {
      auto *bin = static_cast<BinaryExpression *>(e);
      compileExpression(bin->Left);
      compileExpression(bin->Right);
      if (constantOf(bin->Left, a) && constantOf(bin->Right, b)) {
        e->constant = applyBinary(bin->op, a, b);
        e->fn = &constantValue;
      } else {
        e->fn = kBinary[static_cast<size_t>(bin->op)];
      }
      return;
    }
    case ExpressionKind::Call: break;
  }
  auto *self = static_cast<CallExpression *>(e);
  for (Expression *arg : self->Arguments) compileExpression(arg);
  for (size_t i = 0; i < 3; ++i) self->fixed[i] = constantOf(self->argv[i], self->fixedValue[i]);
  if (self->fixed[1]) {
    Window &w = self->fixedWindow;
    w.N = self->fixedValue[1];
    w.ok = w.N >= 0 && w.N <= static_cast<double>(capacity);
    w.k = w.ok ? static_cast<int64_t>(w.N) : 0;
  }
  const bool series = isSeries(self->argv[0]);
  const Builtin f = self->function;
  bool stateful = true;
  if (f == &Calculator::builtinSum) {
    e->fn = series ? &Builtins::sum<true> : &Builtins::sum<false>;
  } else if (f == &Calculator::builtinMA) {
    e->fn = series ? &Builtins::ma<true> : &Builtins::ma<false>;
  } else if (f == &Calculator::builtinEMA) {
    e->fn = &Builtins::ema;
  } else if (f == &Calculator::builtinSMA) {
    e->fn = series ? &Builtins::sma<true> : &Builtins::sma<false>;
  } else if (f == &Calculator::builtinStd) {
    e->fn = series ? &Builtins::std<true> : &Builtins::std<false>;
  } else if (f == &Calculator::builtinAveDev) {
    e->fn = series ? &Builtins::aveDev<true> : &Builtins::aveDev<false>;
  } else {
    stateful = false;
    if (f == &Calculator::builtinIf) {
      e->fn = &Builtins::builtinIf;
    } else if (f == &Calculator::builtinCross) {
      e->fn = &Builtins::cross;
    } else if (f == &Calculator::builtinAbs) {
      e->fn = &Builtins::abs;
    } else if (f == &Calculator::builtinMax) {
      e->fn = &Builtins::max;
    } else if (f == &Calculator::buildinRef) {
      e->fn = series ? &Builtins::ref<true> : &Builtins::ref<false>;
    } else if (f == &Calculator::builtinHHV) {
      e->fn = series ? &Builtins::extreme<true, true> : &Builtins::extreme<false, true>;
    } else if (f == &Calculator::builtinLLV) {
      e->fn = series ? &Builtins::extreme<true, false> : &Builtins::extreme<false, false>;
    }
  }
  // The state is taken now rather than in the middle of a bar, where running out of memory could
  // only be answered with NaN.
  if (stateful && !self->state.ensureRing(*this)) throw std::bad_alloc();
}

void Calculator::compile(AST &ast) {
  for (const AssignmentStatement &st : ast.statements) compileExpression(st.Right);
}

}  // namespace calculator
