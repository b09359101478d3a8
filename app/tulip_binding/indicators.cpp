/*
 * Each wrapper is one simpleCall with the bound function, its options, the output count and the
 * alignment offset. The NativeLibrary parameter defaults to bindings() and can be replaced by any
 * other.
 */
#include "tulip_binding/indicators.h"

#include "tulip_binding/utils.h"

namespace velkan::tulip {

// Each offset is the library's start index for these options plus one, so that every value
// lands at the index of the input value it belongs to.

std::vector<double> sma(const std::vector<double>& values, int period, NativeLibrary& lib) {
  // The offset equals the period. For period 5 over 8 values, indexes 0 to 3 stay NaN and index 4
  // holds the mean of values 0 to 4.
  return std::move(simpleCall(lib.function(Function::sma), {values}, {double(period)}, 1, period)[0]);
}

std::vector<double> ema(const std::vector<double>& values, int period, NativeLibrary& lib) {
  // Offset 0 leaves the output unshifted.
  return std::move(simpleCall(lib.function(Function::ema), {values}, {double(period)}, 1, 0)[0]);
}

std::vector<double> rsi(const std::vector<double>& values, NativeLibrary& lib) {
  return std::move(simpleCall(lib.function(Function::rsi), {values}, {14}, 1, 15)[0]);
}

std::vector<double> cci(const std::vector<double>& high, const std::vector<double>& low,
                        const std::vector<double>& close, NativeLibrary& lib) {
  return std::move(simpleCall(lib.function(Function::cci), {high, low, close}, {20}, 1, 39)[0]);
}

Macd macd(const std::vector<double>& values, NativeLibrary& lib) {
  // All three lines share offset 26, so with at least 26 values each line starts with 25 undefined
  // ones.
  auto lines = simpleCall(lib.function(Function::macd), {values}, {12, 26, 9}, 3, 26);
  return {std::move(lines[0]), std::move(lines[1]), std::move(lines[2])};
}

std::vector<double> willr(const std::vector<double>& high, const std::vector<double>& low,
                          const std::vector<double>& close, NativeLibrary& lib) {
  return std::move(simpleCall(lib.function(Function::willr), {high, low, close}, {14}, 1, 14)[0]);
}

std::vector<double> mom(const std::vector<double>& values, NativeLibrary& lib) {
  return std::move(simpleCall(lib.function(Function::mom), {values}, {10}, 1, 11)[0]);
}

}  // namespace velkan::tulip
