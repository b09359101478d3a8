#include "utils/format/format.h"

#include <QPalette>
#include <QTimeZone>
#include <QWidget>
#include <cmath>
#include <limits>

#include "command/wire.h"

namespace velkan {

QString utf8Text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }
namespace {

// Inserts "," every three digits of a run of integer digits.
QString groupDigits(const QString& digits) {
  QString out;
  const int n = digits.size();
  out.reserve(n + n / 3);
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char(',');
    out += digits[i];
  }
  return out;
}

QString formatFixed(double value, int maxFraction, bool keepZeros) {
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value)) return value < 0 ? QStringLiteral("-∞") : QStringLiteral("∞");
  QString text = QString::number(std::fabs(value), 'f', maxFraction);
  QString intPart = text, fracPart;
  if (const int dot = text.indexOf(QLatin1Char('.')); dot >= 0) {
    intPart = text.left(dot);
    fracPart = text.mid(dot + 1);
  }
  if (!keepZeros)
    while (fracPart.endsWith(QLatin1Char('0'))) fracPart.chop(1);
  bool allZero = true;
  for (QChar c : intPart + fracPart)
    if (c != QLatin1Char('0')) allZero = false;
  // A value that rounds to zero shows no sign.
  QString out = (value < 0 && !allZero ? QStringLiteral("-") : QString()) + groupDigits(intPart);
  if (!fracPart.isEmpty()) out += QLatin1Char('.') + fracPart;
  return out;
}

}  // namespace

QString decimal(double value) { return formatFixed(value, 4, false); }

QString decimal(std::int64_t value) {
  QString digits = QString::number(value);
  const bool negative = digits.startsWith(QLatin1Char('-'));
  if (negative) digits.remove(0, 1);
  return (negative ? QStringLiteral("-") : QString()) + groupDigits(digits);
}

QString shortDecimal(double value) { return formatFixed(value, 2, false); }
QString longDecimal(double value) { return formatFixed(value, 6, false); }

QString compactDecimal(double value) {
  if (std::isnan(value) || std::isinf(value)) return formatFixed(value, 0, false);
  struct Unit {
    double size;
    const char16_t* name;
  };
  static const Unit units[] = {{1, u""}, {1e4, u"万"}, {1e8, u"亿"}, {1e12, u"万亿"}};
  constexpr int last = int(std::size(units)) - 1;
  const double magnitude = std::fabs(value);
  int unit = 0;
  while (unit < last && magnitude >= units[unit + 1].size) ++unit;
  for (;; ++unit) {
    const double scaled = value / units[unit].size;
    // One fraction digit while the unit count has a single digit, none after that.
    const int fraction = unit > 0 && std::fabs(scaled) < 10 ? 1 : 0;
    QString text = formatFixed(scaled, fraction, false);
    QString digits = text;
    const double rounded = std::fabs(digits.remove(QLatin1Char(',')).toDouble());
    // Rounding up to ten thousand of a unit is one of the next ("9999.99万" is "1亿"); the
    // largest unit takes any count, grouped by three from five digits on.
    if (rounded >= 1e4 && unit < last) continue;
    if (rounded < 1e4) text = digits;
    return text + QString::fromUtf16(units[unit].name);
  }
}

QString percent(double ratio) { return formatFixed(ratio * 100.0, 2, true) + QLatin1Char('%'); }

QTimeZone exchangeTimeZone() {
  // Built once: every market time of a record list asks for it.
  static const QTimeZone zone(gateway::kExchangeUtcOffsetSeconds);
  return zone;
}

QDateTime dateTimeFromSeconds(std::int64_t value) {
  // Seconds this far back have no millisecond count (a broken field): no date rather than a
  // wrapped-around one.
  if (value < std::numeric_limits<std::int64_t>::min() / 1000) return {};
  const std::int64_t ms = value < kEpochSecondsLimit + 1 ? value * 1000 : value;
  return QDateTime::fromMSecsSinceEpoch(ms, exchangeTimeZone());
}

QString standardDateTimeText(const QDateTime& dateTime) {
  return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString dateString(std::int64_t value) { return standardDateTimeText(dateTimeFromSeconds(value)).left(10); }
QString dateTimeString(std::int64_t value) { return standardDateTimeText(dateTimeFromSeconds(value)).left(19); }
QString timeString(std::int64_t value) { return standardDateTimeText(dateTimeFromSeconds(value)).mid(11, 5); }

bool isDark(const QWidget* context) {
  const QPalette p = context ? context->palette() : QPalette();
  return p.color(QPalette::Window).lightness() < 128;
}

QColor hintColor(const QWidget* context) {
  const QPalette p = context ? context->palette() : QPalette();
  return p.color(QPalette::PlaceholderText);
}

QColor changeColor(std::optional<double> change, const QColor& hint) {
  if (!change || *change == 0) return hint;
  if (*change > 0) return kRiseColor;
  return kFallColor;  // negative or not a number
}

QColor changeColor(const QWidget* context, std::optional<double> change) {
  return changeColor(change, hintColor(context));
}

Change calcChange(double a, double b, const QColor& hint) {
  const double pct = a != 0 ? (b - a) / a * 100.0 : 0.0;
  QColor color = pct > 0 ? kRiseColor : kFallColor;
  if (b == 0) color = hint;
  return {pct, color};
}

Change calcChange(const QWidget* context, double a, double b) { return calcChange(a, b, hintColor(context)); }

QColor textColor(const QWidget* context, const Swatch& swatch) {
  return isDark(context) ? swatch.shade300 : swatch.shade700;
}

QColor backgroundColor(const QWidget* context, const Swatch& swatch) {
  return isDark(context) ? swatch.shade700 : swatch.shade300;
}

QColor containerColor(bool dark) { return QColor::fromRgba(dark ? 0xFF1F2529 : 0xFFEFF4F9); }

// The scheme generated from the light blue seed has both colours, so neither falls back to
// on-surface or on-secondary: its neutral variant at tones 30 and 80, its secondary at 10 and 90.
QColor bodyTextColor(bool dark) { return QColor::fromRgba(dark ? 0xFFC1C7CE : 0xFF41474D); }
QColor titleTextColor(bool dark) { return QColor::fromRgba(dark ? 0xFFD2E5F5 : 0xFF0B1D29); }

}  // namespace velkan
