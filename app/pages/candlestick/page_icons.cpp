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

QIcon settings(const QColor& color) {
  return drawn(color, [](QPainter& p) {
    // Eight teeth around a ring with a hole.
    for (int k = 0; k < 8; ++k) {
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

QIcon edit(const QColor& color) {
  return drawn(color, [](QPainter& p) {
    QPainterPath pencil(QPointF(4, 20));
    pencil.lineTo(5, 15);
    pencil.lineTo(16, 4);
    pencil.lineTo(20, 8);
    pencil.lineTo(9, 19);
    pencil.closeSubpath();
    p.drawPath(pencil);
    p.drawLine(QPointF(13.5, 6.5), QPointF(17.5, 10.5));
  });
}

QIcon copy(const QColor& color) {
  return drawn(color, [](QPainter& p) {
    p.drawRoundedRect(QRectF(9, 8, 11, 13), 1.5, 1.5);
    QPainterPath back(QPointF(15, 4));
    back.lineTo(6, 4);
    back.quadTo(4, 4, 4, 6);
    back.lineTo(4, 17);
    p.drawPath(back);
  });
}

QIcon check(const QColor& color) {
  return drawn(color, [](QPainter& p) { chevron(p, {5, 12.5}, {10, 17.5}, {19.5, 7}); });
}

QIcon remove(const QColor& color) {
  return drawn(color, [](QPainter& p) {
    p.drawLine(QPointF(4, 6), QPointF(20, 6));
    p.drawLine(QPointF(9.5, 6), QPointF(10, 3.5));
    p.drawLine(QPointF(10, 3.5), QPointF(14, 3.5));
    p.drawLine(QPointF(14, 3.5), QPointF(14.5, 6));
    QPainterPath can(QPointF(6, 6));
    can.lineTo(7, 20);
    can.lineTo(17, 20);
    can.lineTo(18, 6);
    p.drawPath(can);
    p.drawLine(QPointF(10, 10), QPointF(10, 16));
    p.drawLine(QPointF(14, 10), QPointF(14, 16));
  });
}

}  // namespace velkan::candlestick_icons
