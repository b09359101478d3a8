/*
 * Produces the chart's number text from groupedDecimal, with the leading zero dropped.
 */
#include "chart_decimal.h"

#include <cmath>

#include "utils/format/number_text.h"

namespace velkan {

QString chartDecimal(double value) {
  // NaN gives no text at all, so a missing value shows as nothing rather than as a number.
  if (std::isnan(value)) return {};
  QString text = QString::fromStdString(groupedDecimal(value, 3));
  // No zero before the point.
  if (text.startsWith(QLatin1String("0."))) text.remove(0, 1);
  // Removes the character at index 1, the zero after the minus sign.
  if (text.startsWith(QLatin1String("-0."))) text.remove(1, 1);
  return text;
}

}  // namespace velkan
