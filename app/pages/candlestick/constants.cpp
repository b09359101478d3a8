/*
 * Holds the page's lookup tables as function-local statics that are built on the first call and
 * then shared; every lookup is a linear scan that returns its first match. nameFormat fills a
 * formula's label template from its parameter list.
 */
#include "pages/candlestick/constants.h"

#include <QRegularExpression>

#include "tarvine_binding/tarvine.h"

namespace velkan {

const std::vector<std::pair<int, QString>>& barDurations() {
  // Ascending seconds, the order the header promises callers.
  static const std::vector<std::pair<int, QString>> table{
      {3, QStringLiteral("3 秒")},     {10, QStringLiteral("10 秒")},    {30, QStringLiteral("30 秒")},
      {60, QStringLiteral("1 分")},    {180, QStringLiteral("3 分")},    {300, QStringLiteral("5 分")},
      {900, QStringLiteral("15 分")},  {1800, QStringLiteral("30 分")},  {3600, QStringLiteral("1 时")},
      {86400, QStringLiteral("1 天")}, {604800, QStringLiteral("1 周")}, {2592000, QStringLiteral("1 月")},
  };
  return table;
}

QString barDurationLabel(int seconds) {
  // Any value the table lacks, 0 included, falls through to an empty string.
  for (const auto& [value, label] : barDurations())
    if (value == seconds) return label;
  return {};
}

const std::vector<std::pair<QString, Swatch>>& materialColors() {
  // Converts each pair of ARGB literals into the 300 and 700 shades of a Swatch; it is only called
  // while the static table below is being built.
  const auto swatch = [](QRgb shade300, QRgb shade700) {
    return Swatch{QColor::fromRgba(shade300), QColor::fromRgba(shade700)};
  };
  static const std::vector<std::pair<QString, Swatch>> table{
      {QStringLiteral("red"), swatch(0xFFE57373, 0xFFD32F2F)},
      {QStringLiteral("pink"), swatch(0xFFF06292, 0xFFC2185B)},
      {QStringLiteral("purple"), swatch(0xFFBA68C8, 0xFF7B1FA2)},
      {QStringLiteral("deepPurple"), swatch(0xFF9575CD, 0xFF512DA8)},
      {QStringLiteral("indigo"), swatch(0xFF7986CB, 0xFF303F9F)},
      {QStringLiteral("blue"), swatch(0xFF64B5F6, 0xFF1976D2)},
      {QStringLiteral("lightBlue"), swatch(0xFF4FC3F7, 0xFF0288D1)},
      {QStringLiteral("cyan"), swatch(0xFF4DD0E1, 0xFF0097A7)},
      {QStringLiteral("teal"), swatch(0xFF4DB6AC, 0xFF00796B)},
      {QStringLiteral("green"), swatch(0xFF81C784, 0xFF388E3C)},
      {QStringLiteral("lightGreen"), swatch(0xFFAED581, 0xFF689F38)},
      {QStringLiteral("lime"), swatch(0xFFDCE775, 0xFFAFB42B)},
      {QStringLiteral("yellow"), swatch(0xFFFFF176, 0xFFFBC02D)},
      {QStringLiteral("amber"), swatch(0xFFFFD54F, 0xFFFFA000)},
      {QStringLiteral("orange"), swatch(0xFFFFB74D, 0xFFF57C00)},
      {QStringLiteral("deepOrange"), swatch(0xFFFF8A65, 0xFFE64A19)},
      {QStringLiteral("brown"), swatch(0xFFA1887F, 0xFF5D4037)},
      {QStringLiteral("grey"), swatch(0xFFE0E0E0, 0xFF616161)},
      {QStringLiteral("blueGrey"), swatch(0xFF90A4AE, 0xFF455A64)},
  };
  return table;
}

std::optional<Swatch> materialColor(const QString& name) {
  for (const auto& [key, swatch] : materialColors())
    if (key == name) return swatch;
  return std::nullopt;
}

Swatch colorSwatch(const QString& name) {
  if (auto swatch = materialColor(name)) return *swatch;
  // Grey is in the table, so this second lookup always has a value.
  return *materialColor(QStringLiteral("grey"));
}

QString nameFormat(const QString& format, const FormulaParams& params) {
  // Compiled once; text such as "{a-b}" does not match and is copied as it stands.
  static const QRegularExpression placeholder(QStringLiteral("\\{([A-Za-z0-9_]+)\\}"));
  QString out;
  qsizetype from = 0;
  for (auto it = placeholder.globalMatch(format); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    // Copies the literal text between the previous match and this one.
    out += format.mid(from, m.capturedStart() - from);
    // The captured word passes through Tarvine::lowerName before it is compared with the parameter
    // keys; when keys repeat, the first match wins.
    const QString name = Tarvine::lowerName(m.captured(1));
    QString value = QStringLiteral("null");
    for (const auto& [key, v] : params) {
      if (key == name) {
        value = decimal(v);
        break;
      }
    }
    out += value;
    from = m.capturedEnd();
  }
  // Appends whatever follows the last match; for "MA{N}" with n = 5, this gives "MA", then
  // decimal(5), then an empty tail.
  return out + format.mid(from);
}

}  // namespace velkan
