#include "ast.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "lower.h"

namespace calculator {

namespace {

NoValueExpression kMissingArgument;

}  // namespace

const FunctionTable& builtinFunctions() {
  static const FunctionTable table = {
      {"if", Function::If},         {"cross", Function::Cross}, {"abs", Function::Abs}, {"max", Function::Max},
      {"ref", Function::Ref},       {"sum", Function::Sum},     {"ma", Function::Ma},   {"ema", Function::Ema},
      {"sma", Function::Sma},       {"hhv", Function::Hhv},     {"llv", Function::Llv}, {"std", Function::Std},
      {"avedev", Function::AveDev},
  };
  return table;
}

int argumentsRead(Function f) {
  switch (f) {
    case Function::If:
    case Function::Sma:
      return 3;
    case Function::Abs:
      return 1;
    default:
      return 2;
  }
}

const Expression* CallExpression::argument(size_t i) const {
  return i < arguments.size() ? arguments[i] : &kMissingArgument;
}

Variable::~Variable() { std::free(values_); }

bool Variable::ensureRing(int64_t capacity) {
  if (values_) return true;
  const uint64_t size = std::bit_ceil(static_cast<uint64_t>(capacity));
  // calloc leaves untouched pages to the system until they are written, and reports failure
  // instead of throwing.
  values_ = static_cast<double*>(std::calloc(static_cast<size_t>(size), sizeof(double)));
  if (!values_) return false;
  mask_ = size - 1;
  return true;
}

void Variable::clear() {
  if (values_) std::memset(values_, 0, static_cast<size_t>(mask_ + 1) * sizeof(double));
}

InputSeries::InputSeries() {
  static const char* const kNames[Count] = {"open", "high", "low", "close", "vol", "time"};
  for (size_t i = 0; i < Count; ++i) series_[i] = std::make_unique<Variable>(kNames[i]);
}

namespace {

// A tree cursor that is deleted however its scope is left, memory running out included.
struct Cursor {
  explicit Cursor(TSNode node) : c(ts_tree_cursor_new(node)) {}
  ~Cursor() { ts_tree_cursor_delete(&c); }
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;
  TSTreeCursor c;
};

}  // namespace

std::vector<TSNode> codeChildren(TSNode node) {
  std::vector<TSNode> out;
  // A cursor walks siblings in constant time each; indexing children one by one would not.
  Cursor cursor(node);
  if (ts_tree_cursor_goto_first_child(&cursor.c)) {
    do {
      TSNode child = ts_tree_cursor_current_node(&cursor.c);
      if (std::strcmp(ts_node_type(child), "comment") != 0) out.push_back(child);
    } while (ts_tree_cursor_goto_next_sibling(&cursor.c));
  }
  return out;
}

namespace {

bool isError(TSNode node) { return std::strcmp(ts_node_type(node), "ERROR") == 0; }

BinaryOp binaryOp(std::string_view op) {
  static const std::pair<std::string_view, BinaryOp> kOps[] = {
      {"+", BinaryOp::Add},   {"-", BinaryOp::Sub},  {"*", BinaryOp::Mul}, {"/", BinaryOp::Div}, {"=", BinaryOp::Eq},
      {"<>", BinaryOp::Ne},   {"<", BinaryOp::Lt},   {"<=", BinaryOp::Le}, {">", BinaryOp::Gt},  {">=", BinaryOp::Ge},
      {"and", BinaryOp::And}, {"&&", BinaryOp::And}, {"or", BinaryOp::Or}, {"||", BinaryOp::Or},
  };
  for (const auto& [text, op2] : kOps)
    if (text == op) return op2;
  return BinaryOp::Unknown;
}

double readNumber(std::string_view text) {
  double v = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ptr != text.data() + text.size()) return 0;
  // A number out of range is one past the largest double or below the smallest; numbers carry no
  // sign, so one that starts with a nonzero digit is at least 1 and its nearest double is infinity.
  if (ec == std::errc::result_out_of_range) return text.front() != '0' ? std::numeric_limits<double>::infinity() : 0;
  if (ec != std::errc()) return 0;
  return v;
}

}  // namespace

AST::AST(InputSeries* inputs, const FunctionTable* table) : functions_(table) {
  if (!inputs) {
    ownInputs_ = std::make_unique<InputSeries>();
    inputs = ownInputs_.get();
  }
  for (size_t i = 0; i < InputSeries::Count; ++i) addVariable(&(*inputs)[i]);
}

Variable* AST::variable(std::string_view name) const {
  const auto it = variables_.find(name);
  return it == variables_.end() ? nullptr : it->second;
}

template <typename T, typename... A>
T* AST::make(A&&... args) {
  auto node = std::make_unique<T>(std::forward<A>(args)...);
  T* raw = node.get();
  nodes_.push_back(std::move(node));
  return raw;
}

std::string_view AST::text(TSNode node) const {
  const uint32_t start = ts_node_start_byte(node);
  const uint32_t end = ts_node_end_byte(node);
  if (start >= end || end > source_.size()) return {};
  return source_.substr(start, end - start);
}

void AST::addDiagnostic(TSNode node, std::string message) {
  const TSPoint start = ts_node_start_point(node);
  const TSPoint end = ts_node_end_point(node);
  diagnostics_.push_back(Diagnostic{start.row, start.column, end.row, end.column, std::move(message)});
}

void AST::checkError(TSNode node) {
  if (isError(node)) {
    reported_.insert(node.id);
    addDiagnostic(node, "Unexpected " + std::string(text(node)));
  } else if (ts_node_is_missing(node)) {
    reported_.insert(node.id);
    addDiagnostic(node, std::string("Missing ") + ts_node_type(node));
  }
}

const std::vector<Diagnostic>& AST::parse(TSNode root, std::string_view source) {
  code_.assign(source);
  source_ = code_;
  // Should the parser ever give up on the text as a whole, the root itself is the error.
  if (isError(root)) checkError(root);
  for (TSNode child : codeChildren(root)) {
    const char* kind = ts_node_type(child);
    if (std::strcmp(kind, "ERROR") == 0) {
      checkError(child);
    } else if (std::strcmp(kind, "assignment") == 0) {
      buildAssignment(child);
    }
  }
  // The walk above looks only where values are expected, so a repair elsewhere (a stray token
  // inside a call's argument list, a missing closing parenthesis, an error inside a statement the
  // engine ignores) would otherwise pass as a valid formula, or show up only once the user has
  // fixed everything else and saved again.
  if (ts_node_has_error(root)) reportUnvisitedErrors(root);
  reported_.clear();
  source_ = {};
  return diagnostics_;
}

void AST::reportUnvisitedErrors(TSNode root) {
  Cursor walk(root);
  TSTreeCursor& cursor = walk.c;
  // Pre-order walk without recursion; an error node is reported whole, its inside is skipped.
  bool descend = true;
  int depth = 0;
  for (;;) {
    if (descend && ts_tree_cursor_goto_first_child(&cursor)) {
      ++depth;
    } else {
      while (!ts_tree_cursor_goto_next_sibling(&cursor)) {
        --depth;
        if (depth < 0 || !ts_tree_cursor_goto_parent(&cursor)) return;
      }
    }
    const TSNode node = ts_tree_cursor_current_node(&cursor);
    descend = ts_node_has_error(node) && !isError(node);
    // What the walk over the values has reported already is not reported twice.
    if (reported_.contains(node.id)) continue;
    if (isError(node)) {
      checkError(node);
    } else if (ts_node_is_missing(node) && depth > 1) {
      // A statement end assumed at the top level is a harmless repair of a missing ";".
      checkError(node);
    }
  }
}

void AST::buildAssignment(TSNode node) {
  const std::vector<TSNode> ch = codeChildren(node);
  const std::string name = ch.empty() ? std::string() : tarvine::toLowerUtf8(text(ch[0]));
  Variable* series = variable(name);
  // Every formula of a calculator reads the same bar inputs: a formula that wrote one would
  // change the bars under every other formula, and the change would outlive its own removal.
  const bool readOnly =
      series && std::find(fedFromOutside_.begin(), fedFromOutside_.end(), series) != fedFromOutside_.end();
  if (readOnly) addDiagnostic(ch[0], "Read-only variable " + std::string(text(ch[0])));
  std::unique_ptr<Variable> fresh;
  if (!series) {
    fresh = std::make_unique<Variable>(name);
    series = fresh.get();
  }
  AssignmentStatement statement;
  statement.target = series;
  statement.op = ch.size() > 1 ? std::string(text(ch[1])) : std::string();
  statement.value = ch.size() > 2 ? buildExpression(ch[2], 0) : make<NoValueExpression>();
  if (ch.size() > 4) statement.execution = std::string(text(ch[4]));
  // The value is still built for its own diagnostics; the formula is refused in any case.
  if (readOnly) return;
  if (statement.op == ":") chartVariables_.push_back(series);
  statements_.push_back(std::move(statement));
  // Entered only now, so a name cannot be read in the value of its own first assignment.
  if (fresh) {
    variables_[name] = fresh.get();
    ownVariables_.push_back(std::move(fresh));
  }
}

Expression* AST::buildExpression(TSNode node, int depth) {
  if (depth > kMaxNesting) {
    addDiagnostic(node, "Unexpected " + std::string(text(node)));
    return make<NoValueExpression>();
  }
  const std::vector<TSNode> ch = codeChildren(node);
  if (ch.empty()) checkError(node);
  const auto child = [&](size_t i) -> Expression* {
    return i < ch.size() ? buildExpression(ch[i], depth + 1) : make<NoValueExpression>();
  };
  const std::string_view kind = ts_node_type(node);

  if (kind == "ERROR") {
    for (TSNode c : ch) buildExpression(c, depth + 1);
    return make<NoValueExpression>();
  }
  if (kind == "identifier") {
    const std::string_view written = text(node);
    if (Variable* v = variable(tarvine::toLowerUtf8(written))) return v;
    addDiagnostic(node, "Undefined varible " + std::string(written));
    return make<NoValueExpression>();
  }
  if (kind == "function_call") {
    if (ch.empty()) return make<NoValueExpression>();
    const std::string name = tarvine::toLowerUtf8(text(ch[0]));
    std::vector<Expression*> args;
    // Arguments alternate with "," between "(" and ")": child 2 + 2k is argument k.
    const size_t count = ch.size() >= 2 ? (ch.size() - 2) / 2 : 0;
    for (size_t k = 0; k < count; ++k) args.push_back(buildExpression(ch[2 + 2 * k], depth + 1));
    const auto found = functions_ ? functions_->find(name) : FunctionTable::const_iterator();
    if (!functions_ || found == functions_->end()) {
      addDiagnostic(ch[0], "Undefined function " + name);
      return make<NoValueExpression>();
    }
    return make<CallExpression>(name, found->second, std::move(args));
  }
  if (kind == "number_literal") return make<NumberExpression>(readNumber(text(node)));
  if (kind == "unary_expression") return make<UnaryExpression>(child(1));
  if (kind == "binary_expression") {
    Expression* left = child(0);
    const BinaryOp op = ch.size() > 1 ? binaryOp(tarvine::toLowerUtf8(text(ch[1]))) : BinaryOp::Unknown;
    return make<BinaryExpression>(left, op, child(2));
  }
  if (kind == "parenthesized_expression") return child(1);
  return make<NoValueExpression>();
}

}  // namespace calculator
