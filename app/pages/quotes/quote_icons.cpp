#include "pages/quotes/quote_icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

#include "widgets/paint_helpers.h"

namespace velkan::quote_icons {
namespace {

// Drawn in a 24 by 24 box, sharp at the screen's pixel ratio.
QIcon drawn(const QColor& color, const std::function<void(QPainter&)>& draw) { return paint::lineIcon(color, draw); }

}  // namespace

QIcon search(const QColor& color) {
  return drawn(color, [](QPainter& p) {
    p.drawEllipse(QPointF(10.5, 10.5), 6.5, 6.5);
    p.drawLine(QPointF(15.5, 15.5), QPointF(20.5, 20.5));
  });
}

QIcon bin(const QColor& color) {
  return drawn(color, [](QPainter& p) {
    p.drawLine(QPointF(4, 6.5), QPointF(20, 6.5));
    p.drawLine(QPointF(9.5, 6.5), QPointF(10, 3.5));
    p.drawLine(QPointF(10, 3.5), QPointF(14, 3.5));
    p.drawLine(QPointF(14, 3.5), QPointF(14.5, 6.5));
    QPainterPath can;
    can.moveTo(6, 6.5);
    can.lineTo(7, 20.5);
    can.lineTo(17, 20.5);
    can.lineTo(18, 6.5);
    p.drawPath(can);
    p.drawLine(QPointF(10, 10), QPointF(10, 17));
    p.drawLine(QPointF(14, 10), QPointF(14, 17));
  });
}

QIcon plus(const QColor& color) {
  return drawn(color, [](QPainter& p) {
    p.drawLine(QPointF(12, 5), QPointF(12, 19));
    p.drawLine(QPointF(5, 12), QPointF(19, 12));
  });
}

QIcon minus(const QColor& color) {
  return drawn(color, [](QPainter& p) { p.drawLine(QPointF(5, 12), QPointF(19, 12)); });
}

QIcon back(const QColor& color) {
  return drawn(color, [](QPainter& p) {
    p.drawLine(QPointF(5, 12), QPointF(19, 12));
    p.drawLine(QPointF(5, 12), QPointF(11, 6));
    p.drawLine(QPointF(5, 12), QPointF(11, 18));
  });
}

}  // namespace velkan::quote_icons
