#include "pages/strategy_template/detail/image_view_page.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <cmath>

#include "utils/net_image/net_image_loader.h"
#include "widgets/tap_target.h"

namespace velkan::strategy_template {

namespace {
constexpr int kViewerTapSlop = 6;
}

ImageViewPage::ImageViewPage(const QString& address, QWidget* parent)
    : Page(parent), address_(address), spring_(new QVariantAnimation(this)) {
  setObjectName(QStringLiteral("imageViewPage"));
  setAutoFillBackground(true);
  QPalette dark = palette();
  dark.setColor(QPalette::Window, Qt::black);
  setPalette(dark);
  setCursor(Qt::OpenHandCursor);
  // A left-button release over it ends the press (a tap or a drag); Return or Space close it as
  // a tap does, the keys a trader has in place of the tap.
  makeTapTarget(this, [this] { tapped(); });
  spring_->setDuration(kSpringBackMs);
  spring_->setEasingCurve(QEasingCurve::OutCubic);
  connect(spring_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    shift_ = value.toPointF();
    update();
  });
  NetImageLoader::shared().load(address_, this, [this](const QImage& image) {
    image_ = image;
    update();
  });
}

bool ImageViewPage::springingBack() const { return spring_->state() == QAbstractAnimation::Running; }

QRectF ImageViewPage::pictureRect() const {
  if (image_.isNull()) return {};
  const QSizeF fitted = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio) * scale_;
  const QPointF centre = QRectF(rect()).center() + shift_;
  return {centre.x() - fitted.width() / 2, centre.y() - fitted.height() / 2, fitted.width(), fitted.height()};
}

double ImageViewPage::dismissDistance() const { return std::max(60.0, std::min(width(), height()) * 0.2); }

void ImageViewPage::zoom(double factor, QPointF at) {
  const double next = std::clamp(scale_ * factor, 1.0, kMaxScale);
  if (next == scale_) return;
  // The point under `at` stays under it.
  const QPointF centre = QRectF(rect()).center();
  shift_ = at - (at - centre - shift_) * (next / scale_) - centre;
  scale_ = next;
  if (scale_ == 1.0) shift_ = {};
  update();
}

bool ImageViewPage::event(QEvent* event) {
  if (event->type() == QEvent::NativeGesture) {
    auto* gesture = static_cast<QNativeGestureEvent*>(event);
    if (gesture->gestureType() == Qt::ZoomNativeGesture) {
      zoom(1.0 + gesture->value(), gesture->position());
      return true;
    }
  }
  return Page::event(event);
}

void ImageViewPage::wheelEvent(QWheelEvent* event) {
  zoom(std::pow(1.0015, event->angleDelta().y()), event->position());
  event->accept();
}

void ImageViewPage::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return Page::mousePressEvent(event);
  spring_->stop();
  pressed_ = true;
  moved_ = false;
  pressAt_ = last_ = event->position();
}

void ImageViewPage::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_) return Page::mouseMoveEvent(event);
  if ((event->position() - pressAt_).manhattanLength() > kViewerTapSlop) moved_ = true;
  shift_ += event->position() - last_;
  last_ = event->position();
  update();
}

void ImageViewPage::tapped() {
  if (!pressed_) return pop(this);
  // A key while the button is still down is not its release, which is still to come.
  if (QGuiApplication::mouseButtons() & Qt::LeftButton) return;
  endPress();
}

void ImageViewPage::mouseReleaseEvent(QMouseEvent* event) {
  // The release over the page is the tap target's (tapped); this one is outside it.
  if (!pressed_ || event->button() != Qt::LeftButton) return Page::mouseReleaseEvent(event);
  endPress();
}

void ImageViewPage::endPress() {
  pressed_ = false;
  if (!moved_) return pop(this);  // a tap
  if (scale_ > 1.0) return;       // moving a zoomed picture around
  const double distance = std::hypot(shift_.x(), shift_.y());
  if (distance >= dismissDistance()) return pop(this);
  spring_->setStartValue(shift_);
  spring_->setEndValue(QPointF());
  spring_->start();
}

void ImageViewPage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  if (image_.isNull()) return;
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The picture fades as it is dragged away; the background stays.
  if (scale_ == 1.0)
    p.setOpacity(std::clamp(1.0 - std::hypot(shift_.x(), shift_.y()) / (3 * dismissDistance()), 0.3, 1.0));
  p.drawImage(pictureRect(), image_);
}

}  // namespace velkan::strategy_template
