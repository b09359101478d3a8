/*
 * Shows a picture fetched by NetImageLoader over a tinted, rounded area, tracking it as Empty,
 * Loading, Loaded or Failed. setAddress clears the old picture, numbers the request and asks the
 * loader. The loader's answer is applied only if no newer request has been made since. setState
 * repaints and signals real changes, and paintEvent draws the tint, a broken-picture mark on
 * failure and the picture scaled to the area.
 */
#include "widgets/net_image_view.h"

#include <QPainter>
#include <QPainterPath>

#include "utils/net_image/net_image_loader.h"
#include "widgets/paint_helpers.h"

namespace velkan {

NetImageView::NetImageView(const QString& address, QWidget* parent) : QWidget(parent) {
  // The corners outside the rounded clip are never painted, so the widget must not claim to cover
  // its whole rectangle.
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setAddress(address);
}

void NetImageView::setAddress(const QString& address) {
  address_ = address;
  // Cleared at once so the previous picture does not stay on screen while the new one loads.
  image_ = QImage();
  // Each call takes a fresh number, which makes every earlier pending answer stale.
  const int request = ++request_;
  if (address.isEmpty()) {
    setState(State::Empty);
    return;
  }
  setState(State::Loading);
  NetImageLoader::shared().load(address, this, [this, request](const QImage& image) {
    // An answer for an address shown before is dropped.
    if (request != request_) return;
    image_ = image;
    setState(image.isNull() ? State::Failed : State::Loaded);
  });
}

void NetImageView::setRadius(int radius) {
  radius_ = radius;
  update();
}

void NetImageView::setFit(Fit fit) {
  fit_ = fit;
  update();
}

void NetImageView::setState(State state) {
  const bool changed = state != state_;
  state_ = state;
  // Repaints on every call but signals only a real change, so clearing the address twice emits
  // stateChanged once.
  update();
  if (changed) emit stateChanged(state);
}

void NetImageView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF area = rect();
  QPainterPath clip;
  clip.addRoundedRect(area, radius_, radius_);
  p.setClipPath(clip);
  p.fillRect(area, paint::mix(palette().color(QPalette::Base), paint::secondary(this), 0.12));
  if (state_ == State::Failed) {
    // A faint picture frame tells a broken picture from one still loading.
    const QColor faint = paint::mix(palette().color(QPalette::Base), paint::secondary(this), 0.35);
    // Example: a 100×60 area gives side 18 and an 18×14.4 frame; its top lies 0.4·side above the
    // centre, which centres the frame's 0.8·side height.
    const double side = std::min(area.width(), area.height()) * 0.3;
    const QRectF frame(area.center().x() - side / 2, area.center().y() - side * 0.4, side, side * 0.8);
    p.setPen(QPen(faint, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame, 3, 3);
    // These two strokes form a peak from the lower left, through the frame's centre, to the lower
    // right.
    p.drawLine(QPointF(frame.left() + side * 0.15, frame.bottom() - side * 0.15),
               QPointF(frame.center().x(), frame.center().y()));
    p.drawLine(QPointF(frame.center().x(), frame.center().y()),
               QPointF(frame.right() - side * 0.15, frame.bottom() - side * 0.15));
  }
  if (state_ != State::Loaded || image_.isNull()) return;
  // Cover grows the picture until it fills the area and the rounded clip crops it. Contain shrinks
  // it to fit inside. Example: a 200×100 picture in 100×100 becomes 200×100 with Cover and 100×50
  // with Contain, centred either way.
  const QSizeF size = image_.size().scaled(area.size().toSize(),
                                           fit_ == Fit::Cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
  const QRectF target(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2, size.width(),
                      size.height());
  p.drawImage(target, image_);
}

}  // namespace velkan
