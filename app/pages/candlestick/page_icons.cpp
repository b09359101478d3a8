#include "pages/candlestick/page_icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace velkan::candlestick_icons {
namespace {

// Paints in a 24 by 24 box, stroked and filled in the icon's colour.
class DrawnIcon : public QIconEngine {
 public:
  DrawnIcon(QColor color, std::function<void(QPainter&)> draw) : color_(color), draw_(std::move(draw)) {}
  void paint(QPainter* p, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->translate(rect.topLeft());
    p->scale(rect.width() / 24.0, rect.height() / 24.0);
    QColor c = color_;
    if (mode == QIcon::Disabled) c.setAlpha(96);
    p->setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p->setBrush(Qt::NoBrush);
    draw_(*p);
    p->restore();
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paint(&p, QRect(QPoint(0, 0), size), mode, state);
    return pm;
  }
  QIconEngine* clone() const override { return new DrawnIcon(color_, draw_); }

 private:
  QColor color_;
  std::function<void(QPainter&)> draw_;
};

QIcon drawn(const QColor& color, std::function<void(QPainter&)> draw) {
  return QIcon(new DrawnIcon(color, std::move(draw)));
}

void chevron(QPainter& p, QPointF a, QPointF tip, QPointF b) {
  QPainterPath path(a);
  path.lineTo(tip);
  path.lineTo(b);
  p.drawPath(path);
}

void magnifier(QPainter& p, bool plus) {
  p.drawEllipse(QPointF(10, 10), 6, 6);
  p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
  p.drawLine(QPointF(7, 10), QPointF(13, 10));
  if (plus) p.drawLine(QPointF(10, 7), QPointF(10, 13));
}

}  // namespace

QIcon moreVertical(const QColor& color) {
  return drawn(color, [color](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (double y : {5.0, 12.0, 19.0}) p.drawEllipse(QPointF(12, y), 2, 2);
  });
}

QIcon candlestick(const QColor& color) {
  return drawn(color, [color](QPainter& p) {
    // Two candles: a tall hollow one and a short filled one, each with its wick.
    p.drawLine(QPointF(8, 3), QPointF(8, 21));
    p.drawLine(QPointF(16, 6), QPointF(16, 17));
    p.drawRect(QRectF(5, 7, 6, 10));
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
    fill.setAlpha(110);
    p.fillPath(area, fill);
    QPainterPath line(QPointF(3, 14));
    line.lineTo(9, 8);
    line.lineTo(14, 13);
    line.lineTo(21, 5);
    p.drawPath(line);
  });
}

QIcon chevronRight(const QColor& color) {
  return drawn(color, [](QPainter& p) { chevron(p, {9, 6}, {15, 12}, {9, 18}); });
}

QIcon expandMore(const QColor& color) {
  return drawn(color, [](QPainter& p) { chevron(p, {6, 9}, {12, 15}, {18, 9}); });
}

QIcon expandLess(const QColor& color) {
  return drawn(color, [](QPainter& p) { chevron(p, {6, 15}, {12, 9}, {18, 15}); });
}

QIcon zoomIn(const QColor& color) {
  return drawn(color, [](QPainter& p) { magnifier(p, true); });
}

QIcon zoomOut(const QColor& color) {
  return drawn(color, [](QPainter& p) { magnifier(p, false); });
}

}  // namespace velkan::candlestick_icons
