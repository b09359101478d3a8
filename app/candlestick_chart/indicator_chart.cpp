/*
 * Draws one formula's lines over the controller's bars: as lines, as volume sticks standing on the
 * pane bottom, or as colour sticks about zero. The pane's FormulaSeries is parsed at construction
 * and released at destruction. getValues, legend and draw all read the same series.
 */
#include "indicator_chart.h"

#include <algorithm>
#include <cmath>

namespace velkan {
namespace {

const QString kVolumeSticks = QStringLiteral("volstick");
const QString kColorSticks = QStringLiteral("colorstick");

}  // namespace

IndicatorChart::IndicatorChart(CandlestickController& controller, const ChartStyle& style, const Formula& formula)
    : ChartPane(controller, style), formula_(formula) {
  formula_.parse(controller.formulaEngine());
}

IndicatorChart::~IndicatorChart() { formula_.release(controller().formulaEngine()); }

bool IndicatorChart::setFormula(const Formula& formula) {
  Tarvine& engine = controller().formulaEngine();
  // An equal formula keeps its index. Only the lines are swapped and reread, and false reports
  // that no parse happened.
  if (formula == formula_.formula()) {
    formula_.setLines(formula, engine, controller().count());
    addAll();
    return false;
  }
  // The assignment below would drop the old index without deleting it from the calculator.
  formula_.release(engine);
  formula_ = FormulaSeries(formula);
  // The new series stay empty until addAll fetches them.
  formula_.parse(engine);
  return true;
}

void IndicatorChart::addAll() { formula_.fetchAll(controller().formulaEngine(), controller().count()); }

void IndicatorChart::syncNewest() { formula_.syncNewest(controller().formulaEngine(), controller().count()); }

void IndicatorChart::getValues(int first, int last, RangeSink& sink) const {
  const auto& lines = formula_.formula().indicators;
  bool volumeSticks = false;
  for (qsizetype k = 0; k < lines.size(); ++k) {
    if (lines[k].hidden) continue;
    sink.addSeries(formula_.series(static_cast<int>(k)), first, last);
    // Volume sticks stand on a range that holds 0. Only the exact spelling counts here, while
    // drawing ignores case.
    volumeSticks = volumeSticks || lines[k].type == kVolumeSticks;
  }
  // For example, values from 40 to 90 widen the range to 0 to 90.
  if (volumeSticks) sink.add(0);
}

QList<LegendEntry> IndicatorChart::legend(int index) const {
  QList<LegendEntry> out;
  if (!formula_.formula().name.isEmpty()) out.append({formula_.formula().header(), QColor()});
  formula_.appendLegend(out, index, style().errorColor);
  return out;
}

void IndicatorChart::draw(ChartPainter& painter) {
  const auto& lines = formula_.formula().indicators;
  for (qsizetype k = 0; k < lines.size(); ++k) {
    const Indicator& line = lines[k];
    if (line.hidden) continue;
    const std::vector<double>& values = formula_.series(static_cast<int>(k));
    // Because drawing lowercases the type, "VolStick" draws as sticks even though getValues added
    // no 0 for it.
    const QString type = line.type.toLower();
    if (type == kVolumeSticks) {
      drawVolumeSticks(painter, values);
    } else if (type == kColorSticks) {
      drawColorSticks(painter, values);
    } else {
      painter.drawLines(values, QPen(line.color, line.strokeWidth));
    }
  }
}

void IndicatorChart::drawVolumeSticks(ChartPainter& painter, const std::vector<double>& values) {
  const auto& bars = controller().data();
  const double height = painter.size().height();
  // Below 2 px of slot the stick is still one pixel wide rather than nothing.
  const double width = std::max(controller().itemWidth() - 1, 1.0);
  ChartPainter::Bars sticks;
  sticks.reserve(painter.last() - painter.first() + 1);
  for (int i = painter.last(); i >= painter.first(); --i) {
    if (static_cast<size_t>(i) >= values.size()) continue;
    const double v = values[static_cast<size_t>(i)];
    if (!std::isfinite(v)) continue;
    const CandlestickData& bar = bars[static_cast<size_t>(i)];
    // With v = 100 and unit = 2, the stick rises 50 px from the pane bottom. A bar whose close
    // equals its open counts as falling.
    const QRect stick = painter.column(i, width, height - v / painter.unit(), height);
    if (!stick.isEmpty()) (bar.close - bar.open > 0 ? sticks.rise : sticks.fall).append(stick);
  }
  painter.fillBars(sticks);
}

void IndicatorChart::drawColorSticks(ChartPainter& painter, const std::vector<double>& values) {
  const double zero = painter.y(0);
  const double width = controller().itemWidth() / 2;
  ChartPainter::Bars sticks;
  sticks.reserve(painter.last() - painter.first() + 1);
  for (int i = painter.last(); i >= painter.first(); --i) {
    if (static_cast<size_t>(i) >= values.size()) continue;
    const double v = values[static_cast<size_t>(i)];
    if (!std::isfinite(v)) continue;
    const double h = std::fabs(v) / painter.unit();
    // Positive values rise from the zero line and the rest hang below it. A value of 0 has no
    // height, and any empty column is dropped.
    const QRect stick = v > 0 ? painter.column(i, width, zero - h, zero) : painter.column(i, width, zero, zero + h);
    if (!stick.isEmpty()) (v > 0 ? sticks.rise : sticks.fall).append(stick);
  }
  painter.fillBars(sticks);
}

}  // namespace velkan
