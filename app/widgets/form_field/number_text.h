#pragma once
// The number text of the form fields ("#.######": no grouping, at most six fraction digits,
// no trailing zeros) and the conversions into whole-number fields.

#include <QString>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace velkan::form {

// 0.5 → "0.5", 2.50 → "2.5", 1234567 → "1234567", 1.23456789 → "1.234568".
QString formatNumber(double value);
// The number in `text`, or 0 when it is not one (the empty text included).
double parseNumber(const QString& text);

// Truncates toward zero into Int, clamped to Int's range (a double beyond it has no defined
// conversion); not a number gives 0.
template <class Int>
requires std::is_integral_v<Int> Int truncateTo(double value) {
  if (std::isnan(value)) return 0;
  constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
  // The largest double not above the maximum: for 64-bit integers the maximum itself rounds up.
  const double hi = std::nextafter(static_cast<double>(std::numeric_limits<Int>::max()) + 1.0, 0.0);
  if (value <= lo) return std::numeric_limits<Int>::min();
  if (value >= hi) return std::numeric_limits<Int>::max();
  return static_cast<Int>(std::trunc(value));
}

}  // namespace velkan::form
