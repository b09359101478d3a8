#include "framework/focus_return.h"

#include <QApplication>

namespace velkan {

bool isTabStop(const QWidget* w) {
  return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisible() && w->isEnabled() && !w->focusProxy();
}

FocusReturn FocusReturn::fromFocus() {
  FocusReturn back;
  back.to_ = QApplication::focusWidget();
  return back;
}

bool FocusReturn::restore(QWidget* within) const {
  QWidget* to = to_;
  if (!to || !to->isVisible() || !to->isEnabled()) to = within ? stopsIn(within).value(0) : nullptr;
  if (!to) return false;
  to->setFocus(Qt::OtherFocusReason);
  return to->hasFocus();
}

QList<QWidget*> stopsIn(QWidget* w) {
  QList<QWidget*> stops;
  if (!w || !w->isVisible()) return stops;
  if (isTabStop(w)) stops.append(w);
  for (QWidget* next = w->nextInFocusChain(); next && next != w; next = next->nextInFocusChain())
    if (w->isAncestorOf(next) && isTabStop(next)) stops.append(next);
  return stops;
}

}  // namespace velkan
