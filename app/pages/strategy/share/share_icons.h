#pragma once
// The small icons of the share dialogs, drawn in a given colour.

#include <QColor>
#include <QIcon>

namespace velkan::share {

QIcon copyIcon(const QColor& color);  // two overlapping sheets
QIcon scanIcon(const QColor& color);  // the corners of a viewfinder around a scan line

}  // namespace velkan::share
