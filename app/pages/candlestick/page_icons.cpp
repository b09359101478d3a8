/*
 * Draws the candlestick page's icons in a 24 by 24 box, each in one colour. Some forward to the
 * shared line icons. The others hand a drawing lambda to the local drawn(), which adapts it to
 * icons::drawn so the painter arrives set up in the icon's colour.
 */
#include "pages/candlestick/page_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <functional>

#include "widgets/line_icons.h"

namespace velkan::candlestick_icons {
namespace {

// Stroked and filled in the icon's colour, in the shared icons' 24 by 24 box.
QIcon drawn(const QColor& color, std::function<void(QPainter&)> draw) {
  // The adapter drops icons::drawn's colour and state arguments, so each icon state gets the same
  // shape. A lambda that needs the colour, for a fill, captures it itself.
  return icons::drawn(color, [draw = std::move(draw)](QPainter& p, const QColor&, QIcon::State) { draw(p); });
}

// The lens is a ring of radius 6 around (10, 10) with a handle running to the corner. The
// horizontal bar alone makes the minus, and plus adds the vertical bar through the centre.
void magnifier(QPainter& p, bool plus) {
  p.drawEllipse(QPointF(10, 10), 6, 6);
  p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
  p.drawLine(QPointF(7, 10), QPointF(13, 10));
  if (plus) p.drawLine(QPointF(10, 7), QPointF(10, 13));
}

}  // namespace

QIcon moreVertical(const QColor& color) { return icons::moreVertical(color); }

QIcon candlestick(const QColor& color) {
  return drawn(color, [color](QPainter& p) {
    // Two candles: a tall hollow one and a short filled one, each with its wick.
    p.drawLine(QPointF(8, 3), QPointF(8, 21));
    p.drawLine(QPointF(16, 6), QPointF(16, 17));
    p.drawRect(QRectF(5, 7, 6, 10));
    // The brush is set only after the first body is drawn, which keeps the tall candle hollow and
    // fills only the short one.
    p.setBrush(color);
    p.drawRect(QRectF(13, 9, 6, 5));
  });
}

QIcon areaChart(const QColor& color) {
  return drawn(color, [color](QPainter& p) {
    QPainterPath area(QPointF(3, 20));
    area.lineTo(3, 14);
    area.lineTo(9, 8);
    area.lineTo(14, 13);
    area.lineTo(21, 5);
    area.lineTo(21, 20);
    area.closeSubpath();
    QColor fill = color;
    // An alpha of 110 out of 255 makes the area a translucent version of the line colour drawn
    // over it.
    fill.setAlpha(110);
    p.fillPath(area, fill);
    // The outline repeats only the area's upper edge and is left open, so the bottom and sides are
    // never stroked.
    QPainterPath line(QPointF(3, 14));
    line.lineTo(9, 8);
    line.lineTo(14, 13);
    line.lineTo(21, 5);
    p.drawPath(line);
  });
}

QIcon chevronRight(const QColor& color) { return icons::chevronRight(color); }

QIcon expandMore(const QColor& color) { return icons::expandMore(color); }

QIcon expandLess(const QColor& color) { return icons::expandLess(color); }

QIcon zoomIn(const QColor& color) {
  return drawn(color, [](QPainter& p) { magnifier(p, true); });
}

QIcon zoomOut(const QColor& color) {
  return drawn(color, [](QPainter& p) { magnifier(p, false); });
}

QIcon settings(const QColor& color) {
  return drawn(color, [](QPainter& p) {
    // Eight teeth around a ring with a hole.
    for (int k = 0; k < 8; ++k) {
      // Each tooth is drawn between save and restore so the rotations do not add up. Eight steps
      // of 45 degrees go once around.
      p.save();
      p.translate(12, 12);
      p.rotate(45.0 * k);
      p.drawLine(QPointF(0, -7), QPointF(0, -10));
      p.restore();
    }
    p.drawEllipse(QPointF(12, 12), 6.5, 6.5);
    p.drawEllipse(QPointF(12, 12), 2.5, 2.5);
  });
}

QIcon edit(const QColor& color) { return icons::edit(color); }

QIcon copy(const QColor& color) {
  return drawn(color, [](QPainter& p) {
    p.drawRoundedRect(QRectF(9, 8, 11, 13), 1.5, 1.5);
    // The back sheet is only its top and left edges with a rounded corner, stopping where the
    // front sheet covers it.
    QPainterPath back(QPointF(15, 4));
    back.lineTo(6, 4);
    back.quadTo(4, 4, 4, 6);
    back.lineTo(4, 17);
    p.drawPath(back);
  });
}

QIcon check(const QColor& color) { return icons::check(color); }

QIcon remove(const QColor& color) { return icons::bin(color); }

}  // namespace velkan::candlestick_icons
