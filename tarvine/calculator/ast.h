#pragma once
// The evaluable form of one formula: its assignment statements as expression trees over named
// series, built from the parser's syntax tree together with the diagnostics found on the way.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <tree_sitter/api.h>

namespace calculator {

class Calculator;
struct Expression;

// The NaN the engine hands out itself, with the bit pattern callers may test for.
extern const double kNaN;

using ArgumentList = std::vector<Expression *>;
using Builtin = double (Calculator::*)(const ArgumentList &);
using FunctionTable = std::unordered_map<std::string, Builtin>;

enum class ExpressionKind : uint8_t { Number, Variable, Unary, Binary, Call, NoValue };

// Computes a node's value for the newest bar.
using EvalFn = double (*)(Calculator &, Expression *);
// Any node by its kind; nodes of a formula ready to run get a function chosen for their shape.
double evalTree(Calculator &calc, Expression *e);

struct Expression {
  explicit Expression(ExpressionKind k) : kind(k) {}
  virtual ~Expression() = default;
  ExpressionKind kind;
  EvalFn fn = &evalTree;
  // The value of a node that depends on no bar, once its function returns it.
  double constant = 0;
};

// How many bars a window-taking built-in looks at, from its count argument.
struct Window {
  bool ok = false;  // false when the count is unusable; the result is then NaN
  double N = 0;
  int64_t k = 0;
};

struct NumberExpression : Expression {
  explicit NumberExpression(double v) : Expression(ExpressionKind::Number), Value(v) {}
  double Value;
};

// A named series: a ring of `capacity` doubles owned by the calculator's arithmetic. The ring is
// created zero-filled on first need; until then the series reads as NaN.
struct Variable : Expression {
  explicit Variable(std::string name = {}) : Expression(ExpressionKind::Variable), Name(std::move(name)) {}
  ~Variable();
  Variable(const Variable &) = delete;
  Variable &operator=(const Variable &) = delete;

  // Gives the series its zero-filled ring when it has none; false when memory ran out.
  bool ensureRing(Calculator &owner);
  void clear();

  std::string Name;
  double *values = nullptr;
  Calculator *calculator = nullptr;
};

struct UnaryExpression : Expression {
  UnaryExpression() : Expression(ExpressionKind::Unary) {}
  std::string Operator;
  Expression *Operand = nullptr;
  Variable value;
};

enum class BinaryOp : uint8_t { Add, Sub, Mul, Div, Eq, Ne, Lt, Le, Gt, Ge, And, Or, Unknown };

struct BinaryExpression : Expression {
  BinaryExpression() : Expression(ExpressionKind::Binary) {}
  Expression *Left = nullptr;
  std::string Operator;
  BinaryOp op = BinaryOp::Unknown;
  Expression *Right = nullptr;
  Variable value;
};

// Stands for a node the engine cannot evaluate (a string, a selector, an error); reads as NaN.
struct NoValueExpression : Expression {
  NoValueExpression() : Expression(ExpressionKind::NoValue) {}
};

// What a call reads for an argument it was not given.
extern NoValueExpression kMissingArgument;

struct CallExpression : Expression {
  CallExpression() : Expression(ExpressionKind::Call) {}
  // Sets the arguments and the first three of them as the built-ins address them.
  void setArguments(ArgumentList args);
  std::string Name;
  ArgumentList Arguments;
  Builtin function = nullptr;
  Variable value;
  Variable state;
  // No built-in reads more than three arguments; the missing ones read NaN.
  Expression *argv[3] = {&kMissingArgument, &kMissingArgument, &kMissingArgument};
  // Arguments that depend on no bar, with their values, and the window of a constant count.
  bool fixed[3] = {false, false, false};
  double fixedValue[3] = {0, 0, 0};
  Window fixedWindow;
  // A call whose value an identical call evaluated earlier in the same bar already gave reads
  // that call's latest value; the earlier one records it, evaluating through `recorded`.
  CallExpression *sameAs = nullptr;
  EvalFn recorded = nullptr;
  double latest = 0;
};

struct AssignmentStatement {
  Variable *Left = nullptr;
  std::string Operator;
  Expression *Right = nullptr;
  // The name after the optional "," part; kept but never evaluated.
  std::unique_ptr<CallExpression> Execution;
};

struct Diagnostic {
  uint32_t StartLine = 0;
  uint32_t StartColumn = 0;
  uint32_t EndLine = 0;
  uint32_t EndColumn = 0;
  std::string Message;
};

struct BuildinVariables {
  BuildinVariables();
  Variable Open{"open"};
  Variable High{"high"};
  Variable Low{"low"};
  Variable Close{"close"};
  Variable Vol{"vol"};
  Variable Time{"time"};
  Variable *all[6];
};

// Nesting deeper than this is refused while building, so that neither building nor evaluation
// can run the caller's stack out on a pathological text.
constexpr int kMaxNesting = 500;

class AST {
 public:
  // An empty formula whose series already include the six input series; with none given, it
  // makes six of its own without storage.
  explicit AST(BuildinVariables *inputs = nullptr, const FunctionTable *functions = nullptr);
  AST(const AST &) = delete;
  AST &operator=(const AST &) = delete;

  // Builds the statements from a syntax tree of source; returns the diagnostics.
  const std::vector<Diagnostic> &parse(TSNode root, std::string_view source);

  std::vector<AssignmentStatement> statements;
  std::map<std::string, Variable *> variables;
  std::vector<Variable *> chartVariables;
  BuildinVariables *builtinVariables = nullptr;
  std::string code;
  std::vector<Diagnostic> diagnostics;
  const FunctionTable *functions = nullptr;

 private:
  void addDiagnostic(TSNode node, std::string message);
  void checkError(TSNode node);
  void buildAssignment(TSNode node);
  void reportUnvisitedErrors(TSNode root);
  Expression *buildExpression(TSNode node, int depth);
  std::string_view text(TSNode node) const;
  template <typename T, typename... A>
  T *make(A &&...args);

  std::unique_ptr<BuildinVariables> ownInputs_;
  std::vector<std::unique_ptr<Variable>> ownVariables_;
  std::vector<std::unique_ptr<Expression>> nodes_;
  std::string_view source_;
};

// Children of a syntax node with the comments left out: comments may stand anywhere and never
// count when children are addressed by position.
std::vector<TSNode> codeChildren(TSNode node);

}  // namespace calculator
