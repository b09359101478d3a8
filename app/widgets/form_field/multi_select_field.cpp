/*
 * Shows the labels of a repeated enum field's values as read-only text; a tap opens
 * MultiSelectDialog over it. The dialog edits the message's list in place and calls renew after
 * each toggle, so the text follows. Only one dialog is open per field at a time, and it is closed
 * when the field is destroyed.
 */
#include "widgets/form_field/multi_select_field.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "widgets/tap_target.h"

namespace velkan::form {

MultiSelectFieldBase::MultiSelectFieldBase(google::protobuf::Message* message, std::string_view field,
                                           std::vector<std::pair<int, QString>> items, const QString& hint,
                                           QString dialogTitle, QWidget* parent)
    : QWidget(parent), bound_(message, field), items_(std::move(items)), dialogTitle_(std::move(dialogTitle)) {
  // Checked before any widget is built; the exception leaves no half-made field.
  if (!bound_.ref().isRepeated() || !bound_.ref().isEnum())
    throw std::logic_error("a multi-select field needs a repeated enum field: " + bound_.ref().name());
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  input_ = new QLineEdit;
  input_->setReadOnly(true);
  input_->setPlaceholderText(hint);
  input_->setCursor(Qt::PointingHandCursor);
  makeTapTarget(input_, [this] { onTap(); });
  column->addWidget(input_);
  renew();
}

MultiSelectFieldBase::~MultiSelectFieldBase() {
  // The dialog edits this field's message, which may go with the form.
  if (dialog_) dialog_->close();
}

QString MultiSelectFieldBase::text() const { return input_->text(); }

void MultiSelectFieldBase::renew() {
  QStringList labels;
  // Labels come in the list's order, not the items' order. Values without an item are skipped, and
  // a value that appears twice shows its label twice.
  for (int value : bound_.ref().enumNumbers(*bound_.message()))
    for (const auto& [v, label] : items_)
      if (v == value) {
        labels << label;
        break;
      }
  input_->setText(labels.join(QStringLiteral(", ")));
}

void MultiSelectFieldBase::onTap() {
  // dialog_ is a QPointer, so it reads null once the dialog object is destroyed; a later tap then
  // opens a new one.
  if (dialog_) return;
  // This field is passed as owner, so the dialog closes when the field is destroyed.
  dialog_ = MultiSelectDialog::open(this, &bound_, dialogTitle_, items_, [this] { renew(); });
}

}  // namespace velkan::form
