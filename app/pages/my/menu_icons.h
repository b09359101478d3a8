#pragma once
// The icons of the my page's menu, drawn in the colour of their row.

#include <QColor>
#include <QPixmap>

namespace velkan {

enum class MenuIcon {
  None,
  Category,
  Analytics,
  Notifications,
  Help,
  Settings,
  Contrast,
  Lock,
  Description,
  Security,
  PersonAdd,
  Info,
};

// The icon `size` pixels square in `color`; an empty pixmap for None.
QPixmap menuIcon(MenuIcon icon, const QColor& color, int size = 24);

}  // namespace velkan
