#pragma once
// One formula parsed into the chart's calculator, with the series of its lines: one value per
// loaded bar, oldest first. A formula that failed to parse keeps its diagnostics instead of an
// index, and the engine is never asked about it.

#include <QList>
#include <QStringList>
#include <optional>
#include <vector>

#include "candlestick_chart/chart_pane.h"
#include "candlestick_chart/formula.h"
#include "tarvine_binding/tarvine.h"

namespace velkan {

class FormulaSeries {
 public:
  explicit FormulaSeries(Formula formula)
      : formula_(std::move(formula)), series_(static_cast<size_t>(formula_.indicators.size())) {}

  void parse(Tarvine& engine);
  // Deletes the formula from the calculator (nothing when it has no index).
  void release(Tarvine& engine);
  // Takes the lines of an equal formula (new colours, labels or lines): a line keeps its series
  // under the same name; a new name is fetched at once.
  void setLines(const Formula& formula, Tarvine& engine, int bars);
  // Every series afresh. The engine keeps the newest 65,536 bars; with more bars loaded each
  // series is padded in front with NaN so that value i stays bar i's.
  void fetchAll(Tarvine& engine, int bars);
  // The newest value of every series after a new or replaced newest bar.
  void syncNewest(Tarvine& engine, int bars);

  const Formula& formula() const { return formula_; }
  std::optional<int64_t> index() const { return index_; }
  // Why the formula did not parse, one text per diagnostic, positions in the user's code.
  const QStringList& problems() const { return problems_; }
  // The series of line k; empty when the formula has no such series.
  const std::vector<double>& series(int line) const { return series_[static_cast<size_t>(line)]; }

  // The legend: each visible line's label and value at `index` ("null" without a series), or,
  // when the formula did not parse, its problems in the error colour.
  void appendLegend(QList<LegendEntry>& out, int index, QColor errorColor) const;

 private:
  std::vector<double> fetch(Tarvine& engine, const Indicator& line, int bars) const;

  Formula formula_;
  std::optional<int64_t> index_;
  QStringList problems_;
  std::vector<std::vector<double>> series_;
};

}  // namespace velkan
