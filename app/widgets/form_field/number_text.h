#pragma once
// The number text of the form fields: no grouping and no exponent, and as many fraction digits
// as the value needs to read back as itself. Grouped digits ("1,000") are read, so a pasted
// figure means what it shows; the fields never write them.

#include <QString>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>

namespace velkan::form {

// 0.5 → "0.5", 2.50 → "2.5", 1234567 → "1234567", 1.23456789 → "1.23456789", 0.1 + 0.2 → "0.30000000000000004".
QString formatNumber(double value);
// The number in `text`, or none when it is not one (the empty text included): plain digits
// with an optional sign and point, or digits grouped by three with commas.
std::optional<double> readNumber(const QString& text);
// readNumber, with 0 for text that is not a number.
double parseNumber(const QString& text);
// `value` + `step` without the binary remainders of the addition: the sum is kept to the
// fraction digits of the two (9 + 0.2 = 9.2, not 9.200000000000001).
double addStep(double value, double step);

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
