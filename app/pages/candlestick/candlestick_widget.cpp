#include "pages/candlestick/candlestick_widget.h"

#include <QResizeEvent>
#include <algorithm>

#include "framework/observable.h"
#include "framework/page.h"
#include "framework/poll.h"
#include "grpc/gateway_error.h"
#include "pages/candlestick/bar_durations.h"
#include "pages/candlestick/current_info.h"
#include "pages/candlestick/formula_records.h"
#include "pages/candlestick/indicators_config/indicators_select.h"
#include "pages/candlestick/info_window.h"
#include "pages/candlestick/page_icons.h"
#include "utils/format/format.h"
#include "widgets/loading.h"
#include "widgets/no_data_text.h"

namespace velkan {

using goproto::quant::indicator::KLineFormulaInfo;

CandlestickWidget::CandlestickWidget(QWidget* parent, ChartClock clock, NativeLibrary* engine)
    : QWidget(parent), c_(Registry::find<CandlestickChartController>()) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  header_ = new CurrentInfo;
  column_->addWidget(header_);
  durations_ = new BarDurations;
  column_->addWidget(durations_);

  chart_ = new CandlestickCharts({}, nullptr, std::move(clock), engine);
  // Escape closes the info window from the controls around the chart as well (⚙, the zoom
  // buttons, the durations) and, once the widget stands in its page, from anywhere on that page.
  chart_->chart().setEscapeArea(this);
  chart_->setZoomButtonsVisible(false);  // the page's own row below takes their place
  column_->addWidget(chart_);
  formulaStrip_ = new IndicatorsSelect;
  column_->addWidget(formulaStrip_);
  // Room left over stays below everything.
  column_->addStretch(1);

  // The zoom buttons over the chart's top left corner; the chart controller may come later.
  auto* zoom = new QWidget(chart_);
  auto* zoomRow = new QHBoxLayout(zoom);
  zoomRow->setContentsMargins(0, 0, 0, 0);
  zoomRow->setSpacing(4);
  const QColor iconColor = palette().color(QPalette::WindowText);
  for (bool in : {false, true}) {
    auto* button = new QToolButton;
    button->setObjectName(in ? QStringLiteral("zoomIn") : QStringLiteral("zoomOut"));
    button->setIcon(in ? candlestick_icons::zoomIn(iconColor) : candlestick_icons::zoomOut(iconColor));
    button->setAutoRaise(true);
    button->setFixedSize(24, 24);
    button->setIconSize({18, 18});
    button->setAutoFillBackground(true);
    button->setBackgroundRole(QPalette::Midlight);  // the theme's hover colour
    connect(button, &QToolButton::clicked, this, [this, in] {
      if (!c_.chartController) return;
      if (in)
        c_.chartController->zoomIn();
      else
        c_.chartController->zoomOut();
    });
    zoomRow->addWidget(button);
    (in ? zoomIn_ : zoomOut_) = button;
  }
  zoom->adjustSize();
  zoom->move(kZoomLeft, kZoomTop);

  // The chart exists from here on: bars loaded before it appear at once.
  attachChart();
  // Whenever it shows again it is the chart the controller drives: a page opened over this one
  // (the underlying's, from the strip) had its own chart take the bars and the refresh.
  followVisibility(this, [this](bool visible) {
    if (!visible) return;
    attachChart();
    // The page is known only once the widget stands in it: the focus may be anywhere on it (the
    // content tabs under the chart, the order panel beside it, wherever a closed sheet left it).
    Page* page = Page::of(this);
    chart_->chart().setEscapeArea(page ? static_cast<QWidget*>(page) : this);
  });
  // The newest-bar refresh runs while this chart is on screen.
  hold(this, &c_);

  spinner_ = new Loading(this);
  empty_ = new QLabel(this);
  QPalette hint = empty_->palette();
  hint.setColor(QPalette::WindowText, hintColor(this));
  empty_->setPalette(hint);
  watch(
      this,
      [this] {
        spinner_->setVisible(c_.loading());
        empty_->setText(noDataText(c_.loadFailed(), QStringLiteral("暂无 K 线数据")));
        empty_->setVisible(!c_.loading() && c_.bars().empty());
        placeOverlay();
      },
      c_.loading, c_.bars, c_.loadFailed);

  rebuildChart();
  connect(c_.listeners(), &Notifier::changed, this, [this] { rebuildChart(); });
  watch(
      this, [this] { rebuildChart(); }, c_.mainChartType, c_.formulasById);
}

void CandlestickWidget::attachChart() {
  CandlestickController* mine = &chart_->controller();
  if (c_.chartController == mine) return;
  c_.chartController = mine;
  // The bars another chart showed meanwhile replace what this one held; the reload that follows
  // a return brings the instrument's own.
  std::vector<CandlestickData> bars = c_.bars();
  mine->setMinuteMode(false);
  mine->assignAll(std::move(bars));
  mine->setMinuteMode(c_.minuteMode());
  c_.updateOrderMap();
}

bool CandlestickWidget::wide() const { return lg(this); }

int CandlestickWidget::chartAreaLimit() const {
  const int main = wide() ? kMainHeightWide : kMainHeightNarrow;
  const int each = wide() ? kIndicatorHeightWide : kIndicatorHeightNarrow;
  return main + std::max(indicatorPanes_, heldPanes_) * each;
}

int CandlestickWidget::chartAreaHeight() const {
  const int limit = chartAreaLimit();
  // The rows around the chart area keep their heights; the area takes what the cap leaves.
  const int around = column_->minimumSize().height() - chart_->minimumHeight();
  const int least = std::min(limit, wide() ? kMainHeightWide : kMainHeightNarrow);
  return std::clamp(heightCap_ - around, least, limit);
}

void CandlestickWidget::setHeightCap(int height) {
  if (height == heightCap_) return;
  heightCap_ = height;
  chart_->setFixedHeight(chartAreaHeight());
}

std::vector<KLineFormulaInfo> CandlestickWidget::records(const google::protobuf::RepeatedField<int64_t>& ids) const {
  std::vector<KLineFormulaInfo> out;
  const auto& byId = c_.formulasById();
  for (int64_t id : ids) {
    // A deleted formula, or one before the list is loaded, is left out.
    if (auto it = byId.find(id); it != byId.end()) out.push_back(it->second);
  }
  return out;
}

FormulaParams CandlestickWidget::buildParams(const KLineFormulaInfo& record) const {
  return velkan::buildParams(record, c_.indicatorsConfig);
}

Formula CandlestickWidget::buildFormula(const KLineFormulaInfo& record) const {
  return velkan::buildFormula(record, c_.indicatorsConfig, isDark(this));
}

void CandlestickWidget::mainItemPainter(ChartPainter& painter, QPainter& canvas, double itemWidth,
                                        const CandlestickData& bar) {
  marks_.paint(painter, canvas, itemWidth, bar, c_, isDark(this), palette().color(QPalette::Highlight));
}

void CandlestickWidget::rebuildChart() {
  CandlestickCharts::Settings settings;
  for (const KLineFormulaInfo& r : records(c_.indicatorsConfig.mainindicator()))
    settings.formulas.append(buildFormula(r));
  // The panes stand from the start: a pane whose formula has not come yet holds its place, empty.
  const auto& byId = c_.formulasById();
  for (std::int64_t id : c_.indicatorPanes()) {
    if (auto it = byId.find(id); it != byId.end())
      settings.indicatorCharts.append(buildFormula(it->second));
    else if (!c_.formulasKnown())
      settings.indicatorCharts.append(Formula{});
  }
  // A profile that never knew the user's panes keeps the default panes' place, empty, until the
  // configuration is read: laid out for the main pane alone, the chart grew by two panes when it
  // came and pushed everything under it down.
  if (!c_.panesKnown() && settings.indicatorCharts.isEmpty())
    while (settings.indicatorCharts.size() < kDefaultIndicatorPanes) settings.indicatorCharts.append(Formula{});
  indicatorPanes_ = static_cast<int>(settings.indicatorCharts.size());
  if (!c_.panesKnown()) {
    heldPanes_ = std::max(heldPanes_, indicatorPanes_);
  } else if (heldPanes_ > 0 && c_.formulasKnown()) {
    // The first panes read settle the chart; a change after that is the trader's own.
    if (!settledPanes_)
      settledPanes_ = indicatorPanes_;
    else if (*settledPanes_ != indicatorPanes_)
      heldPanes_ = 0;
  }
  settings.infoWindowBuilder = [this](const CandlestickData& bar) -> QWidget* { return new InfoWindow(bar, wide()); };
  settings.itemPainter = [this](ChartPainter& painter, QPainter& canvas, double w, const CandlestickData& bar) {
    mainItemPainter(painter, canvas, w, bar);
  };
  settings.type = c_.mainChartType();
  settings.onFetchMore = [this] { c_.fetchMore(); };
  chart_->setSettings(std::move(settings));
  chart_->setFixedHeight(chartAreaHeight());
  chart_->update();
}

void CandlestickWidget::placeOverlay() {
  for (QWidget* w : {static_cast<QWidget*>(spinner_), static_cast<QWidget*>(empty_)}) {
    w->adjustSize();
    w->move((width() - w->width()) / 2, kOverlayTop);
    w->raise();
  }
}

void CandlestickWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeOverlay();
  // Crossing the wide-layout limit changes the pane heights.
  chart_->setFixedHeight(chartAreaHeight());
}

}  // namespace velkan
