#include "globe_view/globe_view.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "globe_view/globe_lines.h"
#include "utils/format/format.h"

namespace velkan {

GlobeView::GlobeView(QWidget* parent) : QWidget(parent) {
  frames_.setTimerType(Qt::PreciseTimer);
  frames_.setInterval(kFrameInterval);
  connect(&frames_, &QTimer::timeout, this, &GlobeView::frame);
  setClock({});
}

void GlobeView::setParams(const GlobeViewParams& params) {
  params_ = params;
  globe::rotate(points_, 0, 0, radius_, opacityRange());  // the opacity range may have changed
  update();
}

void GlobeView::setChildren(QList<GlobeChild> children) {
  children_ = std::move(children);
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
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor background = backgroundColor();

  if (params_.elevation > 0) {
    // A soft ring below the disc, lit from above; only the ring is filled, not the whole shadow.
    const double blur = params_.elevation * 1.5;
    const QPointF centre = disc.center() + QPointF(0, params_.elevation / 2);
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

  if (params_.clipBehavior != GlobeClip::None) {
    painter.setRenderHint(QPainter::Antialiasing, params_.clipBehavior == GlobeClip::AntiAlias);
    QPainterPath edge;
    edge.addEllipse(disc);
    painter.setClipPath(edge);
    painter.setRenderHint(QPainter::Antialiasing);
  }
  painter.setRenderHint(QPainter::SmoothPixmapTransform);

  paintOrder_.clear();
  for (int i = 0; i < static_cast<int>(points_.size()); ++i)
    if (!std::isnan(points_[static_cast<std::size_t>(i)].z)) paintOrder_.push_back(i);
  std::stable_sort(paintOrder_.begin(), paintOrder_.end(), [&](int a, int b) {
    return points_[static_cast<std::size_t>(a)].z < points_[static_cast<std::size_t>(b)].z;
  });
  const auto firstNear = std::find_if(paintOrder_.begin(), paintOrder_.end(),
                                      [&](int i) { return points_[static_cast<std::size_t>(i)].z >= 0; });
  // Fading towards a dark background darkens; towards a light one it lightens.
  const auto tint = isDark(this) ? QPainter::CompositionMode_Darken : QPainter::CompositionMode_Lighten;

  for (auto it = paintOrder_.begin(); it != firstNear; ++it) drawItem(painter, *it, tint, background);
  painter.save();
  painter.translate(disc.topLeft());
  GridLinesPainter(palette().color(QPalette::Highlight), kGlobeLines).paint(painter, disc.size());
  painter.restore();
  for (auto it = firstNear; it != paintOrder_.end(); ++it) drawItem(painter, *it, tint, background);
}

void GlobeView::drawItem(QPainter& painter, int index, QPainter::CompositionMode tint, const QColor& background) const {
  const QRectF target = itemRect(index);
  if (target.isEmpty()) return;
  const QPixmap& picture = children_[index].picture;
  painter.drawPixmap(target, picture, QRectF(picture.rect()));
  const double fade = std::clamp(1 - points_[static_cast<std::size_t>(index)].opacity, 0.0, 1.0);
  if (!(fade > 0)) return;
  QColor veil = background;
  veil.setAlphaF(static_cast<float>(background.alphaF() * fade));
  painter.setCompositionMode(tint);
  painter.fillRect(target, veil);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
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

void GlobeView::syncTimer() {
  const bool run = shown_ && (turning_ || flinging_);
  if (run && !frames_.isActive()) {
    lastFrame_ = seconds();  // time spent stopped does not count as turning time
    frames_.start();
  } else if (!run) {
    frames_.stop();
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
  // The globe stands still under the finger.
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
