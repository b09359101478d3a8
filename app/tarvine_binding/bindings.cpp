#include "bindings.h"

#include <cmath>
#include <limits>

// The engine's own header, by a path that cannot pick up this folder's tarvine.h.
#include "include/tarvine.h"

namespace velkan {

NativeLibrary& NativeLibrary::shared() {
  static NativeLibrary* table = new NativeLibrary(EngineLibrary::shared());
  return *table;
}

template <typename Fn>
Fn* NativeLibrary::function(Slot slot, const char* name) {
  if (!looked_[slot]) {
    looked_[slot] = true;
    functions_[slot] = library_.resolve(name);
  }
  return reinterpret_cast<Fn*>(functions_[slot]);
}

// The function types come from the engine's own header, so a change of a signature there fails
// to compile here instead of corrupting arguments at run time.
int64_t NativeLibrary::ic_new_calculator(int64_t capacity) {
  auto* fn = function<decltype(::ic_new_calculator)>(kNew, "ic_new_calculator");
  return fn ? fn(capacity) : -1;
}

void NativeLibrary::ic_del_calculator(int64_t h) {
  if (auto* fn = function<decltype(::ic_del_calculator)>(kDelCalculator, "ic_del_calculator")) fn(h);
}

void NativeLibrary::ic_del_formula(int64_t h, int64_t f) {
  if (auto* fn = function<decltype(::ic_del_formula)>(kDelFormula, "ic_del_formula")) fn(h, f);
}

char* NativeLibrary::ic_parse(int64_t h, const char* code) {
  auto* fn = function<decltype(::ic_parse)>(kParse, "ic_parse");
  return fn ? fn(h, code) : nullptr;
}

void NativeLibrary::ic_reset(int64_t h) {
  if (auto* fn = function<decltype(::ic_reset)>(kReset, "ic_reset")) fn(h);
}

int64_t NativeLibrary::ic_get_length(int64_t h) {
  auto* fn = function<decltype(::ic_get_length)>(kLength, "ic_get_length");
  return fn ? fn(h) : 0;
}

void NativeLibrary::ic_calc(int64_t h, double open, double high, double low, double close, double vol, double time) {
  if (auto* fn = function<decltype(::ic_calc)>(kCalc, "ic_calc")) fn(h, open, high, low, close, vol, time);
}

double NativeLibrary::ic_get_value(int64_t h, int64_t f, const char* name) {
  auto* fn = function<decltype(::ic_get_value)>(kValue, "ic_get_value");
  return fn ? fn(h, f, name) : std::numeric_limits<double>::quiet_NaN();
}

double* NativeLibrary::ic_get_values(int64_t h, int64_t f, const char* name) {
  auto* fn = function<decltype(::ic_get_values)>(kValues, "ic_get_values");
  return fn ? fn(h, f, name) : nullptr;
}

void NativeLibrary::ic_free(void* p) {
  if (!p) return;
  // A library without the engine's release function is not this engine: its blocks are left
  // alone rather than handed to an allocator that did not make them.
  if (auto* fn = function<decltype(::ic_free)>(kFree, "ic_free")) fn(p);
}

}  // namespace velkan
