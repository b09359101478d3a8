/*
 * Builds the two delete controls that the strategy editors share: an auto-raised tool button with
 * a line-drawn icon, and a flat text button. Both use kDeleteColor and the pointing-hand cursor.
 * Each takes an optional Qt parent, and the caller connects its clicked signal.
 */
#include "pages/strategy/indicators/delete_button.h"

#include <QPainter>

#include "widgets/paint_helpers.h"

namespace velkan::strategy {

QToolButton* newDeleteIconButton(QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setAutoRaise(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setToolTip(QStringLiteral("删除"));
  button->setIconSize(QSize(20, 20));
  // The icon's strokes are drawn in kDeleteColor: a lid line, a handle of three segments above it,
  // the open body as one polyline, and two upright strokes inside the body.
  button->setIcon(paint::lineIcon(kDeleteColor, [](QPainter& p) {
    p.drawLine(QPointF(4, 6), QPointF(20, 6));
    p.drawLine(QPointF(9, 6), QPointF(10, 3));
    p.drawLine(QPointF(10, 3), QPointF(14, 3));
    p.drawLine(QPointF(14, 3), QPointF(15, 6));
    p.drawPolyline(QPolygonF({QPointF(6, 6), QPointF(7, 21), QPointF(17, 21), QPointF(18, 6)}));
    p.drawLine(QPointF(10, 10), QPointF(10, 17));
    p.drawLine(QPointF(14, 10), QPointF(14, 17));
  }));
  return button;
}

QPushButton* newDeleteTextButton(QWidget* parent) {
  auto* button = new QPushButton(QStringLiteral("删除"), parent);
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  // The style sheet uses the same colour by name, so the text button matches the icon's strokes,
  // and it drops the border.
  button->setStyleSheet(QStringLiteral("QPushButton{color:%1;border:none;padding:4px 8px;}").arg(kDeleteColor.name()));
  return button;
}

}  // namespace velkan::strategy
