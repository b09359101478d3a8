#pragma once
// Seven classic indicators computed by the Tulip Indicators library. Every series is oldest
// first; every result is as long as its input, index i belonging to input index i, undefined
// (NaN) where the indicator has no value yet. Inputs of one call must have equal lengths
// (std::invalid_argument otherwise); LibraryError when the library or a function is missing.

#include <vector>

#include "tulip_binding/bindings.h"

namespace velkan::tulip {

// The three lines of MACD in the library's order.
struct Macd {
  std::vector<double> macd, signal, histogram;
};

std::vector<double> sma(const std::vector<double>& values, int period, NativeLibrary& lib = bindings());
std::vector<double> ema(const std::vector<double>& values, int period, NativeLibrary& lib = bindings());
// Period 14.
std::vector<double> rsi(const std::vector<double>& values, NativeLibrary& lib = bindings());
// Period 20.
std::vector<double> cci(const std::vector<double>& high, const std::vector<double>& low,
                        const std::vector<double>& close, NativeLibrary& lib = bindings());
// Short period 12, long period 26, signal period 9.
Macd macd(const std::vector<double>& values, NativeLibrary& lib = bindings());
// Period 14.
std::vector<double> willr(const std::vector<double>& high, const std::vector<double>& low,
                          const std::vector<double>& close, NativeLibrary& lib = bindings());
// Period 10.
std::vector<double> mom(const std::vector<double>& values, NativeLibrary& lib = bindings());

}  // namespace velkan::tulip
