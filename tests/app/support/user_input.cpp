#include "user_input.h"

#include <QtTest/qtestspontaneevent.h>
#include <QApplication>
#include <QTest>
#include <QWheelEvent>

namespace velkan::test {

void wheelOver(QWidget* widget, int angle, QPoint at) {
  if (at.isNull()) at = widget->rect().center();
  QWidget* target = widget->childAt(at);
  if (!target) target = widget;
  const QPointF local = target->mapFrom(widget, QPointF(at));
  QWheelEvent turn(local, target->mapToGlobal(local), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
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
