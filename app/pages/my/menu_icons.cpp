/*
 * Paints line icons into transparent pixmaps that are sharp on the current screen. menuIcon makes
 * a pixmap sized by the device pixel ratio, scales the painter from a 24-unit grid to the asked
 * size, and sets a round-capped pen of the given colour with no brush. draw then traces the chosen
 * icon's shapes. None yields a null pixmap without painting.
 */
#include "pages/my/menu_icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include "widgets/paint_helpers.h"

namespace velkan {
namespace {

// Each icon is drawn on a 24 by 24 grid with a 2-pixel pen.
void draw(QPainter& p, MenuIcon icon) {
  switch (icon) {
    case MenuIcon::None:
      return;
    case MenuIcon::Category:
      p.drawEllipse(QPointF(7.5, 7.5), 3.5, 3.5);
      p.drawRect(QRectF(13, 4, 7, 7));
      p.drawRect(QRectF(4, 13, 7, 7));
      p.drawPolygon(QPolygonF({QPointF(16.5, 13), QPointF(20.5, 20), QPointF(12.5, 20)}));
      return;
    case MenuIcon::Analytics:
      p.drawRect(QRectF(4, 4, 16, 16));
      p.drawLine(QPointF(8.5, 16), QPointF(8.5, 12));
      p.drawLine(QPointF(12, 16), QPointF(12, 8));
      p.drawLine(QPointF(15.5, 16), QPointF(15.5, 13.5));
      return;
    case MenuIcon::Notifications: {
      QPainterPath bell;
      bell.moveTo(6, 17);
      bell.lineTo(6, 11);
      bell.cubicTo(6, 7, 8.5, 5, 12, 5);
      bell.cubicTo(15.5, 5, 18, 7, 18, 11);
      bell.lineTo(18, 17);
      bell.closeSubpath();
      p.drawPath(bell);
      p.drawLine(QPointF(4.5, 17), QPointF(19.5, 17));
      p.drawLine(QPointF(10.5, 20), QPointF(13.5, 20));
      return;
    }
    case MenuIcon::Help:
    case MenuIcon::Info: {
      p.drawEllipse(QPointF(12, 12), 9, 9);
      // The origin moves 5 units in while the mark is drawn, and the translation is undone after
      // it so the painter is left as it was found.
      p.translate(5, 5);
      paint::drawMark(p, icon == MenuIcon::Help ? paint::OutlineMark::Help : paint::OutlineMark::Info, p.pen().color(),
                      1.8);
      p.translate(-5, -5);
      return;
    }
    case MenuIcon::Settings:
      p.drawEllipse(QPointF(12, 12), 3, 3);
      p.drawEllipse(QPointF(12, 12), 6.5, 6.5);
      for (int i = 0; i < 8; ++i) {
        // Eight spokes, 45 degrees apart, run from the ring at radius 6.5 out to 9. For example, i
        // = 2 gives a = π/2, a spoke from (12, 18.5) to (12, 21).
        const double a = i * M_PI / 4;
        p.drawLine(QPointF(12 + 6.5 * std::cos(a), 12 + 6.5 * std::sin(a)),
                   QPointF(12 + 9 * std::cos(a), 12 + 9 * std::sin(a)));
      }
      return;
    case MenuIcon::Contrast: {
      p.drawEllipse(QPointF(12, 12), 9, 9);
      QPainterPath half;
      half.moveTo(12, 3);
      // Starting at the top (12, 3), a sweep of -180 degrees runs clockwise down the right side to
      // (12, 21). Closing the path joins it back to the top, so the right half is the one filled.
      half.arcTo(QRectF(3, 3, 18, 18), 90, -180);
      half.closeSubpath();
      // save and restore keep the filled brush from reaching later drawing, which expects no
      // brush.
      p.save();
      p.setBrush(p.pen().color());
      p.drawPath(half);
      p.restore();
      return;
    }
    case MenuIcon::Lock:
      p.drawRoundedRect(QRectF(5, 11, 14, 10), 2, 2);
      // Qt arc angles are in sixteenths of a degree, so 180 * 16 is the upper half of the ellipse,
      // the shackle.
      p.drawArc(QRectF(8, 4, 8, 10), 0, 180 * 16);
      p.drawLine(QPointF(8, 9), QPointF(8, 11));
      p.drawLine(QPointF(16, 9), QPointF(16, 11));
      return;
    case MenuIcon::Description:
      p.drawPolygon(QPolygonF({QPointF(6, 3), QPointF(14, 3), QPointF(19, 8), QPointF(19, 21), QPointF(6, 21)}));
      p.drawLine(QPointF(9, 13), QPointF(16, 13));
      p.drawLine(QPointF(9, 17), QPointF(16, 17));
      return;
    case MenuIcon::Security: {
      p.drawPath(paint::shieldOutline());
      return;
    }
    case MenuIcon::PersonAdd:
      p.drawEllipse(QPointF(9, 8), 3.5, 3.5);
      p.drawArc(QRectF(2.5, 14, 13, 10), 0, 180 * 16);
      p.drawLine(QPointF(19, 7), QPointF(19, 13));
      p.drawLine(QPointF(16, 10), QPointF(22, 10));
      return;
  }
}

}  // namespace

QPixmap menuIcon(MenuIcon icon, const QColor& color, int size) {
  if (icon == MenuIcon::None) return {};
  // Without an application object the ratio falls back to 1.0.
  const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
  // The pixmap is size × ratio device pixels; setting the ratio makes it draw at `size` logical
  // pixels.
  QPixmap pm(QSize(size, size) * dpr);
  pm.setDevicePixelRatio(dpr);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // The pen width is scaled too. For example, size 18 gives a scale of 0.75 and a pen 1.5 logical
  // pixels wide.
  p.scale(size / 24.0, size / 24.0);
  p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  draw(p, icon);
  return pm;
}

}  // namespace velkan
