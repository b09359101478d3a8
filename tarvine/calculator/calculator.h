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

namespace calculator {

struct ParseResult {
  int64_t index = -1;
  std::vector<Diagnostic> diagnostics;
};

// The value of a binary operator on its two operands (both always evaluated, left first).
inline double applyBinary(BinaryOp op, double l, double r) {
  switch (op) {
    case BinaryOp::Add: return l + r;
    case BinaryOp::Sub: return l - r;
    case BinaryOp::Mul: return l * r;
    case BinaryOp::Div: return l / r;
    case BinaryOp::Eq: return l == r ? 1.0 : 0.0;
    case BinaryOp::Ne: return l != r ? 1.0 : 0.0;
    case BinaryOp::Lt: return l < r ? 1.0 : 0.0;
    case BinaryOp::Le: return l <= r ? 1.0 : 0.0;
    case BinaryOp::Gt: return l > r ? 1.0 : 0.0;
    case BinaryOp::Ge: return l >= r ? 1.0 : 0.0;
    case BinaryOp::And: return (l > 0 && r > 0) ? 1.0 : 0.0;
    case BinaryOp::Or: return (l > 0 || r > 0) ? 1.0 : 0.0;
    case BinaryOp::Unknown: return kNaN;
  }
  return kNaN;
}

class Calculator {
 public:
  // Throws std::invalid_argument for a capacity below 1 and std::bad_alloc when the input series
  // do not fit in memory.
  explicit Calculator(int64_t capacity);
  ~Calculator();
  Calculator(const Calculator &) = delete;
  Calculator &operator=(const Calculator &) = delete;

  // Names an externally fed series; every formula created afterwards can read it.
  void addPreVariable(const std::string &name);

  int64_t NewFormula();
  ParseResult Parse(std::string_view source);
  void CalcWithPreVariables(double open, double high, double low, double close, double vol, double time,
                            const std::vector<double> &extra);
  // A bar without extra values, as the C interface feeds them.
  void CalcWithPreVariables(double open, double high, double low, double close, double vol, double time);
  void Reset();
  int64_t GetLength() const;
  void Close();
  void deleteFormula(int64_t f);

  // The formula in slot f, or null when the slot is empty or out of range.
  AST *formula(int64_t f) const;

  // Evaluation, for the built-ins and for tests.
  inline double eval(Expression *e);
  // eval, with series and numbers read in place.
  inline double evalLeaf(Expression *e);
  inline double saveEval(Expression *e);
  inline double getExpVal(Expression *e, int64_t n);

  // The slot of the bar n bars before the newest; n must be below capacity.
  int64_t slotBack(int64_t n) const {
    const int64_t s = current_ - n;
    return s < 0 ? s + capacity : s;
  }
  int64_t newestSlot() const { return current_; }

  int64_t index = -1;
  TSParser *parser = nullptr;
  const int64_t capacity;
  std::vector<std::unique_ptr<AST>> formulas;
  CallExpression *function = nullptr;
  BuildinVariables BuiltinVariables;
  std::vector<std::unique_ptr<Variable>> preVariables;
  FunctionTable functions;

  // The built-ins; each reads its own call from `function` before evaluating any argument.
  double builtinIf(const ArgumentList &args);
  double builtinCross(const ArgumentList &args);
  double builtinAbs(const ArgumentList &args);
  double builtinMax(const ArgumentList &args);
  double buildinRef(const ArgumentList &args);
  double builtinSum(const ArgumentList &args);
  double builtinMA(const ArgumentList &args);
  double builtinEMA(const ArgumentList &args);
  double builtinSMA(const ArgumentList &args);
  double builtinHHV(const ArgumentList &args);
  double builtinLLV(const ArgumentList &args);
  double builtinStd(const ArgumentList &args);
  double builtinAveDev(const ArgumentList &args);

 private:
  friend struct Builtins;
  struct Step {
    double *out;  // the ring of the assigned series
    Expression *right;
    int64_t formula;
  };
  // Chooses for every node of a freshly built formula the function that evaluates it, folds
  // what depends on no bar and gives stateful calls their state; throws std::bad_alloc.
  void compile(AST &ast);
  void compileExpression(Expression *e);
  // Lets repeated calls on the same series reuse the value of their first occurrence.
  static void shareRepeatedCalls(AST &ast);
  // Adds the statements of formula f to those every bar runs.
  void appendSteps(int64_t f);
  void feedInputs(double open, double high, double low, double close, double vol, double time);
  void runSteps();
  // Moves to the bar of the given time: the next bar, or the newest one again when it is forming.
  void initExecuteData(double time);
  Window windowOf(double N) const;
  Window count(Expression *n);
  template <typename Visit>
  void forEachBack(Expression *x, int64_t last, Visit &&visit);
  // The ring that holds earlier values of e, or null when e keeps none.
  static inline const double *history(Expression *e);

  int64_t current_ = 0;  // index modulo capacity, kept so that no bar pays for a division per read
  int64_t previous_ = 0;  // the slot one bar back
  std::vector<Step> steps_;
};

// The series a node keeps its own values in: calls, binary expressions and negations have one.
inline Variable *ownSeries(Expression *e) {
  switch (e->kind) {
    case ExpressionKind::Unary: return &static_cast<UnaryExpression *>(e)->value;
    case ExpressionKind::Binary: return &static_cast<BinaryExpression *>(e)->value;
    case ExpressionKind::Call: return &static_cast<CallExpression *>(e)->value;
    default: return nullptr;
  }
}

// The evaluation helpers the built-ins call on every bar live here so that they inline there.
inline double Calculator::eval(Expression *e) { return e->fn(*this, e); }

inline double Calculator::evalLeaf(Expression *e) {
  // Series and numbers, the usual operands, are read here without the general dispatch.
  if (e->kind == ExpressionKind::Variable) {
    const double *values = static_cast<Variable *>(e)->values;
    return values ? values[current_] : kNaN;
  }
  if (e->kind == ExpressionKind::Number) return static_cast<NumberExpression *>(e)->Value;
  return eval(e);
}

inline double Calculator::saveEval(Expression *e) {
  if (e->kind == ExpressionKind::Variable || e->kind == ExpressionKind::Number) return evalLeaf(e);
  const double v = eval(e);
  // A series reference is its own series and already holds v; numbers keep nothing.
  if (Variable *own = ownSeries(e); own && (own->values || own->ensureRing(*this))) own->values[current_] = v;
  return v;
}

inline const double *Calculator::history(Expression *e) {
  if (e->kind == ExpressionKind::Variable) return static_cast<Variable *>(e)->values;
  const Variable *own = ownSeries(e);
  return own ? own->values : nullptr;
}

inline double Calculator::getExpVal(Expression *e, int64_t n) {
  if (n == 0) return eval(e);
  // Bars not fed yet, and bars the ring no longer holds, have no value.
  if (n < 0 || index < n || n >= capacity) return kNaN;
  if (const double *h = history(e)) return h[slotBack(n)];
  if (e->kind == ExpressionKind::Number) return static_cast<NumberExpression *>(e)->Value;
  return kNaN;
}

}  // namespace calculator
