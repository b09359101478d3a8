#pragma once
// The flat evaluation plan of a formula: a list of instructions compiled once from its expression
// trees. Every node of every statement has its instruction and runs on every bar, whatever an `if`
// or a `cross` makes of its value: a running state then sees every bar, so a call gives the same
// values wherever it is written. Identical nodes that read the same values share one instruction.
//
// Instructions read their operands from rings fixed at compile time (a constant, an input or named
// series, the values of an earlier instruction), so a run walks no tree, allocates nothing and
// calls nothing indirectly. A run covers a stretch of bars one instruction at a time: each
// instruction is a loop over the bars, with its state in registers. Where that order could give
// other values than running the bars one after another, the plan says so and runs bar by bar.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ast.h"

namespace calculator {

enum class Op : uint8_t {
  Copy,  // the value of a, for an assignment whose value no instruction of its own computes
  Neg,
  Add,
  Sub,
  Mul,
  Div,
  Eq,
  Ne,
  Lt,
  Le,
  Gt,
  Ge,
  And,
  Or,
  If,
  Cross,
  Abs,
  Max,
  Ref,
  Sum,
  Ma,
  Ema,
  Sma,
  Hhv,
  Llv,
  Std,
  AveDev,
};

// How many bars a window-taking built-in looks at, from its count argument.
struct Window {
  bool ok = false;  // false when the count is unusable; the result is then NaN
  double n = 0;     // the count as given
  int64_t k = 0;    // the count truncated toward zero
};

// A count is usable only when it is a finite number from 0 up to the capacity; anything else would
// make the ring arithmetic meaningless (or a window loop endless), so such a call yields NaN.
inline Window windowOf(double n, int64_t capacity) {
  Window w;
  w.n = n;
  w.ok = n >= 0 && n <= static_cast<double>(capacity);
  w.k = w.ok ? static_cast<int64_t>(n) : 0;
  return w;
}

// Where values are read or written: bar b sits at data[b & mask]. A constant is a ring of one.
struct RingRef {
  double* data = nullptr;
  uint64_t mask = 0;
  double& operator[](int64_t bar) const { return data[static_cast<uint64_t>(bar) & mask]; }
};

struct Instruction {
  Op op = Op::Copy;
  bool countPerBar = false;  // the count is read from b on every bar rather than fixed in window
  int64_t formula = -1;      // the formula slot the instruction belongs to
  // Operands; their rings also hold their earlier values for the built-ins that read them back.
  RingRef a, b, c;
  // This instruction's values: in its own ring as later instructions read them, or in the series
  // an assignment writes with them when nothing reads them otherwise (a sink if neither).
  RingRef out;
  RingRef store;  // the series an assignment writes, when out is the instruction's own ring

  // Running state, two slots per quantity addressed by the parity of the bar, so that a forming bar
  // evaluated again starts from the same previous values.
  double* state = nullptr;
  Window window;
};

// Bars a run takes at most; the rings of instructions are long enough for a run of this many bars
// plus the bars read back.
constexpr int64_t kMaxRun = 256;

// A zero-filled ring of doubles, a power of two long.
class Ring {
 public:
  // Throws std::bad_alloc when memory runs out.
  explicit Ring(uint64_t minimumSize);
  RingRef ref() const { return RingRef{data_.get(), mask_}; }

 private:
  struct Free {
    void operator()(double* p) const { std::free(p); }
  };
  std::unique_ptr<double, Free> data_;
  uint64_t mask_ = 0;
};

// A compiled formula: its instructions and the storage they point into.
class Plan {
 public:
  // Compiles the statements of ast (whose series all have rings) for a calculator of the given
  // capacity. Series in `shared` are read and written by every formula: the input series and the
  // pre-variables. Throws std::bad_alloc when memory runs out.
  Plan(const AST& ast, int64_t formula, int64_t capacity, const std::vector<const Variable*>& shared);
  Plan(const Plan&) = delete;
  Plan& operator=(const Plan&) = delete;

  const std::vector<Instruction>& instructions() const { return instructions_; }
  // The most bars one run may take: 1 when running an instruction over several bars before the
  // next could read a value other than the one running bar by bar reads.
  int64_t longestRun() const { return longestRun_; }

 private:
  std::vector<Instruction> instructions_;
  std::unique_ptr<double[]> constants_;
  std::unique_ptr<double[]> states_;
  std::vector<Ring> rings_;
  double sink_ = 0;
  double none_ = kNaN;
  int64_t longestRun_ = 1;
};

// Runs instructions for bars first to last (at most kMaxRun of them), each over all the bars in turn;
// two neighbouring averages go over them together, so that the waits of their running values overlap.
void run(const Instruction* begin, const Instruction* end, int64_t first, int64_t last, int64_t capacity);

}  // namespace calculator
