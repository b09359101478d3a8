// The built-in functions of the formula language. Each receives its call's unevaluated arguments
// and decides itself what to evaluate, what to keep for later bars and what to read back.
#include <algorithm>
#include <cmath>

#include "calculator.h"

namespace calculator {
namespace {

// A call written with fewer arguments than its function reads gets NaN for the missing ones.
NoValueExpression kMissing;

Expression *arg(const ArgumentList &args, size_t i) { return i < args.size() ? args[i] : &kMissing; }

}  // namespace

// A count is usable only when it is a finite number from 0 up to the capacity; anything else would
// make the ring arithmetic meaningless (or a window loop endless), so such a call yields NaN.
inline Calculator::Window Calculator::count(Expression *n) {
  Window w;
  w.N = evalLeaf(n);
  w.ok = w.N >= 0 && w.N <= static_cast<double>(capacity);
  w.k = w.ok ? static_cast<int64_t>(w.N) : 0;
  return w;
}

inline double Calculator::runSum(CallExpression *self, Expression *x, double v, const Window &w) {
  if (!self->state.ensureRing(*this)) return kNaN;
  double *S = self->state.values;
  // A window as long as the ring has lost its oldest value by the time it would be taken out.
  if (!w.ok || (w.k >= capacity && index >= w.k)) {
    S[current_] = kNaN;
    return kNaN;
  }
  if (std::isnan(v)) v = 0;
  if (index > 0) {
    const double previous = S[slotBack(1)];
    if (!std::isnan(previous)) v += previous;
  }
  if (index >= w.k && w.k != 0) {
    const double old = getExpVal(x, w.k);
    if (!std::isnan(old)) v -= old;
  }
  S[current_] = v;
  return v;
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

double Calculator::builtinIf(const ArgumentList &args) {
  return evalLeaf(arg(args, 0)) > 0 ? evalLeaf(arg(args, 1)) : evalLeaf(arg(args, 2));
}

double Calculator::builtinCross(const ArgumentList &args) {
  if (index == 0) return 0;
  Expression *a = arg(args, 0);
  Expression *b = arg(args, 1);
  const double pa = getExpVal(a, 1);
  const double ca = saveEval(a);
  const double pb = getExpVal(b, 1);
  const double cb = saveEval(b);
  return (pa < pb && ca > cb) ? 1 : 0;
}

double Calculator::builtinAbs(const ArgumentList &args) { return std::fabs(evalLeaf(arg(args, 0))); }

double Calculator::builtinMax(const ArgumentList &args) {
  const double a = evalLeaf(arg(args, 0));
  const double b = evalLeaf(arg(args, 1));
  if (std::isinf(a) && a > 0) return a;
  if (std::isinf(b) && b > 0) return b;
  if (std::isnan(a) || std::isnan(b)) return kNaN;
  if (a == 0 && b == 0) return std::signbit(a) ? b : a;
  return a > b ? a : b;
}

double Calculator::buildinRef(const ArgumentList &args) {
  Expression *x = arg(args, 0);
  saveEval(x);
  const Window w = count(arg(args, 1));
  if (!w.ok) return kNaN;
  return getExpVal(x, w.k);
}

double Calculator::builtinSum(const ArgumentList &args) {
  CallExpression *self = function;
  Expression *x = arg(args, 0);
  const double v = saveEval(x);
  return runSum(self, x, v, count(arg(args, 1)));
}

double Calculator::builtinMA(const ArgumentList &args) {
  CallExpression *self = function;
  Expression *x = arg(args, 0);
  const double v = saveEval(x);
  const Window w = count(arg(args, 1));
  const double s = runSum(self, x, v, w);
  if (!w.ok || index < w.k - 1) return kNaN;
  return s / w.N;
}

double Calculator::builtinEMA(const ArgumentList &args) {
  CallExpression *self = function;
  double v = evalLeaf(arg(args, 0));
  const double N = evalLeaf(arg(args, 1));
  if (!self->state.ensureRing(*this)) return kNaN;
  double *S = self->state.values;
  if (index > 0) v = (v + v) / (1 + N) + ((N - 1) * S[slotBack(1)]) / (1 + N);
  S[current_] = v;
  return v;
}

double Calculator::builtinSMA(const ArgumentList &args) {
  CallExpression *self = function;
  if (!self->state.ensureRing(*this)) return kNaN;
  double *S = self->state.values;
  const Window w = count(arg(args, 1));
  if (!w.ok) {
    S[current_] = kNaN;
    return kNaN;
  }
  double a = w.N;
  if (a - 1 > static_cast<double>(index)) a = static_cast<double>(index + 1);
  // The first bar reads no earlier result, as on a fresh calculator, even after a reset left
  // the previous run's values in the ring.
  double previous = index == 0 ? 0.0 : S[slotBack(1)];
  // Every round of shortening looks at the same previous result, so it shortens all at once.
  const int64_t rounds = static_cast<int64_t>(a) - 1;
  if (rounds > 0 && std::isnan(previous)) a -= static_cast<double>(rounds);
  const double M = evalLeaf(arg(args, 2));
  const double v = saveEval(arg(args, 0));
  if (std::isnan(previous)) previous = v;
  const double result = (previous * (a - M) + v * M) / a;
  S[current_] = result;
  return result;
}

double Calculator::extreme(const ArgumentList &args, bool highest) {
  Expression *x = arg(args, 0);
  double r = saveEval(x);
  const Window w = count(arg(args, 1));
  if (!w.ok) return kNaN;
  const int64_t last = std::min({w.k - 1, index, capacity - 1});
  if (highest) {
    forEachBack(x, last, [&r](double v) { r = r < v ? v : r; });
  } else {
    forEachBack(x, last, [&r](double v) { r = r > v ? v : r; });
  }
  return r;
}

double Calculator::builtinHHV(const ArgumentList &args) { return extreme(args, true); }
double Calculator::builtinLLV(const ArgumentList &args) { return extreme(args, false); }

// The start shared by std and avedev: x now and the mean of its window, through the running
// total on this call's state; false while the window is not full or the count is unusable.
bool Calculator::windowMean(const ArgumentList &args, Expression *&x, double &now, double &mean, Window &w) {
  CallExpression *self = function;
  x = arg(args, 0);
  now = saveEval(x);
  w = count(arg(args, 1));
  const double s = runSum(self, x, now, w);
  if (!w.ok || index < w.k - 1) return false;
  mean = s / w.N;
  return true;
}

double Calculator::builtinStd(const ArgumentList &args) {
  Expression *x;
  double c, m;
  Window w;
  if (!windowMean(args, x, c, m, w)) return kNaN;
  double d = (c - m) * (c - m);
  forEachBack(x, w.k - 1, [&d, m](double v) { d = (v - m) * (v - m) + d; });
  return std::sqrt(d / w.N);
}

double Calculator::builtinAveDev(const ArgumentList &args) {
  Expression *x;
  double now, mean;
  Window w;
  if (!windowMean(args, x, now, mean, w)) return kNaN;
  double c = std::fabs(now - mean);
  forEachBack(x, w.k - 1, [&c, mean](double v) { c = std::fabs(v - mean) + c; });
  return c / w.N;
}

}  // namespace calculator
