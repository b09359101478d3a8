/*
 * Small painting helpers shared by widgets: palette-based colours, a linear colour mix, and fonts
 * scaled by a factor. Two icon builders, one drawing a circled mark on a 14-unit grid and one
 * handing the caller a painter on a 24-unit grid, share a shield path drawn on that same 24-unit
 * grid.
 */
#include "widgets/paint_helpers.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <algorithm>

namespace velkan::paint {

QColor secondary(const QWidget* w) { return w->palette().color(QPalette::Link); }
QColor divider(const QWidget* w) { return w->palette().color(QPalette::Mid); }

// Coordinates are on a 14-unit grid. Info draws a bar with its dot above, and any other mark draws
// a hook with its dot below. save/restore keeps the caller's pen and brush.
void drawMark(QPainter& p, OutlineMark mark, const QColor& color, qreal width) {
  p.save();
  p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  QPointF dot;
  if (mark == OutlineMark::Info) {
    p.drawLine(QPointF(7, 6.3), QPointF(7, 10.3));
    dot = {7, 4.1};
  } else {
    QPainterPath hook;
    hook.moveTo(5, 5.4);
    hook.cubicTo(5, 2.8, 9.2, 2.8, 9.2, 5.2);
    hook.cubicTo(9.2, 6.8, 7, 6.9, 7, 8.6);
    p.drawPath(hook);
    dot = {7, 10.6};
  }
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  // The dot scales with the stroke: a width of 1.5 gives a radius of about 0.95.
  p.drawEllipse(dot, width * 0.63, width * 0.63);
  p.restore();
}

QIcon outlineIcon(OutlineMark mark, const QColor& color, int size) {
  // The pixmap is made in device pixels so the icon stays sharp on high-density screens; without
  // an application the ratio is 1.
  const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
  QPixmap pm(QSize(size, size) * dpr);
  pm.setDevicePixelRatio(dpr);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(color, 1.3));
  // Drawn before scaling, in logical pixels: the 0.8 inset keeps the 1.3-wide ring inside the
  // pixmap.
  p.drawEllipse(QRectF(0.8, 0.8, size - 1.6, size - 1.6));
  // Maps the 14-unit grid onto the icon. For example, size 28 doubles every coordinate and the 1.5
  // mark stroke.
  p.scale(size / 14.0, size / 14.0);
  drawMark(p, mark, color, 1.5);
  return QIcon(pm);
}

QColor mix(const QColor& a, const QColor& b, double t) {
  // t = 0 yields a and t = 1 yields b; alpha is blended like the colour channels.
  auto lerp = [t](double x, double y) { return x + (y - x) * t; };
  return QColor::fromRgbF(
      static_cast<float>(lerp(a.redF(), b.redF())), static_cast<float>(lerp(a.greenF(), b.greenF())),
      static_cast<float>(lerp(a.blueF(), b.blueF())), static_cast<float>(lerp(a.alphaF(), b.alphaF())));
}

QIcon lineIcon(const QColor& color, const std::function<void(QPainter&)>& draw) {
  const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
  QPixmap pm(QSize(48, 48) * ratio);
  pm.setDevicePixelRatio(ratio);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // Doubling lets callers draw on a 24-unit grid over the 48-pixel pixmap, and the 2-wide pen ends
  // up 4 pixels wide.
  p.scale(2, 2);
  p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  draw(p);
  return QIcon(pm);
}

QPainterPath shieldOutline() {
  QPainterPath shield;
  shield.moveTo(12, 3);
  shield.lineTo(19, 6);
  shield.lineTo(19, 11);
  shield.cubicTo(19, 16, 16, 19.5, 12, 21);
  shield.cubicTo(8, 19.5, 5, 16, 5, 11);
  shield.lineTo(5, 6);
  shield.closeSubpath();
  return shield;
}

QFont scaledFont(QFont font, double factor) {
  // Pixel-sized fonts stay in pixels, rounded and at least 1: 13 px × 1.2 becomes 16. Otherwise
  // the point size is scaled.
  if (font.pixelSize() > 0)
    font.setPixelSize(std::max(1, qRound(font.pixelSize() * factor)));
  else
    font.setPointSizeF(font.pointSizeF() * factor);
  return font;
}

}  // namespace velkan::paint
