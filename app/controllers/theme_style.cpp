#include "controllers/theme_style.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <QTabBar>
#include <algorithm>

namespace velkan {

ThemeStyle::ThemeStyle(QStyle* base) : QProxyStyle(base) {}

void ThemeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
  // A row of tabs shows the keyboard's focus with the app's ring along its chosen tab
  // (widgets/focus_ring.h); the base style's frame inside the tab would be a second, fainter mark.
  if (element == PE_FrameFocusRect && qobject_cast<const QTabBar*>(widget)) return;
  QProxyStyle::drawPrimitive(element, option, painter, widget);
  if (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton) return;
  // A mark with the keyboard's focus has its outline in the highlight colour already.
  if ((option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange)) return;
  // Over the base style's outline, which lies along the edge of the mark's rectangle. Only the
  // outline: the base style's fill and its tick or dot stay as they are.
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  painter->setBrush(Qt::NoBrush);
  painter->setPen(QPen(option->palette.color(QPalette::PlaceholderText)));
  if (element == PE_IndicatorCheckBox) {
    // On the same half-pixel grid as the base style's border.
    painter->translate(0.5, 0.5);
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
  } else {
    // The circle inscribed in the mark's square, through the middle of its outermost pixels.
    const QRectF box = option->rect;
    const qreal radius = std::min(box.width(), box.height()) / 2 - 0.5;
    painter->drawEllipse(box.center(), radius, radius);
  }
  painter->restore();
}

void installThemeStyle() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) return;
  // The application deletes the style it owns when another one replaces it, which clears this.
  static QPointer<ThemeStyle> installed;
  if (installed) return;
  // The style itself, not the wrapper that a style sheet puts around it.
  const QString sheet = app->styleSheet();
  if (!sheet.isEmpty()) app->setStyleSheet(QString());
  installed = new ThemeStyle(QApplication::style());
  QApplication::setStyle(installed);
  if (!sheet.isEmpty()) app->setStyleSheet(sheet);
}

}  // namespace velkan
