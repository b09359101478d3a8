#include "formula.h"

#include <spdlog/spdlog.h>

#include <charconv>
#include <cmath>

#include "tarvine_binding/tarvine.h"

namespace velkan {

Indicator::Indicator(const QString& name, QString type, QColor color, double strokeWidth, bool hidden,
                     std::function<QString()> label)
    : type(std::move(type)),
      color(color),
      strokeWidth(strokeWidth),
      hidden(hidden),
      label(std::move(label)),
      name_(Tarvine::lowerName(name)),
      nameUtf8_(name_.toUtf8()) {}

QString parameterText(double value) {
  if (!std::isfinite(value)) {
    spdlog::warn("formula parameter {} is not a finite number; 0.0 is used", value);
    return QStringLiteral("0.0");
  }
  // The shortest fixed text that reads back as the same double; the language has no exponents.
  char buffer[400];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  QString text = QString::fromLatin1(buffer, written.ptr - buffer);
  if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
  return text;
}

QString Formula::source() const {
  QString out;
  for (const auto& [param, value] : params)
    out += param + QStringLiteral(": ") + parameterText(value) + QStringLiteral(";\n");
  return out + code;
}

QStringList Formula::problems(const QList<Dignostic>& diagnostics) const {
  // The parameter each row in front of the code belongs to (a name may itself break the line).
  std::vector<size_t> rowOwner;
  for (size_t i = 0; i < params.size(); ++i)
    rowOwner.insert(rowOwner.end(), static_cast<size_t>(1 + params[i].first.count(QLatin1Char('\n'))), i);
  const int shift = static_cast<int>(rowOwner.size());
  QStringList out;
  for (Dignostic d : diagnostics) {
    if (d.startLine >= 0 && d.startLine < shift) {
      out << QStringLiteral("参数 %1: %2").arg(params[rowOwner[static_cast<size_t>(d.startLine)]].first, d.message);
      continue;
    }
    d.startLine -= shift;
    d.endLine -= shift;
    out << d.toString();
  }
  return out;
}

QString Formula::header() const {
  QStringList values;
  for (const auto& param : params) {
    const double v = param.second;
    values << (std::isfinite(v) ? QString::number(std::trunc(v), 'f', 0) : QStringLiteral("0"));
  }
  return name + QLatin1Char('(') + values.join(QStringLiteral(", ")) + QLatin1Char(')');
}

bool Formula::operator==(const Formula& other) const {
  if (code != other.code || params.size() != other.params.size()) return false;
  for (size_t i = 0; i < params.size(); ++i) {
    if (params[i].first != other.params[i].first) return false;
    // Values that are not finite all reach the engine as 0.0; NaN must equal NaN here, or a
    // formula holding one would be parsed again on every rebuild.
    const double a = params[i].second, b = other.params[i].second;
    if (a != b && (std::isfinite(a) || std::isfinite(b))) return false;
  }
  return true;
}

}  // namespace velkan
