// Running a plan: the operators and the built-in functions of the formula language.
//
// Arguments are computed by earlier instructions; a built-in reads their values, now and earlier,
// from the rings that keep them. Each operation is written once, as the step for one bar, and run
// either as a loop over the bars of a run (one instruction after another) or bar by bar (every
// instruction for a bar, then the next bar). Running states (the totals of sum and of the means
// built on it, the averages of ema and sma) are carried from one bar to the next: in registers
// within a loop, and between runs in two state slots per quantity, the bar's and the previous
// bar's by the parity of the bar, so that a forming bar evaluated again starts from the same
// previous values.
#include <algorithm>
#include <cmath>

#include "plan.h"

namespace calculator {
namespace {

inline bool isNaN(double v) { return v != v; }

inline unsigned parity(int64_t bar) { return static_cast<unsigned>(bar) & 1u; }

// A running state as one bar leaves it for the next.
struct Carry {
  double value = 0;    // the running total or average
  double missing = 0;  // the count of missing values in the window of a total
};

// The window of a call at a bar: fixed when its count is a constant.
template <bool PerBar>
inline Window windowAt(const Instruction& in, int64_t bar, int64_t capacity) {
  if constexpr (PerBar) {
    return windowOf(in.b[bar], capacity);
  } else {
    return in.window;
  }
}

// The value of x n bars back (n >= 1): NaN for a bar not fed yet or no longer held.
inline double back(const RingRef& x, int64_t n, int64_t bar, int64_t capacity) {
  if (bar < n || n >= capacity) return kNaN;
  return x[bar - n];
}

// One bar of a running total of x over the window, missing values counting as 0, and of the count
// of missing values in it. The carry holds the previous bar's on entry; a NaN total (an unusable
// count before) starts the total again from x.
inline void addBar(const Window& w, const RingRef& x, int64_t bar, int64_t capacity, Carry& carry) {
  // A window as long as the ring has lost its oldest value by the time it would be taken out.
  if (!w.ok || (w.k >= capacity && bar >= w.k)) {
    carry = Carry{kNaN, 0};
    return;
  }
  double t = x[bar];
  double m = 0;
  if (isNaN(t)) {
    t = 0;
    m = 1;
  }
  if (bar > 0 && !isNaN(carry.value)) {
    t += carry.value;
    m += carry.missing;
  }
  if (bar >= w.k && w.k != 0) {
    const double old = x[bar - w.k];
    if (!isNaN(old)) {
      t -= old;
    } else {
      m -= 1;
    }
  }
  carry = Carry{t, m};
}

// Whether a mean over the window exists: a usable count, enough bars, and no value missing.
inline bool hasMean(const Window& w, int64_t bar, const Carry& carry) {
  return w.ok && bar >= w.k - 1 && carry.missing == 0;
}

// Visits x 1, 2, ..., count bars back of bar, in that order, which the ring must hold. The ring is
// read as at most two contiguous stretches, so the loops carry no masking.
template <typename Visit>
inline void forEachBack(const RingRef& x, int64_t bar, int64_t count, Visit&& visit) {
  const uint64_t now = static_cast<uint64_t>(bar) & x.mask;
  const int64_t beforeWrap = std::min(count, static_cast<int64_t>(now));
  const double* p = x.data + now;
  for (int64_t j = 1; j <= beforeWrap; ++j) visit(p[-j]);
  p = x.data + now + x.mask + 1;
  for (int64_t j = beforeWrap + 1; j <= count; ++j) visit(p[-j]);
}

template <bool Highest>
inline double extreme(const RingRef& x, const Window& w, int64_t bar, int64_t capacity) {
  if (!w.ok) return kNaN;
  double r = x[bar];
  // A NaN now stays NaN; earlier NaN values are passed over.
  // A series kept in a ring shorter than the window (a constant's single slot) is read only as far
  // back as the ring holds: reading further would leave its storage.
  forEachBack(x, bar, std::min({w.k - 1, bar, capacity - 1, static_cast<int64_t>(x.mask)}), [&r](double v) {
    if constexpr (Highest) {
      r = r < v ? v : r;
    } else {
      r = r > v ? v : r;
    }
  });
  return r;
}

template <bool Squared>
inline double deviation(const RingRef& x, const Window& w, int64_t bar, const Carry& carry) {
  if (!hasMean(w, bar, carry)) return kNaN;
  const double m = carry.value / w.n;
  const double now = x[bar];
  if constexpr (Squared) {
    double d = (now - m) * (now - m);
    forEachBack(x, bar, w.k - 1, [&d, m](double v) { d = (v - m) * (v - m) + d; });
    return std::sqrt(d / w.n);
  } else {
    double d = std::fabs(now - m);
    forEachBack(x, bar, w.k - 1, [&d, m](double v) { d = std::fabs(v - m) + d; });
    return d / w.n;
  }
}

inline double ema(const Instruction& in, int64_t bar, Carry& carry) {
  const double n = in.b[bar];
  double v = in.a[bar];
  if (isNaN(n)) {
    v = kNaN;
  } else if (bar > 0 && !isNaN(carry.value)) {
    // After a missing value the average starts again from x, as it does at the first bar.
    v = (v + v) / (1 + n) + ((n - 1) * carry.value) / (1 + n);
  }
  carry.value = v;
  return v;
}

template <bool PerBar>
inline double sma(const Instruction& in, int64_t bar, int64_t capacity, Carry& carry) {
  const Window w = windowAt<PerBar>(in, bar, capacity);
  double result = kNaN;
  if (w.ok) {
    double a = w.n;
    // Rounds of shortening below: a whole count of bars less one.
    int64_t rounds = w.k - 1;
    if (a - 1 > static_cast<double>(bar)) {
      a = static_cast<double>(bar + 1);
      rounds = bar;
    }
    const double v = in.a[bar];
    // At the first bar the previous value is x itself: there is none, and a fresh state's zero
    // would pull the average toward 0.
    double p = bar == 0 ? v : carry.value;
    // Every round of shortening looks at the same previous result, so it shortens all at once.
    if (rounds > 0 && isNaN(p)) a -= static_cast<double>(rounds);
    if (isNaN(p)) p = v;
    const double m = in.c[bar];
    // Fewer bars than the weight would give the previous value a negative weight.
    if (a < m) a = m;
    result = (p * (a - m) + v * m) / a;
  }
  carry.value = result;
  return result;
}

inline double maxOf(double a, double b) {
  if (std::isinf(a) && a > 0) return a;
  if (std::isinf(b) && b > 0) return b;
  if (isNaN(a) || isNaN(b)) return kNaN;
  if (a == 0 && b == 0) return std::signbit(a) ? b : a;
  return a > b ? a : b;
}

// The value of an instruction at a bar. Running states come in and go out through the carry.
template <Op O, bool PerBar>
inline double step(const Instruction& in, int64_t bar, int64_t capacity, Carry& carry) {
  const RingRef& a = in.a;
  const RingRef& b = in.b;
  if constexpr (O == Op::Copy) return a[bar];
  if constexpr (O == Op::Neg) return -a[bar];
  if constexpr (O == Op::Add) return a[bar] + b[bar];
  if constexpr (O == Op::Sub) return a[bar] - b[bar];
  if constexpr (O == Op::Mul) return a[bar] * b[bar];
  if constexpr (O == Op::Div) return a[bar] / b[bar];
  if constexpr (O == Op::Eq) return a[bar] == b[bar] ? 1.0 : 0.0;
  if constexpr (O == Op::Ne) return a[bar] != b[bar] ? 1.0 : 0.0;
  if constexpr (O == Op::Lt) return a[bar] < b[bar] ? 1.0 : 0.0;
  if constexpr (O == Op::Le) return a[bar] <= b[bar] ? 1.0 : 0.0;
  if constexpr (O == Op::Gt) return a[bar] > b[bar] ? 1.0 : 0.0;
  if constexpr (O == Op::Ge) return a[bar] >= b[bar] ? 1.0 : 0.0;
  if constexpr (O == Op::And) return (a[bar] > 0 && b[bar] > 0) ? 1.0 : 0.0;
  if constexpr (O == Op::Or) return (a[bar] > 0 || b[bar] > 0) ? 1.0 : 0.0;
  // Both branches have run; only the chosen one's value counts.
  if constexpr (O == Op::If) return a[bar] > 0 ? b[bar] : in.c[bar];
  if constexpr (O == Op::Cross) {
    // The arguments have run at the first bar too, so the second bar compares with real values.
    if (bar == 0) return 0.0;
    const double pa = back(a, 1, bar, capacity);
    const double pb = back(b, 1, bar, capacity);
    return (pa < pb && a[bar] > b[bar]) ? 1.0 : 0.0;
  }
  if constexpr (O == Op::Abs) return std::fabs(a[bar]);
  if constexpr (O == Op::Max) return maxOf(a[bar], b[bar]);
  if constexpr (O == Op::Ema) return ema(in, bar, carry);
  if constexpr (O == Op::Sma) return sma<PerBar>(in, bar, capacity, carry);
  if constexpr (O == Op::Ref) {
    const Window w = windowAt<PerBar>(in, bar, capacity);
    if (!w.ok) return kNaN;
    return w.k == 0 ? a[bar] : back(a, w.k, bar, capacity);
  }
  if constexpr (O == Op::Hhv || O == Op::Llv) {
    return extreme<O == Op::Hhv>(a, windowAt<PerBar>(in, bar, capacity), bar, capacity);
  }
  if constexpr (O == Op::Sum || O == Op::Ma || O == Op::Std || O == Op::AveDev) {
    const Window w = windowAt<PerBar>(in, bar, capacity);
    addBar(w, a, bar, capacity, carry);
    if constexpr (O == Op::Sum) return carry.value;
    if constexpr (O == Op::Ma) return hasMean(w, bar, carry) ? carry.value / w.n : kNaN;
    if constexpr (O == Op::Std) return deviation<true>(a, w, bar, carry);
    if constexpr (O == Op::AveDev) return deviation<false>(a, w, bar, carry);
  }
  return kNaN;
}

inline Carry carried(const Instruction& in, int64_t bar) {
  if (!in.state || bar < 0) return Carry{};
  return Carry{in.state[parity(bar)], in.state[2 + parity(bar)]};
}

inline void keep(const Instruction& in, int64_t bar, const Carry& c) {
  if (!in.state) return;
  in.state[parity(bar)] = c.value;
  in.state[2 + parity(bar)] = c.missing;
}

// An instruction over bars first to last, its state in registers. An instruction usually keeps its
// values in one ring, its own or the series it assigns; the loop for both is separate so that the
// usual one stores once per bar.
template <Op O, bool PerBar>
void loop(const Instruction& in, int64_t first, int64_t last, int64_t capacity) {
  const Instruction local = in;
  Carry carry = carried(local, first - 1);
  Carry before = carry;
  if constexpr ((O == Op::Sum || O == Op::Ma) && !PerBar) {
    const Window w = local.window;
    if (w.ok && w.k >= 1 && w.k < capacity && !local.store.data) {
      // A fixed window past its first bars: the running total adds x and takes out the value k
      // bars back, and the mean needs only the count of missing values to be 0.
      int64_t bar = first;
      for (; bar <= last && bar <= w.k; ++bar) {
        before = carry;
        local.out[bar] = step<O, PerBar>(local, bar, capacity, carry);
      }
      const RingRef x = local.a;
      const RingRef out = local.out;
      double total = carry.value;
      double missing = carry.missing;
      double totalBefore = before.value;
      double missingBefore = before.missing;
      for (; bar <= last; ++bar) {
        totalBefore = total;
        missingBefore = missing;
        double t = x[bar];
        double m = 0;
        if (isNaN(t)) {
          t = 0;
          m = 1;
        }
        if (!isNaN(total)) {
          t += total;
          m += missing;
        }
        const double old = x[bar - w.k];
        if (!isNaN(old)) {
          t -= old;
        } else {
          m -= 1;
        }
        total = t;
        missing = m;
        if constexpr (O == Op::Sum) {
          out[bar] = t;
        } else {
          out[bar] = m == 0 ? t / w.n : kNaN;
        }
      }
      keep(in, last - 1, Carry{totalBefore, missingBefore});
      keep(in, last, Carry{total, missing});
      return;
    }
  }
  if (local.store.data) {
    for (int64_t bar = first; bar <= last; ++bar) {
      before = carry;
      const double v = step<O, PerBar>(local, bar, capacity, carry);
      local.out[bar] = v;
      local.store[bar] = v;
    }
  } else {
    for (int64_t bar = first; bar <= last; ++bar) {
      before = carry;
      local.out[bar] = step<O, PerBar>(local, bar, capacity, carry);
    }
  }
  // The last bar's state, and the one before it for the last bar evaluated again.
  keep(in, last - 1, before);
  keep(in, last, carry);
}

// An instruction at one bar, its state in its slots: the newest bar fed and read at once.
template <Op O, bool PerBar>
void once(const Instruction& in, int64_t bar, int64_t capacity) {
  Carry carry = carried(in, bar - 1);
  const double v = step<O, PerBar>(in, bar, capacity, carry);
  in.out[bar] = v;
  if (in.store.data) in.store[bar] = v;
  keep(in, bar, carry);
}

// Two instructions over bars first to last in step, bar by bar. The running averages of ema and
// sma each wait for their previous bar's value through a multiplication and a division; one after
// the other, two of them take twice that long per bar, in step the waits overlap.
template <Op O1, bool PerBar1, Op O2, bool PerBar2>
void loopInStep(const Instruction& in1, const Instruction& in2, int64_t first, int64_t last, int64_t capacity) {
  const Instruction local1 = in1;
  const Instruction local2 = in2;
  Carry carry1 = carried(local1, first - 1);
  Carry carry2 = carried(local2, first - 1);
  Carry before1 = carry1;
  Carry before2 = carry2;
  for (int64_t bar = first; bar <= last; ++bar) {
    before1 = carry1;
    before2 = carry2;
    const double v1 = step<O1, PerBar1>(local1, bar, capacity, carry1);
    local1.out[bar] = v1;
    if (local1.store.data) local1.store[bar] = v1;
    const double v2 = step<O2, PerBar2>(local2, bar, capacity, carry2);
    local2.out[bar] = v2;
    if (local2.store.data) local2.store[bar] = v2;
  }
  keep(in1, last - 1, before1);
  keep(in1, last, carry1);
  keep(in2, last - 1, before2);
  keep(in2, last, carry2);
}

// Whether an instruction waits on its own previous value for long on every bar.
inline bool averages(const Instruction& in) { return in.op == Op::Ema || in.op == Op::Sma; }

// Calls f.template operator()<O, PerBar>() for an ema or sma instruction.
template <typename F>
inline void dispatchAverage(const Instruction& in, F&& f) {
  if (in.op == Op::Ema) {
    f.template operator()<Op::Ema, false>();
  } else if (in.countPerBar) {
    f.template operator()<Op::Sma, true>();
  } else {
    f.template operator()<Op::Sma, false>();
  }
}

// Calls f.template operator()<O, PerBar>() for the instruction's operation.
template <typename F>
inline void dispatch(const Instruction& in, F&& f) {
  switch (in.op) {
#define TARVINE_OP(name)                      \
  case Op::name:                              \
    f.template operator()<Op::name, false>(); \
    break;
    TARVINE_OP(Copy)
    TARVINE_OP(Neg)
    TARVINE_OP(Add)
    TARVINE_OP(Sub)
    TARVINE_OP(Mul)
    TARVINE_OP(Div)
    TARVINE_OP(Eq)
    TARVINE_OP(Ne)
    TARVINE_OP(Lt)
    TARVINE_OP(Le)
    TARVINE_OP(Gt)
    TARVINE_OP(Ge)
    TARVINE_OP(And)
    TARVINE_OP(Or)
    TARVINE_OP(If)
    TARVINE_OP(Cross)
    TARVINE_OP(Abs)
    TARVINE_OP(Max)
    TARVINE_OP(Ema)
#undef TARVINE_OP
#define TARVINE_OP(name)                        \
  case Op::name:                                \
    if (in.countPerBar) {                       \
      f.template operator()<Op::name, true>();  \
    } else {                                    \
      f.template operator()<Op::name, false>(); \
    }                                           \
    break;
    TARVINE_OP(Ref)
    TARVINE_OP(Sum)
    TARVINE_OP(Ma)
    TARVINE_OP(Sma)
    TARVINE_OP(Hhv)
    TARVINE_OP(Llv)
    TARVINE_OP(Std)
    TARVINE_OP(AveDev)
#undef TARVINE_OP
  }
}

}  // namespace

void run(const Instruction* begin, const Instruction* end, int64_t first, int64_t last, int64_t capacity) {
  if (first == last) {
    for (const Instruction* in = begin; in != end; ++in)
      dispatch(*in, [&]<Op O, bool PerBar>() { once<O, PerBar>(*in, first, capacity); });
    return;
  }
  for (const Instruction* in = begin; in != end; ++in) {
    if (in + 1 != end && averages(in[0]) && averages(in[1])) {
      dispatchAverage(in[0], [&]<Op O1, bool PerBar1>() {
        dispatchAverage(in[1], [&]<Op O2, bool PerBar2>() {
          loopInStep<O1, PerBar1, O2, PerBar2>(in[0], in[1], first, last, capacity);
        });
      });
      ++in;
      continue;
    }
    dispatch(*in, [&]<Op O, bool PerBar>() { loop<O, PerBar>(*in, first, last, capacity); });
  }
}

}  // namespace calculator
