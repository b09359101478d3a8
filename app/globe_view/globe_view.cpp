#include "globe_view/globe_view.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "globe_view/globe_lines.h"
#include "utils/format/format.h"
#include "widgets/focus_ring.h"

namespace velkan {

GlobeView::GlobeView(QWidget* parent) : QWidget(parent) {
  // Tab brings the keyboard to the items; a click leaves the focus where it was.
  setFocusPolicy(Qt::TabFocus);
  frames_.setTimerType(Qt::PreciseTimer);
  frames_.setInterval(kFrameInterval);
  connect(&frames_, &QTimer::timeout, this, &GlobeView::frame);
  setClock({});
}

void GlobeView::setParams(const GlobeViewParams& params) {
  params_ = params;
  globe::rotate(points_, 0, 0, radius_, opacityRange());  // the opacity range may have changed
  syncTimer();                                            // and the turn's speed
  update();
}

void GlobeView::setChildren(QList<GlobeChild> children) {
  children_ = std::move(children);
  veils_.resize(static_cast<std::size_t>(children_.size()));
  updateItems(false);
  update();
}

void GlobeView::setClock(Clock clock) {
  if (!clock) {
    clock = [] {
      return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
    };
  }
  clock_ = std::move(clock);
  lastFrame_ = seconds();
}

double GlobeView::seconds() const { return std::chrono::duration<double>(clock_()).count(); }

void GlobeView::rotate(double a, double b) {
  globe::rotate(points_, a, b, radius_, opacityRange());
  update();
}

void GlobeView::updateItems(bool force) {
  if (!force && points_.size() == static_cast<std::size_t>(children_.size())) return;
  globe::placeOnSphere(points_, static_cast<int>(children_.size()), radius_);
  globe::rotate(points_, 0, 0, radius_, opacityRange());
}

void GlobeView::updateRadius(double s) {
  if (s == radius_) return;
  radius_ = s;
  updateItems(true);
  syncTimer();  // a larger disc moves its pictures faster
}

void GlobeView::syncRadius() {
  const QRect area = contentsRect();
  updateRadius(std::max(0, std::min(area.width(), area.height())));
}

QRectF GlobeView::discRect() const {
  const int side = static_cast<int>(radius_);
  return QStyle::alignedRect(layoutDirection(), params_.alignment, QSize(side, side), contentsRect());
}

QRectF GlobeView::itemRect(int index) const {
  if (index < 0 || index >= static_cast<int>(points_.size()) || index >= children_.size()) return {};
  const globe::SpherePoint& p = points_[static_cast<std::size_t>(index)];
  const GlobeChild& child = children_[index];
  if (std::isnan(p.z) || !std::isfinite(p.scale) || p.scale <= 0 || child.picture.isNull()) return {};
  const QSizeF size = child.size.isEmpty() ? child.picture.deviceIndependentSize() : child.size;
  const double s = radius_;
  const QPointF topLeft = discRect().topLeft() + QPointF((s + p.x) / 2, (s + p.y) / 2) + params_.itemOffset;
  const QPointF centre = topLeft + QPointF(size.width() / 2, size.height() / 2);
  const QSizeF scaled = size * p.scale;
  return QRectF(centre - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
}

bool GlobeView::tappable(int index) const {
  if (itemRect(index).isEmpty()) return false;
  return points_[static_cast<std::size_t>(index)].scale >= 1;
}

void GlobeView::markFrontItem() {
  if (tappable(keyboardItem_)) return;
  keyboardItem_ = -1;
  double frontZ = -INFINITY;
  for (int i = 0; i < static_cast<int>(points_.size()); ++i) {
    if (!tappable(i) || points_[static_cast<std::size_t>(i)].z <= frontZ) continue;
    keyboardItem_ = i;
    frontZ = points_[static_cast<std::size_t>(i)].z;
  }
}

void GlobeView::stepMark(bool across, int delta) {
  std::vector<int> front;
  for (int i = 0; i < static_cast<int>(points_.size()); ++i)
    if (tappable(i)) front.push_back(i);
  if (front.empty()) return;
  const auto along = [&](int i) {
    const QPointF c = itemRect(i).center();
    return across ? std::pair{c.x(), c.y()} : std::pair{c.y(), c.x()};
  };
  std::stable_sort(front.begin(), front.end(), [&](int a, int b) { return along(a) < along(b); });
  const auto at = std::find(front.begin(), front.end(), keyboardItem_);
  const int n = static_cast<int>(front.size());
  const int from = at == front.end() ? (delta > 0 ? -1 : 0) : static_cast<int>(at - front.begin());
  keyboardItem_ = front[static_cast<std::size_t>(((from + delta) % n + n) % n)];
  update();
}

void GlobeView::holdForKeyboard() {
  if (keyboardHeld_) return;
  // The globe stands still under the keyboard, as under the finger: the mark stays on its item.
  keyboardHeld_ = true;
  turning_ = false;
  flinging_ = false;
  syncTimer();
  markFrontItem();
  update();
}

void GlobeView::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Not for a window that gave its first stop the focus as it came up: only the keyboard's turn
  // stops the globe.
  const bool byKeys = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
                      event->reason() == Qt::ShortcutFocusReason || window()->testAttribute(Qt::WA_KeyboardFocusChange);
  if (byKeys) holdForKeyboard();
}

void GlobeView::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  if (!keyboardHeld_) return;
  keyboardHeld_ = false;
  if (!pressed_) startTurning();
  update();
}

void GlobeView::keyPressEvent(QKeyEvent* event) {
  if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return QWidget::keyPressEvent(event);
  const int key = event->key();
  if (!keyboardHeld_ && (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down ||
                         key == Qt::Key_Return || key == Qt::Key_Enter)) {
    // The globe had the focus without the keyboard's turn (its window came up with it): the first
    // key stops it and shows where the keyboard starts.
    holdForKeyboard();
    return;
  }
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
      stepMark(true, event->key() == Qt::Key_Right ? 1 : -1);
      return;
    case Qt::Key_Up:
    case Qt::Key_Down:
      stepMark(false, event->key() == Qt::Key_Down ? 1 : -1);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // Held down, the key repeats: one opening, as a tap gives one.
      if (event->isAutoRepeat()) return;
      // An item turned to the far half meanwhile (a drag) is not tapped; the mark goes to the front.
      if (!tappable(keyboardItem_)) {
        markFrontItem();
        update();
        return;
      }
      // Emitted last: the handler may open another page or delete the globe.
      emit itemTapped(keyboardItem_);
      return;
    }
    default:
      QWidget::keyPressEvent(event);
  }
}

int GlobeView::itemAt(const QPointF& pos) const {
  const QRectF disc = discRect();
  if (params_.clipBehavior != GlobeClip::None) {
    // Parts of pictures cut off by the disc's edge are not there to be tapped.
    const QPointF d = pos - disc.center();
    if (d.x() * d.x() + d.y() * d.y() > disc.width() * disc.width() / 4) return -1;
  }
  int found = -1;
  double foundZ = -INFINITY;
  for (int i = 0; i < static_cast<int>(points_.size()); ++i) {
    const globe::SpherePoint& p = points_[static_cast<std::size_t>(i)];
    // Only the near half takes taps; the later of two equally near items is drawn on top.
    if (!(p.scale >= 1) || p.z < foundZ || !itemRect(i).contains(pos)) continue;
    found = i;
    foundZ = p.z;
  }
  return found;
}

QColor GlobeView::backgroundColor() const {
  return params_.backgroundColor.isValid() ? params_.backgroundColor : containerColor(isDark(this));
}

void GlobeView::paintEvent(QPaintEvent*) {
  syncRadius();
  const QRectF disc = discRect();
  if (disc.isEmpty()) return;
  QPainter painter(this);
  const qreal dpr = painter.device()->devicePixelRatioF();
  const QColor background = backgroundColor();
  const int side = static_cast<int>(disc.width());

  // The disc with its shadow and the outline do not change while the globe turns: they are
  // drawn once per size and colour and copied on every frame.
  const int margin = params_.elevation > 0 ? static_cast<int>(std::ceil(2 * params_.elevation)) + 1 : 0;
  const LayerKey backdropKey{side, background.rgba(), params_.elevation, dpr};
  if (backdropKey != backdropKey_ || backdrop_.isNull()) {
    backdrop_ = paintBackdrop(side, margin, background, params_.elevation, dpr);
    backdropKey_ = backdropKey;
  }
  painter.drawPixmap(disc.topLeft() - QPointF(margin, margin), backdrop_);

  const QColor lineColor = palette().color(QPalette::Highlight);
  const LayerKey outlineKey{side, lineColor.rgba(), 0, dpr};
  if (outlineKey != outlineKey_ || outline_.isNull()) {
    outline_ = QPixmap(QSize(side, side) * dpr);
    outline_.setDevicePixelRatio(dpr);
    outline_.fill(Qt::transparent);
    QPainter lines(&outline_);
    GridLinesPainter(lineColor, kGlobeLines).paint(lines, QSizeF(side, side));
    outlineKey_ = outlineKey;
  }

  // Drawing through a round clip costs several times a plain copy, so only pictures that cross
  // the disc's edge are clipped; the outline lies inside the disc.
  const bool clips = params_.clipBehavior != GlobeClip::None;
  if (clips) {
    painter.setRenderHint(QPainter::Antialiasing, params_.clipBehavior == GlobeClip::AntiAlias);
    QPainterPath edge;
    edge.addEllipse(disc);
    painter.setClipPath(edge);
    painter.setClipping(false);
  }
  // Pictures are placed at fractions of a pixel; smoothing handles that, edge antialiasing
  // would only slow every picture down.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);

  paintOrder_.clear();
  for (int i = 0; i < static_cast<int>(points_.size()); ++i)
    if (!std::isnan(points_[static_cast<std::size_t>(i)].z)) paintOrder_.push_back(i);
  std::stable_sort(paintOrder_.begin(), paintOrder_.end(), [&](int a, int b) {
    return points_[static_cast<std::size_t>(a)].z < points_[static_cast<std::size_t>(b)].z;
  });
  const auto firstNear = std::find_if(paintOrder_.begin(), paintOrder_.end(),
                                      [&](int i) { return points_[static_cast<std::size_t>(i)].z >= 0; });
  const bool dark = isDark(this);
  const QPointF centre = disc.center();
  const double inside = disc.width() * disc.width() / 4;
  auto within = [&](const QPointF& p) {
    const QPointF d = p - centre;
    return d.x() * d.x() + d.y() * d.y() <= inside;
  };
  auto draw = [&](int index) {
    const QRectF target = itemRect(index);
    if (target.isEmpty()) return;
    if (clips) {
      painter.setClipping(!(within(target.topLeft()) && within(target.topRight()) && within(target.bottomLeft()) &&
                            within(target.bottomRight())));
    }
    drawItem(painter, index, target, background, dark);
  };
  std::for_each(paintOrder_.begin(), firstNear, draw);
  painter.setClipping(false);
  // The outline lies on whole pixels: with smoothing on, the copy would take the transforming
  // path, several times slower than a plain blend of the same pixels.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawPixmap(disc.topLeft(), outline_);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  std::for_each(firstNear, paintOrder_.end(), draw);
  if (keyboardHeld_ && hasFocus() && tappable(keyboardItem_)) {
    painter.setClipping(false);
    painter.setRenderHint(QPainter::Antialiasing);
    paintFocusRing(painter, itemRect(keyboardItem_).adjusted(-4, -4, 4, 4), palette());
  }
}

QPixmap GlobeView::paintBackdrop(int side, int margin, const QColor& background, double elevation, qreal dpr) {
  QPixmap backdrop(QSize(side + 2 * margin, side + 2 * margin) * dpr);
  backdrop.setDevicePixelRatio(dpr);
  backdrop.fill(Qt::transparent);
  QPainter painter(&backdrop);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF disc(margin, margin, side, side);
  if (elevation > 0) {
    // A soft ring below the disc, lit from above.
    const double blur = elevation * 1.5;
    const QPointF centre = disc.center() + QPointF(0, elevation / 2);
    const double r = disc.width() / 2;
    QRadialGradient shade(centre, r + blur);
    shade.setColorAt(std::max(0.0, (r - blur) / (r + blur)), QColor(0, 0, 0, 70));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    QPainterPath ring;
    ring.setFillRule(Qt::OddEvenFill);
    ring.addEllipse(centre, r + blur, r + blur);
    ring.addEllipse(disc);
    painter.fillPath(ring, shade);
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(background);
  painter.drawEllipse(disc);
  return backdrop;
}

void GlobeView::drawItem(QPainter& painter, int index, const QRectF& target, const QColor& background, bool dark) {
  const QPixmap& picture = children_[index].picture;
  const double strength =
      std::clamp(1 - points_[static_cast<std::size_t>(index)].opacity, 0.0, 1.0) * background.alphaF();
  if (!(strength > 0)) {
    painter.drawPixmap(target, picture, QRectF(picture.rect()));
    return;
  }
  // The background is blended over the picture at strength 1 - opacity, with darken in a dark
  // theme and lighten in a light one. That blend is linear in its strength: it equals the picture
  // mixed with the picture blended at full strength. So the fully blended picture is made once
  // per picture, and the mix is made again only when the strength moved by a colour step; each
  // frame then copies one ready picture instead of blending every pixel.
  Veil& veil = veils_[static_cast<std::size_t>(index)];
  if (veil.pictureKey != picture.cacheKey() || veil.background != background.rgb() || veil.dark != dark ||
      veil.source.isNull()) {
    veil.source = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    veil.source.setDevicePixelRatio(1);
    veil.blended = veil.source.copy();
    QPainter blend(&veil.blended);
    blend.setCompositionMode(dark ? QPainter::CompositionMode_Darken : QPainter::CompositionMode_Lighten);
    blend.fillRect(veil.blended.rect(), QColor::fromRgb(background.rgb()));
    blend.end();
    veil.pictureKey = picture.cacheKey();
    veil.background = background.rgb();
    veil.dark = dark;
    veil.strength = -1;
  }
  if (std::abs(strength - veil.strength) >= 1.0 / 256) {
    if (veil.faded.size() != veil.source.size()) veil.faded = QImage(veil.source.size(), veil.source.format());
    QPainter mix(&veil.faded);
    mix.setCompositionMode(QPainter::CompositionMode_Source);
    mix.drawImage(0, 0, veil.source);
    mix.setCompositionMode(QPainter::CompositionMode_SourceOver);
    mix.setOpacity(strength);
    mix.drawImage(0, 0, veil.blended);
    veil.strength = strength;
  }
  painter.drawImage(target, veil.faded, QRectF(veil.faded.rect()));
}

void GlobeView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  syncRadius();
}

void GlobeView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  shown_ = true;
  syncRadius();
  syncTimer();
}

void GlobeView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  shown_ = false;
  if (pressed_) {
    // The release will not come here: count the press as released at rest.
    pressed_ = false;
    dragging_ = false;
    turning_ = true;
  }
  syncTimer();
}

std::chrono::milliseconds GlobeView::frameInterval() const {
  if (flinging_) return kFrameInterval;
  // The automatic turn moves a point of the sphere's front by (s / 2) times the angle on screen.
  // A frame each kTurnStepPixels device pixels keeps that slow drift smooth (pictures are drawn
  // at fractions of a pixel), where a frame at every refresh of the display kept a sixth of a
  // core busy: each frame costs the window system about as much as its drawing.
  const double radiansPerSecond =
      std::abs(params_.rotationSpeed) * std::hypot(direction_.x(), direction_.y()) * globe::kTurnFrameRate;
  const double pixelsPerSecond = radiansPerSecond * radius_ / 2 * devicePixelRatioF();
  if (!(pixelsPerSecond > 0)) return kSlowestFrameInterval;
  const double ms = std::clamp(1000 * kTurnStepPixels / pixelsPerSecond, double(kFrameInterval.count()),
                               double(kSlowestFrameInterval.count()));
  return std::chrono::milliseconds(std::lround(ms));
}

void GlobeView::syncTimer() {
  const bool run = shown_ && (turning_ || flinging_);
  if (!run) {
    frames_.stop();
    return;
  }
  const int interval = static_cast<int>(frameInterval().count());
  if (frames_.interval() != interval) frames_.setInterval(interval);
  if (!frames_.isActive()) {
    lastFrame_ = seconds();  // time spent stopped does not count as turning time
    frames_.start();
  }
}

void GlobeView::startTurning() {
  turning_ = true;
  lastFrame_ = seconds();
  syncTimer();
}

void GlobeView::frame() {
  const double now = seconds();
  const double elapsed = now - lastFrame_;
  if (elapsed <= 0) return;  // no time passed, so nothing moved
  lastFrame_ = now;
  if (flinging_) {
    flingStep(now - flingStart_);
  } else if (turning_) {
    // Frames come late under load: the turn follows the time that passed, not the frame count.
    const double step = globe::frameTurn(params_.rotationSpeed, elapsed);
    if (step != 0) rotate(step * direction_.x(), step * direction_.y());
  }
}

void GlobeView::flingStep(double t) {
  const double p = fling_.position(t);
  if (p == 0) return;
  const double delta = p - lastFlingValue_;
  rotate(delta * direction_.x(), delta * direction_.y());
  lastFlingValue_ = p;
  if (delta < params_.rotationSpeed && !turning_) {
    flinging_ = false;
    startTurning();
  }
}

void GlobeView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  // The globe stands still under the finger, which takes over from the keyboard.
  keyboardHeld_ = false;
  pressed_ = true;
  dragging_ = false;
  pressPos_ = lastPos_ = event->position();
  turning_ = false;
  flinging_ = false;
  syncTimer();
  velocity_.reset();
  velocity_.add(seconds(), pressPos_.x(), pressPos_.y());
}

void GlobeView::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_) return;
  const QPointF pos = event->position();
  velocity_.add(seconds(), pos.x(), pos.y());
  if (!dragging_) {
    // A small wobble is still a tap.
    if ((pos - pressPos_).manhattanLength() < QApplication::startDragDistance()) return;
    dragging_ = true;
  }
  const QPointF movement = pos - lastPos_;
  lastPos_ = pos;
  // A move without movement would leave no direction to turn on (and none to normalise).
  if (movement.isNull() || radius_ <= 0) return;
  direction_ = movement;
  rotate(movement.x() / radius_ * 2, movement.y() / radius_ * 2);
}

void GlobeView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) {
    event->ignore();
    return;
  }
  pressed_ = false;
  if (!dragging_) {
    startTurning();
    // Emitted last: the handler may open another page or delete the globe.
    const int hit = itemAt(event->position());
    if (hit >= 0) emit itemTapped(hit);
    return;
  }
  dragging_ = false;
  const globe::Velocity v = velocity_.estimate(seconds());
  const double speed = globe::flingSpeed(v.x, v.y);
  if (speed == 0 || radius_ <= 0) {
    // Turns on along the last movement, at its length times the turn speed per frame.
    startTurning();
    return;
  }
  lastFlingValue_ = 0;
  fling_ = globe::FrictionFling{speed / radius_};
  flingStart_ = seconds();
  flinging_ = true;
  direction_ /= std::hypot(direction_.x(), direction_.y());
  syncTimer();
}

}  // namespace velkan
