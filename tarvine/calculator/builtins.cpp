// The built-in functions of the formula language. Each receives its call's unevaluated arguments
// and decides itself what to evaluate, what to keep for later bars and what to read back.
//
// Every built-in exists in a general form and, where its first argument is a plain series, in a
// form that reads that series' ring directly. Formulas are compiled once into nodes that call the
// right form straight away, with constant arguments already evaluated, so a bar pays neither for
// the dispatch on node kinds nor for re-evaluating counts.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "calculator.h"

namespace calculator {

// A count is usable only when it is a finite number from 0 up to the capacity; anything else would
// make the ring arithmetic meaningless (or a window loop endless), so such a call yields NaN.
Window Calculator::windowOf(double N) const {
  Window w;
  w.N = N;
  w.ok = w.N >= 0 && w.N <= static_cast<double>(capacity);
  w.k = w.ok ? static_cast<int64_t>(w.N) : 0;
  return w;
}

inline Window Calculator::count(Expression *n) { return windowOf(evalLeaf(n)); }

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

// What a built-in knows of its first argument x and its count when compiled: nothing; that x is a
// series with a ring; or, besides, that the count is a constant window from 1 to below the
// capacity, which leaves none of the count's special cases to test per bar.
enum class Shape : uint8_t { General, Series, SeriesWindow };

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

  template <Shape X = Shape::General>
  static Window count(Calculator &c, CallExpression *self) {
    if constexpr (X == Shape::SeriesWindow) {
      return Window{true, self->fixedWindow.N, self->fixedWindow.k};
    } else {
      return self->fixed[1] ? self->fixedWindow : c.count(self->argv[1]);
    }
  }

  // x now, kept (saveEval); a series is read in place.
  template <Shape X>
  static double keep(Calculator &c, Expression *x) {
    if constexpr (X != Shape::General) {
      return static_cast<Variable *>(x)->values[c.current_];
    } else {
      return c.saveEval(x);
    }
  }

  // x n bars back, n >= 1 (getExpVal).
  template <Shape X>
  static double back(Calculator &c, Expression *x, int64_t n) {
    if constexpr (X == Shape::SeriesWindow) {
      if (c.index < n) return kNaN;
      return static_cast<Variable *>(x)->values[c.slotBack(n)];
    } else if constexpr (X == Shape::Series) {
      if (c.index < n || n >= c.capacity) return kNaN;
      return static_cast<Variable *>(x)->values[c.slotBack(n)];
    } else {
      return c.getExpVal(x, n);
    }
  }

  // The state ring; a compiled stateful call got it while parsing.
  template <Shape X = Shape::General>
  static double *stateOf(Calculator &c, CallExpression *self) {
    if constexpr (X == Shape::General) {
      if (!self->state.values && !self->state.ensureRing(c)) return nullptr;
    }
    return self->state.values;
  }

  // The running total of sum on the state of the call self; v is x now.
  template <Shape X>
  static double runSum(Calculator &c, CallExpression *self, Expression *x, double v, const Window &w) {
    double *S = stateOf<X>(c, self);
    if (!S) return kNaN;
    if constexpr (X != Shape::SeriesWindow) {
      // A window as long as the ring has lost its oldest value by the time it would be taken out.
      if (!w.ok || (w.k >= c.capacity && c.index >= w.k)) {
        S[c.current_] = kNaN;
        return kNaN;
      }
    }
    if (std::isnan(v)) v = 0;
    if (c.index > 0) {
      const double previous = S[c.previous_];
      if (!std::isnan(previous)) v += previous;
    }
    if (c.index >= w.k && (X == Shape::SeriesWindow || w.k != 0)) {
      const double old = back<X>(c, x, w.k);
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

  template <Shape X>
  static double ref(Calculator &c, Expression *e) {
    CallExpression *self = call(c, e);
    Expression *x = self->argv[0];
    const double now = keep<X>(c, x);
    const Window w = count<X>(c, self);
    if (!w.ok) return kNaN;
    if constexpr (X != Shape::General) {
      return w.k == 0 ? now : back<X>(c, x, w.k);
    } else {
      return c.getExpVal(x, w.k);
    }
  }

  template <Shape X>
  static double sum(Calculator &c, Expression *e) {
    CallExpression *self = call(c, e);
    Expression *x = self->argv[0];
    const double v = keep<X>(c, x);
    return runSum<X>(c, self, x, v, count<X>(c, self));
  }

  template <Shape X>
  static double ma(Calculator &c, Expression *e) {
    CallExpression *self = call(c, e);
    Expression *x = self->argv[0];
    const double v = keep<X>(c, x);
    const Window w = count<X>(c, self);
    const double s = runSum<X>(c, self, x, v, w);
    if (!w.ok || c.index < w.k - 1) return kNaN;
    return s / w.N;
  }

  template <Shape X>
  static double ema(Calculator &c, Expression *e) {
    CallExpression *self = call(c, e);
    double v = X == Shape::General ? value(c, self, 0) : static_cast<Variable *>(self->argv[0])->values[c.current_];
    const double N = X == Shape::SeriesWindow ? self->fixedValue[1] : value(c, self, 1);
    double *S = stateOf<X>(c, self);
    if (!S) return kNaN;
    if (c.index > 0) v = (v + v) / (1 + N) + ((N - 1) * S[c.previous_]) / (1 + N);
    S[c.current_] = v;
    return v;
  }

  template <Shape X>
  static double sma(Calculator &c, Expression *e) {
    CallExpression *self = call(c, e);
    double *S = stateOf<X>(c, self);
    if (!S) return kNaN;
    const Window w = count<X>(c, self);
    if (!w.ok) {
      S[c.current_] = kNaN;
      return kNaN;
    }
    double a = w.N;
    // Rounds of shortening below; a whole count of bars less one, known for a constant count.
    int64_t rounds = w.k - 1;
    if (a - 1 > static_cast<double>(c.index)) {
      a = static_cast<double>(c.index + 1);
      rounds = c.index;
    } else if constexpr (X != Shape::SeriesWindow) {
      rounds = static_cast<int64_t>(a) - 1;
    }
    // The first bar reads no earlier result, as on a fresh calculator, even after a reset left
    // the previous run's values in the ring.
    double previous = c.index == 0 ? 0.0 : S[c.previous_];
    // Every round of shortening looks at the same previous result, so it shortens all at once.
    if (rounds > 0 && std::isnan(previous)) a -= static_cast<double>(rounds);
    const double M = value(c, self, 2);
    const double v = keep<X>(c, self->argv[0]);
    if (std::isnan(previous)) previous = v;
    const double result = (previous * (a - M) + v * M) / a;
    S[c.current_] = result;
    return result;
  }

  template <Shape X, bool Highest>
  static double extreme(Calculator &c, Expression *e) {
    CallExpression *self = call(c, e);
    Expression *x = self->argv[0];
    double r = keep<X>(c, x);
    const Window w = count<X>(c, self);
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
  template <Shape X>
  static bool windowMean(Calculator &c, CallExpression *self, double &now, double &mean, Window &w) {
    Expression *x = self->argv[0];
    now = keep<X>(c, x);
    w = count<X>(c, self);
    const double s = runSum<X>(c, self, x, now, w);
    if (!w.ok || c.index < w.k - 1) return false;
    mean = s / w.N;
    return true;
  }

  template <Shape X>
  static double std(Calculator &c, Expression *e) {
    CallExpression *self = call(c, e);
    double now, m;
    Window w;
    if (!windowMean<X>(c, self, now, m, w)) return kNaN;
    double d = (now - m) * (now - m);
    c.forEachBack(self->argv[0], w.k - 1, [&d, m](double v) { d = (v - m) * (v - m) + d; });
    return std::sqrt(d / w.N);
  }

  template <Shape X>
  static double aveDev(Calculator &c, Expression *e) {
    CallExpression *self = call(c, e);
    double now, mean;
    Window w;
    if (!windowMean<X>(c, self, now, mean, w)) return kNaN;
    double d = std::fabs(now - mean);
    c.forEachBack(self->argv[0], w.k - 1, [&d, mean](double v) { d = std::fabs(v - mean) + d; });
    return d / w.N;
  }
};

double Calculator::builtinIf(const ArgumentList &) { return Builtins::builtinIf(*this, function); }
double Calculator::builtinCross(const ArgumentList &) { return Builtins::cross(*this, function); }
double Calculator::builtinAbs(const ArgumentList &) { return Builtins::abs(*this, function); }
double Calculator::builtinMax(const ArgumentList &) { return Builtins::max(*this, function); }
double Calculator::buildinRef(const ArgumentList &) { return Builtins::ref<Shape::General>(*this, function); }
double Calculator::builtinSum(const ArgumentList &) { return Builtins::sum<Shape::General>(*this, function); }
double Calculator::builtinMA(const ArgumentList &) { return Builtins::ma<Shape::General>(*this, function); }
double Calculator::builtinEMA(const ArgumentList &) { return Builtins::ema<Shape::General>(*this, function); }
double Calculator::builtinSMA(const ArgumentList &) { return Builtins::sma<Shape::General>(*this, function); }
double Calculator::builtinHHV(const ArgumentList &) {
  return Builtins::extreme<Shape::General, true>(*this, function);
}
double Calculator::builtinLLV(const ArgumentList &) {
  return Builtins::extreme<Shape::General, false>(*this, function);
}
double Calculator::builtinStd(const ArgumentList &) { return Builtins::std<Shape::General>(*this, function); }
double Calculator::builtinAveDev(const ArgumentList &) { return Builtins::aveDev<Shape::General>(*this, function); }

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

// Where a binary operand's value comes from: a series' ring, a constant, or its own node.
enum class Operand : uint8_t { Series, Constant, Node };

template <Operand O>
double operand(Calculator &c, Expression *e) {
  if constexpr (O == Operand::Series) {
    return static_cast<Variable *>(e)->values[c.newestSlot()];
  } else if constexpr (O == Operand::Constant) {
    return e->constant;
  } else {
    return e->fn(c, e);
  }
}

template <BinaryOp Op, Operand L, Operand R>
double shapedBinary(Calculator &c, Expression *e) {
  auto *b = static_cast<BinaryExpression *>(e);
  const double l = operand<L>(c, b->Left);
  const double r = operand<R>(c, b->Right);
  return applyBinary(Op, l, r);
}

// The arithmetic operators, which carry most of the per-bar work, read their operands in place.
template <BinaryOp Op>
EvalFn arithmetic(Operand l, Operand r) {
  using enum Operand;
  static constexpr EvalFn kTable[3][3] = {
      {&shapedBinary<Op, Series, Series>, &shapedBinary<Op, Series, Constant>, &shapedBinary<Op, Series, Node>},
      {&shapedBinary<Op, Constant, Series>, &shapedBinary<Op, Constant, Constant>, &shapedBinary<Op, Constant, Node>},
      {&shapedBinary<Op, Node, Series>, &shapedBinary<Op, Node, Constant>, &shapedBinary<Op, Node, Node>},
  };
  return kTable[static_cast<size_t>(l)][static_cast<size_t>(r)];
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

Operand operandOf(const Expression *e) {
  double v;
  if (isSeries(e)) return Operand::Series;
  return constantOf(e, v) ? Operand::Constant : Operand::Node;
}

template <EvalFn General, EvalFn Series, EvalFn SeriesWindow>
EvalFn byShape(Shape shape) {
  return shape == Shape::General ? General : shape == Shape::Series ? Series : SeriesWindow;
}

}  // namespace

void Calculator::compileExpression(Expression *e) {
  double a = 0, b = 0;
  switch (e->kind) {
    case ExpressionKind::Number:
      e->fn = &numberValue;
      e->constant = static_cast<NumberExpression *>(e)->Value;
      return;
    case ExpressionKind::Variable: e->fn = &seriesValue; return;
    case ExpressionKind::NoValue:
      e->fn = &noValue;
      e->constant = kNaN;
      return;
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
        const Operand l = operandOf(bin->Left);
        const Operand r = operandOf(bin->Right);
        switch (bin->op) {
          case BinaryOp::Add: e->fn = arithmetic<BinaryOp::Add>(l, r); break;
          case BinaryOp::Sub: e->fn = arithmetic<BinaryOp::Sub>(l, r); break;
          case BinaryOp::Mul: e->fn = arithmetic<BinaryOp::Mul>(l, r); break;
          case BinaryOp::Div: e->fn = arithmetic<BinaryOp::Div>(l, r); break;
          default: e->fn = kBinary[static_cast<size_t>(bin->op)];
        }
      }
      return;
    }
    case ExpressionKind::Call: break;
  }
  auto *self = static_cast<CallExpression *>(e);
  for (Expression *arg : self->Arguments) compileExpression(arg);
  for (size_t i = 0; i < 3; ++i) self->fixed[i] = constantOf(self->argv[i], self->fixedValue[i]);
  if (self->fixed[1]) self->fixedWindow = windowOf(self->fixedValue[1]);
  const Shape shape = !isSeries(self->argv[0]) ? Shape::General
                      : self->fixed[1] && self->fixedWindow.ok && self->fixedWindow.k >= 1 &&
                              self->fixedWindow.k < capacity
                          ? Shape::SeriesWindow
                          : Shape::Series;
  const Builtin f = self->function;
  bool stateful = true;
  if (f == &Calculator::builtinSum) {
    e->fn = byShape<&Builtins::sum<Shape::General>, &Builtins::sum<Shape::Series>,
                     &Builtins::sum<Shape::SeriesWindow>>(shape);
  } else if (f == &Calculator::builtinMA) {
    e->fn = byShape<&Builtins::ma<Shape::General>, &Builtins::ma<Shape::Series>,
                     &Builtins::ma<Shape::SeriesWindow>>(shape);
  } else if (f == &Calculator::builtinEMA) {
    e->fn = byShape<&Builtins::ema<Shape::General>, &Builtins::ema<Shape::Series>,
                     &Builtins::ema<Shape::SeriesWindow>>(shape);
  } else if (f == &Calculator::builtinSMA) {
    e->fn = byShape<&Builtins::sma<Shape::General>, &Builtins::sma<Shape::Series>,
                     &Builtins::sma<Shape::SeriesWindow>>(shape);
  } else if (f == &Calculator::builtinStd) {
    e->fn = byShape<&Builtins::std<Shape::General>, &Builtins::std<Shape::Series>,
                     &Builtins::std<Shape::SeriesWindow>>(shape);
  } else if (f == &Calculator::builtinAveDev) {
    e->fn = byShape<&Builtins::aveDev<Shape::General>, &Builtins::aveDev<Shape::Series>,
                     &Builtins::aveDev<Shape::SeriesWindow>>(shape);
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
      e->fn = byShape<&Builtins::ref<Shape::General>, &Builtins::ref<Shape::Series>,
                     &Builtins::ref<Shape::SeriesWindow>>(shape);
    } else if (f == &Calculator::builtinHHV) {
      e->fn = byShape<&Builtins::extreme<Shape::General, true>, &Builtins::extreme<Shape::Series, true>,
                       &Builtins::extreme<Shape::SeriesWindow, true>>(shape);
    } else if (f == &Calculator::builtinLLV) {
      e->fn = byShape<&Builtins::extreme<Shape::General, false>, &Builtins::extreme<Shape::Series, false>,
                       &Builtins::extreme<Shape::SeriesWindow, false>>(shape);
    }
  }
  // The state is taken now rather than in the middle of a bar, where running out of memory could
  // only be answered with NaN.
  if (stateful && !self->state.ensureRing(*this)) throw std::bad_alloc();
}

namespace {

double recordValue(Calculator &c, Expression *e) {
  auto *self = static_cast<CallExpression *>(e);
  return self->latest = self->recorded(c, e);
}

double sharedValue(Calculator &, Expression *e) { return static_cast<CallExpression *>(e)->sameAs->latest; }

// Calls evaluated on every bar, in evaluation order: those reached from the statement's value
// through operators only. Arguments of calls are left out, since a call may skip them (the
// branches of if, the arguments of cross at the first bar).
void unconditionalCalls(Expression *e, std::vector<CallExpression *> &out) {
  switch (e->kind) {
    case ExpressionKind::Unary: unconditionalCalls(static_cast<UnaryExpression *>(e)->Operand, out); break;
    case ExpressionKind::Binary:
      unconditionalCalls(static_cast<BinaryExpression *>(e)->Left, out);
      unconditionalCalls(static_cast<BinaryExpression *>(e)->Right, out);
      break;
    case ExpressionKind::Call: out.push_back(static_cast<CallExpression *>(e)); break;
    default: break;
  }
}

// Arguments that are series or constants only, so that a call's value depends on nothing but
// them, the bar and its own state.
bool leafArguments(const CallExpression *call) {
  double v;
  for (const Expression *a : call->Arguments)
    if (!isSeries(a) && !constantOf(a, v)) return false;
  return true;
}

bool sameArguments(const CallExpression *a, const CallExpression *b) {
  if (a->function != b->function || a->Arguments.size() != b->Arguments.size()) return false;
  for (size_t i = 0; i < a->Arguments.size(); ++i) {
    const Expression *x = a->Arguments[i];
    const Expression *y = b->Arguments[i];
    double vx, vy;
    if (isSeries(x) || isSeries(y)) {
      if (x != y) return false;
    } else if (!constantOf(x, vx) || !constantOf(y, vy) || std::memcmp(&vx, &vy, sizeof vx) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

void Calculator::shareRepeatedCalls(AST &ast) {
  struct Seen {
    CallExpression *call;
    size_t statement;
  };
  std::vector<Seen> seen;
  std::vector<CallExpression *> calls;
  for (size_t s = 0; s < ast.statements.size(); ++s) {
    calls.clear();
    unconditionalCalls(ast.statements[s].Right, calls);
    for (CallExpression *call : calls) {
      if (!leafArguments(call)) continue;
      // Both calls run on every bar from the same first bar on, so their states never differ; the
      // series they read must not be assigned between the two.
      const auto first = std::find_if(seen.begin(), seen.end(), [&](const Seen &earlier) {
        if (!sameArguments(earlier.call, call)) return false;
        for (size_t between = earlier.statement; between < s; ++between)
          for (const Expression *a : call->Arguments)
            if (a == ast.statements[between].Left) return false;
        return true;
      });
      if (first == seen.end()) {
        seen.push_back(Seen{call, s});
        continue;
      }
      CallExpression *earlier = first->call;
      if (!earlier->recorded) {
        earlier->recorded = earlier->fn;
        earlier->fn = &recordValue;
      }
      call->sameAs = earlier;
      call->fn = &sharedValue;
    }
  }
}

void Calculator::compile(AST &ast) {
  for (const AssignmentStatement &st : ast.statements) compileExpression(st.Right);
  shareRepeatedCalls(ast);
}

}  // namespace calculator
