#pragma once
// A fixed-size history of bars, the formulas parsed into it and the series they compute. Bars are
// fed oldest first; each bar is evaluated by every formula at once, in constant work per statement
// apart from the window loops of a few built-ins.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ast.h"
#include "plan.h"

namespace calculator {

struct ParseResult {
  int64_t index = -1;
  std::vector<Diagnostic> diagnostics;
};

// Bars are evaluated in runs: a bar fed is stored at once, and the formulas evaluate the bars
// waiting when a run is full or when anything could see their values (a series read, a formula
// parsed or deleted). Every bar is evaluated exactly as it would be on its own, in the same order;
// a forming bar fed again is first evaluated with its earlier values, as if it had been read.
class Calculator {
 public:
  // Throws std::invalid_argument for a capacity below 1 and std::bad_alloc when the input series
  // do not fit in memory.
  explicit Calculator(int64_t capacity);
  ~Calculator();
  Calculator(const Calculator&) = delete;
  Calculator& operator=(const Calculator&) = delete;

  // Names an externally fed series; every formula created afterwards can read it.
  void addPreVariable(const std::string& name);

  // Appends an empty formula slot and returns its index.
  int64_t newFormula();
  // Parses source into a new slot: its index, or -1 and the diagnostics. Throws std::bad_alloc
  // when memory runs out, leaving the slot empty.
  ParseResult parse(std::string_view source);
  // Feeds one bar; every formula evaluates it.
  void calc(double open, double high, double low, double close, double vol, double time);
  // The same, storing one extra value per pre-variable when the bar brings exactly that many.
  void calcWithPreVariables(double open, double high, double low, double close, double vol, double time,
                            const std::vector<double>& extra);
  // Forgets all bars; formulas are kept.
  void reset();
  // Number of bars held: the smaller of the bars fed and the capacity.
  int64_t length() const { return index_ + 1 < capacity_ ? index_ + 1 : capacity_; }
  // Closes the parser; formulas parsed earlier keep running.
  void close();
  void deleteFormula(int64_t f);

  // The formula in slot f, or null when the slot is empty or out of range.
  const AST* formula(int64_t f) const;
  // Number of the newest bar, counted from 0; -1 while no bar is held.
  int64_t index() const { return index_; }
  int64_t capacity() const { return capacity_; }

  // The value of a series n bars before the newest; NaN for a bar not held.
  double valueBack(const Variable& v, int64_t n);
  // Writes the values of a series for all bars held, oldest first: length() values.
  void copyHeld(const Variable& v, double* out);

 private:
  struct Slot {
    std::unique_ptr<AST> ast;
    std::unique_ptr<Plan> plan;
  };
  // Stores the inputs of the newest bar.
  void store(double open, double high, double low, double close, double vol, double time);
  // Stores new inputs of the forming bar, to be evaluated again.
  void rewrite(double open, double high, double low, double close, double vol, double time);
  void evaluateWaiting();
  // The longest run every formula allows.
  void updateLongestRun();

  const int64_t capacity_;
  int64_t index_ = -1;
  int64_t evaluated_ = -1;  // the newest bar the formulas have evaluated
  int64_t longestRun_ = kMaxRun;
  // The newest bar's time as its ring holds it.
  double newestTime_ = 0;
  TSParser* parser_ = nullptr;
  InputSeries inputs_;
  double* inputRings_[InputSeries::Count] = {};
  uint64_t inputMask_ = 0;
  std::vector<std::unique_ptr<Variable>> preVariables_;
  std::vector<Slot> formulas_;
  // The instructions of every formula, in slot order.
  std::vector<Instruction> program_;
};

inline void Calculator::store(double open, double high, double low, double close, double vol, double time) {
  const uint64_t slot = static_cast<uint64_t>(index_) & inputMask_;
  inputRings_[InputSeries::Open][slot] = open;
  inputRings_[InputSeries::High][slot] = high;
  inputRings_[InputSeries::Low][slot] = low;
  inputRings_[InputSeries::Close][slot] = close;
  inputRings_[InputSeries::Vol][slot] = vol;
  inputRings_[InputSeries::Time][slot] = time;
  newestTime_ = time;
}

inline void Calculator::calc(double open, double high, double low, double close, double vol, double time) {
  // The same time again rewrites the forming bar; 0 or any other time (NaN included) starts one.
  if (index_ >= 0 && time != 0 && time == newestTime_) {
    rewrite(open, high, low, close, vol, time);
    return;
  }
  ++index_;
  store(open, high, low, close, vol, time);
  if (index_ - evaluated_ >= longestRun_) evaluateWaiting();
}

}  // namespace calculator
