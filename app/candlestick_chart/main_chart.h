#pragma once
// The main pane: candles (or, in line and minute mode, the close line over a shaded area), the
// lines of its formulas, in minute mode the day's average price, the newest close as a dashed
// line, and last, per visible bar, whatever the page's item painter adds (order marks).

#include <QList>
#include <functional>
#include <vector>

#include "candlestick_chart/chart_pane.h"
#include "candlestick_chart/formula.h"
#include "candlestick_chart/formula_series.h"

namespace velkan {

enum class MainChartType { candle, line };
// "MainChartType.candle", "MainChartType.line"
QString toString(MainChartType type);

// Called once per visible bar, newest first, after everything else in the main pane, with the
// canvas moved so that the bar's slot starts at x = 0 (its centre is at itemWidth / 2). Through
// the painter it may use y(), unit(), range(), pane().range(), drawDashLine and drawYDashLine.
using ItemPainter =
    std::function<void(ChartPainter& painter, QPainter& canvas, double itemWidth, const CandlestickData& bar)>;

class MainChart : public ChartPane {
 public:
  // Parses every formula; the caller then runs one calcAll for whatever it created.
  MainChart(CandlestickController& controller, const ChartStyle& style, MainChartType type,
            const QList<Formula>& formulas, ItemPainter itemPainter = {});

  MainChartType type() const { return type_; }
  void setType(MainChartType type) { type_ = type; }
  void setItemPainter(ItemPainter painter) { itemPainter_ = std::move(painter); }
  // A new set of formulas (equal ones collapse): formulas that left are deleted from the engine,
  // new ones parsed. True when any was parsed, so the caller runs calcAll.
  bool setFormulas(const QList<Formula>& formulas);
  const std::vector<FormulaSeries>& formulas() const { return formulas_; }

  void addAll() override;
  void syncNewest() override;
  void getValues(int first, int last, RangeSink& sink) const override;
  QList<LegendEntry> legend(int index) const override;

 protected:
  void draw(ChartPainter& painter) override;

 private:
  void drawCandles(ChartPainter& painter);
  void drawArea(ChartPainter& painter);
  void drawLastPrice(ChartPainter& painter);

  MainChartType type_;
  ItemPainter itemPainter_;
  std::vector<FormulaSeries> formulas_;
};

}  // namespace velkan
