/*
 * Binds a read-only line edit to a string field. The constructor shows the stored value. The clear
 * button empties both the display and the field. pickTime opens a time picker and writes the
 * chosen time back as "HH:mm".
 */
#include "widgets/form_field/time_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

#include "widgets/form_field/pickers.h"
#include "widgets/form_field/field_layout.h"

namespace velkan::form {

TimeField::TimeField(google::protobuf::Message* message, std::string_view field, Options options, QWidget* parent)
    : QWidget(parent), bound_(message, field), options_(std::move(options)) {
  QVBoxLayout* column = labelledColumn(this, options_.label);
  const PickerRow row = pickerRow(options_.hint, [this] { pickTime(); });
  input_ = row.input;
  clear_ = row.clear;
  column->addLayout(row.row);
  // The display is cleared before the field, so the clear button is already hidden when the bound
  // value goes.
  connect(clear_, &QToolButton::clicked, this, [this] {
    showTime({});
    bound_.clear();
  });
  // Only a std::string value is shown; any other alternative of the FieldValue shows as no time.
  const FieldValue v = bound_.read();
  const auto* s = std::get_if<std::string>(&v);
  showTime(s ? QString::fromStdString(*s) : QString());
}

QString TimeField::text() const { return input_->text(); }

void TimeField::showTime(const QString& text) {
  input_->setText(text);
  // The clear button is visible exactly while some text is shown, whichever path set it.
  clear_->setVisible(!text.isEmpty());
}

void TimeField::pickTime() {
  // An initialTime that "H:m" cannot parse opens the picker at 00:00 instead.
  QTime at = QTime::fromString(options_.initialTime, QStringLiteral("H:m"));
  if (!at.isValid()) at = QTime(0, 0);
  // No context object: Qt requires one to outlive the picker, and the form may close under it.
  QPointer<TimeField> self(this);
  form::pickTime(at).then([self](const QVariant& picked) {
    // A window closed in the meantime, or an invalid result from the picker, leaves both the
    // display and the field as they were.
    if (!self || !picked.isValid()) return;
    const QString text = picked.toTime().toString(QStringLiteral("HH:mm"));
    self->showTime(text);
    self->bound_.write(text.toStdString());
  });
}

}  // namespace velkan::form
