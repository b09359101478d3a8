#pragma once
// The candlestick page's body, placed by the quote detail page: the quote header, the duration
// bar, the chart with its zoom buttons, the user's formulas and the order marks, and the formula
// strip under it; over them a spinner while bars load and a message when there are none.
// Everything comes from the registered CandlestickChartController, which drives this chart
// whenever it is on screen and refreshes the newest bar while it is.
//
//   layout->addWidget(new CandlestickWidget);   // after the page registered the controller

#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>
#include <optional>

#include "candlestick_chart/candlestick_charts.h"
#include "pages/candlestick/candlestick_chart_controller.h"
#include "pages/candlestick/constants.h"
#include "pages/candlestick/trade_marks.h"

namespace velkan {

class BarDurations;
class CurrentInfo;
class IndicatorsSelect;
class Loading;

class CandlestickWidget : public QWidget {
  Q_OBJECT
 public:
  // Heights of the main pane and of each indicator pane, wide and narrow.
  static constexpr int kMainHeightWide = 400;
  static constexpr int kMainHeightNarrow = 300;
  static constexpr int kIndicatorHeightWide = 120;
  static constexpr int kIndicatorHeightNarrow = 80;
  // The indicator panes a configuration starts with (成交量 and MACD).
  static constexpr int kDefaultIndicatorPanes = 2;
  static constexpr int kOverlayTop = 116;  // the spinner and the empty text, from the top
  static constexpr int kZoomTop = 16;      // the zoom buttons, from the chart's top left
  static constexpr int kZoomLeft = 8;

  // `clock` and `engine` are for tests; the defaults are the chart's own.
  explicit CandlestickWidget(QWidget* parent = nullptr, ChartClock clock = {}, NativeLibrary* engine = nullptr);

  CandlestickChartController& controller() const { return c_; }
  CandlestickCharts* chart() const { return chart_; }
  CurrentInfo* header() const { return header_; }
  BarDurations* barDurations() const { return durations_; }
  // The formula strip under the chart.
  IndicatorsSelect* formulaStrip() const { return formulaStrip_; }
  QToolButton* zoomInButton() const { return zoomIn_; }
  QToolButton* zoomOutButton() const { return zoomOut_; }
  // The column under the overlay: header, duration bar, chart area.
  QVBoxLayout* column() const { return column_; }
  Loading* spinner() const { return spinner_; }
  QLabel* emptyText() const { return empty_; }
  // The most the chart area takes: the main pane and each indicator pane, those whose formula has
  // not come yet included.
  int chartAreaLimit() const;
  // The chart area's height: its limit, less when the widget's height is capped, but never less
  // than the main pane's own height.
  int chartAreaHeight() const;
  // The most height the whole widget may take (its page leaves the rest of its first screen to
  // what stands under it); QWIDGETSIZE_MAX for no cap.
  void setHeightCap(int height);

  FormulaParams buildParams(const goproto::quant::indicator::KLineFormulaInfo& record) const;
  Formula buildFormula(const goproto::quant::indicator::KLineFormulaInfo& record) const;
  void mainItemPainter(ChartPainter& painter, QPainter& canvas, double itemWidth, const CandlestickData& bar);
  const TradeMarks::Text& getTextPainter(const QString& text, const QColor& color) { return marks_.text(text, color); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The records of the configured main or indicator formulas that the formula list holds.
  std::vector<goproto::quant::indicator::KLineFormulaInfo> records(
      const google::protobuf::RepeatedField<int64_t>& ids) const;
  // Makes this chart the one the controller drives, with the controller's bars.
  void attachChart();
  void rebuildChart();
  void placeOverlay();
  bool wide() const;

  CandlestickChartController& c_;
  TradeMarks marks_;
  QVBoxLayout* column_;
  CurrentInfo* header_;
  BarDurations* durations_;
  QToolButton* zoomIn_ = nullptr;
  QToolButton* zoomOut_ = nullptr;
  CandlestickCharts* chart_ = nullptr;
  IndicatorsSelect* formulaStrip_ = nullptr;
  Loading* spinner_;
  QLabel* empty_;
  int indicatorPanes_ = 0;
  // The panes' place the chart area held while it did not know the user's panes: kept once they
  // are read, the main pane taking what fewer panes leave, so that a late answer never moves what
  // stands under the chart; given up when the trader changes the panes.
  int heldPanes_ = 0;
  std::optional<int> settledPanes_;
  int heightCap_ = QWIDGETSIZE_MAX;
};

}  // namespace velkan
