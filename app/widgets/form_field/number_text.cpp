#include "widgets/form_field/number_text.h"

#include <QLocale>
#include <QRegularExpression>

namespace velkan::form {

QString formatNumber(double value) {
  if (!std::isfinite(value)) return QStringLiteral("0");
  QString text = QString::number(value, 'f', 6);
  if (text.contains(QLatin1Char('.'))) {
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  }
  if (text == QLatin1String("-0")) text = QStringLiteral("0");
  return text;
}

double parseNumber(const QString& text) {
  static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
  if (!number.match(text).hasMatch()) return 0;
  bool ok = false;
  const double v = QLocale::c().toDouble(text, &ok);
  return ok && std::isfinite(v) ? v : 0;
}

}  // namespace velkan::form
