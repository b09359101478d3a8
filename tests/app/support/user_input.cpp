#include "user_input.h"

#include <QtTest/qtestspontaneevent.h>
#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include "qt_app.h"

namespace velkan::test {
namespace {

// One pointer position in a window, fixed before anything moves.
struct ScreenPoint {
  QPointer<QWindow> window;
  QPointF local;
  QPointF global;
};

// A hand presses what has come to rest. An opening tile or a sliding page moves its buttons for
// a few frames, and on a loaded machine a point read in the middle of that lands beside them.
void waitForStillness(const QPointer<QWidget>& widget) {
  (void)waitUntil(
      [&] {
        if (!widget) return true;
        for (auto* a : widget->window()->findChildren<QAbstractAnimation*>())
          if (a->state() == QAbstractAnimation::Running && a->loopCount() >= 0) return false;
        return true;
      },
      2000);
}

ScreenPoint screenPointOf(QWidget* widget, QPoint at) {
  const QPointer<QWidget> alive(widget);
  showExposed(widget);
  waitForStillness(alive);
  if (!alive) return {};  // gone while the pending events ran: there is nothing to press
  processPending();
  if (!alive) return {};
  if (at.isNull()) at = widget->rect().center();
  QWindow* window = widget->window()->windowHandle();
  const QPoint global = widget->mapToGlobal(at);
  return {window, QPointF(window->mapFromGlobal(global)), QPointF(global)};
}

// The toolkit tells a double click from two clicks by the events' timestamps, so the clock of
// these events is the test library's, kept moving forward for the QTest calls that follow.
int nextTimestamp(int step) {
  QTest::lastMouseTimestamp += step;
  return QTest::lastMouseTimestamp;
}

void button(const ScreenPoint& p, QEvent::Type type, int timestamp, Qt::KeyboardModifiers modifiers) {
  if (!p.window) return;
  const bool down = type == QEvent::MouseButtonPress;
  qt_handleMouseEvent(p.window, p.local, p.global, down ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton,
                      type, modifiers, timestamp);
}

void click(const ScreenPoint& p, int& clock, Qt::KeyboardModifiers modifiers) {
  button(p, QEvent::MouseButtonPress, clock, modifiers);
  processPending();  // the press paints before the release comes
  clock += 10;
  button(p, QEvent::MouseButtonRelease, clock, modifiers);
  processPending();
}

}  // namespace

void showExposed(QWidget* widget) {
  app();
  QWidget* window = widget->window();
  if (!window->isVisible()) window->show();
  if (!window->windowHandle() || !window->windowHandle()->isExposed()) {
    (void)QTest::qWaitForWindowExposed(window);
  }
  processPending();
}

bool scrollIntoView(QWidget* widget, int ms) {
  showExposed(widget);
  QPoint last(-1, -1);
  int still = 0;
  return waitUntil(
      [&] {
        processPending();
        // A layout that grows in steps (a tile opened above it) gets to its end first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QPoint at = widget->mapTo(widget->window(), widget->rect().center());
        QWidget* there = widget->window()->childAt(at);
        if (there != widget && !widget->isAncestorOf(there)) {
          for (QWidget* p = widget->parentWidget(); p; p = p->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(p)) area->ensureWidgetVisible(widget, 0, 0);
          last = QPoint(-1, -1);
          still = 0;
          return false;
        }
        // Where it is without being scrolled to again: a page that settles late (rows that open
        // or close above it, a layout that answers later) moves it for a while.
        bool moving = false;
        for (auto* a : widget->window()->findChildren<QAbstractAnimation*>())
          moving |= a->state() == QAbstractAnimation::Running;
        still = at == last && !moving ? still + 1 : 0;
        last = at;
        return still >= 2;
      },
      ms);
}

void press(QWidget* widget, QPoint at, Qt::KeyboardModifiers modifiers) {
  const ScreenPoint p = screenPointOf(widget, at);
  // Far from the last event, so this click never pairs with an earlier one into a double click.
  int clock = nextTimestamp(QTest::mouseDoubleClickInterval * 2);
  click(p, clock, modifiers);
  QTest::lastMouseTimestamp = clock + QTest::mouseDoubleClickInterval;
}

void clicksAt(QWidget* widget, int count, QPoint at, const std::function<void()>& between, int gapMs) {
  const ScreenPoint p = screenPointOf(widget, at);
  int clock = nextTimestamp(QTest::mouseDoubleClickInterval * 2);
  for (int i = 0; i < count; ++i) {
    const int pressedAt = clock;
    click(p, clock, Qt::NoModifier);
    if (i + 1 == count) break;
    if (i == 0 && between) between();
    processPending();
    clock = pressedAt + gapMs;
  }
  QTest::lastMouseTimestamp = clock + QTest::mouseDoubleClickInterval;
}

void doubleClickAt(QWidget* widget, QPoint at, const std::function<void()>& between, int gapMs) {
  clicksAt(widget, 2, at, between, gapMs);
}

void tripleClickAt(QWidget* widget, QPoint at, const std::function<void()>& between, int gapMs) {
  clicksAt(widget, 3, at, between, gapMs);
}

void keyPress(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  showExposed(widget);
  widget->activateWindow();
  if (!widget->hasFocus()) widget->setFocus(Qt::OtherFocusReason);
  processPending();
  QTest::keyClick(widget->window()->windowHandle(), key, modifiers);
  processPending();
}

void commitText(QWidget* widget, const QString& text) {
  showExposed(widget);
  widget->activateWindow();
  if (!widget->hasFocus()) widget->setFocus(Qt::OtherFocusReason);
  processPending();
  // The platform's input method hands its committed text to the focus object, as here.
  QInputMethodEvent commit;
  commit.setCommitString(text);
  QCoreApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : widget, &commit);
  processPending();
}

void keyToFocus(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QWidget* focus = QApplication::focusWidget();
  QWidget* window = focus ? focus->window() : QApplication::activeWindow();
  if (!window || !window->windowHandle()) return;
  QTest::keyClick(window->windowHandle(), key, modifiers);
  processPending();
}

bool tabTo(QWidget* target, int limit) {
  for (int i = 0; i < limit; ++i) {
    if (QApplication::focusWidget() == target) return true;
    keyToFocus(Qt::Key_Tab);
  }
  return QApplication::focusWidget() == target;
}

namespace {

QString stopName(QWidget* w) {
  QString name = QString::fromLatin1(w->metaObject()->className());
  if (!w->objectName().isEmpty()) name += QLatin1Char('#') + w->objectName();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    if (!b->text().isEmpty()) name += QStringLiteral(" \"%1\"").arg(b->text().simplified());
    if (!b->toolTip().isEmpty()) name += QStringLiteral(" (%1)").arg(b->toolTip().simplified());
  }
  if (auto* e = qobject_cast<QLineEdit*>(w)) name += QStringLiteral(" [%1]").arg(e->placeholderText());
  return name;
}

// `image`, a drawing of `outer`, with the part where `inner` lies painted over when it lies inside.
QImage covering(QImage image, QWidget* outer, QWidget* inner) {
  if (inner && outer->isAncestorOf(inner))
    QPainter(&image).fillRect(QRect(inner->mapTo(outer, QPoint(0, 0)), inner->size()).adjusted(-3, -3, 3, 3),
                              Qt::magenta);
  return image;
}

}  // namespace

QList<TabStop> walkTabStops(int limit, const std::function<bool(QWidget*)>& within) {
  QList<TabStop> stops;
  QList<QImage> focused;
  for (int i = 0; i < limit; ++i) {
    keyToFocus(Qt::Key_Tab);
    processPending();
    QWidget* now = QApplication::focusWidget();
    // What the stop before this one looks like without the focus, leaving out where this one
    // lies inside it (a row in a list, a button in a dialog), whose own mark is not the list's.
    if (!stops.isEmpty() && stops.back().widget) {
      QWidget* before = stops.back().widget;
      stops.back().marked = covering(before->grab().toImage(), before, now) != covering(focused.back(), before, now);
    }
    if (!now || (within && !within(now))) break;
    bool seen = false;
    for (const TabStop& s : stops) seen = seen || s.widget == now;
    if (seen) break;
    stops.append({now, stopName(now), false, wholeInView(now)});
    focused.append(now->grab().toImage());
  }
  return stops;
}

TabRound tabRound(bool backward, int limit) {
  TabRound round;
  QWidget* start = QApplication::focusWidget();
  if (!start) {
    round.stuck = QStringLiteral("no focus to start from");
    return round;
  }
  QList<QPointer<QWidget>>& visited = round.widgets;
  visited << start;
  round.stops << stopName(start);
  for (int i = 0; i < limit; ++i) {
    if (backward)
      keyToFocus(Qt::Key_Backtab, Qt::ShiftModifier);
    else
      keyToFocus(Qt::Key_Tab);
    QWidget* now = QApplication::focusWidget();
    if (now == start) {
      round.cameRound = true;
      return round;
    }
    if (!now) {
      round.stuck = QStringLiteral("the focus lost after ") + round.stops.back();
      return round;
    }
    if (visited.contains(now)) {
      round.stuck = now == visited.back() ? QStringLiteral("stays on ") + stopName(now)
                                          : QStringLiteral("goes round from ") + round.stops.back() +
                                                QStringLiteral(" back to ") + stopName(now);
      return round;
    }
    visited << now;
    round.stops << stopName(now);
  }
  round.stuck = QStringLiteral("not round within %1 stops").arg(limit);
  return round;
}

bool wholeInView(QWidget* w) {
  QRect shown = w->rect();
  for (QWidget* p = w; !p->isWindow() && p->parentWidget(); p = p->parentWidget())
    shown = shown.translated(p->pos()).intersected(p->parentWidget()->rect());
  return shown.size() == w->size();
}

QStringList unmarkedStops(const QList<TabStop>& stops) {
  QStringList out;
  for (const TabStop& s : stops)
    if (!s.marked || !s.inView) out << s.name + (s.inView ? QString() : QStringLiteral(" (out of view)"));
  return out;
}

const ToggleWay kToggleWays[2] = {
    {"mouse", [](QWidget* w) { press(w); }},
    {"Space", [](QWidget* w) { keyPress(w, Qt::Key_Space); }},
};

const ToggleWay kPickerWays[5] = {
    kToggleWays[0],
    {"Return", [](QWidget* w) { keyPress(w, Qt::Key_Return); }},
    kToggleWays[1],
    {"Alt+Down", [](QWidget* w) { keyPress(w, Qt::Key_Down, Qt::AltModifier); }},
    {"F4", [](QWidget* w) { keyPress(w, Qt::Key_F4); }},
};

const CountedToggleWay kCountedToggleWays[3] = {
    {kToggleWays[0].how, kToggleWays[0].toggle, 1},
    {kToggleWays[1].how, kToggleWays[1].toggle, 1},
    {"double click", [](QWidget* w) { doubleClickAt(w); }, 2},
};

void wheelOver(QWidget* widget, int angle, QPoint at, Qt::KeyboardModifiers modifiers) {
  if (at.isNull()) at = widget->rect().center();
  QWidget* target = widget->childAt(at);
  if (!target) target = widget;
  const QPointF local = target->mapFrom(widget, QPointF(at));
  QWheelEvent turn(local, target->mapToGlobal(local), QPoint(), QPoint(0, angle), Qt::NoButton, modifiers,
                   Qt::NoScrollPhase, false);
  // Only a turn from the window system travels up to the parents of a widget that ignores it.
  QSpontaneKeyEvent::setSpontaneous(&turn);
  qApp->notify(target, &turn);
}

void doubleClick(QWidget* widget) {
  QTest::mouseClick(widget, Qt::LeftButton);
  QTest::mouseDClick(widget, Qt::LeftButton);
  QTest::mouseRelease(widget, Qt::LeftButton);
}

}  // namespace velkan::test
