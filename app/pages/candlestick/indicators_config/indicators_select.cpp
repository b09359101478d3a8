/*
 * Builds the strip of formula names under the chart from the controller's formula list.
 * formulasOfPane filters formulas by paint type. IndicatorsSelect lays out the main-pane labels,
 * the divider, then the sub-pane labels, and rebuilds them whenever the controller notifies or its
 * formulas change. Each IndicatorSelect2 works on the controller's Indicators message by
 * reference: it is shown when its formula ID is in the main or sub list. A tap toggles that ID and
 * saves, which in turn rebuilds the strip.
 */
#include "pages/candlestick/indicators_config/indicators_select.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <algorithm>

#include "framework/observable.h"
#include "pages/candlestick/candlestick_chart_controller.h"
#include "pages/candlestick/page_icons.h"
#include "pages/candlestick/settings.h"
#include "widgets/nested_navigator.h"
#include "widgets/notify.h"
#include "widgets/tap_target.h"

namespace velkan {

namespace pb = goproto::quant::indicator;

// Each matching formula is copied into the result, in the order of the input list.
std::vector<pb::KLineFormulaInfo> formulasOfPane(const std::vector<pb::KLineFormulaInfo>& list,
                                                 pb::IndicatorPaintType pane) {
  std::vector<pb::KLineFormulaInfo> out;
  for (const pb::KLineFormulaInfo& f : list)
    if (f.indicatorinfo().painttype() == pane) out.push_back(f);
  return out;
}

IndicatorSelect2::IndicatorSelect2(pb::KLineFormulaInfo formula, pb::Indicators& config, QWidget* parent)
    : QLabel(QString::fromStdString(formula.indicatorinfo().name()), parent),
      formula_(std::move(formula)),
      config_(config) {
  setCursor(Qt::PointingHandCursor);
  setContentsMargins(6, 0, 6, 0);
  // The style is fixed at construction; a toggled state shows only through the rebuild that
  // recreates the labels.
  const bool on = shown();
  QFont f = font();
  f.setPixelSize(12);
  f.setWeight(on ? QFont::Bold : QFont::Normal);
  setFont(f);
  QPalette p = palette();
  // A shown formula takes the Highlight colour, a hidden one the Link colour.
  p.setColor(QPalette::WindowText, p.color(on ? QPalette::Highlight : QPalette::Link));
  setPalette(p);
  makeTapTarget(this, [this] { toggle(); });
}

// MAIN formulas use mainindicator; every other paint type uses subindicator. The method is const
// yet hands out a mutable list, because config_ is a reference.
google::protobuf::RepeatedField<std::int64_t>& IndicatorSelect2::list() const {
  return formula_.indicatorinfo().painttype() == pb::MAIN ? *config_.mutable_mainindicator()
                                                          : *config_.mutable_subindicator();
}

bool IndicatorSelect2::shown() const {
  const auto& ids = list();
  // This is a linear search of the pane's ID list for this formula's ID.
  return std::find(ids.begin(), ids.end(), formula_.id()) != ids.end();
}

void IndicatorSelect2::toggle() {
  auto& ids = list();
  // With ids [3, 7], toggling 7 gives [3], and toggling 9 gives [3, 7, 9].
  if (auto it = std::find(ids.begin(), ids.end(), formula_.id()); it != ids.end())
    ids.erase(it);
  else
    ids.Add(formula_.id());
  // Rebuilds the strip (this label included) and the chart, and stores the selection.
  Registry::find<CandlestickChartController>().saveIndicatorsConfig();
}

IndicatorsSelect::IndicatorsSelect(QWidget* parent)
    : QWidget(parent), c_(Registry::find<CandlestickChartController>()) {
  setFixedHeight(kHeight);
  // The strip's row starts with only the divider and a stretch. rebuild inserts labels around them
  // by index.
  strip_ = buildScrollingStrip(this, {4, 0, 4, 0});
  QHBoxLayout* outer = strip_.outer;
  divider_ = new QWidget;
  divider_->setFixedSize(1, 12);
  divider_->setAutoFillBackground(true);
  divider_->setBackgroundRole(QPalette::Mid);
  strip_.row->addWidget(divider_);
  strip_.row->addStretch(1);

  settings_ = new QToolButton;
  settings_->setToolTip(QStringLiteral("设置"));
  settings_->setAutoRaise(true);
  settings_->setIconSize({16, 16});
  settings_->setIcon(candlestick_icons::settings(palette().color(QPalette::WindowText)));
  settings_->setCursor(Qt::PointingHandCursor);
  // The gear opens the chart settings as a modal in its own nested navigator.
  connect(settings_, &QToolButton::clicked, this, [] { showModal(new NestedNavigator(new CandlestickSettings)); });
  outer->addWidget(settings_);

  // Both the controller's change notification and a change of c_.formulas lead to a full rebuild.
  connect(c_.listeners(), &Notifier::changed, this, [this] { rebuild(); });
  watch(
      this, [this] { rebuild(); }, c_.formulas);
}

void IndicatorsSelect::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Only palette changes are handled; other change events go no further than the base class.
  if (event->type() != QEvent::PaletteChange) return;
  settings_->setIcon(candlestick_icons::settings(palette().color(QPalette::WindowText)));
  // Labels take their colours when they are made, so new colours need new labels.
  rebuild();
}

void IndicatorsSelect::rebuild() {
  // A tap rebuilds the strip from inside the tapped label's handler.
  const QList<QLabel*> old(items_.begin(), items_.end());
  for (IndicatorSelect2* item : items_) strip_.row->removeWidget(item);
  items_.clear();
  // With two main and one sub formula, the main labels sit at 0 and 1, the divider at 2, and the
  // sub label at 3, all ahead of the stretch.
  int at = 0;
  for (const pb::KLineFormulaInfo& f : formulasOfPane(c_.formulas(), pb::MAIN)) {
    auto* item = new IndicatorSelect2(f, c_.indicatorsConfig);
    strip_.row->insertWidget(at++, item);
    items_.append(item);
  }
  ++at;  // past the divider
  for (const pb::KLineFormulaInfo& f : formulasOfPane(c_.formulas(), pb::SUB)) {
    auto* item = new IndicatorSelect2(f, c_.indicatorsConfig);
    strip_.row->insertWidget(at++, item);
    items_.append(item);
  }
  replaceStripItems(strip_, old, QList<QLabel*>(items_.begin(), items_.end()));
}

void IndicatorsSelect::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A 0.3-wide pen drawn 0.15 in from each edge keeps both hairlines inside the widget.
  p.setPen(QPen(palette().color(QPalette::Mid), 0.3));
  p.drawLine(QPointF(0, 0.15), QPointF(width(), 0.15));
  p.drawLine(QPointF(0, height() - 0.15), QPointF(width(), height() - 0.15));
}

}  // namespace velkan
