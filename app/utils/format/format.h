#pragma once
// Number, date and colour helpers shared by every page.
//
//   decimal(1234567.891) == "1,234,567.891"      percent(0.1234) == "12.34%"
//   dateTimeString(1700000000) (seconds) and dateTimeString(1700000000000) (milliseconds) agree
//   changeColor(widget, 0.3) is the rise colour.

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <cstdint>
#include <optional>
#include <string_view>

#include "utils/format/number_text.h"

class QWidget;

namespace velkan {

// Text from the gateway's messages (UTF-8) for the views.
QString utf8Text(std::string_view utf8);

// Numbers: grouped by three, at most 4 (decimal), 2 (short) or 6 (long) fraction digits,
// trailing zeros dropped; the same under every locale. A figure that cannot be true for its
// kind (number_text.h) shows as "--".
QString decimal(double value, FigureKind kind = FigureKind::amount);
QString decimal(std::int64_t value);
QString shortDecimal(double value, FigureKind kind = FigureKind::amount);
QString longDecimal(double value, FigureKind kind = FigureKind::amount);
// Chinese short compact form: 12345 gives "1.2万", 123456789 gives "1.2亿".
QString compactDecimal(double value, FigureKind kind = FigureKind::amount);
// A ratio as percent text with exactly two fraction digits: 0.1234 gives "12.34%"; "--" for a
// ratio that cannot be true for its kind (a win rate below 0 or above 1).
QString percent(double ratio, FigureKind kind = FigureKind::amount);
// A change already in percent with exactly two fraction digits and "%", not grouped, with "+"
// before one above 0 when `plus` (0.004 gives "+0.00%"): "+1.23%", "-0.50%"; "--" for a change
// that cannot be true.
QString changePercentText(double percent, bool plus);

// The exchanges' time zone (UTC+8). Epoch times from the gateway are market times: the pages show
// them in this zone, as the gateway's own texts are, whatever the machine's zone.
QTimeZone exchangeTimeZone();

// Epoch times: values up to 10,000,000,000 are seconds, larger ones milliseconds; the date-time
// and the texts are the exchanges' (above).
inline constexpr std::int64_t kEpochSecondsLimit = 10'000'000'000LL;
QDateTime dateTimeFromSeconds(std::int64_t value);
QString dateString(std::int64_t value);      // YYYY-MM-DD
QString dateTimeString(std::int64_t value);  // YYYY-MM-DD HH:MM:SS
QString timeString(std::int64_t value);      // HH:MM
// YYYY-MM-DD HH:MM:SS.mmm of a date-time, in its own zone.
QString standardDateTimeText(const QDateTime& dateTime);

// Colours.
inline const QColor kRiseColor = QColor::fromRgba(0xFFC15466);
inline const QColor kFallColor = QColor::fromRgba(0xFF4DAA90);
// Error texts and marks (the theme's error colour).
inline const QColor kErrorColor = QColor::fromRgb(0xBA1A1A);
bool isDark(const QWidget* context);
QColor hintColor(const QWidget* context);
// Hint colour for no change (absent or 0), rise colour above 0, fall colour below 0 or NaN.
QColor changeColor(std::optional<double> change, const QColor& hint);
QColor changeColor(const QWidget* context, std::optional<double> change);

struct Change {
  double percent;
  QColor color;
};
// Percent change from reference price `a` to current price `b` and its colour; when either price is
// none (the gateway's 0) or cannot be true, the change is not known: not a number, in the hint
// colour.
Change calcChange(double a, double b, const QColor& hint);
Change calcChange(const QWidget* context, double a, double b);

// Two shades of a colour family: light text on dark themes, dark text on light ones.
struct Swatch {
  QColor shade300;
  QColor shade700;
};
QColor textColor(const QWidget* context, const Swatch& swatch);
QColor backgroundColor(const QWidget* context, const Swatch& swatch);
QColor containerColor(bool dark);
// Text colours of the app's scheme: body text in the on-surface-variant colour, titles in the
// on-secondary-container colour.
QColor bodyTextColor(bool dark);
QColor titleTextColor(bool dark);

}  // namespace velkan
