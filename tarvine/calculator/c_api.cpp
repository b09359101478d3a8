// The plain C face of the engine: a table of calculators named by handles, results in memory
// from malloc that the caller releases, and no C++ exception ever leaving a call.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "calculator.h"
#include "tarvine.h"

using calculator::Calculator;
using calculator::kNaN;

namespace {

// Entries are emptied, never removed or reused, so a handle stays unique for the process's life.
std::vector<std::unique_ptr<Calculator>> calculatorSlots;

Calculator* lookup(int64_t h) {
  if (h < 0 || h >= static_cast<int64_t>(calculatorSlots.size())) return nullptr;
  return calculatorSlots[static_cast<size_t>(h)].get();
}

char* copyText(const std::string& s) {
  char* out = static_cast<char*>(std::malloc(s.size() + 1));
  if (!out) return nullptr;
  std::memcpy(out, s.data(), s.size());
  out[s.size()] = '\0';
  return out;
}

// Tabs and line breaks separate the fields and lines of the diagnostics text, so a message must
// not carry them.
void appendMessage(std::string& out, const std::string& message) {
  for (char c : message) out.push_back((c == '\t' || c == '\n' || c == '\r') ? ' ' : c);
}

const calculator::Variable* series(int64_t h, int64_t f, const char* name) {
  const Calculator* calc = lookup(h);
  if (!calc || !name) return nullptr;
  const calculator::AST* ast = calc->formula(f);
  if (!ast) return nullptr;
  const calculator::Variable* v = ast->variable(name);
  return v && v->hasRing() ? v : nullptr;
}

}  // namespace

extern "C" {

int64_t ic_new_calculator(int64_t capacity) {
  if (capacity < 1) return -1;
  try {
    auto calc = std::make_unique<Calculator>(capacity);
    calculatorSlots.push_back(std::move(calc));
    return static_cast<int64_t>(calculatorSlots.size()) - 1;
  } catch (...) {
    return -1;
  }
}

void ic_del_calculator(int64_t h) {
  if (lookup(h)) calculatorSlots[static_cast<size_t>(h)].reset();
}

void ic_del_formula(int64_t h, int64_t f) {
  if (Calculator* calc = lookup(h)) calc->deleteFormula(f);
}

char* ic_parse(int64_t h, const char* code) {
  Calculator* calc = lookup(h);
  if (!calc) return nullptr;
  try {
    const calculator::ParseResult r = calc->parse(code ? std::string_view(code) : std::string_view());
    if (r.diagnostics.empty()) return copyText(std::to_string(r.index));
    std::string out;
    for (const calculator::Diagnostic& d : r.diagnostics) {
      out += std::to_string(d.startLine) + '\t' + std::to_string(d.startColumn) + '\t' + std::to_string(d.endLine) +
             '\t' + std::to_string(d.endColumn) + '\t';
      appendMessage(out, d.message);
      out += '\n';
    }
    return copyText(out);
  } catch (...) {
    return nullptr;
  }
}

void ic_reset(int64_t h) {
  if (Calculator* calc = lookup(h)) calc->reset();
}

int64_t ic_get_length(int64_t h) {
  Calculator* calc = lookup(h);
  return calc ? calc->length() : 0;
}

void ic_calc(int64_t h, double open, double high, double low, double close, double vol, double time) {
  Calculator* calc = lookup(h);
  if (!calc) return;
  try {
    calc->calc(open, high, low, close, vol, time);
  } catch (...) {
  }
}

double ic_get_value(int64_t h, int64_t f, const char* name) {
  const calculator::Variable* v = series(h, f, name);
  // Before the first bar (and after a reset) there is no newest bar, so no value, rather than
  // the zero a fresh ring holds.
  return v ? lookup(h)->valueBack(*v, 0) : kNaN;
}

double* ic_get_values(int64_t h, int64_t f, const char* name) {
  const calculator::Variable* v = series(h, f, name);
  if (!v) return nullptr;
  Calculator* calc = lookup(h);
  const int64_t length = calc->length();
  // A block is handed out even when it holds no values, so malloc is never asked for 0 bytes.
  auto* out = static_cast<double*>(std::malloc(static_cast<size_t>(length > 0 ? length : 1) * sizeof(double)));
  if (!out) return nullptr;
  calc->copyHeld(*v, out);
  return out;
}

char* ic_get_chart_variables(int64_t h, int64_t f) {
  Calculator* calc = lookup(h);
  if (!calc) return nullptr;
  const calculator::AST* ast = calc->formula(f);
  if (!ast || ast->chartVariables().empty()) return nullptr;
  try {
    std::string out;
    for (const calculator::Variable* v : ast->chartVariables()) {
      if (!out.empty()) out += ',';
      out += v->name();
    }
    return copyText(out);
  } catch (...) {
    return nullptr;
  }
}

void ic_free(void* p) { std::free(p); }

}  // extern "C"
