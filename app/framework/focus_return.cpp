#include "framework/focus_return.h"

#include <QApplication>

namespace velkan {
namespace {

bool takesTab(const QWidget* w) {
  return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisible() && w->isEnabled() && !w->focusProxy();
}

}  // namespace

FocusReturn FocusReturn::fromFocus() {
  FocusReturn back;
  back.to_ = QApplication::focusWidget();
  return back;
}

bool FocusReturn::restore(QWidget* within) const {
  QWidget* to = to_;
  if (!to || !to->isVisible() || !to->isEnabled()) to = within ? firstStopIn(within) : nullptr;
  if (!to) return false;
  to->setFocus(Qt::OtherFocusReason);
  return to->hasFocus();
}

QWidget* firstStopIn(QWidget* w) {
  if (!w || !w->isVisible()) return nullptr;
  if (takesTab(w)) return w;
  for (QWidget* next = w->nextInFocusChain(); next && next != w; next = next->nextInFocusChain())
    if (w->isAncestorOf(next) && takesTab(next)) return next;
  return nullptr;
}

}  // namespace velkan
