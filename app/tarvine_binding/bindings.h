#pragma once
// The engine's C functions as the app calls them. Each is looked up by its C name on its first
// call and kept; while the library or a function is missing, a call answers as the engine does
// for a handle that names no calculator (NULL, NaN, 0, -1 for a new calculator, or nothing), so
// callers need no second failure path.

#include <QString>
#include <array>
#include <cstdint>

#include "tarvine_binding/lib.h"

namespace velkan {

class NativeLibrary {
 public:
  // The function table over EngineLibrary::shared().
  static NativeLibrary& shared();

  explicit NativeLibrary(EngineLibrary& library) : library_(library) {}
  NativeLibrary(const NativeLibrary&) = delete;
  NativeLibrary& operator=(const NativeLibrary&) = delete;

  // False when the library could not be opened.
  bool available() { return library_.isLoaded(); }
  QString errorString() const { return library_.errorString(); }

  int64_t ic_new_calculator(int64_t capacity);
  void ic_del_calculator(int64_t h);
  void ic_del_formula(int64_t h, int64_t f);
  char* ic_parse(int64_t h, const char* code);
  void ic_reset(int64_t h);
  int64_t ic_get_length(int64_t h);
  // The engine's order: open, high, low, close, vol, time.
  void ic_calc(int64_t h, double open, double high, double low, double close, double vol, double time);
  double ic_get_value(int64_t h, int64_t f, const char* name);
  double* ic_get_values(int64_t h, int64_t f, const char* name);
  // Every text and block the engine returns goes back through here, to the allocator that made it.
  void ic_free(void* p);

 private:
  enum Slot { kNew, kDelCalculator, kDelFormula, kParse, kReset, kLength, kCalc, kValue, kValues, kFree, kSlots };
  template <typename Fn>
  Fn* function(Slot slot, const char* name);

  EngineLibrary& library_;
  std::array<QFunctionPointer, kSlots> functions_{};
  std::array<bool, kSlots> looked_{};
};

}  // namespace velkan
