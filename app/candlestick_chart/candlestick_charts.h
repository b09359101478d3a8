#pragma once
// The one component through which a page shows a chart: the host with the main pane above the
// indicator panes and the time axis under them, styled from the app's theme, and the zoom
// buttons at its top left. Everything else goes through controller().
//
//   CandlestickCharts chart({.type = MainChartType::candle, .onFetchMore = [&] { page.fetchMore(); }});
//   chart.controller().assignAll(bars);
//   chart.setSettings(settingsWithOtherFormulas);   // a rebuild: equal formulas are not parsed again

#include <QList>
#include <QToolButton>
#include <QWidget>
#include <functional>

#include "candlestick_chart/candlestick_chart.h"

namespace velkan {

class CandlestickCharts : public QWidget {
  Q_OBJECT
 public:
  struct Settings {
    QList<Formula> indicatorCharts;  // indicator panes, top to bottom; a placeholder holds a pane empty
    CandlestickChart::InfoWindowBuilder infoWindowBuilder;
    ItemPainter itemPainter;
    MainChartType type = MainChartType::candle;
    std::function<void()> onFetchMore;
    QList<Formula> formulas;  // the main pane's; equal ones collapse
  };

  // `clock` and `engine` are for tests; the defaults are the steady clock and the shared engine.
  explicit CandlestickCharts(Settings settings, QWidget* parent = nullptr, ChartClock clock = {},
                             NativeLibrary* engine = nullptr);

  void setSettings(Settings settings);
  CandlestickController& controller() { return chart_->controller(); }
  CandlestickChart& chart() { return *chart_; }
  QToolButton* zoomOutButton() const { return zoomOut_; }
  QToolButton* zoomInButton() const { return zoomIn_; }
  // A host that places zoom buttons of its own hides these, so that only one row shows.
  void setZoomButtonsVisible(bool visible) { zoomButtons_->setVisible(visible); }

 protected:
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  ChartStyle themedStyle() const;

  Settings settings_;
  CandlestickChart* chart_;
  QWidget* zoomButtons_;
  QToolButton* zoomOut_;
  QToolButton* zoomIn_;
};

}  // namespace velkan
