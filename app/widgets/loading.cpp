#include "widgets/loading.h"

#include <QPainter>

namespace velkan {

Loading::Loading(QWidget* parent) : QWidget(parent) { setFixedSize(16, 16); }

void Loading::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(color(), 2, Qt::SolidLine, Qt::RoundCap));
  p.drawArc(QRectF(2, 2, 12, 12), angle_ * 16, 270 * 16);
}

QColor Loading::color() const {
  // The surface colour suits a filled button; a disabled button (busy) has a pale surface of
  // its own, on which only its disabled text colour shows.
  return isEnabled() ? palette().color(QPalette::Base) : palette().color(QPalette::Disabled, QPalette::ButtonText);
}

void Loading::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!timer_) timer_ = startTimer(16);
}

void Loading::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (timer_) killTimer(timer_);
  timer_ = 0;
}

void Loading::timerEvent(QTimerEvent*) {
  angle_ = (angle_ - 12 + 360) % 360;
  update();
}

}  // namespace velkan
