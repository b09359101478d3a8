#pragma once
// The tab and logout icons, drawn in the rounded style of the navigation in the theme's colours
// of the moment.

#include <QIcon>

namespace velkan::home_icons {

QIcon star();
QIcon chartLine();
QIcon swapCircle();
QIcon puzzle();
QIcon person();
QIcon logout();

}  // namespace velkan::home_icons
