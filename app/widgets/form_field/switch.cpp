#include "widgets/form_field/switch.h"

#include <QPainter>

namespace velkan {

Switch::Switch(QWidget* parent) : QAbstractButton(parent) {
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
  setFixedSize(sizeHint());
}

void Switch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const QPalette& pal = palette();
  // Off, the track takes the theme's outline of controls (the hint colour) rather than a divider:
  // it has to show where the switch is and, with the knob on it, which way it stands.
  QColor track = isChecked() ? pal.color(QPalette::Highlight) : pal.color(QPalette::PlaceholderText);
  if (!isEnabled()) track.setAlpha(90);
  const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
  p.setBrush(track);
  p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  const double d = r.height() - 6;
  const double x = isChecked() ? r.right() - 3 - d : r.left() + 3;
  p.setBrush(isChecked() ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Base));
  p.drawEllipse(QRectF(x, r.top() + 3, d, d));
}

}  // namespace velkan
