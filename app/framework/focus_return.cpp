#include "framework/focus_return.h"

#include <QApplication>
#include <QEvent>
#include <algorithm>

namespace velkan {
namespace {

const char kInputKindName[] = "lastInputKind";

// Whether the last input of the application came from the keyboard or from the pointer.
class LastInputKind : public QObject {
 public:
  using QObject::QObject;
  bool keyboard = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        keyboard = true;
        break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::TouchBegin:
        keyboard = false;
        break;
      default:
        break;
    }
    return false;
  }
};

// Watched from the first view that may give the focus back on: what closes it comes later.
void watchInputKind() {
  auto* app = qApp;
  if (!app || app->findChild<LastInputKind*>(QLatin1String(kInputKindName), Qt::FindDirectChildrenOnly)) return;
  auto* kind = new LastInputKind(app);
  kind->setObjectName(QLatin1String(kInputKindName));
  app->installEventFilter(kind);
}

bool lastInputWasKey() {
  auto* app = qApp;
  const auto* kind =
      app ? app->findChild<LastInputKind*>(QLatin1String(kInputKindName), Qt::FindDirectChildrenOnly) : nullptr;
  return kind && kind->keyboard;
}

}  // namespace

bool isTabStop(const QWidget* w) {
  return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisible() && w->isEnabled() && !w->focusProxy();
}

FocusReturn FocusReturn::fromFocus() {
  watchInputKind();
  FocusReturn back;
  back.to_ = QApplication::focusWidget();
  return back;
}

bool FocusReturn::restore(QWidget* within) const {
  QWidget* to = to_;
  if (!to || !to->isVisible() || !to->isEnabled()) to = within ? stopsIn(within).value(0) : nullptr;
  if (!to) return false;
  // The toolkit marks a window as worked from the keyboard only when Tab moved its focus; a key
  // that closed what was open over it is the keyboard too.
  if (lastInputWasKey()) to->window()->setAttribute(Qt::WA_KeyboardFocusChange);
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

namespace {

// What in `w` takes the focus from Tab, shown or not, in the window's order.
QList<QPointer<QWidget>> tabFocusIn(QWidget* w) {
  QList<QPointer<QWidget>> out;
  if (w->focusPolicy() & Qt::TabFocus) out.append(w);
  // The walk ends once every widget of `w` has been met: a view just built lies in one piece in
  // the window's chain, so a row of a long list does not walk the whole window.
  qsizetype left = w->findChildren<QWidget*>().size();
  for (QWidget* next = w->nextInFocusChain(); left > 0 && next && next != w; next = next->nextInFocusChain()) {
    if (!w->isAncestorOf(next)) continue;
    --left;
    if (next->focusPolicy() & Qt::TabFocus) out.append(next);
  }
  return out;
}

}  // namespace

QList<QPointer<QWidget>> placeInTabOrder(QWidget* w, QWidget* after) {
  const QList<QPointer<QWidget>> stops = tabFocusIn(w);
  if (!after) return stops;
  for (QWidget* stop : stops) {
    QWidget::setTabOrder(after, stop);
    after = stop;
  }
  return stops;
}

void takeTabPlace(QWidget* fresh, QWidget* old) {
  const QList<QPointer<QWidget>> was = tabFocusIn(old);
  // The window's own focus, active or not: a click on a window behind another gives it there.
  const qsizetype focused = was.indexOf(old->window()->focusWidget());
  // The widget before `old` in the window's order, outside both, that Tab could leave for it.
  QWidget* first = was.isEmpty() ? old : was.front().data();
  QWidget* after = nullptr;
  for (QWidget* w = first->previousInFocusChain(); w && w != first && !after; w = w->previousInFocusChain())
    if (w != old && !old->isAncestorOf(w) && w != fresh && !fresh->isAncestorOf(w) && w->focusPolicy() != Qt::NoFocus)
      after = w;
  const QList<QPointer<QWidget>> now = placeInTabOrder(fresh, after);
  if (focused >= 0 && !now.isEmpty()) now.at(std::min(focused, now.size() - 1))->setFocus(Qt::OtherFocusReason);
}

}  // namespace velkan
