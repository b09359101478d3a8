/*
 * Implements the line icons as QIconEngines that run a drawing function on every paint, with no
 * pixmap kept between paints. drawn wraps any Drawing in such an engine. stroked adapts the
 * drawings that need only the painter. Each named icon is a short list of paths in the 24 by 24
 * box. Ink resolves the colour at paint time, either from a fixed colour or from the application
 * palette. IconLabel paints one icon at a fixed size and passes its enabled state as the icon
 * mode.
 */
#include "widgets/line_icons.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <algorithm>
#include <functional>
#include <utility>

namespace velkan::icons {
namespace {

// Paints the drawing in a 24 by 24 box scaled to the size asked for, in the ink's colour of the
// moment: nothing is cached, so a new palette shows at the next paint.
class LineIconEngine final : public QIconEngine {
 public:
  LineIconEngine(Ink ink, Drawing draw) : ink_(std::move(ink)), draw_(std::move(draw)) {}

  void paint(QPainter* p, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    // The colour is looked up on each paint, so a palette change shows at the next repaint.
    const QColor color = ink_.color(mode);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // Square and centred, whatever the rectangle.
    const qreal side = std::min(rect.width(), rect.height());
    p->translate(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
    p->scale(side / 24.0, side / 24.0);
    // The pen width is given in box units, so it scales with the icon: 2 of 24 is 2.5 pixels at a
    // side of 30.
    p->setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p->setBrush(Qt::NoBrush);
    draw_(*p, color, state);
    // Restoring undoes the translation, scale, pen and brush, so the caller's painter comes back
    // unchanged.
    p->restore();
  }

  // Renders through paint into a transparent pixmap of exactly the requested size, so the icon
  // keeps no bitmap of its own.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paint(&p, QRect(QPoint(0, 0), size), mode, state);
    return pm;
  }

  // Copies share nothing mutable: each clone holds its own Ink and a copy of the drawing function.
  QIconEngine* clone() const override { return new LineIconEngine(ink_, draw_); }
  QString key() const override { return QStringLiteral("velkan-line"); }

 private:
  Ink ink_;
  Drawing draw_;
};

// Wraps a drawing that needs only the painter, ignoring the colour and the on/off state.
QIcon stroked(const Ink& ink, std::function<void(QPainter&)> draw) {
  return drawn(ink, [draw = std::move(draw)](QPainter& p, const QColor&, QIcon::State) { draw(p); });
}

void polyline(QPainter& p, std::initializer_list<QPointF> points) { p.drawPolyline(QPolygonF(points)); }

// Fills a disc in `color` without a stroke. Saving and restoring keeps the icon's pen and empty
// brush for the strokes that follow.
void dot(QPainter& p, const QColor& color, QPointF centre, qreal radius) {
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawEllipse(centre, radius, radius);
  p.restore();
}

}  // namespace

// The QIcon takes ownership of the engine.
QIcon drawn(const Ink& ink, Drawing draw) { return QIcon(new LineIconEngine(ink, std::move(draw))); }

QColor Ink::color(QIcon::Mode mode) const {
  if (const auto* fixed = std::get_if<QColor>(&ink_)) {
    QColor c = *fixed;
    // A fixed colour has no disabled variant, so the disabled mode fades it to 40 percent of its
    // alpha: an opaque colour drops to 0.4.
    if (mode == QIcon::Disabled) c.setAlphaF(c.alphaF() * 0.4f);
    return c;
  }
  // The palette is read at call time, so an icon made before a switch between light and dark
  // follows it.
  const QPalette palette = QGuiApplication::palette();
  const auto role = std::get<QPalette::ColorRole>(ink_);
  // Every mode other than Disabled, including Selected, uses the Active colour group.
  return palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active, role);
}

QIcon back(const Ink& ink) {
  // Each chevron is one three-point polyline, 7 units deep and 14 tall, with its point on the
  // centre line.
  return stroked(ink, [](QPainter& p) { polyline(p, {{15, 5}, {8, 12}, {15, 19}}); });
}

QIcon chevronRight(const Ink& ink) {
  return stroked(ink, [](QPainter& p) { polyline(p, {{9, 5}, {16, 12}, {9, 19}}); });
}

QIcon expandMore(const Ink& ink) {
  return stroked(ink, [](QPainter& p) { polyline(p, {{6, 9}, {12, 15}, {18, 9}}); });
}

QIcon expandLess(const Ink& ink) {
  return stroked(ink, [](QPainter& p) { polyline(p, {{6, 15}, {12, 9}, {18, 15}}); });
}

QIcon arrowUp(const Ink& ink) {
  return stroked(ink, [](QPainter& p) {
    // The shaft runs the full height, and the head shares its top point, so the round caps meet
    // there.
    p.drawLine(QPointF(12, 19), QPointF(12, 5));
    polyline(p, {{6, 11}, {12, 5}, {18, 11}});
  });
}

QIcon arrowDown(const Ink& ink) {
  return stroked(ink, [](QPainter& p) {
    p.drawLine(QPointF(12, 5), QPointF(12, 19));
    polyline(p, {{6, 13}, {12, 19}, {18, 13}});
  });
}

QIcon close(const Ink& ink) {
  return stroked(ink, [](QPainter& p) {
    p.drawLine(QPointF(6, 6), QPointF(18, 18));
    p.drawLine(QPointF(18, 6), QPointF(6, 18));
  });
}

QIcon plus(const Ink& ink) {
  return stroked(ink, [](QPainter& p) {
    p.drawLine(QPointF(12, 5), QPointF(12, 19));
    p.drawLine(QPointF(5, 12), QPointF(19, 12));
  });
}

QIcon minus(const Ink& ink) {
  return stroked(ink, [](QPainter& p) { p.drawLine(QPointF(5, 12), QPointF(19, 12)); });
}

QIcon check(const Ink& ink) {
  return stroked(ink, [](QPainter& p) { polyline(p, {{5, 12.5}, {10, 17.5}, {19.5, 7}}); });
}

QIcon edit(const Ink& ink) {
  return stroked(ink, [](QPainter& p) {
    // The pencil is a closed outline from the tip at the bottom left; the short line across it
    // marks off the end of the pencil.
    p.drawPolygon(QPolygonF({{4, 20}, {5, 15}, {16, 4}, {20, 8}, {9, 19}}));
    p.drawLine(QPointF(13.5, 6.5), QPointF(17.5, 10.5));
  });
}

QIcon moreVertical(const Ink& ink) {
  return drawn(ink, [](QPainter& p, const QColor& color, QIcon::State) {
    // The dots are 7 units apart and centred on x = 12, so the middle one sits at the box's
    // centre.
    for (double y : {5.0, 12.0, 19.0}) dot(p, color, {12, y}, 2);
  });
}

QIcon bin(const Ink& ink) {
  return stroked(ink, [](QPainter& p) {
    // The lid line is drawn first, and the handle and the body both start on it at y = 6.
    p.drawLine(QPointF(4, 6), QPointF(20, 6));
    polyline(p, {{9.5, 6}, {10, 3.5}, {14, 3.5}, {14.5, 6}});
    polyline(p, {{6, 6}, {7, 20}, {17, 20}, {18, 6}});
    p.drawLine(QPointF(10, 10), QPointF(10, 16));
    p.drawLine(QPointF(14, 10), QPointF(14, 16));
  });
}

QIcon filter(const Ink& ink) {
  return drawn(ink, [](QPainter& p, const QColor& color, QIcon::State state) {
    // Only the On state gets a brush, so the same funnel outline is empty while off and filled
    // while on.
    if (state == QIcon::On) p.setBrush(color);
    p.drawPolygon(QPolygonF({{4, 5}, {20, 5}, {14, 12.5}, {14, 18.5}, {10, 20.5}, {10, 12.5}}));
  });
}

QIcon openInWindow(const Ink& ink) {
  return stroked(ink, [](QPainter& p) {
    // The frame is left open at the top right, where the diagonal arrow leaves it.
    polyline(p, {{11, 4}, {4, 4}, {4, 20}, {20, 20}, {20, 13}});
    p.drawLine(QPointF(11, 13), QPointF(20, 4));
    polyline(p, {{14, 4}, {20, 4}, {20, 10}});
  });
}

QIcon keyboardHide(const Ink& ink) {
  return drawn(ink, [](QPainter& p, const QColor& color, QIcon::State) {
    p.drawRoundedRect(QRectF(3, 3, 18, 11), 1.5, 1.5);
    // The four key dots are evenly spaced about 3.33 units apart across the 18 wide key frame; the
    // line below them is the space bar.
    for (double x : {7.0, 10.33, 13.67, 17.0}) dot(p, color, {x, 6.8}, 0.9);
    p.drawLine(QPointF(8.5, 10.5), QPointF(15.5, 10.5));
    polyline(p, {{9, 17.5}, {12, 20.5}, {15, 17.5}});
  });
}

QIcon download(const Ink& ink) {
  return stroked(ink, [](QPainter& p) {
    // The arrow ends at y = 15, the same height where the tray's sides begin.
    p.drawLine(QPointF(12, 4), QPointF(12, 15));
    polyline(p, {{7, 10}, {12, 15}, {17, 10}});
    polyline(p, {{4, 15}, {4, 20}, {20, 20}, {20, 15}});
  });
}

QIcon exclamation(const Ink& ink) {
  return drawn(ink, [](QPainter& p, const QColor& color, QIcon::State) {
    // A thicker pen than the shared one, with no join style because a single line needs none.
    p.setPen(QPen(color, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 4.5), QPointF(12, 14));
    dot(p, color, {12, 19}, 1.7);
  });
}

QIcon info(const Ink& ink) {
  return drawn(ink, [](QPainter& p, const QColor& color, QIcon::State) {
    p.setPen(QPen(color, 2.6, Qt::SolidLine, Qt::RoundCap));
    // The same pen and dot as the exclamation mark, placed the other way up: dot on top, stroke
    // below.
    p.drawLine(QPointF(12, 10.5), QPointF(12, 19.5));
    dot(p, color, {12, 5}, 1.7);
  });
}

}  // namespace velkan::icons

namespace velkan {

IconLabel::IconLabel(const QIcon& icon, int size, QWidget* parent) : QWidget(parent), icon_(icon), size_(size) {
  // A fixed size policy and a fixed size keep layouts from stretching the icon.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFixedSize(size, size);
}

void IconLabel::setIcon(const QIcon& icon) {
  icon_ = icon;
  // Repaints at once, because nothing else marks the widget as changed when the icon is replaced.
  update();
}

QSize IconLabel::sizeHint() const { return {size_, size_}; }

void IconLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // A disabled label passes the Disabled mode, so a palette role draws in its disabled colour and
  // a fixed colour is faded.
  icon_.paint(&p, rect(), Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

}  // namespace velkan
