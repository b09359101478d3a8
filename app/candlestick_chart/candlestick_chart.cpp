/*
 * Hosts a candlestick chart as one widget. The controller's signals fan out to the main pane and
 * every indicator pane, then the legends, the info window and a repaint follow. Mouse events drive
 * a gesture state machine (pending, dragging, long press) that calls the controller's tap, scale
 * and long-press entry points. Drag samples become a fling velocity on release. Painting draws the
 * grid and cursor, then each pane translated and clipped to its own rectangle, then the time axis.
 * A single-shot frame timer is re-armed while any pane animates.
 */
#include "candlestick_chart.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QWheelEvent>
#include <cmath>

namespace velkan {
namespace {

// Walks every ancestor, not just the parent, since content shown in a scroll area sits under its
// viewport rather than directly under the area.
bool insideScrollArea(const QWidget* w) {
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (qobject_cast<const QAbstractScrollArea*>(p)) return true;
  return false;
}

}  // namespace

CandlestickChart::CandlestickChart(CandlestickController::Options options, const ChartStyle& style, QWidget* parent)
    : QWidget(parent), style_(style) {
  // The controller is made first because the main pane and every indicator pane are built around a
  // reference to it.
  controller_ = std::make_unique<CandlestickController>(std::move(options));
  main_ = std::make_unique<MainChart>(*controller_, style_, MainChartType::candle, QList<Formula>{});
  // Legend 0 is the main pane's. setCharts keeps legends_ exactly one longer than indicators_, so
  // legends_[k] always belongs to pane(k).
  legends_.push_back(new IndicatorsInfo(this));
  legends_[0]->setFont(style_.font);
  legends_[0]->setDefaultColor(style_.textColor);
  setFont(style_.font);

  // Both barInserted and barUpdated go to onNewest, since either one changes the newest bar.
  connect(controller_.get(), &CandlestickController::changed, this, &CandlestickChart::onChanged);
  connect(controller_.get(), &CandlestickController::allAdded, this, &CandlestickChart::onAllAdded);
  connect(controller_.get(), &CandlestickController::barInserted, this, &CandlestickChart::onNewest);
  connect(controller_.get(), &CandlestickController::barUpdated, this, &CandlestickChart::onNewest);

  // The timer is single-shot at 16 ms, so a frame is requested again only from paintEvent while
  // some pane still animates.
  animationFrame_.setSingleShot(true);
  animationFrame_.setInterval(16);
  // qOverload<> picks the no-argument update(), as QWidget::update is overloaded.
  connect(&animationFrame_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
  longPress_.setSingleShot(true);
  longPress_.setInterval(kLongPressMs);
  connect(&longPress_, &QTimer::timeout, this, [this] {
    // A late timeout does nothing once the press became a drag or was released, because both paths
    // stop the timer or change gesture_.
    if (gesture_ != Gesture::Pending) return;
    gesture_ = Gesture::LongPress;
    controller_->onLongPressStart(lastPos_.x(), lastGlobalY_);
  });
  // With this attribute false, Qt paints what lies beneath the chart before each paintEvent, so
  // the chart need not fill every pixel.
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  // A click gives the chart the wheel inside a scrolling page; the wheel alone never does.
  setFocusPolicy(Qt::ClickFocus);
  // Escape starts out scoped to the chart itself, and layoutChildren then places legend 0.
  setEscapeArea(this);
  layoutChildren();
}

void CandlestickChart::setEscapeArea(QWidget* area) {
  // For the same area again, the existing shortcut is kept rather than recreated.
  if (escape_ && escape_->parent() == area) return;
  // Deleting through the QPointer is a no-op when the shortcut is already gone, because the
  // pointer then reads null.
  delete escape_.data();
  escape_ = new QShortcut(
      QKeySequence(Qt::Key_Escape), area, this, [this] { controller_->clearActive(); }, Qt::WidgetWithChildrenShortcut);
  // This starts in step with the selection, and refreshInfoWindow keeps it in step afterwards.
  escape_->setEnabled(controller_->activeIndex().has_value());
}

CandlestickChart::~CandlestickChart() {
  // Held by the area around the chart, which may outlive it.
  delete escape_.data();
  // Panes release their formulas into a calculator that must still exist.
  indicators_.clear();
  // Indicators go before the main pane, and both go while controller_ still exists.
  main_.reset();
}

void CandlestickChart::setCharts(MainChartType type, const QList<Formula>& mainFormulas, ItemPainter itemPainter,
                                 const QList<Formula>& indicatorFormulas) {
  main_->setType(type);
  main_->setItemPainter(std::move(itemPainter));
  // `parsed` gathers whether any formula needs a recalculation. The call is placed before `||
  // parsed` on each indicator so that every setFormula still runs.
  bool parsed = main_->setFormulas(mainFormulas);
  const size_t wanted = static_cast<size_t>(indicatorFormulas.size());
  // Extra panes go from the bottom. back() of legends_ is the removed pane's legend because
  // legends_ runs one ahead of indicators_.
  while (indicators_.size() > wanted) {
    indicators_.pop_back();
    delete legends_.back();
    legends_.pop_back();
  }
  // Existing panes are reused by position. A new pane counts as parsed so that the single
  // recalculation covers it too.
  for (size_t k = 0; k < wanted; ++k) {
    const Formula& formula = indicatorFormulas[static_cast<qsizetype>(k)];
    if (k < indicators_.size()) {
      parsed = indicators_[k]->setFormula(formula) || parsed;
    } else {
      indicators_.push_back(std::make_unique<IndicatorChart>(*controller_, style_, formula));
      auto* legend = new IndicatorsInfo(this);
      legend->setFont(style_.font);
      legend->setDefaultColor(style_.textColor);
      legend->show();
      legends_.push_back(legend);
      parsed = true;
    }
  }
  // One recalculation however many formulas were parsed; the panes read their series when it is
  // announced.
  if (parsed) controller_->calcAll();
  // Layout comes first so legends land on the new pane rectangles. The legend refresh is forced
  // because legendIndex_ may be unchanged while the entries are new.
  layoutChildren();
  onChanged();
  refreshLegends(true);
}

void CandlestickChart::setChartStyle(const ChartStyle& style) {
  style_ = style;
  setFont(style_.font);
  main_->setStyle(style_);
  for (auto& pane : indicators_) pane->setStyle(style_);
  for (IndicatorsInfo* legend : legends_) {
    legend->setFont(style_.font);
    legend->setDefaultColor(style_.textColor);
  }
  // The time axis's cache is dropped so it is rebuilt with the new style.
  timeScales_.clearCache();
  // This is forced, as the legend index is unchanged but fonts and colours are not.
  refreshLegends(true);
  update();
}

void CandlestickChart::setInfoWindowBuilder(InfoWindowBuilder builder) {
  infoWindowBuilder_ = std::move(builder);
  // A rebuild is needed because any open window came from the previous builder.
  refreshInfoWindow(true);
}

ChartPane& CandlestickChart::pane(int k) {
  // 0 is the main pane and k ≥ 1 is indicator k−1. There is no bounds check, so k must be below
  // paneCount().
  if (k == 0) return *main_;
  return *indicators_[static_cast<size_t>(k - 1)];
}

QRectF CandlestickChart::chartArea() const {
  // This is the whole widget above the time axis row, with zero height when the widget is shorter
  // than that row.
  return QRectF(0, 0, width(), std::max(0, height() - TimeScales::kHeight));
}

QRectF CandlestickChart::axisRow() const {
  // The row starts where chartArea ends and shrinks to the widget's height when the widget is
  // shorter than the axis.
  return QRectF(0, chartArea().height(), width(), std::min(height(), TimeScales::kHeight));
}

QRectF CandlestickChart::paneRect(int k) const {
  // Whole pixels, so that the panes' own pixel snapping lands on the device grid.
  const int area = static_cast<int>(chartArea().height());
  // Both edges come from cumulative shares, so neighbouring panes share an edge with no rounding
  // gap. Example: area 500 with two indicators gives total 5. Pane 1 has before 3, top
  // lround(300)=300 and bottom 400. Below a 16 px legend row it paints from 316 with height 84.
  const int total = kMainFlex + kIndicatorFlex * (paneCount() - 1);
  const auto edgeAt = [&](int shares) { return static_cast<int>(std::lround(double(area) * shares / total)); };
  const int before = k == 0 ? 0 : kMainFlex + kIndicatorFlex * (k - 1);
  const int top = edgeAt(before);
  const int bottom = edgeAt(before + (k == 0 ? kMainFlex : kIndicatorFlex));
  // The min keeps the height at zero, not negative, when a pane is shorter than its legend row.
  const int paintTop = std::min(bottom, top + IndicatorsInfo::kHeight);
  return QRectF(0, paintTop, width(), bottom - paintTop);
}

void CandlestickChart::layoutChildren() {
  for (int k = 0; k < paneCount(); ++k) {
    const QRectF paint = paneRect(k);
    // Each legend row sits directly above its pane's paint rectangle, that is, at the pane's top
    // edge.
    legends_[static_cast<size_t>(k)]->setGeometry(0, static_cast<int>(paint.top()) - IndicatorsInfo::kHeight, width(),
                                                  IndicatorsInfo::kHeight);
  }
  // The info window is bounded by chartArea, so it is placed again after every layout.
  refreshInfoWindow(false);
}

void CandlestickChart::resizeEvent(QResizeEvent*) {
  // The controller gets the new width before the panes recompute.
  controller_->setViewWidth(width());
  layoutChildren();
  // The visible range follows the width.
  main_->didUpdate();
  for (auto& pane : indicators_) pane->didUpdate();
  refreshLegends(false);
}

void CandlestickChart::onChanged() {
  main_->didUpdate();
  for (auto& pane : indicators_) pane->didUpdate();
  // This is unforced, so the legends are rewritten only when the shown bar changed.
  refreshLegends(false);
  refreshInfoWindow(false);
  update();
}

void CandlestickChart::onAllAdded() {
  main_->onAllAdded();
  for (auto& pane : indicators_) pane->onAllAdded();
  refreshLegends(true);
  refreshInfoWindow(true);
  update();
}

void CandlestickChart::onNewest() {
  main_->onNewest();
  for (auto& pane : indicators_) pane->onNewest();
  refreshLegends(true);
  // Only a replaced newest bar changes the selected bar's record.
  refreshInfoWindow(controller_->activeIndex() == controller_->count() - 1);
  update();
}

void CandlestickChart::refreshLegends(bool force) {
  const int n = controller_->count();
  // The selected bar, or the newest when none is selected.
  const int index = controller_->activeIndex().value_or(n - 1);
  // With no bars, index is −1. The legends are then hidden and never asked for entries.
  if (!force && legendIndex_ == index) return;
  legendIndex_ = index;
  for (int k = 0; k < paneCount(); ++k) {
    IndicatorsInfo* legend = legends_[static_cast<size_t>(k)];
    legend->setVisible(n > 0);
    if (n > 0) legend->setEntries(pane(k).legend(index));
  }
}

void CandlestickChart::refreshInfoWindow(bool rebuild) {
  const auto active = controller_->activeIndex();
  // Escape is the chart's only while there is something for it to put away.
  if (escape_) escape_->setEnabled(active.has_value());
  // The window needs a selection, a selection still inside the data (which may have shrunk) and a
  // builder.
  const bool valid = active && *active < controller_->count() && infoWindowBuilder_;
  // The old window goes later: this may run inside one of its own event handlers.
  const auto dropWindow = [this] {
    if (!infoWindow_) return;
    infoWindow_->hide();
    infoWindow_->deleteLater();
    infoWindow_.clear();
  };
  if (!valid) {
    dropWindow();
    infoIndex_.reset();
    return;
  }
  // A rebuild happens on request, when the selection moved, or when the old window was destroyed
  // elsewhere, in which case the QPointer reads null.
  if (rebuild || infoIndex_ != active || !infoWindow_) {
    dropWindow();
    infoWindow_ = infoWindowBuilder_(controller_->data()[static_cast<size_t>(*active)]);
    infoIndex_ = active;
    // A builder may return null. Nothing is then shown, and since infoWindow_ stays null, the next
    // refresh asks the builder again.
    if (!infoWindow_) return;
    // Reparenting hides a widget in Qt, hence the show() right after.
    infoWindow_->setParent(this);
    infoWindow_->show();
  }
  // Against the right edge while the cursor is in the left half, else at the top left.
  const int span = controller_->end() - controller_->start();
  // r is the selection's place across the visible range. Example: start 100, end 200, active 130
  // gives r 0.3, so the window goes to the right edge. An empty span gives r 0.
  const double r = span > 0 ? double(*active - controller_->start()) / span : 0;
  // boundedTo keeps the window no larger than the chart area.
  const QSize size = infoWindow_->sizeHint().boundedTo(chartArea().size().toSize());
  const int x = r < 0.5 ? width() - size.width() : 0;
  infoWindow_->setGeometry(x, 0, size.width(), size.height());
  // The window is raised above the legend rows, which are sibling children.
  infoWindow_->raise();
}

void CandlestickChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRectF area = chartArea();
  paintGridLines(painter, area, *controller_, style_);
  paintCursor(painter, area, *controller_, style_);
  const bool selected = controller_->activeIndex().has_value();
  bool animating = false;
  const int64_t now = controller_->now();
  for (int k = 0; k < paneCount(); ++k) {
    const QRectF rect = paneRect(k);
    // Panes squeezed to nothing by a small widget are skipped.
    if (rect.height() <= 0) continue;
    std::optional<double> cursorDy;
    // The pointer's y is taken relative to the pane's top. Both values are global, so the pane can
    // place the cursor in its own frame.
    if (selected) cursorDy = controller_->pointerY() - mapToGlobal(rect.topLeft()).y();
    // save/restore around the translate and clip lets each pane paint from (0,0) without leaking
    // state into the next pane.
    painter.save();
    painter.translate(rect.topLeft());
    painter.setClipRect(QRectF(QPointF(0, 0), rect.size()));
    pane(k).paint(painter, rect, cursorDy);
    painter.restore();
    // Each pane is asked, even after one already reports animating.
    animating = animating || pane(k).isAnimating(now);
  }
  timeScales_.paint(painter, axisRow(), *controller_, style_);
  if (animating) scheduleAnimationFrame();
}

void CandlestickChart::scheduleAnimationFrame() {
  // An already pending frame is left alone, so repeated paints don't keep pushing it back.
  if (!animationFrame_.isActive()) animationFrame_.start();
}

void CandlestickChart::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  gesture_ = Gesture::Pending;
  pressPos_ = lastPos_ = event->position();
  lastGlobalY_ = event->globalPosition().y();
  // The press is the first sample, so a quick flick still has two points at release.
  samples_.clear();
  samples_.emplace_back(controller_->now(), event->position().x());
  longPress_.start();
  event->accept();
}

void CandlestickChart::mouseMoveEvent(QMouseEvent* event) {
  const QPointF pos = event->position();
  lastGlobalY_ = event->globalPosition().y();
  switch (gesture_) {
    case Gesture::None:
      return QWidget::mouseMoveEvent(event);
    case Gesture::Pending:
      // Below the platform's drag distance the press stays a tap candidate, and the long press may
      // still fire.
      if ((pos - pressPos_).manhattanLength() < QApplication::startDragDistance()) {
        lastPos_ = pos;
        break;
      }
      longPress_.stop();
      gesture_ = Gesture::Dragging;
      controller_->onScaleStart();
      // Resetting to the press point makes the first drag step include the distance moved while
      // pending. Example: press at x 100, threshold crossed at 110 gives dx 10.
      lastPos_ = pressPos_;
      [[fallthrough]];
    case Gesture::Dragging: {
      const double dx = pos.x() - lastPos_.x();
      lastPos_ = pos;
      samples_.emplace_back(controller_->now(), pos.x());
      controller_->onScaleUpdate(dx, 1);
      break;
    }
    case Gesture::LongPress:
      lastPos_ = pos;
      controller_->onLongPressMove(pos.x(), lastGlobalY_);
      break;
  }
  event->accept();
}

void CandlestickChart::mouseReleaseEvent(QMouseEvent* event) {
  // Releases that end no gesture of ours, or come from other buttons, go to the base class.
  if (event->button() != Qt::LeftButton || gesture_ == Gesture::None) return QWidget::mouseReleaseEvent(event);
  longPress_.stop();
  const Gesture gesture = gesture_;
  // gesture_ is cleared before the controller is called. A long press ends here with no further
  // controller call.
  gesture_ = Gesture::None;
  if (gesture == Gesture::Pending) {
    controller_->onTapUp(event->position().x(), event->globalPosition().y());
  } else if (gesture == Gesture::Dragging) {
    // The release point is the last sample, so a pointer held still before letting go gives no
    // velocity.
    samples_.emplace_back(controller_->now(), event->position().x());
    controller_->onScaleEnd(velocity());
  }
  event->accept();
}

double CandlestickChart::velocity() {
  // The pointer's speed over the last moments of the drag; a pointer held still before the
  // release has none left.
  const int64_t now = samples_.back().first;
  while (!samples_.empty() && now - samples_.front().first > kVelocityWindowMs) samples_.pop_front();
  if (samples_.size() < 2) return 0;
  const double dt = double(samples_.back().first - samples_.front().first) / 1000.0;
  // Identical timestamps would divide by zero.
  if (dt <= 0) return 0;
  return (samples_.back().second - samples_.front().second) / dt;
}

void CandlestickChart::wheelEvent(QWheelEvent* event) {
  // angleDelta is in eighths of a degree, and a standard notch is 120. The zoom factor is
  // therefore 2^(kZoomStep × notches), and a reverse notch gives its inverse.
  const int delta = event->angleDelta().y();
  // Pure horizontal scrolling is passed on.
  if (delta == 0) return QWidget::wheelEvent(event);
  // In a page that scrolls, the wheel scrolls the page until the chart is clicked (or with Ctrl
  // held), as inputs take the wheel only with the focus: the pointer passing over the chart on
  // its way down the page must not zoom it.
  if (!hasFocus() && !event->modifiers().testFlag(Qt::ControlModifier) && insideScrollArea(this))
    return QWidget::wheelEvent(event);
  // One notch is one zoom button press.
  controller_->zoomAt(std::pow(2.0, CandlestickController::kZoomStep * delta / 120.0), event->position().x());
  // Accepting stops the event from also scrolling a parent.
  event->accept();
}

}  // namespace velkan
