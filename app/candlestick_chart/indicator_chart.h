#pragma once
// An indicator pane: one formula below the main pane, each of its lines drawn as a line, as
// volume sticks standing on the bottom edge ("volstick") or as sticks growing up or down from the
// zero line ("colorstick").

#include "candlestick_chart/chart_pane.h"
#include "candlestick_chart/formula.h"
#include "candlestick_chart/formula_series.h"

namespace velkan {

class IndicatorChart : public ChartPane {
 public:
  // Parses the formula; the caller then runs one calcAll for whatever it created.
  IndicatorChart(CandlestickController& controller, const ChartStyle& style, const Formula& formula);
  // Deletes the formula from the engine.
  ~IndicatorChart() override;

  // The page rebuilt the pane: an equal formula only takes the new lines (and its series are read
  // again); another formula replaces it in the engine. True when it was parsed, so the caller
  // runs calcAll.
  bool setFormula(const Formula& formula);
  const FormulaSeries& formula() const { return formula_; }

  void addAll() override;
  void syncNewest() override;
  void getValues(int first, int last, RangeSink& sink) const override;
  QList<LegendEntry> legend(int index) const override;

 protected:
  void draw(ChartPainter& painter) override;

 private:
  void drawVolumeSticks(ChartPainter& painter, const std::vector<double>& values);
  void drawColorSticks(ChartPainter& painter, const std::vector<double>& values);

  FormulaSeries formula_;
};

}  // namespace velkan
