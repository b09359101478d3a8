#include "controllers/theme_style.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>

namespace velkan {

ThemeStyle::ThemeStyle(QStyle* base) : QProxyStyle(base) {}

void ThemeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
  QProxyStyle::drawPrimitive(element, option, painter, widget);
  if (element != PE_IndicatorCheckBox) return;
  // A box with the keyboard's focus has its outline in the highlight colour already.
  if ((option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange)) return;
  // Over the base style's border, on the same half-pixel grid.
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  painter->translate(0.5, 0.5);
  painter->setBrush(Qt::NoBrush);
  painter->setPen(QPen(option->palette.color(QPalette::PlaceholderText)));
  painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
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
