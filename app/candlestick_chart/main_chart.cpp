/*
 * Draws the main pane and keeps its formulas in step with the formula engine. setFormulas matches
 * the incoming list against the held FormulaSeries, carrying equal ones across and releasing the
 * rest. addAll and syncNewest pull values from the engine. getValues feeds the vertical range with
 * bar highs and lows, the minute average and the visible formula lines. draw chooses candles or
 * the shaded close area by type and minute mode, then draws the average line or the formula lines
 * and last-price mark, with the item painter's marks deferred through postDraw.
 */
#include "main_chart.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "candlestick_chart/chart_decimal.h"

namespace velkan {
namespace {

// Minute mode's average price line.
const QColor kAverageColor = QColor::fromRgba(0xFFFF9800);

double closeOf(const CandlestickData& bar) { return bar.close; }
double averageOf(const CandlestickData& bar) { return bar.average; }

}  // namespace

QString toString(MainChartType type) {
  return type == MainChartType::candle ? QStringLiteral("MainChartType.candle") : QStringLiteral("MainChartType.line");
}

MainChart::MainChart(CandlestickController& controller, const ChartStyle& style, MainChartType type,
                     const QList<Formula>& formulas, ItemPainter itemPainter)
    : ChartPane(controller, style), type_(type), itemPainter_(std::move(itemPainter)) {
  setFormulas(formulas);
}

bool MainChart::setFormulas(const QList<Formula>& formulas) {
  Tarvine& engine = controller().formulaEngine();
  std::vector<FormulaSeries> next;
  // kept marks old series that have already been moved into next, so a moved-from entry is never
  // matched again.
  std::vector<bool> kept(formulas_.size(), false);
  bool parsed = false;
  for (const Formula& formula : formulas) {
    // Equal formulas collapse into the first.
    if (std::any_of(next.begin(), next.end(), [&](const FormulaSeries& s) { return s.formula() == formula; })) continue;
    size_t old = 0;
    while (old < formulas_.size() && (kept[old] || !(formulas_[old].formula() == formula))) ++old;
    if (old < formulas_.size()) {
      kept[old] = true;
      // The engine keeps the already parsed formula; setLines takes the new lines with the current
      // bar count, so this case needs no calcAll.
      next.push_back(std::move(formulas_[old]));
      next.back().setLines(formula, engine, controller().count());
    } else {
      next.emplace_back(formula);
      next.back().parse(engine);
      parsed = true;
    }
  }
  // Every old series not carried over is released before formulas_ is replaced. For example, old
  // [A, B] and new [B, B, C] keep B, skip the second B, parse C and release A, and the call
  // returns true.
  for (size_t old = 0; old < formulas_.size(); ++old)
    if (!kept[old]) formulas_[old].release(engine);
  formulas_ = std::move(next);
  return parsed;
}

void MainChart::addAll() {
  for (FormulaSeries& f : formulas_) f.fetchAll(controller().formulaEngine(), controller().count());
}

void MainChart::syncNewest() {
  for (FormulaSeries& f : formulas_) f.syncNewest(controller().formulaEngine(), controller().count());
}

void MainChart::getValues(int first, int last, RangeSink& sink) const {
  const auto& bars = controller().data();
  const bool minute = controller().minuteMode();
  for (int i = first; i <= last; ++i) {
    const CandlestickData& bar = bars[static_cast<size_t>(i)];
    sink.add(bar.high);
    sink.add(bar.low);
    // An average of 0 is treated as absent, so it does not stretch the range down to zero.
    if (minute && bar.average != 0) sink.add(bar.average);
  }
  for (const FormulaSeries& f : formulas_)
    for (qsizetype k = 0; k < f.formula().indicators.size(); ++k)
      if (!f.formula().indicators[k].hidden) sink.addSeries(f.series(static_cast<int>(k)), first, last);
}

QList<LegendEntry> MainChart::legend(int index) const {
  QList<LegendEntry> out;
  for (const FormulaSeries& f : formulas_) f.appendLegend(out, index, style().errorColor);
  return out;
}

void MainChart::draw(ChartPainter& painter) {
  const bool minute = controller().minuteMode();
  // In minute mode candles are never drawn, whatever the type; the close area is drawn instead.
  if (type_ == MainChartType::candle && !minute) drawCandles(painter);
  if (itemPainter_) {
    // The page's marks go over everything else, each in its bar's coordinates.
    painter.drawItems([this, &painter](QPainter&, double, int i) {
      // i is captured by value because the deferred call runs only after this drawItems callback
      // has returned.
      painter.postDraw([this, &painter, i](QPainter& canvas) {
        itemPainter_(painter, canvas, controller().itemWidth(), controller().data()[static_cast<size_t>(i)]);
      });
    });
  }
  if (type_ == MainChartType::line || minute) drawArea(painter);
  if (minute) {
    // Minute mode stops after the average line, so neither formula lines nor the last-price mark
    // are drawn.
    painter.drawField(averageOf, QPen(kAverageColor, 0), /*zeroIsNone*/ true);
    return;
  }
  for (size_t f = 0; f < formulas_.size(); ++f) {
    const FormulaSeries& series = formulas_[f];
    for (qsizetype k = 0; k < series.formula().indicators.size(); ++k) {
      const Indicator& line = series.formula().indicators[k];
      if (line.hidden) continue;
      painter.drawLines(series.series(static_cast<int>(k)), QPen(line.color, line.strokeWidth));
    }
  }
  drawLastPrice(painter);
}

void MainChart::drawCandles(ChartPainter& painter) {
  const auto& bars = controller().data();
  const double w = controller().itemWidth();
  const double unit = painter.unit();
  // Bodies leave 1 px between slots but are never narrower than 1 px.
  const double bodyWidth = std::max(w - 1, 1.0);
  ChartPainter::Bars bodies, wicks;
  bodies.reserve(painter.last() - painter.first() + 1);
  if (w >= 3) wicks.reserve(painter.last() - painter.first() + 1);
  for (int i = painter.last(); i >= painter.first(); --i) {
    const CandlestickData& bar = bars[static_cast<size_t>(i)];
    // A bar without its prices has nothing to draw.
    if (!std::isfinite(bar.open) || !std::isfinite(bar.close) || !std::isfinite(bar.high) || !std::isfinite(bar.low))
      continue;
    // A level bar is drawn as falling.
    const bool rise = bar.close - bar.open > 0;
    const double top = painter.y(std::max(bar.open, bar.close));
    // Pixel height is the price span divided by unit (price per pixel), at least 1 so a level bar
    // still shows. For example, open 10, close 10.5 and unit 0.25 give 2 px.
    const double height = std::max(std::fabs(bar.close - bar.open) / unit, 1.0);
    const QRect body = painter.column(i, bodyWidth, top, top + height);
    if (!body.isEmpty()) (rise ? bodies.rise : bodies.fall).append(body);
    // Wicks are drawn only in slots at least 3 px wide; narrower slots show bodies alone.
    if (w >= 3) {
      const double high = painter.y(bar.high);
      const QRect wick = painter.column(i, 1, high, high + (bar.high - bar.low) / unit);
      if (!wick.isEmpty()) (rise ? wicks.rise : wicks.fall).append(wick);
    }
  }
  // Bodies are filled first, so the wicks are painted over them.
  painter.fillBars(bodies);
  painter.fillBars(wicks);
}

void MainChart::drawArea(ChartPainter& painter) {
  const auto& bars = controller().data();
  const int n = controller().count();
  if (n == 0) return;
  const double w = controller().itemWidth();
  const double height = painter.size().height();
  const auto x = [&](int i) { return painter.slotLeft(i) + w / 2; };
  // One bar beyond each side of the view, so the area runs on past both edges.
  const int from = std::min(controller().end() + 1, n - 1);
  const int to = std::max(controller().start() - 1, 0);
  QPainterPath path(QPointF(x(from), height));
  for (int i = controller().end() + 1; i >= controller().start() - 1; --i) {
    if (i < 0 || i >= n) continue;
    const double v = bars[static_cast<size_t>(i)].close;
    // Non-finite closes are skipped, so the outline joins straight across them.
    if (std::isfinite(v)) path.lineTo(x(i), painter.y(v));
  }
  path.lineTo(x(to), height);
  path.closeSubpath();
  // The fill fades from the accent colour at the top of the pane to fully transparent at the
  // bottom.
  QLinearGradient shade(0, 0, 0, height);
  shade.setColorAt(0, style().accentColor);
  QColor clear = style().accentColor;
  clear.setAlpha(0);
  shade.setColorAt(1, clear);
  QPainter& canvas = painter.canvas();
  canvas.setRenderHint(QPainter::Antialiasing, true);
  canvas.fillPath(path, shade);
  // The close line is drawn after the fill so that it stays on top.
  painter.drawField(closeOf, QPen(style().accentColor, 1));
}

void MainChart::drawLastPrice(ChartPainter& painter) {
  const int n = controller().count();
  if (n == 0) return;
  // The empty width right of the newest bar's slot.
  const double a = controller().offset() - (n * controller().itemWidth() - controller().viewWidth());
  // Written as !(a > 0) so that a NaN also returns.
  if (!(a > 0)) return;
  const double close = controller().data().back().close;
  const double y = painter.y(close);
  const double width = painter.size().width();
  painter.drawDashLine(QPen(style().accentColor, 1), width - a, width, y);
  // The leading space pads the price away from the label's left edge.
  const ChartPane::Text label = text(QStringLiteral(" ") + chartDecimal(close), TextStyle::Active);
  // Whole inside the pane even at its edge, over the grid's value there, and giving way to the
  // cursor's value (axis_labels.h).
  painter.addAxisLabel(AxisLabelKind::lastPrice, label, style().grid.activeTextColor, y - label.size.height() / 2,
                       style().grid.activeBackgroundColor);
}

}  // namespace velkan
