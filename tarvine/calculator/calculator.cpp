#include "calculator.h"

#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>

#include "tree_sitter_my.h"

namespace calculator {

Calculator::Calculator(int64_t cap) : capacity(cap) {
  if (capacity < 1) throw std::invalid_argument("capacity below 1");
  if (static_cast<uint64_t>(capacity) > std::numeric_limits<size_t>::max() / sizeof(double))
    throw std::bad_alloc();
  for (Variable *v : BuiltinVariables.all)
    if (!v->ensureRing(*this)) throw std::bad_alloc();
  parser = ts_parser_new();
  if (!parser) throw std::bad_alloc();
  ts_parser_set_language(parser, tree_sitter_my());
  functions = {
      {"if", &Calculator::builtinIf},     {"cross", &Calculator::builtinCross}, {"abs", &Calculator::builtinAbs},
      {"max", &Calculator::builtinMax},   {"ref", &Calculator::buildinRef},     {"sum", &Calculator::builtinSum},
      {"ma", &Calculator::builtinMA},     {"ema", &Calculator::builtinEMA},     {"sma", &Calculator::builtinSMA},
      {"hhv", &Calculator::builtinHHV},   {"llv", &Calculator::builtinLLV},     {"std", &Calculator::builtinStd},
      {"avedev", &Calculator::builtinAveDev},
  };
}

Calculator::~Calculator() {
  // Formulas refer to the input series and the pre-variables, so they go first.
  formulas.clear();
  Close();
}

void Calculator::Close() {
  if (parser) ts_parser_delete(parser);
  parser = nullptr;
}

void Calculator::addPreVariable(const std::string &name) {
  auto v = std::make_unique<Variable>(name);
  if (!v->ensureRing(*this)) throw std::bad_alloc();
  preVariables.push_back(std::move(v));
}

int64_t Calculator::NewFormula() {
  auto ast = std::make_unique<AST>(&BuiltinVariables, &functions);
  for (const auto &v : preVariables) ast->variables[v->Name] = v.get();
  formulas.push_back(std::move(ast));
  return static_cast<int64_t>(formulas.size()) - 1;
}

AST *Calculator::formula(int64_t f) const {
  if (f < 0 || f >= static_cast<int64_t>(formulas.size())) return nullptr;
  return formulas[static_cast<size_t>(f)].get();
}

void Calculator::deleteFormula(int64_t f) {
  if (f >= 0 && f < static_cast<int64_t>(formulas.size())) {
    // Erasing takes no memory, so the steps can never outlive their formula.
    std::erase_if(steps_, [f](const Step &s) { return s.formula == f; });
    formulas[static_cast<size_t>(f)].reset();
  }
}

void Calculator::appendSteps(int64_t f) {
  const AST &ast = *formulas[static_cast<size_t>(f)];
  // Reserved first, so that the formula's steps go in whole or not at all.
  steps_.reserve(steps_.size() + ast.statements.size());
  for (const AssignmentStatement &st : ast.statements)
    steps_.push_back(Step{st.Left->values, st.Right, f});
}

ParseResult Calculator::Parse(std::string_view source) {
  const int64_t slot = NewFormula();
  auto &ast = formulas[static_cast<size_t>(slot)];
  ParseResult result;
  try {
    TSTree *tree = nullptr;
    if (parser && source.size() <= std::numeric_limits<uint32_t>::max())
      tree = ts_parser_parse_string(parser, nullptr, source.data(), static_cast<uint32_t>(source.size()));
    if (!tree) {
      ast.reset();
      result.diagnostics.push_back(Diagnostic{0, 0, 0, 0, "Unexpected " + std::string(source)});
      return result;
    }
    {
      // Released as soon as the formula is built, and also when memory runs out while building.
      const std::unique_ptr<TSTree, void (*)(TSTree *)> owned(tree, ts_tree_delete);
      ast->parse(ts_tree_root_node(tree), source);
    }
    if (!ast->diagnostics.empty()) {
      result.diagnostics = std::move(ast->diagnostics);
      ast.reset();
      return result;
    }
    for (auto &[name, v] : ast->variables)
      if (!v->ensureRing(*this)) throw std::bad_alloc();
    compile(*ast);
    // Slots are never reused, so the newest formula's statements run last.
    appendSteps(slot);
  } catch (...) {
    ast.reset();
    throw;
  }
  result.index = slot;
  return result;
}

void Calculator::initExecuteData(double time) {
  if (index == -1) {
    index = 0;
    current_ = 0;
    previous_ = capacity - 1;
    return;
  }
  // The same time again rewrites the forming bar; 0 or any other time (NaN included) starts one.
  const double stored = BuiltinVariables.Time.values[current_];
  if (time == 0 || !(time == stored)) {
    ++index;
    previous_ = current_;
    current_ = current_ + 1 == capacity ? 0 : current_ + 1;
  }
}

void Calculator::feedInputs(double open, double high, double low, double close, double vol, double time) {
  initExecuteData(time);
  BuiltinVariables.Open.values[current_] = open;
  BuiltinVariables.High.values[current_] = high;
  BuiltinVariables.Low.values[current_] = low;
  BuiltinVariables.Close.values[current_] = close;
  BuiltinVariables.Vol.values[current_] = vol;
  BuiltinVariables.Time.values[current_] = time;
}

void Calculator::runSteps() {
  for (const Step &st : steps_) {
    const double v = st.right->fn(*this, st.right);
    if (st.out) st.out[current_] = v;
  }
}

void Calculator::CalcWithPreVariables(double open, double high, double low, double close, double vol, double time,
                                      const std::vector<double> &extra) {
  feedInputs(open, high, low, close, vol, time);
  if (!extra.empty() && extra.size() == preVariables.size())
    for (size_t i = 0; i < extra.size(); ++i) preVariables[i]->values[current_] = extra[i];
  runSteps();
}

void Calculator::CalcWithPreVariables(double open, double high, double low, double close, double vol, double time) {
  feedInputs(open, high, low, close, vol, time);
  runSteps();
}

void Calculator::Reset() {
  index = -1;
  current_ = 0;
  previous_ = 0;
  for (Variable *v : BuiltinVariables.all) v->clear();
  for (const auto &v : preVariables) v->clear();
  for (const auto &ast : formulas)
    if (ast)
      for (auto &[name, v] : ast->variables) v->clear();
}

int64_t Calculator::GetLength() const { return index + 1 < capacity ? index + 1 : capacity; }

double evalTree(Calculator &calc, Expression *e) {
  switch (e->kind) {
    case ExpressionKind::Number:
      return static_cast<NumberExpression *>(e)->Value;
    case ExpressionKind::Variable: {
      const double *values = static_cast<Variable *>(e)->values;
      return values ? values[calc.newestSlot()] : kNaN;
    }
    case ExpressionKind::Unary:
      return -calc.evalLeaf(static_cast<UnaryExpression *>(e)->Operand);
    case ExpressionKind::Binary: {
      auto *b = static_cast<BinaryExpression *>(e);
      const double l = calc.evalLeaf(b->Left);
      const double r = calc.evalLeaf(b->Right);
      return applyBinary(b->op, l, r);
    }
    case ExpressionKind::Call: {
      auto *c = static_cast<CallExpression *>(e);
      calc.function = c;
      return (calc.*(c->function))(c->Arguments);
    }
    case ExpressionKind::NoValue:
      return kNaN;
  }
  return kNaN;
}

}  // namespace calculator
