/*
 * Builds the bar-duration row under the chart and the two sheets behind it, all reading and
 * writing the registered CandlestickChartController. BarDurations shows a scrolling row of
 * tappable labels: the minute-mode label first, then each favourite. Beside the row sit a "more"
 * button that opens MoreBarDurations in a modal navigator, and a chart-type toggle.
 * MoreBarDurations lists the non-favourite durations in a ButtonGrid and leads to
 * BarDurationsSetting, which edits the favourites. Each widget rebuilds its contents from scratch
 * when a controller field it watches changes, so duration taps only change controller state and
 * leave the redraw to that rebuild.
 */
#include "pages/candlestick/bar_durations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <utility>

#include "framework/overlay.h"
#include "framework/page.h"
#include "pages/candlestick/candlestick_chart_controller.h"
#include "pages/candlestick/constants.h"
#include "pages/candlestick/page_icons.h"
#include "pages/candlestick/scrolling_strip.h"
#include "widgets/nested_navigator.h"
#include "widgets/notify.h"
#include "widgets/tap_target.h"
#include "widgets/wiki_tip.h"

namespace velkan {

namespace {

// The Highlight and Link roles serve as the primary and secondary colours; they are read at call
// time, so anything built with them must be rebuilt after a palette change.
QColor primaryOf(const QWidget* w) { return w->palette().color(QPalette::Highlight); }
QColor secondaryOf(const QWidget* w) { return w->palette().color(QPalette::Link); }

// A text that acts on a tap, Return or Space.
QLabel* tapLabel(const QString& text, std::function<void()> onTap) {
  auto* label = new QLabel(text);
  label->setCursor(Qt::PointingHandCursor);
  makeTapTarget(label, std::move(onTap));
  return label;
}

// 12 px text in the primary colour and bold when highlighted, else in the secondary colour.
void styleItem(QWidget* w, bool highlighted) {
  QFont f = w->font();
  f.setPixelSize(12);
  f.setWeight(highlighted ? QFont::Bold : QFont::Normal);
  w->setFont(f);
  QPalette p = w->palette();
  const QColor c = highlighted ? primaryOf(w) : secondaryOf(w);
  p.setColor(QPalette::WindowText, c);
  p.setColor(QPalette::ButtonText, c);
  w->setPalette(p);
}

void sortAscending(std::vector<int>& list) { std::sort(list.begin(), list.end()); }

bool contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// changeBarDuration must run before minute mode is cleared: it records the current mode, and a
// failed load restores it. Clearing first would record false and lose minute mode on failure.
void chooseBarDuration(CandlestickChartController& c, int seconds) {
  c.changeBarDuration(seconds);
  c.minuteMode.set(false);
  // The chart controller may be absent, in which case only the controller field changes.
  if (c.chartController) c.chartController->setMinuteMode(false);
}

// Keeps the list for buttons() and hands the same widgets to CellGrid as its cells.
void ButtonGrid::setButtons(const QList<QPushButton*>& buttons) {
  buttons_ = buttons;
  setCells(QList<QWidget*>(buttons.begin(), buttons.end()));
}

// A 16 px radius is half the 32 px ButtonGrid cell height, which gives a pill shape. Only the
// tonal variant reacts to hover, and both take their colours from the palette so they follow the
// theme.
QPushButton* durationButton(const QString& label, bool filled) {
  auto* b = new QPushButton(label);
  b->setProperty("filled", filled);
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet(filled ? QStringLiteral("QPushButton{background:palette(highlight);color:palette(highlighted-text);"
                                           "border:none;border-radius:16px;}")
                          : QStringLiteral("QPushButton{background:palette(button);color:palette(button-text);"
                                           "border:none;border-radius:16px;}"
                                           "QPushButton:hover{background:palette(midlight);}"));
  return b;
}

BarDurations::BarDurations(QWidget* parent) : QWidget(parent), c_(Registry::find<CandlestickChartController>()) {
  setFixedHeight(kHeight);
  strip_ = buildScrollingStrip(this, {4, 0, 0, 0});
  QHBoxLayout* outer = strip_.outer;
  outer->addSpacing(8);

  more_ = new QToolButton;
  more_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  more_->setLayoutDirection(Qt::RightToLeft);  // the icon follows the text
  more_->setAutoRaise(true);
  more_->setIconSize({12, 12});
  more_->setCursor(Qt::PointingHandCursor);
  // The sheet is wrapped in a NestedNavigator so that it can move on to the favourites setting
  // page.
  connect(more_, &QToolButton::clicked, this, [this] { showModal(new NestedNavigator(new MoreBarDurations)); });
  outer->addWidget(more_);
  outer->addWidget(new WikiTip(QStringLiteral("blog/13")));

  chartType_ = new QToolButton;
  chartType_->setAutoRaise(true);
  chartType_->setIconSize({16, 16});
  chartType_->setCursor(Qt::PointingHandCursor);
  connect(chartType_, &QToolButton::clicked, this, [this] {
    // Any value other than candle becomes candle, so the toggle always lands on one of the two
    // types.
    c_.mainChartType.set(c_.mainChartType() == MainChartType::candle ? MainChartType::line : MainChartType::candle);
  });
  outer->addWidget(chartType_);

  // rebuild reads only these four fields and the palette; a change to any of them triggers it.
  watch(
      this, [this] { rebuild(); }, c_.favoriteDurations, c_.duration, c_.minuteMode, c_.mainChartType);
}

// Takes the old labels out of the row and inserts fresh ones in front, adds the trailing stretch
// once, and then restyles the more and chart-type buttons.
void BarDurations::rebuild() {
  // A tap rebuilds the row from inside the tapped label's handler.
  const QList<QLabel*> old = std::exchange(items_, {});
  // The old labels leave the layout here but are passed on to replaceStripItems rather than
  // deleted.
  for (QLabel* item : old) strip_.row->removeWidget(item);
  const auto add = [this](const QString& text, bool highlighted, std::function<void()> onTap) {
    QLabel* item = tapLabel(text, std::move(onTap));
    item->setContentsMargins(6, 0, 6, 0);
    // Inserting at the count of labels made so far keeps them in order and ahead of the stretch.
    strip_.row->insertWidget(static_cast<int>(items_.size()), item);
    styleItem(item, highlighted);
    items_.append(item);
  };
  add(QStringLiteral("分时"), c_.minuteMode(), [this] { c_.toggleMinuteMode(); });
  for (int seconds : c_.favoriteDurations()) {
    // In minute mode no favourite is highlighted, only the minute-mode label.
    add(barDurationLabel(seconds), !c_.minuteMode() && seconds == c_.duration(),
        [this, seconds] { chooseBarDuration(c_, seconds); });
  }
  // Only on the first build does the row hold nothing but the new labels. For example, 1 + 3
  // labels against a count of 4 adds the stretch; later builds count the stretch too (5 against 4)
  // and add none.
  if (strip_.row->count() == static_cast<int>(items_.size())) strip_.row->addStretch(1);
  replaceStripItems(strip_, old, items_);

  const bool favourite = contains(c_.favoriteDurations(), c_.duration());
  // A duration picked from the sheet is not a favourite, so the more button shows that duration's
  // label, highlighted, with a primary-coloured icon.
  more_->setText(favourite ? QStringLiteral("更多") : barDurationLabel(c_.duration()));
  styleItem(more_, !favourite);
  more_->setIcon(candlestick_icons::moreVertical(favourite ? secondaryOf(this) : primaryOf(this)));

  const QColor onSurface = palette().color(QPalette::WindowText);
  // The icon shows the type a tap would switch to: the candlestick icon while a line is drawn.
  chartType_->setIcon(c_.mainChartType() == MainChartType::line ? candlestick_icons::candlestick(onSurface)
                                                                : candlestick_icons::areaChart(onSurface));
}

void BarDurations::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The texts and icons take their colours from the theme as they are made.
  if (event->type() == QEvent::PaletteChange) rebuild();
}

void BarDurations::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(palette().color(QPalette::Mid), 0.3));
  // A 0.3 px line centred 0.15 px above the bottom spans height − 0.3 to height, so it stays
  // inside the widget.
  p.drawLine(QPointF(0, height() - 0.15), QPointF(width(), height() - 0.15));
}

MoreBarDurations::MoreBarDurations(QWidget* parent)
    : QWidget(parent), c_(Registry::find<CandlestickChartController>()) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new ModalBar(QStringLiteral("更多周期"), ModalBar::Back::closeModal));
  auto* body = new QVBoxLayout;
  body->setContentsMargins(16, 16, 16, 16);
  body->setSpacing(16);
  grid_ = new ButtonGrid;
  body->addWidget(grid_);
  settings_ = new QPushButton(QStringLiteral("常用周期设置"));
  settings_->setFlat(true);
  settings_->setLayoutDirection(Qt::RightToLeft);  // the chevron follows the text
  settings_->setIcon(candlestick_icons::chevronRight(primaryOf(this)));
  settings_->setCursor(Qt::PointingHandCursor);
  settings_->setStyleSheet(QStringLiteral("QPushButton{color:palette(highlight);border:none;padding:6px 8px;}"));
  connect(settings_, &QPushButton::clicked, this, [this] { to(this, new BarDurationsSetting); });
  body->addWidget(settings_, 0, Qt::AlignLeft);
  body->addStretch(1);
  column->addLayout(body, 1);
  watch(
      this, [this] { rebuild(); }, c_.favoriteDurations, c_.duration);
}

void MoreBarDurations::rebuild() {
  QList<QPushButton*> buttons;
  for (const auto& [seconds, label] : barDurations()) {
    // Favourites are already on the row, so the sheet leaves them out.
    if (contains(c_.favoriteDurations(), seconds)) continue;
    const bool current = seconds == c_.duration();
    QPushButton* b = durationButton(label, current);
    // The current duration's button gets no handler, so tapping it does nothing.
    if (!current) {
      // The structured binding is copied into the lambda by an init-capture.
      connect(b, &QPushButton::clicked, this, [this, seconds = seconds] {
        chooseBarDuration(c_, seconds);
        // The sheet closes after a choice; outside an overlay there is nothing to close.
        if (Overlay* o = Overlay::of(this)) o->closeWith();
      });
    }
    buttons.append(b);
  }
  grid_->setButtons(buttons);
}

BarDurationsSetting::BarDurationsSetting(QWidget* parent)
    : QWidget(parent), c_(Registry::find<CandlestickChartController>()) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The title starts empty; rebuild fills it in with the favourites count.
  bar_ = new ModalBar({}, ModalBar::Back::popPage);
  column->addWidget(bar_);
  auto* body = new QVBoxLayout;
  body->setContentsMargins(16, 16, 16, 16);
  grid_ = new ButtonGrid;
  body->addWidget(grid_);
  body->addStretch(1);
  column->addLayout(body, 1);
  watch(
      this, [this] { rebuild(); }, c_.favoriteDurations);
}

void BarDurationsSetting::rebuild() {
  const std::vector<int>& favourites = c_.favoriteDurations();
  // For example, three favourites give "… 3/5".
  bar_->titleLabel()->setText(QStringLiteral("常用周期设置 %1/%2").arg(favourites.size()).arg(kMaxFavoriteDurations));
  QList<QPushButton*> buttons;
  for (const auto& [seconds, label] : barDurations()) {
    const bool favourite = contains(favourites, seconds);
    QPushButton* b = durationButton(label, favourite);
    // `favourite` is fixed at this rebuild, but the list itself is read again at tap time.
    connect(b, &QPushButton::clicked, this, [this, seconds = seconds, favourite] {
      // The grid is rebuilt by the change; this button is gone after it.
      std::vector<int> list = c_.favoriteDurations();
      if (favourite) {
        list.erase(std::remove(list.begin(), list.end(), seconds), list.end());
      } else {
        // When five favourites are already chosen, tapping another duration changes nothing.
        if (static_cast<int>(list.size()) >= kMaxFavoriteDurations) return;
        list.push_back(seconds);
      }
      // Sorting makes the row list favourites from shortest to longest: adding 60 to {300, 900}
      // gives {60, 300, 900}.
      sortAscending(list);
      // Setting the list triggers every watcher of favoriteDurations, this page's rebuild among
      // them.
      c_.favoriteDurations.set(std::move(list));
    });
    buttons.append(b);
  }
  grid_->setButtons(buttons);
}

}  // namespace velkan
