/*
 * Draws the share icons with QPainter onto transparent 48-pixel pixmaps, using a round-capped
 * 4-pixel pen in the given colour, and wraps each pixmap in a QIcon.
 */
#include "pages/strategy/share/share_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace velkan::share {
namespace {

// Drawn at twice the size so the icon stays sharp on high-density screens.
constexpr int kSide = 48;

QPixmap canvas() {
  QPixmap pixmap(kSide, kSide);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

QPen pen(const QColor& color) { return QPen(color, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

}  // namespace

QIcon copyIcon(const QColor& color) {
  QPixmap pixmap = canvas();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(pen(color));
  // The front sheet. The open path after it traces the back sheet's left and top edges, rounding
  // the corner from (10,9) to (13,6).
  p.drawRoundedRect(QRectF(16, 16, 24, 26), 3, 3);
  QPainterPath back;
  back.moveTo(10, 34);
  back.lineTo(10, 9);
  back.quadTo(10, 6, 13, 6);
  back.lineTo(32, 6);
  p.drawPath(back);
  return QIcon(pixmap);
}

QIcon scanIcon(const QColor& color) {
  QPixmap pixmap = canvas();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(pen(color));
  const int a = 6, b = kSide - 6, l = 12;
  struct Corner {
    int x, y, dx, dy;
  };
  // Each corner is a point plus the directions its arms run inward; the top-right one at (42,6)
  // draws lines to (30,6) and (42,18).
  const Corner corners[] = {{a, a, 1, 1}, {b, a, -1, 1}, {a, b, 1, -1}, {b, b, -1, -1}};
  for (const Corner& c : corners) {
    p.drawLine(c.x, c.y, c.x + c.dx * l, c.y);
    p.drawLine(c.x, c.y, c.x, c.y + c.dy * l);
  }
  // The scan line across the middle, 12 pixels in from each side: from (12,24) to (36,24).
  p.drawLine(12, kSide / 2, kSide - 12, kSide / 2);
  return QIcon(pixmap);
}

}  // namespace velkan::share
