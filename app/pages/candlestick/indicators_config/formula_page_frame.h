#pragma once
// The frame the formula's settings page and its editor are built in: a bar with the back arrow,
// the title and a save button, over a scrolling column of rows.

#include <QLabel>
#include <QString>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

namespace velkan {

class ModalBar;

struct FormulaPageFrame {
  ModalBar* bar;
  QToolButton* save;
  QVBoxLayout* list;  // the page's rows, inside the scroll area
};

// Lays the frame out on `page`; the page connects the save button and fills the list.
FormulaPageFrame buildFormulaPageFrame(QWidget* page, const QString& title);

// A section heading in the hint colour.
QLabel* hintLabel(const QString& text, QWidget* context);

}  // namespace velkan
