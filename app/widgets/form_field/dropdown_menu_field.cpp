/*
 * The drop-down half that does not depend on the item type. It builds a labelled combo box of the
 * item labels and hands each user choice to the subclass's choose. refresh asks the subclass's
 * indexOfValue where the stored value sits and shows that item. It runs after setMessage and on
 * every paint of the menu, so a value written elsewhere shows the next time the menu is drawn.
 */
#include "widgets/form_field/dropdown_menu_field.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "widgets/form_field/field_layout.h"

namespace velkan::form {

DropdownMenuFieldBase::DropdownMenuFieldBase(google::protobuf::Message* message, std::string_view field,
                                             const QString& label, const QStringList& labels, bool readOnly,
                                             QWidget* parent)
    : QWidget(parent), bound_(message, field) {
  QVBoxLayout* column = labelledColumn(this, label);
  menu_ = new QComboBox;
  menu_->addItems(labels);
  // One line per item, cut with an ellipsis; the menu takes the whole width.
  menu_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  menu_->setMinimumContentsLength(4);
  menu_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  menu_->setEnabled(!readOnly);
  menu_->installEventFilter(this);
  column->addWidget(menu_);
  // activated comes only from the user, not from setCurrentIndex in refresh, so refresh never
  // leads back into choose.
  connect(menu_, &QComboBox::activated, this, [this](int index) {
    if (index >= 0) choose(index);
  });
}

void DropdownMenuFieldBase::setMessage(google::protobuf::Message* message) {
  bound_.setMessage(message);
  refresh();
}

void DropdownMenuFieldBase::refresh() {
  // -1 when the value matches no item, which leaves the menu with nothing shown.
  const int index = indexOfValue(bound_.read());
  if (menu_->currentIndex() != index) menu_->setCurrentIndex(index);
}

bool DropdownMenuFieldBase::eventFilter(QObject* watched, QEvent* event) {
  // Drawn again: show what the message holds now.
  if (watched == menu_ && event->type() == QEvent::Paint) refresh();
  // The filter only looks; the paint still goes on to the menu.
  return QWidget::eventFilter(watched, event);
}

}  // namespace velkan::form
