/*
 * Reads and writes the plain number text of the form fields and adds steps without binary noise.
 * addStep measures the decimals of each operand through formatNumber's shortest text, so the
 * rounding scale follows what the field would show.
 */
#include "widgets/form_field/number_text.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

namespace velkan::form {
namespace {

// Counts the digits after the point in the shortest text: 0.25 gives 2, 3 gives 0 since "3" has no
// point.
int fractionDigits(double value) {
  const QString text = formatNumber(value);
  const qsizetype point = text.indexOf(QLatin1Char('.'));
  return point < 0 ? 0 : int(text.size() - point - 1);
}

}  // namespace

QString formatNumber(double value) {
  if (!std::isfinite(value) || value == 0) return QStringLiteral("0");
  // The shortest text that reads back as the same double, written without an exponent.
  return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

std::optional<double> readNumber(const QString& text) {
  static const QRegularExpression plain(QStringLiteral("^[-+]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
  // Commas must fall every three digits after a first group of one to three: "1,000.5" reads as
  // 1000.5, while "10,00" matches neither pattern and reads as nothing.
  static const QRegularExpression grouped(QStringLiteral("^[-+]?\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
  QString digits = text;
  if (grouped.match(text).hasMatch())
    digits.remove(QLatin1Char(','));
  else if (!plain.match(text).hasMatch())
    return std::nullopt;
  bool ok = false;
  const double v = QLocale::c().toDouble(digits, &ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

double parseNumber(const QString& text) { return readNumber(text).value_or(0); }

double addStep(double value, double step) {
  const double sum = value + step;
  // Beyond 15 digits a double has no decimal remainder worth removing.
  const int digits = std::max(fractionDigits(value), fractionDigits(step));
  if (digits > 15 || !std::isfinite(sum)) return sum;
  // For 0.1 + 0.2, digits is 1 and the scale 10, so round(3.0000000000000004) / 10 gives 0.3.
  const double scale = std::pow(10.0, digits);
  const double rounded = std::round(sum * scale) / scale;
  return std::isfinite(rounded) ? rounded : sum;
}

}  // namespace velkan::form
