#include "chart_decimal.h"

#include <cmath>
#include <cstdio>

namespace velkan {

QString chartDecimal(double value) {
  if (std::isnan(value)) return {};
  if (std::isinf(value)) return value > 0 ? QStringLiteral("∞") : QStringLiteral("-∞");
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.3f", std::fabs(value));
  const QString digits = QString::fromLatin1(buffer);
  const qsizetype point = digits.indexOf(QLatin1Char('.'));
  QString whole = digits.left(point);
  QString fraction = digits.mid(point + 1);
  while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
  if (whole == QLatin1String("0")) whole.clear();

  QString out;
  // A value that rounds to zero is written without a sign.
  if (value < 0 && !(whole.isEmpty() && fraction.isEmpty())) out += QLatin1Char('-');
  for (qsizetype i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) out += QLatin1Char(',');
    out += whole[i];
  }
  if (!fraction.isEmpty()) out += QLatin1Char('.') + fraction;
  return out.isEmpty() ? QStringLiteral("0") : out;
}

}  // namespace velkan
