// Running a plan: the operators and the built-in functions of the formula language, each as a loop
// over the bars of a run.
//
// Arguments are computed by earlier instructions; a built-in reads their values, now and earlier,
// from the rings that keep them. The running states (sum, ema, sma, and the means built on sum)
// are carried from bar to bar in registers and kept in two slots per quantity, the bar's and the
// previous bar's, chosen by the parity of the bar: a run starts from the slots of the bar before
// it, and a forming bar evaluated again starts from the same previous values.
#include <algorithm>
#include <cmath>

#include "plan.h"

namespace calculator {
namespace {

inline bool isNaN(double v) { return v != v; }

inline unsigned parity(int64_t bar) { return static_cast<unsigned>(bar) & 1u; }

// Runs f for every bar and keeps what it gives.
template <typename F>
inline void forEachBar(const Instruction &in, int64_t first, int64_t last, F f) {
  const RingRef out = in.out;
  const RingRef store = in.store;
  for (int64_t bar = first; bar <= last; ++bar) {
    const double v = f(bar);
    out[bar] = v;
    store[bar] = v;
  }
}

template <typename F>
inline void binary(const Instruction &in, int64_t first, int64_t last, F f) {
  const RingRef a = in.a;
  const RingRef b = in.b;
  forEachBar(in, first, last, [=](int64_t bar) { return f(a[bar], b[bar]); });
}

// The window of a call at a bar: fixed when its count is a constant.
template <bool PerBar>
inline Window windowAt(const Instruction &in, const RingRef &count, int64_t bar, int64_t capacity) {
  if constexpr (PerBar) {
    return windowOf(count[bar], capacity);
  } else {
    return in.window;
  }
}

// The value of x n bars back (n >= 1): NaN for a bar not fed yet or no longer held.
inline double back(const RingRef &x, int64_t n, int64_t bar, int64_t capacity) {
  if (bar < n || n >= capacity) return kNaN;
  return x[bar - n];
}

// One bar of a running total of x over the window, missing values counting as 0, and of the count
// of missing values in it. On entry total and missing hold the previous bar's; a NaN total (an
// unusable count before) starts the total again from x.
inline void addBar(const Window &w, const RingRef &x, int64_t bar, int64_t capacity, double &total,
                   double &missing) {
  // A window as long as the ring has lost its oldest value by the time it would be taken out.
  if (!w.ok || (w.k >= capacity && bar >= w.k)) {
    total = kNaN;
    missing = 0;
    return;
  }
  double t = x[bar];
  double m = 0;
  if (isNaN(t)) {
    t = 0;
    m = 1;
  }
  if (bar > 0 && !isNaN(total)) {
    t += total;
    m += missing;
  }
  if (bar >= w.k && w.k != 0) {
    const double old = x[bar - w.k];
    if (!isNaN(old)) {
      t -= old;
    } else {
      m -= 1;
    }
  }
  total = t;
  missing = m;
}

// Runs f(bar, window, total, missing) for every bar after updating the running total and the count
// of missing values in the window, kept in state slots 0-1 and 2-3.
template <bool PerBar, typename F>
inline void runningTotals(const Instruction &in, int64_t first, int64_t last, int64_t capacity, F f) {
  const RingRef x = in.a;
  const RingRef count = in.b;
  double *s = in.state;
  double total = first > 0 ? s[parity(first - 1)] : 0;
  double missing = first > 0 ? s[2 + parity(first - 1)] : 0;
  forEachBar(in, first, last, [&](int64_t bar) {
    const Window w = windowAt<PerBar>(in, count, bar, capacity);
    addBar(w, x, bar, capacity, total, missing);
    s[parity(bar)] = total;
    s[2 + parity(bar)] = missing;
    return f(bar, w, total, missing);
  });
}

// Whether a mean over the window exists: a usable count, enough bars, and no value missing.
inline bool hasMean(const Window &w, int64_t bar, double missing) {
  return w.ok && bar >= w.k - 1 && missing == 0;
}

template <bool PerBar, bool Highest>
inline void extreme(const Instruction &in, int64_t first, int64_t last, int64_t capacity) {
  const RingRef x = in.a;
  const RingRef count = in.b;
  forEachBar(in, first, last, [&](int64_t bar) {
    const Window w = windowAt<PerBar>(in, count, bar, capacity);
    if (!w.ok) return kNaN;
    double r = x[bar];
    const int64_t furthest = std::min({w.k - 1, bar, capacity - 1});
    // A NaN now stays NaN; earlier NaN values are passed over.
    for (int64_t j = 1; j <= furthest; ++j) {
      const double v = x[bar - j];
      if constexpr (Highest) {
        r = r < v ? v : r;
      } else {
        r = r > v ? v : r;
      }
    }
    return r;
  });
}

template <bool PerBar, bool Squared>
inline void deviation(const Instruction &in, int64_t first, int64_t last, int64_t capacity) {
  const RingRef x = in.a;
  runningTotals<PerBar>(in, first, last, capacity, [&](int64_t bar, const Window &w, double total, double missing) {
    if (!hasMean(w, bar, missing)) return kNaN;
    const double m = total / w.n;
    const double now = x[bar];
    if constexpr (Squared) {
      double d = (now - m) * (now - m);
      for (int64_t j = 1; j <= w.k - 1; ++j) {
        const double v = x[bar - j];
        d = (v - m) * (v - m) + d;
      }
      return std::sqrt(d / w.n);
    } else {
      double d = std::fabs(now - m);
      for (int64_t j = 1; j <= w.k - 1; ++j) d = std::fabs(x[bar - j] - m) + d;
      return d / w.n;
    }
  });
}

template <bool PerBar>
inline void sum(const Instruction &in, int64_t first, int64_t last, int64_t capacity) {
  runningTotals<PerBar>(in, first, last, capacity, [](int64_t, const Window &, double total, double) { return total; });
}

template <bool PerBar>
inline void ma(const Instruction &in, int64_t first, int64_t last, int64_t capacity) {
  runningTotals<PerBar>(in, first, last, capacity, [](int64_t bar, const Window &w, double total, double missing) {
    return hasMean(w, bar, missing) ? total / w.n : kNaN;
  });
}

inline void ema(const Instruction &in, int64_t first, int64_t last) {
  const RingRef x = in.a;
  const RingRef count = in.b;
  double *s = in.state;
  double previous = first > 0 ? s[parity(first - 1)] : 0;
  forEachBar(in, first, last, [&](int64_t bar) {
    const double n = count[bar];
    double v = x[bar];
    if (isNaN(n)) {
      v = kNaN;
    } else if (bar > 0 && !isNaN(previous)) {
      // After a missing value the average starts again from x, as it does at the first bar.
      v = (v + v) / (1 + n) + ((n - 1) * previous) / (1 + n);
    }
    previous = v;
    s[parity(bar)] = v;
    return v;
  });
}

template <bool PerBar>
inline void sma(const Instruction &in, int64_t first, int64_t last, int64_t capacity) {
  const RingRef x = in.a;
  const RingRef count = in.b;
  const RingRef weight = in.c;
  double *s = in.state;
  double previous = first > 0 ? s[parity(first - 1)] : 0;
  forEachBar(in, first, last, [&](int64_t bar) {
    const Window w = windowAt<PerBar>(in, count, bar, capacity);
    double result = kNaN;
    if (w.ok) {
      double a = w.n;
      // Rounds of shortening below: a whole count of bars less one.
      int64_t rounds = w.k - 1;
      if (a - 1 > static_cast<double>(bar)) {
        a = static_cast<double>(bar + 1);
        rounds = bar;
      }
      const double v = x[bar];
      // At the first bar the previous value is x itself: there is none, and a fresh state's zero
      // would pull the average toward 0.
      double p = bar == 0 ? v : previous;
      // Every round of shortening looks at the same previous result, so it shortens all at once.
      if (rounds > 0 && isNaN(p)) a -= static_cast<double>(rounds);
      if (isNaN(p)) p = v;
      const double m = weight[bar];
      // Fewer bars than the weight would give the previous value a negative weight.
      if (a < m) a = m;
      result = (p * (a - m) + v * m) / a;
    }
    previous = result;
    s[parity(bar)] = result;
    return result;
  });
}

inline double maxOf(double a, double b) {
  if (std::isinf(a) && a > 0) return a;
  if (std::isinf(b) && b > 0) return b;
  if (isNaN(a) || isNaN(b)) return kNaN;
  if (a == 0 && b == 0) return std::signbit(a) ? b : a;
  return a > b ? a : b;
}

template <bool PerBar>
void windowed(const Instruction &in, int64_t first, int64_t last, int64_t capacity) {
  switch (in.op) {
    case Op::Ref: {
      const RingRef x = in.a;
      const RingRef count = in.b;
      forEachBar(in, first, last, [&](int64_t bar) {
        const Window w = windowAt<PerBar>(in, count, bar, capacity);
        if (!w.ok) return kNaN;
        return w.k == 0 ? x[bar] : back(x, w.k, bar, capacity);
      });
      break;
    }
    case Op::Sum: sum<PerBar>(in, first, last, capacity); break;
    case Op::Ma: ma<PerBar>(in, first, last, capacity); break;
    case Op::Sma: sma<PerBar>(in, first, last, capacity); break;
    case Op::Hhv: extreme<PerBar, true>(in, first, last, capacity); break;
    case Op::Llv: extreme<PerBar, false>(in, first, last, capacity); break;
    case Op::Std: deviation<PerBar, true>(in, first, last, capacity); break;
    case Op::AveDev: deviation<PerBar, false>(in, first, last, capacity); break;
    default: break;
  }
}

void runInstruction(const Instruction &in, int64_t first, int64_t last, int64_t capacity) {
  switch (in.op) {
    case Op::Copy: {
      const RingRef a = in.a;
      forEachBar(in, first, last, [=](int64_t bar) { return a[bar]; });
      break;
    }
    case Op::Neg: {
      const RingRef a = in.a;
      forEachBar(in, first, last, [=](int64_t bar) { return -a[bar]; });
      break;
    }
    case Op::Add: binary(in, first, last, [](double a, double b) { return a + b; }); break;
    case Op::Sub: binary(in, first, last, [](double a, double b) { return a - b; }); break;
    case Op::Mul: binary(in, first, last, [](double a, double b) { return a * b; }); break;
    case Op::Div: binary(in, first, last, [](double a, double b) { return a / b; }); break;
    case Op::Eq: binary(in, first, last, [](double a, double b) { return a == b ? 1.0 : 0.0; }); break;
    case Op::Ne: binary(in, first, last, [](double a, double b) { return a != b ? 1.0 : 0.0; }); break;
    case Op::Lt: binary(in, first, last, [](double a, double b) { return a < b ? 1.0 : 0.0; }); break;
    case Op::Le: binary(in, first, last, [](double a, double b) { return a <= b ? 1.0 : 0.0; }); break;
    case Op::Gt: binary(in, first, last, [](double a, double b) { return a > b ? 1.0 : 0.0; }); break;
    case Op::Ge: binary(in, first, last, [](double a, double b) { return a >= b ? 1.0 : 0.0; }); break;
    case Op::And: binary(in, first, last, [](double a, double b) { return (a > 0 && b > 0) ? 1.0 : 0.0; }); break;
    case Op::Or: binary(in, first, last, [](double a, double b) { return (a > 0 || b > 0) ? 1.0 : 0.0; }); break;
    case Op::If: {
      // Both branches have run; only the chosen one's value counts.
      const RingRef condition = in.a, then = in.b, otherwise = in.c;
      forEachBar(in, first, last, [=](int64_t bar) { return condition[bar] > 0 ? then[bar] : otherwise[bar]; });
      break;
    }
    case Op::Cross: {
      // The arguments have run at the first bar too, so the second bar compares with real values.
      const RingRef a = in.a, b = in.b;
      forEachBar(in, first, last, [=](int64_t bar) {
        if (bar == 0) return 0.0;
        const double pa = back(a, 1, bar, capacity);
        const double pb = back(b, 1, bar, capacity);
        return (pa < pb && a[bar] > b[bar]) ? 1.0 : 0.0;
      });
      break;
    }
    case Op::Abs: {
      const RingRef a = in.a;
      forEachBar(in, first, last, [=](int64_t bar) { return std::fabs(a[bar]); });
      break;
    }
    case Op::Max: binary(in, first, last, maxOf); break;
    case Op::Ema: ema(in, first, last); break;
    case Op::Ref:
    case Op::Sum:
    case Op::Ma:
    case Op::Sma:
    case Op::Hhv:
    case Op::Llv:
    case Op::Std:
    case Op::AveDev:
      if (in.countPerBar) {
        windowed<true>(in, first, last, capacity);
      } else {
        windowed<false>(in, first, last, capacity);
      }
      break;
  }
}

}  // namespace

void run(const Instruction *begin, const Instruction *end, int64_t first, int64_t last, int64_t capacity) {
  for (const Instruction *in = begin; in != end; ++in) runInstruction(*in, first, last, capacity);
}

}  // namespace calculator
