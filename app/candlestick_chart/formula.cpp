#include "formula.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "tarvine_binding/tarvine.h"
#include "utils/format/format.h"
#include "utils/format/number_text.h"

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

namespace {

// A name of the user's as a legend shows it: on one line, and not longer than a legend entry
// should be.
QString shownName(const QString& name) {
  constexpr qsizetype kLongest = 24;
  const QString line = name.simplified();
  return line.size() > kLongest ? line.left(kLongest) + QChar(0x2026) : line;
}

// What the engine found, in the app's words; nothing for what it words otherwise.
QString reasonText(const QString& message) {
  static const std::pair<QLatin1StringView, const char*> named[] = {
      {QLatin1StringView("Undefined varible "), "未定义的变量 %1"},
      {QLatin1StringView("Undefined function "), "未定义的函数 %1"},
      {QLatin1StringView("Read-only variable "), "不能赋值的变量 %1"},
  };
  for (const auto& [prefix, text] : named)
    if (message.startsWith(prefix)) return QString::fromUtf8(text).arg(shownName(message.mid(prefix.size())));
  const QLatin1StringView missing("Missing ");
  if (message.startsWith(missing)) {
    // A sign the text lacks is named; a part of the language's grammar is not a word of the app's.
    const QString what = message.mid(missing.size());
    const bool sign = !what.isEmpty() && std::none_of(what.begin(), what.end(), [](QChar c) { return c.isLetter(); });
    return sign ? QStringLiteral("缺少 ") + what : QStringLiteral("语句不完整");
  }
  if (message.startsWith(QLatin1StringView("Unexpected "))) return QStringLiteral("无法识别的内容");
  return {};
}

QString parameterNameProblem(const QString& name) {
  const QString shown = shownName(name);
  return shown.isEmpty() ? QStringLiteral("公式错误：参数名为空")
                         : QStringLiteral("公式错误：参数名 %1 无效").arg(shown);
}

}  // namespace

QStringList Formula::problems(const QList<Dignostic>& diagnostics) const {
  // The parameter each row in front of the code belongs to (a name may itself break the line).
  std::vector<size_t> rowOwner;
  for (size_t i = 0; i < params.size(); ++i)
    rowOwner.insert(rowOwner.end(), static_cast<size_t>(1 + params[i].first.count(QLatin1Char('\n'))), i);
  const int shift = static_cast<int>(rowOwner.size());
  // A parameter line the engine cannot read is a name that cannot be used; what it then finds in
  // the code follows from that, so only the names are told, in the parameters' order.
  std::vector<bool> badName(params.size(), false);
  QStringList inCode;
  for (const Dignostic& d : diagnostics) {
    if (d.startLine >= 0 && d.startLine < shift) {
      badName[rowOwner[static_cast<size_t>(d.startLine)]] = true;
      continue;
    }
    const QString where = QStringLiteral("公式错误（第 %1 行）").arg(std::max(d.startLine - shift, 0) + 1);
    const QString reason = reasonText(d.message);
    const QString text = reason.isEmpty() ? where : where + QStringLiteral("：") + reason;
    if (!inCode.contains(text)) inCode << text;
  }
  QStringList names;
  for (size_t i = 0; i < params.size(); ++i)
    if (badName[i] && !names.contains(parameterNameProblem(params[i].first)))
      names << parameterNameProblem(params[i].first);
  return names.isEmpty() ? inCode : names;
}

QStringList Formula::valueProblems() const {
  QStringList out;
  for (const auto& [param, value] : params)
    if (!std::isfinite(value)) out << QStringLiteral("参数 %1 的值无效").arg(shownName(param));
  return out;
}

QString Formula::header() const {
  QStringList values;
  for (const auto& param : params) {
    const double v = param.second;
    // A value that is not known is shown as such, never as a period of 0.
    values << (std::isfinite(v) ? QString::number(std::trunc(v), 'f', 0) : utf8Text(kNoFigure));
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
