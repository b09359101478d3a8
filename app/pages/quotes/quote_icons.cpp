/*
 * Line icons of the quotes pages, all in the caller's colour. Search and back are drawn here
 * through lineIcon, and bin, plus and minus come from the shared icon set.
 */
#include "pages/quotes/quote_icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

#include "widgets/line_icons.h"
#include "widgets/paint_helpers.h"

namespace velkan::quote_icons {
namespace {

// Drawn in a 24 by 24 box, sharp at the screen's pixel ratio.
QIcon drawn(const QColor& color, const std::function<void(QPainter&)>& draw) { return paint::lineIcon(color, draw); }

}  // namespace

QIcon search(const QColor& color) {
  return drawn(color, [](QPainter& p) {
    // The handle starts about 7.07 from the ring's centre, just outside its 6.5 radius.
    p.drawEllipse(QPointF(10.5, 10.5), 6.5, 6.5);
    p.drawLine(QPointF(15.5, 15.5), QPointF(20.5, 20.5));
  });
}

QIcon bin(const QColor& color) { return icons::bin(color); }

QIcon plus(const QColor& color) { return icons::plus(color); }

QIcon minus(const QColor& color) { return icons::minus(color); }

QIcon back(const QColor& color) {
  return drawn(color, [](QPainter& p) {
    // A shaft across the middle, with two strokes from its left end that form the arrowhead.
    p.drawLine(QPointF(5, 12), QPointF(19, 12));
    p.drawLine(QPointF(5, 12), QPointF(11, 6));
    p.drawLine(QPointF(5, 12), QPointF(11, 18));
  });
}

}  // namespace velkan::quote_icons
