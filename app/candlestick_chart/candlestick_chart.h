#pragma once
// The chart's host: owns the controller and the panes, paints the grid, the cursor band, every
// pane and the time axis in one paintEvent, and turns mouse input into controller gestures:
// a drag pans and flings on release, a click selects a bar, a 500 ms hold is a long press whose
// moves keep selecting, and the wheel zooms about the pointer (inside a scrolling page only once
// the chart was clicked, or with Ctrl held), and Escape closes the selected bar's info window
// with its cursor, while the focus is on the chart or anywhere in the area its page gives it (the
// whole page around it). Legend rows and the info window are child widgets over it.
//
// Layout, top to bottom: the main pane (3 shares of the height) and each indicator pane (1 share),
// each with its 16 px legend row, then the 20 px time axis.

#include <QPointF>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "candlestick_chart/chart_style.h"
#include "candlestick_chart/controller.h"
#include "candlestick_chart/indicator_chart.h"
#include "candlestick_chart/indicators_info.h"
#include "candlestick_chart/main_chart.h"
#include "candlestick_chart/time_scales.h"

namespace velkan {

class CandlestickChart : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMainFlex = 3;
  static constexpr int kIndicatorFlex = 1;
  static constexpr int kLongPressMs = 500;
  static constexpr int kVelocityWindowMs = 100;

  using InfoWindowBuilder = std::function<QWidget*(const CandlestickData& bar)>;

  CandlestickChart(CandlestickController::Options options, const ChartStyle& style, QWidget* parent = nullptr);
  ~CandlestickChart() override;

  CandlestickController& controller() { return *controller_; }
  MainChart& mainChart() { return *main_; }
  const std::vector<std::unique_ptr<IndicatorChart>>& indicatorCharts() const { return indicators_; }

  // One rebuild with the page's settings: the main pane's type, formulas and item painter, and
  // the indicator panes top to bottom (matched to the existing ones by position). Formulas parsed
  // in it lead to one full recalculation.
  void setCharts(MainChartType type, const QList<Formula>& mainFormulas, ItemPainter itemPainter,
                 const QList<Formula>& indicatorFormulas);
  void setChartStyle(const ChartStyle& style);
  const ChartStyle& chartStyle() const { return style_; }
  void setInfoWindowBuilder(InfoWindowBuilder builder);
  // Escape puts the info window away while the focus is anywhere in `area` (the chart alone until
  // a page gives it the page that shows it).
  void setEscapeArea(QWidget* area);

  // Geometry, in this widget's coordinates.
  QRectF chartArea() const;
  QRectF axisRow() const;
  int paneCount() const { return 1 + static_cast<int>(indicators_.size()); }
  ChartPane& pane(int k);
  // The pane's drawing area, below its legend row.
  QRectF paneRect(int k) const;
  IndicatorsInfo* legendRow(int k) const { return legends_[static_cast<size_t>(k)]; }
  QWidget* infoWindow() const { return infoWindow_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void onChanged();
  void onAllAdded();
  void onNewest();
  void layoutChildren();
  void refreshLegends(bool force);
  void refreshInfoWindow(bool rebuild);
  void scheduleAnimationFrame();
  double velocity();

  ChartStyle style_;
  std::unique_ptr<CandlestickController> controller_;
  std::unique_ptr<MainChart> main_;
  std::vector<std::unique_ptr<IndicatorChart>> indicators_;
  std::vector<IndicatorsInfo*> legends_;
  TimeScales timeScales_;

  InfoWindowBuilder infoWindowBuilder_;
  QPointer<QWidget> infoWindow_;
  QPointer<QShortcut> escape_;
  std::optional<int> infoIndex_;
  std::optional<int> legendIndex_;
  QTimer animationFrame_;

  enum class Gesture { None, Pending, Dragging, LongPress };
  Gesture gesture_ = Gesture::None;
  QPointF pressPos_;
  QPointF lastPos_;
  double lastGlobalY_ = 0;
  QTimer longPress_;
  std::deque<std::pair<int64_t, double>> samples_;  // (ms, x) of the current drag
};

}  // namespace velkan
