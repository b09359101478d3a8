#pragma once
// The formula strip under the candlestick chart: the main-pane formulas, a divider, the sub-pane
// formulas, and a gear that opens the chart settings. A tap on a name shows or hides that
// formula; the selection lives in the page controller's chart configuration.
//
//   column->addWidget(new IndicatorsSelect);   // needs a registered CandlestickChartController

#include <QLabel>
#include <QList>
#include <QToolButton>
#include <QWidget>
#include <vector>

#include "goproto/quant/indicator/indicator.pb.h"
#include "pages/candlestick/scrolling_strip.h"

namespace velkan {

class CandlestickChartController;

// The formulas of `list` drawn on one side, in the list's order: MAIN for the main pane, SUB
// for the sub-panes. Formulas of any other paint type belong to neither.
std::vector<goproto::quant::indicator::KLineFormulaInfo> formulasOfPane(
    const std::vector<goproto::quant::indicator::KLineFormulaInfo>& list,
    goproto::quant::indicator::IndicatorPaintType pane);

// One formula's name in the strip: bold in the primary colour while the formula is shown; a tap,
// Return or Space toggles it.
class IndicatorSelect2 : public QLabel {
  Q_OBJECT
 public:
  IndicatorSelect2(goproto::quant::indicator::KLineFormulaInfo formula, goproto::quant::indicator::Indicators& config,
                   QWidget* parent = nullptr);
  const goproto::quant::indicator::KLineFormulaInfo& formula() const { return formula_; }
  bool shown() const;
  // Hides a shown formula (its first occurrence in the list) or shows a hidden one at the end,
  // then saves the configuration.
  void toggle();

 private:
  google::protobuf::RepeatedField<std::int64_t>& list() const;
  goproto::quant::indicator::KLineFormulaInfo formula_;
  goproto::quant::indicator::Indicators& config_;
};

class IndicatorsSelect : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 24;
  explicit IndicatorsSelect(QWidget* parent = nullptr);
  // The main-pane names, then the sub-pane names.
  const QList<IndicatorSelect2*>& items() const { return items_; }
  QWidget* divider() const { return divider_; }
  QToolButton* settingsButton() const { return settings_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  // A theme change paints the settings icon and the labels in its colours.
  void changeEvent(QEvent* event) override;

 private:
  void rebuild();
  CandlestickChartController& c_;
  ScrollingStrip strip_;
  QWidget* divider_;
  QList<IndicatorSelect2*> items_;
  QToolButton* settings_;
};

}  // namespace velkan
