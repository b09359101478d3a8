#pragma once
// The seven indicator functions of the Tulip Indicators library, each looked up by its C name on
// its first call and kept.

#include <array>
#include <atomic>

#include "tulip_binding/lib.h"

namespace velkan::tulip {

// Every bound function: size values per input series, a table of input series, the option
// values, a table of output arrays; returns the library's status (0 when it computed).
using IndicatorFunction = int (*)(int size, const double* const* inputs, const double* options, double* const* outputs);

enum class Function { sma, ema, rsi, cci, macd, willr, mom };

// A resolved function with its C name (for log lines).
struct BoundFunction {
  const char* name;
  IndicatorFunction call;
};

class NativeLibrary {
 public:
  explicit NativeLibrary(Library& library) : library_(library) {}

  // Throws LibraryError when the library cannot be opened or lacks the function.
  BoundFunction function(Function f);

 private:
  Library& library_;
  std::array<std::atomic<IndicatorFunction>, 7> resolved_{};
};

// The function table over dylib(), created on first use.
NativeLibrary& bindings();

}  // namespace velkan::tulip
