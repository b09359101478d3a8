/*
 * Builds the home tabs' and logout icons as painted line drawings. Each public function passes a
 * drawing lambda to the local drawn, which hands it to icons::drawn with the ButtonText role. For
 * the On state, which a checked button uses, the lambda first changes the pen to the application
 * palette's highlight colour and then draws. Shapes use coordinates around a centre near (12, 12).
 */
#include "pages/home/home_icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <functional>

#include "widgets/line_icons.h"

namespace velkan::home_icons {
namespace {

// Drawn with the shared line icons' pen in the colours of the destinations' labels, looked up
// from the theme at each paint so that a switch shows at once: the button text colour, and the
// accent (highlight) colour for the selected destination (a checked button).
QIcon drawn(std::function<void(QPainter&)> draw) {
  // The drawing is moved into the lambda, which icons::drawn calls at each paint.
  return icons::drawn(QPalette::ButtonText,
                      [draw = std::move(draw)](QPainter& p, const QColor& ink, QIcon::State state) {
                        if (state == QIcon::On) {
                          // The highlight colour is read from the application palette at paint
                          // time, so a theme switch shows without rebuilding the icon.
                          QColor accent = QGuiApplication::palette().color(QPalette::Highlight);
                          // The ink's alpha is kept, so any transparency that icons::drawn gives
                          // the ink also applies to the accent.
                          accent.setAlpha(ink.alpha());
                          QPen pen = p.pen();
                          pen.setColor(accent);
                          p.setPen(pen);
                        }
                        // Drawing happens after the pen change, so the shape picks up the accent.
                        draw(p);
                      });
}

}  // namespace

QIcon star() {
  return drawn([](QPainter& p) {
    QPolygonF poly;
    // Ten vertices alternate between an outer radius of 9.5 (even i) and an inner radius of 4.2
    // (odd i), spaced π/5 apart and starting straight up. For example, i=0 gives (12, 3) and i=1
    // gives about (14.47, 9.1).
    for (int i = 0; i < 10; ++i) {
      const double r = i % 2 ? 4.2 : 9.5;
      const double a = -M_PI / 2 + i * M_PI / 5;
      poly << QPointF(12 + r * std::cos(a), 12.5 + r * std::sin(a));
    }
    p.drawPolygon(poly);
  });
}

QIcon chartLine() {
  return drawn([](QPainter& p) {
    // A rising zigzag above a baseline at y=20.5.
    p.drawPolyline(QPolygonF({QPointF(4, 17), QPointF(9, 11), QPointF(13, 14), QPointF(20, 6)}));
    p.drawLine(QPointF(4, 20.5), QPointF(20, 20.5));
  });
}

QIcon swapCircle() {
  return drawn([](QPainter& p) {
    // A circle holding two arrows: the upper one points right and the lower one points left.
    p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
    p.drawLine(QPointF(7.5, 9.5), QPointF(16.5, 9.5));
    p.drawPolyline(QPolygonF({QPointF(14, 7), QPointF(16.5, 9.5), QPointF(14, 12)}));
    p.drawLine(QPointF(16.5, 14.5), QPointF(7.5, 14.5));
    p.drawPolyline(QPolygonF({QPointF(10, 12), QPointF(7.5, 14.5), QPointF(10, 17)}));
  });
}

QIcon puzzle() {
  return drawn([](QPainter& p) {
    QPainterPath path;
    path.moveTo(5, 8);
    path.lineTo(9.5, 8);
    // The sweep of -180 from 180° runs clockwise over the top of the circle centred at (12, 7),
    // making a bump on the top edge. The second arc does the same for a bump on the right edge,
    // centred at (19, 14.5).
    path.arcTo(QRectF(9.5, 4.5, 5, 5), 180, -180);
    path.lineTo(19, 8);
    path.lineTo(19, 12);
    path.arcTo(QRectF(16.5, 12, 5, 5), 90, -180);
    path.lineTo(19, 20);
    path.lineTo(5, 20);
    path.closeSubpath();
    p.drawPath(path);
  });
}

QIcon person() {
  return drawn([](QPainter& p) {
    p.drawEllipse(QPointF(12, 8), 4, 4);
    QPainterPath body;
    body.moveTo(4.5, 20.5);
    // The shoulders are one open path of two cubic curves rising from (4.5, 20.5) to (12, 14) and
    // falling to (19.5, 20.5), drawn under a head of radius 4.
    body.cubicTo(5, 15, 9, 14, 12, 14);
    body.cubicTo(15, 14, 19, 15, 19.5, 20.5);
    p.drawPath(body);
  });
}

QIcon logout() {
  return drawn([](QPainter& p) {
    // A bracket open on the right, with an arrow leaving it rightward along y=12.
    p.drawPolyline(QPolygonF({QPointF(10, 4), QPointF(5, 4), QPointF(5, 20), QPointF(10, 20)}));
    p.drawLine(QPointF(10, 12), QPointF(20, 12));
    p.drawPolyline(QPolygonF({QPointF(16.5, 8.5), QPointF(20, 12), QPointF(16.5, 15.5)}));
  });
}

}  // namespace velkan::home_icons
