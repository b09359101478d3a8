/*
 * Keeps one formula's parse in the shared calculator together with its line series. parse either
 * stores an engine index or collects legend texts. The fetch methods read values only while an
 * index exists, and release deletes the index. series_ holds one vector per indicator; the
 * constructor, parse and setLines size it, and fetchAll and syncNewest index into it.
 */
#include "formula_series.h"

#include <spdlog/spdlog.h>

#include <cmath>
#include <limits>

#include "candlestick_chart/chart_decimal.h"

namespace velkan {

void FormulaSeries::parse(Tarvine& engine) {
  // A placeholder leaves its index, problems and series as they were.
  if (formula_.placeholder()) return;
  series_.assign(static_cast<size_t>(formula_.indicators.size()), {});
  // A parameter whose value is not known would reach the engine as some number; the formula is
  // left out instead.
  problems_ = formula_.valueProblems();
  // The assignment above has already cleared any problems from an earlier parse, so a successful
  // parse ends with none.
  if (!problems_.isEmpty()) {
    index_.reset();
    return;
  }
  const Tarvine::ParseResult result = engine.parse(formula_.source());
  index_ = result.index;
  if (index_) return;
  // The engine's own words go to the log; the legend tells the user in the app's.
  QStringList said;
  for (const Dignostic& d : result.diagnostics) said << d.toString();
  spdlog::warn("chart formula \"{}\" is not drawn: {}", formula_.name.toStdString(),
               said.join(QStringLiteral("; ")).toStdString());
  // When the engine did not answer, there are no diagnostics to word, so one fixed text stands in
  // for them.
  problems_ =
      result.engineAnswered ? formula_.problems(result.diagnostics) : QStringList{QStringLiteral("公式引擎不可用")};
  if (problems_.isEmpty()) problems_ << QStringLiteral("公式错误");
}

void FormulaSeries::release(Tarvine& engine) {
  if (index_) engine.delFormula(*index_);
  index_.reset();
}

std::vector<double> FormulaSeries::fetch(Tarvine& engine, const Indicator& line, int bars) const {
  if (!index_) return {};
  std::vector<double> values = engine.getValues(*index_, line.nameUtf8());
  const size_t n = static_cast<size_t>(bars);
  // With 70,000 bars and 65,536 values, 4,464 NaN go in front. An empty answer stays empty, so the
  // legend shows null.
  if (!values.empty() && values.size() < n)
    values.insert(values.begin(), n - values.size(), std::numeric_limits<double>::quiet_NaN());
  return values;
}

void FormulaSeries::setLines(const Formula& formula, Tarvine& engine, int bars) {
  std::vector<std::vector<double>> next;
  next.reserve(static_cast<size_t>(formula.indicators.size()));
  for (const Indicator& line : formula.indicators) {
    // Lines match by name, so a recoloured line keeps its series. formula_ is replaced only after
    // the loop, because the lookup reads the old lines and series.
    const qsizetype old = formula_.indicators.indexOf(line);
    next.push_back(old >= 0 ? std::move(series_[static_cast<size_t>(old)]) : fetch(engine, line, bars));
  }
  formula_ = formula;
  series_ = std::move(next);
}

void FormulaSeries::fetchAll(Tarvine& engine, int bars) {
  for (qsizetype k = 0; k < formula_.indicators.size(); ++k)
    series_[static_cast<size_t>(k)] = fetch(engine, formula_.indicators[k], bars);
}

void FormulaSeries::syncNewest(Tarvine& engine, int bars) {
  if (!index_ || bars <= 0) return;
  const size_t n = static_cast<size_t>(bars);
  for (qsizetype k = 0; k < formula_.indicators.size(); ++k) {
    std::vector<double>& s = series_[static_cast<size_t>(k)];
    const Indicator& line = formula_.indicators[k];
    // Streams arrive from the event loop, so the engine may be further along than the bar that
    // was announced: the series always catches up with the bars held now.
    if (s.size() == n) {
      s.back() = engine.getValue(*index_, line.nameUtf8());
    } else if (s.size() + 1 == n && !s.empty()) {
      s.push_back(engine.getValue(*index_, line.nameUtf8()));
    } else {
      s = fetch(engine, line, bars);
    }
  }
}

void FormulaSeries::appendLegend(QList<LegendEntry>& out, int index, QColor errorColor) const {
  if (!index_) {
    // A placeholder has no problems, so it adds nothing.
    for (const QString& problem : problems_) out.append({problem, errorColor});
    return;
  }
  for (qsizetype k = 0; k < formula_.indicators.size(); ++k) {
    const Indicator& line = formula_.indicators[k];
    if (line.hidden) continue;
    const std::vector<double>& s = series(static_cast<int>(k));
    const QString value = index >= 0 && static_cast<size_t>(index) < s.size()
                              ? chartDecimal(s[static_cast<size_t>(index)])
                              : QStringLiteral("null");
    out.append({line.labelText() + QStringLiteral(": ") + value, line.color});
  }
}

}  // namespace velkan
