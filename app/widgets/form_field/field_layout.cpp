/*
 * Builds the parts that every field shares: a column with no margins and an optional plain-text
 * caption on top, and the picker row. The picker row is a read-only input that opens the field's
 * picker, next to a close-icon button. The input, the button and the caption are made without a
 * parent and belong to whichever widget ends up holding the layout they are added to.
 */
#include "widgets/form_field/field_layout.h"
#include "widgets/line_icons.h"
#include "widgets/tap_target.h"

#include <QLabel>

namespace velkan::form {

QVBoxLayout* labelledColumn(QWidget* field, const QString& label) {
  auto* column = new QVBoxLayout(field);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  // An empty label adds no caption, so the input starts at the top of the column with no gap.
  if (!label.isEmpty()) {
    auto* caption = new QLabel(label);
    // Plain text, so a label is shown as it is and never read as markup.
    caption->setTextFormat(Qt::PlainText);
    column->addWidget(caption);
  }
  return column;
}

PickerRow pickerRow(const QString& hint, std::function<void()> open) {
  auto* row = new QHBoxLayout;
  auto* input = new QLineEdit;
  input->setReadOnly(true);
  input->setPlaceholderText(hint);
  input->setCursor(Qt::PointingHandCursor);
  makeTapTarget(input, std::move(open));
  row->addWidget(input, 1);
  // Returned without a connection; each field decides what clearing means.
  auto* clear = new QToolButton;
  clear->setIcon(icons::close());
  clear->setIconSize({16, 16});
  clear->setAutoRaise(true);
  clear->setCursor(Qt::PointingHandCursor);
  row->addWidget(clear);
  return {row, input, clear};
}

}  // namespace velkan::form
