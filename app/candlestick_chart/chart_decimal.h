#pragma once
// The chart's own number text (labels, legends): grouped by three, at most three decimals, none
// for whole numbers, and no zero before the point:
//   1234567.891 -> "1,234,567.891"   0.25 -> ".25"   -0.5 -> "-.5"   0 -> "0"   NaN -> ""
// the same under every locale; a value that cannot be true (infinite, 1e308) is "--".

#include <QString>

namespace velkan {

QString chartDecimal(double value);

}  // namespace velkan
