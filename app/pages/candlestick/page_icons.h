#pragma once
// The candlestick page's small icons, drawn in one colour at any size.

#include <QColor>
#include <QIcon>

namespace velkan::candlestick_icons {

QIcon moreVertical(const QColor& color);  // three dots over each other
QIcon candlestick(const QColor& color);   // the candle chart type
QIcon areaChart(const QColor& color);     // the line (area) chart type
QIcon chevronRight(const QColor& color);
QIcon expandMore(const QColor& color);  // a chevron down
QIcon expandLess(const QColor& color);  // a chevron up
QIcon zoomIn(const QColor& color);      // a magnifier with a plus
QIcon zoomOut(const QColor& color);     // a magnifier with a minus
QIcon settings(const QColor& color);    // a gear
QIcon edit(const QColor& color);        // a pencil
QIcon copy(const QColor& color);        // two overlapping sheets
QIcon check(const QColor& color);       // a check mark
QIcon remove(const QColor& color);      // a bin

}  // namespace velkan::candlestick_icons
