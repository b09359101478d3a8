#include "widgets/loading.h"

#include <QAbstractButton>
#include <QPainter>

#include "widgets/busy_button.h"

namespace velkan {

Loading::Loading(QWidget* parent) : QWidget(parent) { setFixedSize(16, 16); }

void Loading::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(color(), 2, Qt::SolidLine, Qt::RoundCap));
  p.drawArc(QRectF(2, 2, 12, 12), angle_ * 16, 270 * 16);
}

QColor Loading::color() const {
  // In a button the surface colour suits its fill; a busy or disabled button has a pale surface of
  // its own, on which only its disabled text colour shows. Anywhere else the spinner stands on the
  // page's own surface, where the surface colour would not show at all: the accent colour does.
  for (const QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
      return isEnabled() && !isBusy(button) ? palette().color(QPalette::Base)
                                            : palette().color(QPalette::Disabled, QPalette::ButtonText);
  return palette().color(QPalette::Highlight);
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
