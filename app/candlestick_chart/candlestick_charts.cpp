/*
 * Wraps a CandlestickChart with a row of zoom-out and zoom-in buttons floating over its top-left
 * corner. It hands the page's Settings through to the chart on construction and on setSettings.
 * The chart takes its style from this widget's palette and font. Palette or font changes restyle
 * it and redraw the icons in the new text colour.
 */
#include "candlestick_charts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace velkan {
namespace {

// The zoom buttons sit this far below the chart's top, clear of the main pane's legend row.
constexpr int kZoomButtonsTop = 16;

// A magnifier with a minus (zoom out) or a plus (zoom in).
QIcon magnifierIcon(bool plus, QColor color) {
  // The icon is drawn at twice the 18 px icon size the buttons are given.
  QPixmap pixmap(36, 36);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap));
  p.drawEllipse(QRectF(5, 5, 19, 19));
  p.drawLine(QPointF(22, 22), QPointF(31, 31));
  p.drawLine(QPointF(10, 14.5), QPointF(19, 14.5));
  if (plus) p.drawLine(QPointF(14.5, 10), QPointF(14.5, 19));
  return QIcon(pixmap);
}

}  // namespace

CandlestickCharts::CandlestickCharts(Settings settings, QWidget* parent, ChartClock clock, NativeLibrary* engine)
    : QWidget(parent), settings_(std::move(settings)) {
  // Clock and engine are handed over once. Only onFetchMore is routed through settings_, read at
  // call time.
  CandlestickController::Options options;
  options.clock = std::move(clock);
  options.engine = engine;
  // The page's callback may change with every rebuild.
  options.onFetchMore = [this] {
    if (settings_.onFetchMore) settings_.onFetchMore();
  };
  chart_ = new CandlestickChart(std::move(options), themedStyle(), this);

  zoomButtons_ = new QWidget(this);
  auto* row = new QHBoxLayout(zoomButtons_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  zoomOut_ = new QToolButton(zoomButtons_);
  zoomIn_ = new QToolButton(zoomButtons_);
  for (QToolButton* button : {zoomOut_, zoomIn_}) {
    button->setAutoRaise(true);
    button->setIconSize(QSize(18, 18));
    // A filled Midlight background keeps the candles from showing through the buttons.
    button->setAutoFillBackground(true);
    button->setBackgroundRole(QPalette::Midlight);
    row->addWidget(button);
  }
  zoomOut_->setIcon(magnifierIcon(false, palette().color(QPalette::WindowText)));
  zoomIn_->setIcon(magnifierIcon(true, palette().color(QPalette::WindowText)));
  connect(zoomOut_, &QToolButton::clicked, this, [this] { chart_->controller().zoomOut(); });
  connect(zoomIn_, &QToolButton::clicked, this, [this] { chart_->controller().zoomIn(); });

  // The builder is set before the charts, because setCharts ends in info-window refreshes that use
  // the current builder.
  chart_->setInfoWindowBuilder(settings_.infoWindowBuilder);
  chart_->setCharts(settings_.type, settings_.formulas, settings_.itemPainter, settings_.indicatorCharts);
}

void CandlestickCharts::setSettings(Settings settings) {
  settings_ = std::move(settings);
  chart_->setInfoWindowBuilder(settings_.infoWindowBuilder);
  chart_->setCharts(settings_.type, settings_.formulas, settings_.itemPainter, settings_.indicatorCharts);
}

ChartStyle CandlestickCharts::themedStyle() const { return ChartStyle::fromPalette(palette(), font()); }

void CandlestickCharts::changeEvent(QEvent* event) {
  // Only palette and font changes affect the style and the icon colour.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
    chart_->setChartStyle(themedStyle());
    zoomOut_->setIcon(magnifierIcon(false, palette().color(QPalette::WindowText)));
    zoomIn_->setIcon(magnifierIcon(true, palette().color(QPalette::WindowText)));
  }
  // The base handler still runs for every change.
  QWidget::changeEvent(event);
}

void CandlestickCharts::resizeEvent(QResizeEvent*) {
  // The chart fills the whole widget. The button row is sized to its contents and raised to stay
  // above the chart.
  chart_->setGeometry(rect());
  zoomButtons_->adjustSize();
  zoomButtons_->move(0, kZoomButtonsTop);
  zoomButtons_->raise();
}

}  // namespace velkan
