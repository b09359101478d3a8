#pragma once
// Line icons of the quote detail page, drawn in a given colour.

#include <QColor>
#include <QIcon>

namespace velkan::quote_detail_icons {

QIcon doubleLeft(const QColor& color);
QIcon doubleRight(const QColor& color);
QIcon star(const QColor& color, bool filled);
QIcon swap(const QColor& color);
QIcon tool(const QColor& color);
QIcon back(const QColor& color);
QIcon chevronRight(const QColor& color);

}  // namespace velkan::quote_detail_icons
