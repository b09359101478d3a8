#include "calculator.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "tree_sitter_my.h"

namespace calculator {

Calculator::Calculator(int64_t capacity) : capacity_(capacity) {
  if (capacity_ < 1) throw std::invalid_argument("capacity below 1");
  // Rings are a power of two long; one that long must still be addressable.
  if (static_cast<uint64_t>(capacity_) > (std::numeric_limits<size_t>::max() / sizeof(double)) / 2)
    throw std::bad_alloc();
  for (size_t f = 0; f < InputSeries::Count; ++f) {
    if (!inputs_[f].ensureRing(capacity_)) throw std::bad_alloc();
    inputRings_[f] = inputs_[f].ring();
  }
  inputMask_ = inputs_[InputSeries::Time].mask();
  parser_ = ts_parser_new();
  if (!parser_) throw std::bad_alloc();
  ts_parser_set_language(parser_, tree_sitter_my());
}

Calculator::~Calculator() {
  // The instructions point into the formulas' plans, and formulas refer to the input series and
  // the pre-variables, so they go first.
  program_.clear();
  formulas_.clear();
  close();
}

void Calculator::close() {
  if (parser_) ts_parser_delete(parser_);
  parser_ = nullptr;
}

void Calculator::addPreVariable(const std::string& name) {
  auto v = std::make_unique<Variable>(name);
  if (!v->ensureRing(capacity_)) throw std::bad_alloc();
  preVariables_.push_back(std::move(v));
}

int64_t Calculator::newFormula() {
  auto ast = std::make_unique<AST>(&inputs_);
  for (const auto& v : preVariables_) ast->addVariable(v.get());
  formulas_.push_back(Slot{std::move(ast), nullptr});
  return static_cast<int64_t>(formulas_.size()) - 1;
}

const AST* Calculator::formula(int64_t f) const {
  if (f < 0 || f >= static_cast<int64_t>(formulas_.size())) return nullptr;
  return formulas_[static_cast<size_t>(f)].ast.get();
}

void Calculator::deleteFormula(int64_t f) {
  if (f < 0 || f >= static_cast<int64_t>(formulas_.size())) return;
  // Bars fed before were evaluated with this formula among the others.
  evaluateWaiting();
  // Erasing takes no memory, so the instructions never outlive their plan.
  std::erase_if(program_, [f](const Instruction& in) { return in.formula == f; });
  formulas_[static_cast<size_t>(f)] = Slot{};
  updateLongestRun();
}

void Calculator::updateLongestRun() {
  longestRun_ = kMaxRun;
  for (const Slot& slot : formulas_)
    if (slot.plan) longestRun_ = std::min(longestRun_, slot.plan->longestRun());
}

void Calculator::evaluateWaiting() {
  if (evaluated_ >= index_) return;
  run(program_.data(), program_.data() + program_.size(), evaluated_ + 1, index_, capacity_);
  evaluated_ = index_;
  newestTime_ = inputRings_[InputSeries::Time][static_cast<uint64_t>(index_) & inputMask_];
}

ParseResult Calculator::parse(std::string_view source) {
  // A formula parsed now evaluates only the bars fed after it.
  evaluateWaiting();
  const int64_t index = newFormula();
  Slot& slot = formulas_[static_cast<size_t>(index)];
  ParseResult result;
  try {
    TSTree* tree = nullptr;
    if (parser_ && source.size() <= std::numeric_limits<uint32_t>::max())
      tree = ts_parser_parse_string(parser_, nullptr, source.data(), static_cast<uint32_t>(source.size()));
    if (!tree) {
      slot = Slot{};
      result.diagnostics.push_back(Diagnostic{0, 0, 0, 0, "Unexpected " + std::string(source)});
      return result;
    }
    {
      // Released as soon as the formula is built, and also when memory runs out while building.
      const std::unique_ptr<TSTree, void (*)(TSTree*)> owned(tree, ts_tree_delete);
      slot.ast->parse(ts_tree_root_node(tree), source);
    }
    if (!slot.ast->diagnostics().empty()) {
      result.diagnostics = slot.ast->takeDiagnostics();
      slot = Slot{};
      return result;
    }
    for (const auto& [name, v] : slot.ast->variables())
      if (!v->ensureRing(capacity_)) throw std::bad_alloc();
    std::vector<const Variable*> shared;
    for (size_t f = 0; f < InputSeries::Count; ++f) shared.push_back(&inputs_[f]);
    for (const auto& v : preVariables_) shared.push_back(v.get());
    slot.plan = std::make_unique<Plan>(*slot.ast, index, capacity_, shared);
    // Reserved first, so that the formula's instructions go in whole or not at all. Slots are never
    // reused, so the newest formula runs last.
    const std::vector<Instruction>& code = slot.plan->instructions();
    program_.reserve(program_.size() + code.size());
    program_.insert(program_.end(), code.begin(), code.end());
    updateLongestRun();
  } catch (...) {
    slot = Slot{};
    throw;
  }
  result.index = index;
  return result;
}

void Calculator::rewrite(double open, double high, double low, double close, double vol, double time) {
  // The forming bar as it was is evaluated first, so that it leaves what it would have left for
  // the pass over its new values.
  evaluateWaiting();
  evaluated_ = index_ - 1;
  store(open, high, low, close, vol, time);
  if (index_ - evaluated_ >= longestRun_) evaluateWaiting();
}

void Calculator::calcWithPreVariables(double open, double high, double low, double close, double vol, double time,
                                      const std::vector<double>& extra) {
  if (index_ >= 0 && time != 0 && time == newestTime_) {
    evaluateWaiting();
    evaluated_ = index_ - 1;
  } else {
    ++index_;
  }
  store(open, high, low, close, vol, time);
  if (!extra.empty() && extra.size() == preVariables_.size())
    for (size_t i = 0; i < extra.size(); ++i)
      preVariables_[i]->ring()[static_cast<uint64_t>(index_) & preVariables_[i]->mask()] = extra[i];
  if (index_ - evaluated_ >= longestRun_) evaluateWaiting();
}

void Calculator::reset() {
  // Bars waiting are forgotten unevaluated: after a reset no formula reads anything they would
  // have left, as the first bar reads no earlier state and no value from before it.
  index_ = -1;
  evaluated_ = -1;
  for (size_t f = 0; f < InputSeries::Count; ++f) inputs_[f].clear();
  for (const auto& v : preVariables_) v->clear();
  for (const Slot& slot : formulas_)
    if (slot.ast)
      for (const auto& [name, v] : slot.ast->variables()) v->clear();
}

double Calculator::valueBack(const Variable& v, int64_t n) {
  if (!v.hasRing() || n < 0 || n > index_ || n >= capacity_) return kNaN;
  evaluateWaiting();
  return v.at(index_ - n);
}

void Calculator::copyHeld(const Variable& v, double* out) {
  const int64_t count = length();
  if (count == 0 || !v.hasRing()) return;
  evaluateWaiting();
  // The held bars are contiguous in the ring but for one wrap-around.
  const uint64_t size = v.mask() + 1;
  const uint64_t first = static_cast<uint64_t>(index_ - count + 1) & v.mask();
  const uint64_t before = std::min<uint64_t>(static_cast<uint64_t>(count), size - first);
  std::memcpy(out, v.ring() + first, before * sizeof(double));
  std::memcpy(out + before, v.ring(), (static_cast<uint64_t>(count) - before) * sizeof(double));
}

}  // namespace calculator
