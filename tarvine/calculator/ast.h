#pragma once
// The evaluable form of one formula: its assignment statements as expression trees over named
// series, built from the parser's syntax tree together with the diagnostics found on the way.
// Once built, a formula's tree does not change; evaluation runs from a flat plan compiled from it.
#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <tree_sitter/api.h>

namespace calculator {

// The NaN the engine hands out itself, with the bit pattern callers may test for.
inline constexpr double kNaN = std::bit_cast<double>(0x7FF8000000000001ULL);

// The built-in functions a formula may call.
enum class Function : uint8_t { If, Cross, Abs, Max, Ref, Sum, Ma, Ema, Sma, Hhv, Llv, Std, AveDev };
using FunctionTable = std::unordered_map<std::string, Function>;

// The built-ins by their lower-case names.
const FunctionTable& builtinFunctions();

// How many arguments a built-in reads; further arguments are accepted and never evaluated.
int argumentsRead(Function f);

enum class ExpressionKind : uint8_t { Number, Variable, Unary, Binary, Call, NoValue };

struct Expression {
  explicit Expression(ExpressionKind k) : kind(k) {}
  virtual ~Expression() = default;
  Expression(const Expression&) = delete;
  Expression& operator=(const Expression&) = delete;
  const ExpressionKind kind;
};

struct NumberExpression : Expression {
  explicit NumberExpression(double v) : Expression(ExpressionKind::Number), value(v) {}
  const double value;
};

// A named series. Its ring holds the newest bars; bar b sits at slot b & mask(). The ring is a
// power of two long (at least the calculator's capacity), so a slot is found with a mask, not a
// division. Until the calculator gives it a ring the series has no storage.
class Variable : public Expression {
 public:
  explicit Variable(std::string name = {}) : Expression(ExpressionKind::Variable), name_(std::move(name)) {}
  ~Variable() override;

  const std::string& name() const { return name_; }
  bool hasRing() const { return values_ != nullptr; }
  // Gives the series a zero-filled ring of at least `capacity` slots when it has none; false when
  // memory ran out.
  bool ensureRing(int64_t capacity);
  void clear();
  double* ring() { return values_; }
  const double* ring() const { return values_; }
  uint64_t mask() const { return mask_; }
  // The value of bar b, which the ring must still hold.
  double at(int64_t b) const { return values_[static_cast<uint64_t>(b) & mask_]; }

 private:
  std::string name_;
  double* values_ = nullptr;
  uint64_t mask_ = 0;
};

struct UnaryExpression : Expression {
  explicit UnaryExpression(Expression* operand) : Expression(ExpressionKind::Unary), operand(operand) {}
  Expression* const operand;
};

enum class BinaryOp : uint8_t { Add, Sub, Mul, Div, Eq, Ne, Lt, Le, Gt, Ge, And, Or, Unknown };

struct BinaryExpression : Expression {
  BinaryExpression(Expression* left, BinaryOp op, Expression* right)
      : Expression(ExpressionKind::Binary), left(left), op(op), right(right) {}
  Expression* const left;
  const BinaryOp op;
  Expression* const right;
};

// Stands for a node the engine cannot evaluate (a string, a selector, an error); reads as NaN.
struct NoValueExpression : Expression {
  NoValueExpression() : Expression(ExpressionKind::NoValue) {}
};

struct CallExpression : Expression {
  CallExpression(std::string name, Function function, std::vector<Expression*> arguments)
      : Expression(ExpressionKind::Call), name(std::move(name)), function(function), arguments(std::move(arguments)) {}
  // Argument i as the built-in reads it: an argument it was not given reads as no value.
  const Expression* argument(size_t i) const;
  const std::string name;
  const Function function;
  const std::vector<Expression*> arguments;
};

struct AssignmentStatement {
  Variable* target = nullptr;
  std::string op;  // as written: ":=", ":", ".." or "^^"
  Expression* value = nullptr;
  // The name after the optional "," part; kept but never evaluated.
  std::optional<std::string> execution;
};

struct Diagnostic {
  uint32_t startLine = 0;
  uint32_t startColumn = 0;
  uint32_t endLine = 0;
  uint32_t endColumn = 0;
  std::string message;
};

// The six series every bar brings, shared by all formulas of a calculator.
class InputSeries {
 public:
  enum Field : uint8_t { Open, High, Low, Close, Vol, Time, Count };
  InputSeries();
  Variable& operator[](size_t field) { return *series_[field]; }
  const Variable& operator[](size_t field) const { return *series_[field]; }

 private:
  std::unique_ptr<Variable> series_[Count];
};

// Nesting deeper than this is refused while building, so that neither building nor compiling
// can run the caller's stack out on a pathological text.
constexpr int kMaxNesting = 500;

class AST {
 public:
  // An empty formula whose series already include the six input series; with none given, it
  // makes six of its own without storage.
  explicit AST(InputSeries* inputs = nullptr, const FunctionTable* functions = &builtinFunctions());
  AST(const AST&) = delete;
  AST& operator=(const AST&) = delete;

  // Enters a series fed from outside under its name, before the formula is built. The formula
  // may read it but never assign it: the series is shared with every other formula.
  void addVariable(Variable* v) {
    variables_[v->name()] = v;
    fedFromOutside_.push_back(v);
  }

  // Builds the statements from a syntax tree of source; returns the diagnostics.
  const std::vector<Diagnostic>& parse(TSNode root, std::string_view source);

  const std::vector<AssignmentStatement>& statements() const { return statements_; }
  // Every series the formula may name, by lower-case name.
  const std::map<std::string, Variable*, std::less<>>& variables() const { return variables_; }
  // The series named name, or null.
  Variable* variable(std::string_view name) const;
  // The series assigned with ":", in statement order, repeats kept.
  const std::vector<Variable*>& chartVariables() const { return chartVariables_; }
  const std::string& code() const { return code_; }
  const std::vector<Diagnostic>& diagnostics() const { return diagnostics_; }
  // Hands the diagnostics over, leaving none.
  std::vector<Diagnostic> takeDiagnostics() { return std::move(diagnostics_); }

 private:
  void addDiagnostic(TSNode node, std::string message);
  void checkError(TSNode node);
  void buildAssignment(TSNode node);
  void reportUnvisitedErrors(TSNode root);
  Expression* buildExpression(TSNode node, int depth);
  std::string_view text(TSNode node) const;
  template <typename T, typename... A>
  T* make(A&&... args);

  std::vector<AssignmentStatement> statements_;
  std::map<std::string, Variable*, std::less<>> variables_;
  std::vector<Variable*> chartVariables_;
  std::string code_;
  std::vector<Diagnostic> diagnostics_;
  const FunctionTable* functions_ = nullptr;
  // The bar inputs and the pre-variables: read-only for the formula.
  std::vector<const Variable*> fedFromOutside_;

  std::unique_ptr<InputSeries> ownInputs_;
  std::vector<std::unique_ptr<Variable>> ownVariables_;
  std::vector<std::unique_ptr<Expression>> nodes_;
  std::string_view source_;
  // The error and missing nodes reported while building, by node identity.
  std::unordered_set<const void*> reported_;
};

// Children of a syntax node with the comments left out: comments may stand anywhere and never
// count when children are addressed by position.
std::vector<TSNode> codeChildren(TSNode node);

}  // namespace calculator
