#pragma once
// The layout the form fields share, so that they line up in one form: the label above the input,
// and the picker fields' read-only input with its clear button.

#include <QHBoxLayout>
#include <QLineEdit>
#include <QString>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>

namespace velkan::form {

// The field's column: its label on top when it has one; the field adds its input row below.
QVBoxLayout* labelledColumn(QWidget* field, const QString& label);

// A read-only input that opens the field's picker by a click or by the keys of any picker field
// (tap_target.h), and the button that empties it.
struct PickerRow {
  QHBoxLayout* row;
  QLineEdit* input;
  QToolButton* clear;
};
PickerRow pickerRow(const QString& hint, std::function<void()> open);

}  // namespace velkan::form
