#pragma once
// Line icons of the quotes pages, drawn in a given colour.

#include <QColor>
#include <QIcon>

namespace velkan::quote_icons {

QIcon search(const QColor& color);
QIcon bin(const QColor& color);
QIcon plus(const QColor& color);
QIcon minus(const QColor& color);
QIcon back(const QColor& color);

}  // namespace velkan::quote_icons
