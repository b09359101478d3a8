#pragma once
// Colours and small pictures that several of the shared widgets paint with, taken from the
// current palette so that they follow a switch between light and dark.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPainterPath>
#include <QString>
#include <functional>

class QPainter;
class QWidget;

namespace velkan::paint {

// Accents (links, tags, open tiles) and dividers of `w`'s palette.
QColor secondary(const QWidget* w);
QColor divider(const QWidget* w);
// The marks of the outlined circle icons.
enum class OutlineMark { Info, Help };
// "i" or "?" drawn (not written, so no font can lack it) in a 14 by 14 box with a stroke `width`
// wide; the caller places the box.
void drawMark(QPainter& p, OutlineMark mark, const QColor& color, qreal width);
// An outlined circle with "i" or "?" drawn in it at `size` pixels.
QIcon outlineIcon(OutlineMark mark, const QColor& color, int size);
// A line icon: `draw` paints in a 24 by 24 box with a round-capped pen of `color`, 2 wide,
// sharp at the screen's pixel ratio.
QIcon lineIcon(const QColor& color, const std::function<void(QPainter&)>& draw);
// A shield in the 24 by 24 box of a line icon (security and verified-user pictures).
QPainterPath shieldOutline();
// `a` at 0, `b` at 1, alpha included.
QColor mix(const QColor& a, const QColor& b, double t);
// `font` `factor` times as large, in the unit it is given in: the app gives its font in pixels,
// and the point size of such a font reads -1.
QFont scaledFont(QFont font, double factor);

}  // namespace velkan::paint
