#pragma once
// The delete controls of the strategy editors, drawn in the error colour.

#include <QColor>
#include <QPushButton>
#include <QToolButton>

namespace velkan::strategy {

inline const QColor kDeleteColor = QColor::fromRgba(0xFFD32F2F);

// A bin icon button with the tooltip "删除".
QToolButton* newDeleteIconButton(QWidget* parent = nullptr);
// A flat text button "删除".
QPushButton* newDeleteTextButton(QWidget* parent = nullptr);

}  // namespace velkan::strategy
