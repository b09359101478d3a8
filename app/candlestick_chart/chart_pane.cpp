/*
 * Implements the pane framework. Controller events reach onAllAdded or onNewest, which let the
 * subclass rebuild its series and then have didUpdate set the target range over the visible bars.
 * paint draws with the range shown at the current time. It creates a ChartPainter that draws the
 * grid first and then the subclass's draw. Deferred post-draws run last, and the axis-label layout
 * is among them. Laid-out texts are cached per TextStyle and are dropped when the style changes.
 */
#include "chart_pane.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "candlestick_chart/chart_decimal.h"

namespace velkan {
namespace {

// Range changes animate only from this long after a full refresh.
constexpr int64_t kAnimateAfterRefreshMs = 100;
// Cached labels per style; beyond this the cache starts again (labels follow the scroll).
constexpr int kTextCacheLimit = 512;

// Built once on first use: a cubic Bézier from (0,0) to (1,1) with control points (0,0) and
// (0.58,1), which starts fast and settles slowly.
const QEasingCurve& easeOut() {
  static const QEasingCurve curve = [] {
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return c;
  }();
  return curve;
}

// The pixel edge nearest to x.
int edge(double x) { return static_cast<int>(std::floor(x + 0.5)); }

}  // namespace

// Only a pointer to the style is kept, so the style must outlive the pane, or be replaced through
// setStyle before it goes.
ChartPane::ChartPane(CandlestickController& controller, const ChartStyle& style)
    : controller_(controller), style_(&style) {}

void ChartPane::setStyle(const ChartStyle& style) {
  style_ = &style;
  // Cached texts were prepared and measured with the old font, so all three caches are emptied.
  for (auto& cache : textCache_) cache.clear();
}

void ChartPane::onAllAdded() {
  // Stamped before didUpdate runs, so didUpdate sees 0 ms since the refresh, which is below
  // kAnimateAfterRefreshMs. The new range therefore applies at once.
  fullRefreshAt_ = controller_.now();
  animationRunning_ = false;
  addAll();
  didUpdate();
}

void ChartPane::onNewest() {
  syncNewest();
  didUpdate();
}

void ChartPane::didUpdate() {
  RangeSink sink;
  // With no bars, count() - 1 is -1, so first > last and the sink stays at max 0, min +infinity.
  // That becomes {0, 0} below, and paint then draws nothing.
  const int first = std::max(controller_.start(), 0);
  const int last = std::min(controller_.end(), controller_.count() - 1);
  if (first <= last) getValues(first, last, sink);
  const MaxMin next{sink.max, std::isinf(sink.min) ? 0 : sink.min};
  // The initial target {-1, -1} cannot equal any range built here, because max starts at 0. So the
  // first update always stores a range.
  if (next == target_) return;
  const int64_t now = controller_.now();
  // No animation happens before any full refresh, within 100 ms after one, or when animationMs is
  // 0.
  const bool animate = fullRefreshAt_ && now - *fullRefreshAt_ >= kAnimateAfterRefreshMs && style_->animationMs > 0;
  if (animate) {
    // Starting from the range drawn right now, a change of target in mid-animation continues from
    // where the drawing is, without a jump.
    from_ = displayedRange(now);
    animationStart_ = now;
    animationRunning_ = true;
  } else {
    animationRunning_ = false;
  }
  target_ = next;
}

MaxMin ChartPane::displayedRange(int64_t now) const {
  if (!isAnimating(now)) return target_;
  // For example, 50 ms into a 100 ms animation gives t = 0.5. The clamp guards against a clock
  // reading that lies outside the animation.
  const double t = static_cast<double>(now - animationStart_) / style_->animationMs;
  const double e = easeOut().valueForProgress(std::clamp(t, 0.0, 1.0));
  return {from_.max + (target_.max - from_.max) * e, from_.min + (target_.min - from_.min) * e};
}

bool ChartPane::isAnimating(int64_t now) const {
  // animationRunning_ is not reset when the time runs out; the elapsed-time test alone ends the
  // animation.
  return animationRunning_ && now - animationStart_ < style_->animationMs;
}

void ChartPane::paint(QPainter& painter, const QRectF& rect, std::optional<double> cursorDy) {
  // Cleared first, so a paint that stops early reports no labels from an earlier paint.
  axisLabels_.clear();
  ChartPainter chart(*this, painter, rect.size(), displayedRange(controller_.now()));
  // An empty or flat range has no scale: nothing is drawn, not even the grid.
  if (!(chart.unit() > 0) || !std::isfinite(chart.unit())) return;
  chart.drawGrid(cursorDy);
  draw(chart);
  chart.runPostDraws();
}

QColor ChartPane::textColor(TextStyle style) const {
  switch (style) {
    case TextStyle::Grid:
      return style_->grid.textColor;
    case TextStyle::Active:
      return style_->grid.activeTextColor;
    case TextStyle::Legend:
      return style_->textColor;
  }
  // Reached only for a value outside the three enumerators.
  return style_->textColor;
}

ChartPane::Text ChartPane::text(const QString& s, TextStyle style, bool cached) {
  // The enum's values 0..2 index the three caches.
  auto& cache = textCache_[static_cast<int>(style)];
  if (cached) {
    const auto it = cache.constFind(s);
    if (it != cache.constEnd()) return *it;
  }
  Text out;
  out.text.setText(s);
  out.text.setTextFormat(Qt::PlainText);
  out.text.setPerformanceHint(QStaticText::AggressiveCaching);
  out.text.prepare(QTransform(), style_->font);
  const QFontMetricsF metrics(style_->font);
  out.size = QSizeF(metrics.horizontalAdvance(s), metrics.height());
  if (cached) {
    // The whole cache is dropped at the limit, and the new text then starts the new cache.
    if (cache.size() >= kTextCacheLimit) cache.clear();
    cache.insert(s, out);
  }
  return out;
}

ChartPainter::ChartPainter(ChartPane& pane, QPainter& painter, QSizeF size, MaxMin range)
    : pane_(pane), painter_(painter), size_(size), range_(range) {
  // For example, a range 0..200 on a 100 px pane gives 2 value units per row. A flat range or a
  // zero height gives 0, infinity or NaN, which paint rejects.
  unit_ = (range.max - range.min) / size.height();
  const CandlestickController& c = pane.controller();
  // This is the same clipping as in didUpdate, so the bars drawn are the bars the range was
  // computed over.
  first_ = std::max(c.start(), 0);
  last_ = std::min(c.end(), c.count() - 1);
}

double ChartPainter::slotLeft(int index) const {
  const CandlestickController& c = pane_.controller();
  // For example, with itemWidth 10 and offset 25, bar 3 starts at x = 5.
  return index * c.itemWidth() - c.offset();
}

void ChartPainter::drawGrid(std::optional<double> cursorDy) {
  const QPen gridPen(style().grid.color, style().grid.strokeWidth);
  drawGridLine(range_.max, gridPen);
  drawGridLine(range_.min, gridPen);
  // The horizontal cursor line and its value only in the pane under the pointer.
  if (controller().activeIndex() && cursorDy && *cursorDy > 0 && *cursorDy < size_.height()) {
    const double dy = *cursorDy;
    // Row dy maps back to a value: with max 200, unit 2 and dy 30, v = 140.
    const double v = range_.max - unit_ * dy;
    // Deferred, so the cursor line lies over the pane's own drawing.
    postDraw([this, v](QPainter&) { drawGridLine(v, QPen(style().grid.activeColor, 0.7), false); });
    const ChartPane::Text label =
        pane_.text(QStringLiteral(" ") + chartDecimal(v), ChartPane::TextStyle::Active, false);
    addAxisLabel(AxisLabelKind::cursor, label, style().grid.activeTextColor, dy - label.size.height() / 2,
                 style().grid.activeBackgroundColor);
  }
  // Registered before the pane's own drawing, run after it: the newest close it adds is laid out
  // with the grid's values and the cursor's.
  postDraw([this](QPainter&) { drawAxisLabels(); });
}

void ChartPainter::drawGridLine(double value, const QPen& pen, bool withText) {
  const double y = this->y(value);
  painter_.setRenderHint(QPainter::Antialiasing, true);
  painter_.setPen(pen);
  painter_.drawLine(QPointF(0, y), QPointF(size_.width(), y));
  if (!withText) return;
  const ChartPane::Text label = pane_.text(chartDecimal(value), ChartPane::TextStyle::Grid);
  // Above the line where there is room, below it at the top edge.
  const double top = label.size.height() < y ? y - label.size.height() : y;
  addAxisLabel(AxisLabelKind::grid, label, style().grid.textColor, top);
}

void ChartPainter::addAxisLabel(AxisLabelKind kind, const ChartPane::Text& text, QColor color, double top,
                                QColor background) {
  axisLabels_.push_back({kind, text, color, top, background});
}

void ChartPainter::drawAxisLabels() {
  std::vector<AxisLabel> labels;
  labels.reserve(axisLabels_.size());
  for (const PendingAxisLabel& l : axisLabels_)
    labels.push_back({l.kind, l.text.size.width(), l.text.size.height(), l.top});
  // The result has one optional entry per label, in the same order; an empty entry is a label left
  // out.
  const auto placed = layOutAxisLabels(size_.width(), size_.height(), labels);
  painter_.setFont(style().font);
  for (size_t i = 0; i < placed.size(); ++i) {
    if (!placed[i]) continue;
    const PendingAxisLabel& l = axisLabels_[i];
    const QRectF box(placed[i]->left, placed[i]->top, placed[i]->width, placed[i]->height);
    if (l.background.isValid()) painter_.fillRect(box, l.background);
    painter_.setPen(l.color);
    painter_.drawStaticText(box.topLeft(), l.text.text);
    // Written straight into the pane (ChartPainter is a friend), so axisLabels() reports the boxes
    // as they were drawn.
    pane_.axisLabels_.push_back({l.kind, *placed[i]});
  }
  axisLabels_.clear();
}

void ChartPainter::postDraw(std::function<void(QPainter&)> draw) {
  // Storing the current transform lets a deferred drawing land in the coordinates it was
  // registered in, even if the canvas moves later.
  postDraws_.emplace_back(painter_.transform(), std::move(draw));
}

void ChartPainter::runPostDraws() {
  // A post-draw may register more; those run too, in order.
  for (size_t i = 0; i < postDraws_.size(); ++i) {
    // The entry is copied, so an append during draw that reallocates the vector leaves the running
    // function intact.
    auto [transform, draw] = postDraws_[i];
    painter_.setTransform(transform);
    draw(painter_);
  }
  postDraws_.clear();
}

void ChartPainter::drawLines(const std::vector<double>& values, const QPen& pen) {
  if (values.empty()) return;
  const double w = controller().itemWidth();
  QVector<QPointF> points;
  points.reserve(last_ - first_ + 1);
  const int n = static_cast<int>(values.size());
  for (int i = last_; i >= first_; --i) {
    // A series shorter than the bars has no value here, and the bar is skipped.
    if (i >= n) continue;
    const double v = values[static_cast<size_t>(i)];
    if (!std::isfinite(v)) continue;
    points.append(QPointF(slotLeft(i) + w / 2, y(v)));
  }
  // A single point would make no line.
  if (points.size() < 2) return;
  painter_.setRenderHint(QPainter::Antialiasing, true);
  painter_.setPen(pen);
  painter_.drawPolyline(points.constData(), static_cast<int>(points.size()));
}

void ChartPainter::drawField(double (*field)(const CandlestickData&), const QPen& pen, bool zeroIsNone) {
  const auto& bars = controller().data();
  const double w = controller().itemWidth();
  QVector<QPointF> points;
  points.reserve(last_ - first_ + 1);
  for (int i = last_; i >= first_; --i) {
    const double v = field(bars[static_cast<size_t>(i)]);
    // With zeroIsNone set, a zero counts as absent, as with a bar's average, which is 0 when the
    // bar has none.
    if (!std::isfinite(v) || (zeroIsNone && v == 0)) continue;
    points.append(QPointF(slotLeft(i) + w / 2, y(v)));
  }
  if (points.size() < 2) return;
  painter_.setRenderHint(QPainter::Antialiasing, true);
  painter_.setPen(pen);
  painter_.drawPolyline(points.constData(), static_cast<int>(points.size()));
}

void ChartPainter::drawItems(const std::function<void(QPainter&, double, int)>& item) {
  const double w = controller().itemWidth();
  for (int i = last_; i >= first_; --i) {
    // Each item starts from the same canvas state, so a change made by one item does not leak into
    // the next.
    painter_.save();
    painter_.translate(slotLeft(i), 0);
    item(painter_, w, i);
    painter_.restore();
  }
}

void ChartPainter::drawDashLine(const QPen& pen, double x0, double x1, double y) {
  QVector<QLineF> dashes;
  // The step is 12 px. For example, x0 = 0 and x1 = 20 give dashes 0–8 and 12–20; the last dash
  // may reach past x1.
  for (double x = x0; x < x1; x += 12) dashes.append(QLineF(x, y, x + 8, y));
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setPen(pen);
  painter_.drawLines(dashes);
}

void ChartPainter::drawYDashLine(const QPen& pen, double y0, double y1, double x) {
  QVector<QLineF> dashes;
  for (double y = y0; y < y1; y += 4) dashes.append(QLineF(x, y, x, y + 2));
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setPen(pen);
  painter_.drawLines(dashes);
}

QRect ChartPainter::column(int index, double width, double top, double bottom) const {
  const double w = pane_.controller().itemWidth();
  const double s = slotLeft(index);
  // For example, slot 0..10 with width 4 gives left edge(3) = 3 and right edge(7) = 7. Width 0.2
  // gives 5 and 5, and then the right edge is widened to 6.
  const int left = edge(s + (w - width) / 2);
  int right = edge(s + (w + width) / 2);
  if (right <= left) right = left + 1;
  const int t = edge(top);
  const int b = edge(bottom);
  if (b <= t) return {};
  return QRect(left, t, right - left, b - t);
}

void ChartPainter::fillBars(const Bars& bars) {
  painter_.setRenderHint(QPainter::Antialiasing, false);
  // Without a pen the rects are filled only, so they cover exactly their pixels.
  painter_.setPen(Qt::NoPen);
  if (!bars.rise.isEmpty()) {
    painter_.setBrush(style().riseColor);
    painter_.drawRects(bars.rise.constData(), static_cast<int>(bars.rise.size()));
  }
  if (!bars.fall.isEmpty()) {
    painter_.setBrush(style().fallColor);
    painter_.drawRects(bars.fall.constData(), static_cast<int>(bars.fall.size()));
  }
  // Reset so that later drawing with this painter is not filled with the last bar colour.
  painter_.setBrush(Qt::NoBrush);
}

}  // namespace velkan
