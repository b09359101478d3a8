/*
 * Strokes each grid ellipse over the canvas, turning the painter about the centre for each one and
 * undoing the turn before the next.
 */
#include "globe_view/globe_lines.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <numbers>

namespace velkan {

void GridLinesPainter::paint(QPainter& painter, const QSizeF& size) const {
  const double w = size.width();
  const double h = size.height();
  QColor faint = color_;
  // Scales the colour's own alpha, so a half-transparent colour starts at 2.5 %.
  faint.setAlphaF(color_.alphaF() * 0.05);
  QLinearGradient gradient(QPointF(w / 4, 0), QPointF(3 * w / 4, 0));
  gradient.setColorAt(0, faint);
  gradient.setColorAt(1, color_);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QBrush(gradient), 1));
  painter.setBrush(Qt::NoBrush);
  const QPointF centre(w / 2, h / 2);
  for (const GridLine& line : lines_) {
    // Restoring the saved transform keeps the turns from adding up across ellipses.
    const QTransform before = painter.transform();
    painter.translate(centre);
    // QPainter::rotate takes degrees; the angle is kept in radians.
    painter.rotate(line.angle * 180 / std::numbers::pi);
    painter.translate(-centre);
    const double half = w / line.widthDivisor / 2;
    painter.drawEllipse(QRectF(QPointF(w / 2 - half, 0), QPointF(w / 2 + half, h)));
    painter.setTransform(before);
  }
  painter.restore();
}

}  // namespace velkan
