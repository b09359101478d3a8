#include "utils/format/format.h"

#include <QPalette>
#include <QTimeZone>
#include <QWidget>
#include <cmath>
#include <limits>
#include <string>

#include "command/wire.h"

namespace velkan {

QString utf8Text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }
namespace {

QString groupedText(double value, int maxFraction, bool keepZeros, FigureKind kind) {
  return QString::fromStdString(groupedDecimal(value, maxFraction, keepZeros, kind));
}

}  // namespace

QString decimal(double value, FigureKind kind) { return groupedText(value, 4, false, kind); }

QString decimal(std::int64_t value) { return QString::fromStdString(groupedInteger(value)); }

QString shortDecimal(double value, FigureKind kind) { return groupedText(value, 2, false, kind); }
QString longDecimal(double value, FigureKind kind) { return groupedText(value, 6, false, kind); }

QString compactDecimal(double value, FigureKind kind) {
  if (impossibleFigure(value, kind)) return utf8Text(kNoFigure);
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
    QString text = groupedText(scaled, fraction, false, FigureKind::amount);
    QString digits = text;
    const double rounded = std::fabs(digits.remove(QLatin1Char(',')).toDouble());
    // Rounding up to ten thousand of a unit is one of the next ("9999.99万" is "1亿"); the
    // largest unit takes any count, grouped by three from five digits on.
    if (rounded >= 1e4 && unit < last) continue;
    if (rounded < 1e4) text = digits;
    return text + QString::fromUtf16(units[unit].name);
  }
}

QString percent(double ratio, FigureKind kind) {
  if (impossibleFigure(ratio * 100.0) || impossibleFigure(ratio, kind)) return utf8Text(kNoFigure);
  return groupedText(ratio * 100.0, 2, true, FigureKind::amount) + QLatin1Char('%');
}

QString changePercentText(double percent, bool plus) {
  if (impossibleFigure(percent)) return utf8Text(kNoFigure);
  return (plus && percent > 0 ? QStringLiteral("+") : QString()) + QString::fromStdString(fixedDecimal(percent, 2)) +
         QLatin1Char('%');
}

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
  // Without either price (the gateway's 0, or one that cannot be true) the change is not known,
  // and its colour tells no rise or fall.
  const double pct = priceDifference(b, a) / a * 100.0;
  if (std::isnan(pct)) return {pct, hint};
  return {pct, pct > 0 ? kRiseColor : kFallColor};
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
