/*
 * Lists the formulas in the settings sheet. IndicatorsSetting watches the controller's formulas
 * and rebuilds a scrolling column of section titles and IndicatorItem rows, main pane first, then
 * sub pane. Each IndicatorItem shows the formula's list title. Tapping the row pushes
 * IndicatorConfigPage. The edit button, present only where rules::offersEdit allows, pushes
 * IndicatorEditPage on the formula itself, and the copy button pushes it as a copy.
 */
#include "pages/candlestick/indicators_config/indicators_setting.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "framework/observable.h"
#include "framework/page.h"
#include "pages/candlestick/candlestick_chart_controller.h"
#include "pages/candlestick/indicator_rules.h"
#include "pages/candlestick/indicators_config/indicator_config_page.h"
#include "pages/candlestick/indicators_config/indicator_edit_page.h"
#include "pages/candlestick/indicators_config/indicators_select.h"
#include "pages/candlestick/modal_bar.h"
#include "pages/candlestick/page_icons.h"
#include "utils/format/format.h"
#include "widgets/tap_target.h"

namespace velkan {

namespace pb = goproto::quant::indicator;
namespace rules = gateway::rules::indicator;

namespace {

// The tip doubles as the accessible name, so screen readers announce the same word the tooltip
// shows.
QToolButton* rowButton(const QIcon& icon, const QString& tip) {
  auto* b = new QToolButton;
  b->setIcon(icon);
  b->setIconSize({20, 20});
  b->setAutoRaise(true);
  b->setToolTip(tip);
  b->setAccessibleName(tip);
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

// The 16-pixel side margin matches the rows' left margin, so titles and row text line up.
QLabel* sectionTitle(const QString& text, QWidget* context) {
  auto* l = new QLabel(text);
  l->setContentsMargins(16, 12, 16, 4);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, hintColor(context));
  l->setPalette(p);
  return l;
}

}  // namespace

IndicatorItem::IndicatorItem(pb::KLineFormulaInfo formula, QWidget* parent)
    : QWidget(parent), formula_(std::move(formula)) {
  setFixedHeight(48);
  setCursor(Qt::PointingHandCursor);
  // WA_Hover makes Qt repaint the row as the pointer enters and leaves, which paintEvent needs for
  // its underMouse check.
  setAttribute(Qt::WA_Hover);  // the row lights up under the pointer
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 0, 8, 0);
  row->setSpacing(4);
  title_ = new QLabel(QString::fromStdString(rules::formulaListTitle(formula_.indicatorinfo())));
  row->addWidget(title_, 1);
  const QColor iconColor = palette().color(QPalette::WindowText);
  // When no edit is offered, edit_ keeps its nullptr default and no button is added.
  if (rules::offersEdit(formula_)) {
    edit_ = rowButton(candlestick_icons::edit(iconColor), QStringLiteral("编辑"));
    // The page gets its own copy of formula_.
    connect(edit_, &QToolButton::clicked, this, [this] { to(this, new IndicatorEditPage(formula_, false)); });
    row->addWidget(edit_);
  }
  copy_ = rowButton(candlestick_icons::copy(iconColor), QStringLiteral("复制"));
  connect(copy_, &QToolButton::clicked, this, [this] { to(this, new IndicatorEditPage(formula_, true)); });
  row->addWidget(copy_);
  setAccessibleName(title_->text());
  // The whole row is the tap target; the buttons take their own clicks.
  makeTapTarget(this, [this] { open(); });
}

void IndicatorItem::open() { to(this, new IndicatorConfigPage(formula_)); }

void IndicatorItem::paintEvent(QPaintEvent*) {
  // The row paints nothing unless the pointer is over it, so the background shows through.
  if (!underMouse()) return;
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Midlight));
}

IndicatorsSetting::IndicatorsSetting(QWidget* parent)
    : QWidget(parent), c_(Registry::find<CandlestickChartController>()) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  bar_ = new ModalBar(QStringLiteral("指标设置"), ModalBar::Back::popPage);
  column->addWidget(bar_);
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget;
  list_ = new QVBoxLayout(body);
  list_->setContentsMargins(0, 0, 0, 8);
  list_->setSpacing(0);
  // The stretch stays last, because rebuild inserts rows before it by a running index.
  list_->addStretch(1);
  scroll->setWidget(body);
  column->addWidget(scroll, 1);
  // Rows appear only through rebuild, which the watch on c_.formulas triggers.
  watch(
      this, [this] { rebuild(); }, c_.formulas);
}

void IndicatorsSetting::rebuild() {
  // Old rows are taken out of the layout and hidden at once; their deletion waits for the event
  // loop.
  for (QWidget* w : rows_) {
    list_->removeWidget(w);
    w->hide();
    w->deleteLater();
  }
  rows_.clear();
  // rows_ holds every widget, titles included, while items_ holds only the formula rows.
  items_.clear();
  int at = 0;
  // With two main and one sub formula: title at 0, rows at 1 and 2, title at 3, row at 4, then the
  // stretch at 5.
  const auto add = [&](QWidget* w) {
    list_->insertWidget(at++, w);
    rows_.append(w);
  };
  add(sectionTitle(QStringLiteral("主图指标"), this));
  for (const pb::KLineFormulaInfo& f : formulasOfPane(c_.formulas(), pb::MAIN)) {
    auto* item = new IndicatorItem(f);
    add(item);
    items_.append(item);
  }
  add(sectionTitle(QStringLiteral("副图指标"), this));
  for (const pb::KLineFormulaInfo& f : formulasOfPane(c_.formulas(), pb::SUB)) {
    auto* item = new IndicatorItem(f);
    add(item);
    items_.append(item);
  }
}

}  // namespace velkan
