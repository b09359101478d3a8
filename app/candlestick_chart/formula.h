#pragma once
// What a pane draws: a formula of the formula language with its parameters, and the output lines
// to show. The page builds these from the user's formula records.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace velkan {

struct Dignostic;

// One output line of a formula.
struct Indicator {
  Indicator() = default;
  // `name` is folded to the engine's lower case, the form in which the engine keeps its series.
  Indicator(const QString& name, QString type, QColor color, double strokeWidth = 1, bool hidden = false,
            std::function<QString()> label = {});

  const QString& name() const { return name_; }
  const QByteArray& nameUtf8() const { return nameUtf8_; }

  QString type;  // "volstick", "colorstick", anything else a line
  QColor color;
  double strokeWidth = 1;
  bool hidden = false;  // neither drawn, nor in the legend, nor counted for the range
  std::function<QString()> label;

  QString labelText() const { return label ? label() : name_; }
  // Lines are the same line when their names are.
  bool operator==(const Indicator& other) const { return name_ == other.name_; }

 private:
  QString name_;
  QByteArray nameUtf8_;
};

struct Formula {
  QString name;  // display name; may be empty
  QString code;
  std::vector<std::pair<QString, double>> params;  // in order; the page lower-cases the names
  QList<Indicator> indicators;

  // The text the engine parses: one "name: value;" line per parameter, then the code.
  QString source() const;
  // The engine's diagnostics of source() in the app's words, as the legend shows them: the row in
  // the code as the user wrote it (the parameter lines in front do not count) and what is wrong
  // there, "公式错误（第 1 行）：未定义的变量 M1"; when a parameter's line is at fault, the names
  // that cannot be used instead, "公式错误：参数名 @# 无效". Each text once.
  QStringList problems(const QList<Dignostic>& diagnostics) const;
  // The parameters whose value is not known (not a finite number): "参数 m1 的值无效". Such a
  // formula is not given to the engine.
  QStringList valueProblems() const;
  // The legend's header: "MACD(12, 26, 9)", the values cut to whole numbers, "--" for a value
  // that is not known.
  QString header() const;
  // No code and no lines (a default Formula): a pane whose formula has not come yet. It holds
  // its place in the layout, draws nothing, has no legend, and the engine never sees it.
  bool placeholder() const { return code.isEmpty() && indicators.isEmpty(); }
  // The same formula for the engine: the same parameter names and texts and the same code. The
  // name and the lines do not count, so new colours or labels do not parse it again.
  bool operator==(const Formula& other) const;
};

// A parameter value as the formula language reads it: plain fixed decimals, at least one digit
// after the point (5 -> "5.0", 1e21 -> "1000000000000000000000.0", 1e-7 -> "0.0000001"). A value
// that is not finite has no such text: it is written "0.0" and a warning is logged.
QString parameterText(double value);

}  // namespace velkan
