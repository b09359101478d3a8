/*
 * An information button whose icon is drawn in the palette's secondary colour and redrawn when the
 * palette changes. A click shows its message as a tooltip under the button's centre, kept inside
 * the window's sides, in addition to the ordinary hover tooltip.
 */
#include "widgets/tip.h"

#include <QEvent>
#include <QToolTip>
#include <algorithm>

#include "widgets/paint_helpers.h"

namespace velkan {

Tip::Tip(const QString& message, QMargins padding, QWidget* parent) : QToolButton(parent), message_(message) {
  setAutoRaise(true);
  setIcon(paint::outlineIcon(paint::OutlineMark::Info, paint::secondary(this), 14));
  setIconSize({14, 14});
  setToolTip(message);
  // The box is the 14-pixel icon plus its padding: padding of 4 on every side gives 22 by 22.
  setFixedSize(14 + padding.left() + padding.right(), 14 + padding.top() + padding.bottom());
  setStyleSheet(QStringLiteral("QToolButton{border:none;padding:%1px %2px %3px %4px;}")
                    .arg(padding.top())
                    .arg(padding.right())
                    .arg(padding.bottom())
                    .arg(padding.left()));
  setCursor(Qt::PointingHandCursor);
  connect(this, &QToolButton::clicked, this, &Tip::showTip);
}

void Tip::changeEvent(QEvent* event) {
  QToolButton::changeEvent(event);
  if (event->type() == QEvent::PaletteChange)
    setIcon(paint::outlineIcon(paint::OutlineMark::Info, paint::secondary(this), 14));
}

void Tip::showTip() {
  // Stays up for an hour, as long as the user reads it; 16 pixels from the window's sides.
  const QRect screen = window()->geometry().adjusted(16, 0, -16, 0);
  QPoint at = mapToGlobal(QPoint(width() / 2, height()));
  // The max keeps the upper bound no lower than the lower one when the window is narrower than 32
  // pixels, so clamp always gets a valid range.
  at.setX(std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right())));
  QToolTip::showText(at, message_, this, {}, 3600 * 1000);
}

}  // namespace velkan
