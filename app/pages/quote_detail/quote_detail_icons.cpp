/*
 * Draws the line icons of the quote detail page in a given colour inside a 24 by 24 box, through
 * paint::lineIcon; back and chevronRight delegate to the shared line icons. The double chevrons
 * are two offset copies of one chevron path, the star is a ten-point polygon, and the swap and
 * spanner icons are plain strokes and arcs.
 */
#include "pages/quote_detail/quote_detail_icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>
#include <functional>

#include "widgets/line_icons.h"
#include "widgets/paint_helpers.h"

namespace velkan::quote_detail_icons {
namespace {

// Drawn in a 24 by 24 box, sharp at the screen's pixel ratio.
QIcon drawn(const QColor& color, const std::function<void(QPainter&)>& draw) { return paint::lineIcon(color, draw); }

// direction 1 points right, -1 left: with x 9 and direction 1 the path runs (6,6), (12,12),
// (6,18).
void chevron(QPainter& p, double x, int direction) {
  QPainterPath path;
  path.moveTo(x - 3 * direction, 6);
  path.lineTo(x + 3 * direction, 12);
  path.lineTo(x - 3 * direction, 18);
  p.drawPath(path);
}

}  // namespace

QIcon doubleLeft(const QColor& color) {
  return drawn(color, [](QPainter& p) {
    chevron(p, 9, -1);
    chevron(p, 15, -1);
  });
}

QIcon doubleRight(const QColor& color) {
  return drawn(color, [](QPainter& p) {
    chevron(p, 9, 1);
    chevron(p, 15, 1);
  });
}

QIcon back(const QColor& color) { return icons::back(color); }

QIcon chevronRight(const QColor& color) { return icons::chevronRight(color); }

QIcon star(const QColor& color, bool filled) {
  return drawn(color, [&](QPainter& p) {
    QPainterPath path;
    // Even points sit on the outer radius 9.5 and odd ones on the inner 4.2, 36° apart from the
    // top, giving five tips around (12,12.5); point 0 is (12,3).
    for (int i = 0; i < 10; ++i) {
      const double radius = i % 2 ? 4.2 : 9.5;
      const double angle = qDegreesToRadians(-90.0 + 36.0 * i);
      const QPointF point(12 + radius * std::cos(angle), 12.5 + radius * std::sin(angle));
      if (i == 0)
        path.moveTo(point);
      else
        path.lineTo(point);
    }
    path.closeSubpath();
    // The outline is always stroked; only a filled star also gets the brush.
    if (filled) p.setBrush(color);
    p.drawPath(path);
  });
}

QIcon swap(const QColor& color) {
  return drawn(color, [](QPainter& p) {
    // A right-pointing arrow on y 8 with its head at x 19, over a left-pointing one on y 16 with
    // its head at x 5.
    p.drawLine(QPointF(4, 8), QPointF(19, 8));
    p.drawLine(QPointF(15, 4), QPointF(19, 8));
    p.drawLine(QPointF(20, 16), QPointF(5, 16));
    p.drawLine(QPointF(9, 20), QPointF(5, 16));
  });
}

QIcon tool(const QColor& color) {
  return drawn(color, [](QPainter& p) {
    // A spanner: a ring with a bite at the head and a handle to the lower left.
    QPainterPath head;
    head.arcMoveTo(QRectF(11, 3, 10, 10), 120);
    // A 290° sweep from 120° ends at 50°, leaving a 70° gap at the top of the ring as the bite.
    head.arcTo(QRectF(11, 3, 10, 10), 120, 290);
    p.drawPath(head);
    p.drawLine(QPointF(12.5, 11.5), QPointF(4.5, 19.5));
  });
}

}  // namespace velkan::quote_detail_icons
