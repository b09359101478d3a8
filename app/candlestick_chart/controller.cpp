#include "controller.h"

#include <QMetaObject>
#include <algorithm>
#include <cmath>

namespace velkan {
namespace {

// Truncating division, as the visible range and the hit test count slots.
int slotOf(double x, double itemWidth) { return static_cast<int>(x / itemWidth); }

}  // namespace

CandlestickController::CandlestickController(Options options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {
  if (!options_.clock) options_.clock = steadyClock();
  engine_ = std::make_unique<Tarvine>(options_.engine ? *options_.engine : NativeLibrary::shared());
  offset_ = options_.initialOffset;
  itemWidth_ = options_.itemWidth;
  flingTimer_.setInterval(kFlingIntervalMs);
  connect(&flingTimer_, &QTimer::timeout, this, &CandlestickController::flingTick);
}

CandlestickController::~CandlestickController() = default;

template <typename Emit>
void CandlestickController::emitLater(Emit emitIt) {
  // Bound to this object: a stream event still queued when the controller goes is dropped.
  QMetaObject::invokeMethod(this, std::move(emitIt), Qt::QueuedConnection);
}

double CandlestickController::clampedOffset(double x) const {
  const double upper = static_cast<double>(data_.size()) * itemWidth_ - viewWidth_ + options_.paddingRight;
  // The minimum first: when every bar fits, the offset is 0 and the bars start at the left.
  return std::max(std::min(x, upper), 0.0);
}

void CandlestickController::setOffset(double x) {
  if (x == offset_) return;
  offset_ = clampedOffset(x);
  if (offset_ < viewWidth_ / 2 && options_.onFetchMore) options_.onFetchMore();
  emit changed();
}

void CandlestickController::setViewWidth(double width) {
  if (width == viewWidth_) return;
  const double old = viewWidth_;
  if (data_.empty()) {
    viewWidth_ = width;
    return;
  }
  // Both judged on the width the bars were laid out for.
  const bool fitted = minuteMode_ && (minuteFitted() || old <= options_.minuteMargin);
  const bool live = old <= 0 || newestInView();
  viewWidth_ = width;
  if (fitted) {
    fitMinuteMode();
  } else if (live) {
    // The right edge stays where it is in the content, so the newest bar keeps its place.
    setOffset(offset_ + old - width);
  } else {
    setOffset(clampedOffset(offset_));
  }
}

bool CandlestickController::newestInView() const {
  if (data_.empty()) return false;
  const double right = static_cast<double>(data_.size()) * itemWidth_ - offset_;
  return right > 0 && right - itemWidth_ < viewWidth_;
}

void CandlestickController::setItemWidth(double width) {
  itemWidth_ = width;
  scale_ = itemWidth_ / options_.itemWidth;
}

double CandlestickController::boundedWidth(double s) const {
  double low = kMinItemWidth;
  double high = kMaxItemWidth;
  // A fit of many (or few) bars may lie beyond the limits; a zoom step never crosses it outwards.
  if (minuteMode_) {
    if (const auto fit = minuteFitWidth()) {
      low = std::min(low, *fit);
      high = std::max(high, *fit);
    }
  }
  return std::clamp(options_.itemWidth * s, low, high);
}

int CandlestickController::start() const { return slotOf(offset_, itemWidth_); }
int CandlestickController::end() const { return slotOf(offset_ + viewWidth_, itemWidth_); }

void CandlestickController::addAll(std::vector<CandlestickData> bars) {
  stopFling();
  const size_t added = bars.size();
  bars.insert(bars.end(), std::make_move_iterator(data_.begin()), std::make_move_iterator(data_.end()));
  data_ = std::move(bars);
  setOffset(offset_ + static_cast<double>(added) * itemWidth_);
  calcAll();
}

void CandlestickController::assignAll(std::vector<CandlestickData> bars) {
  data_.clear();
  emitLater([this] { emit cleared(); });
  addAll(std::move(bars));
  activeIndex_.reset();
}

void CandlestickController::insert(const CandlestickData& bar) {
  // At the live end the new bar takes the newest one's place, so that the newest bars never run
  // off the right edge; a view dragged back to older bars stays on them. In minute mode, where
  // there is no panning, bars that all fit are fitted again.
  const bool fitted = minuteMode_ && minuteFitted();
  const bool following = !fitted && newestInView();
  data_.push_back(bar);
  if (fitted) {
    fitMinuteMode();
  } else if (following) {
    setOffset(offset_ + itemWidth_);
  }
  calcItem(bar);
  emitLater([this, bar] { emit barInserted(bar); });
}

void CandlestickController::update(const CandlestickData& bar) {
  if (data_.empty()) return;
  data_.back() = bar;
  calcItem(bar);
  emitLater([this, bar] { emit barUpdated(bar); });
}

void CandlestickController::calcAll() {
  engine_->reset();
  for (const CandlestickData& bar : data_) calcItem(bar);
  emitLater([this] { emit allAdded(); });
}

void CandlestickController::calcItem(const CandlestickData& bar) {
  engine_->calc(bar.timeMs(), bar.close, bar.high, bar.low, bar.open, bar.vol);
}

void CandlestickController::onScaleStart() {
  stopFling();
  scaleStart_ = scale_;
  activeIndex_.reset();
  emit changed();
}

void CandlestickController::onScaleUpdate(double focalDeltaX, double scaleFactor) {
  if (minuteMode_) return;
  setOffset(offset_ - focalDeltaX);
  scaleTo(scaleStart_ * scaleFactor, focalDeltaX);
}

void CandlestickController::onScaleEnd(double velocityX) {
  if (minuteMode_) return;
  stopFling();
  if (!std::isfinite(velocityX) || velocityX == 0) return;
  flingStartOffset_ = offset_;
  flingDirection_ = velocityX > 0 ? 1 : -1;
  flingVelocity_ = std::fabs(velocityX);
  flingStartMs_ = now();
  flinging_ = true;
  flingTimer_.start();
}

void CandlestickController::flingTick() {
  if (!flinging_) return;
  // A friction simulation: velocity v * drag^t, position v * (drag^t - 1) / ln(drag).
  const double t = static_cast<double>(now() - flingStartMs_) / 1000.0;
  const double decay = std::pow(kFlingDrag, t);
  const double position = flingVelocity_ * (decay - 1) / std::log(kFlingDrag);
  if (std::isfinite(position)) setOffset(flingStartOffset_ - position * flingDirection_);
  if (flingVelocity_ * decay < kFlingStopVelocity) stopFling();
}

void CandlestickController::stopFling() {
  flinging_ = false;
  flingTimer_.stop();
}

void CandlestickController::onTapUp(double x, double globalY) {
  stopFling();
  updateActive(x, globalY);
}

void CandlestickController::onLongPressStart(double x, double globalY) {
  stopFling();
  updateActive(x, globalY);
}

void CandlestickController::onLongPressMove(double x, double globalY) { updateActive(x, globalY); }

void CandlestickController::updateActive(double x, double y) {
  pointerY_ = y;
  const int i = slotOf(x + offset_, itemWidth_);
  if (i >= 0 && i < count() && activeIndex_ != i) activeIndex_ = i;
  emit changed();
}

void CandlestickController::clearActive() {
  if (!activeIndex_) return;
  activeIndex_.reset();
  emit changed();
}

void CandlestickController::moveTo(double x, bool widthChanged) {
  // The setter notifies only when it is asked for another offset; a new width alone must notify too.
  if (x == offset_) {
    if (widthChanged) emit changed();
  } else {
    setOffset(x);
  }
}

void CandlestickController::scaleTo(double s, double anchor) {
  const double before = itemWidth_;
  const double old = scale_;
  setItemWidth(boundedWidth(s));
  moveTo(offset_ + (offset_ - anchor) * (scale_ - old) / old, itemWidth_ != before);
}

void CandlestickController::zoomIn() { zoomAnimate(std::log2(scale_) + kZoomStep); }
void CandlestickController::zoomOut() { zoomAnimate(std::log2(scale_) - kZoomStep); }

void CandlestickController::zoomAnimate(double exponent) {
  if (!newestInView()) return scaleTo(std::pow(2.0, exponent), viewWidth_ / 2);
  // At the live end the newest bar's right edge stays where it is on screen.
  zoomAbout(std::pow(2.0, exponent), static_cast<double>(data_.size()) * itemWidth_ - offset_);
}

void CandlestickController::zoomAt(double factor, double x) {
  if (minuteMode_ || !(factor > 0) || !std::isfinite(factor)) return;
  stopFling();
  zoomAbout(scale_ * factor, x);
}

void CandlestickController::zoomAbout(double s, double x) {
  const double before = itemWidth_;
  setItemWidth(boundedWidth(s));
  const double r = itemWidth_ / before;
  // The content position under x stays under x.
  moveTo((offset_ + x) * r - x, itemWidth_ != before);
}

void CandlestickController::setMinuteMode(bool on) {
  if (on == minuteMode_) return;
  stopFling();
  if (on) {
    updateMinuteMode();
  } else {
    // The bars of before, at their zoom, with the newest at the right margin: whatever minute
    // mode showed says nothing about where the bars of another duration are.
    setItemWidth(savedItemWidth_);
    setOffset(clampedOffset(static_cast<double>(data_.size()) * itemWidth_));
  }
  minuteMode_ = on;
  emit changed();
}

void CandlestickController::updateMinuteMode() {
  savedItemWidth_ = itemWidth_;
  fitMinuteMode();
}

std::optional<double> CandlestickController::minuteFitWidth() const {
  // Without bars, or without room beside the margin, there is nothing to fit: the width stays
  // rather than becoming infinite, not a number or negative.
  const double room = viewWidth_ - options_.minuteMargin;
  if (data_.empty() || room <= 0) return std::nullopt;
  return room / static_cast<double>(data_.size());
}

bool CandlestickController::minuteFitted() const {
  const auto fit = minuteFitWidth();
  return fit && std::abs(itemWidth_ - *fit) <= 1e-9 * *fit;
}

void CandlestickController::fitMinuteMode() {
  if (const auto fit = minuteFitWidth()) setItemWidth(*fit);
  setOffset(options_.minuteMargin);
}

}  // namespace velkan
