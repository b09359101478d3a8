/*
 * Builds the wrapping row of radio buttons for RadioFieldBase. Exclusivity is left to showChosen,
 * which alone decides which button is checked.
 */
#include "widgets/form_field/radio_field.h"

#include <QRadioButton>

#include "widgets/form_field/flow_row.h"

namespace velkan::form {

RadioFieldBase::RadioFieldBase(google::protobuf::Message* message, std::string_view field, const QStringList& labels,
                               bool readOnly, QWidget* parent)
    : QWidget(parent), bound_(message, field) {
  auto* row = new FlowRow(this, 16);
  for (int i = 0; i < labels.size(); ++i) {
    auto* b = new QRadioButton(labels[i]);
    // The label first, its mark after it.
    b->setLayoutDirection(Qt::RightToLeft);
    b->setAutoExclusive(false);
    b->setFixedHeight(48);
    QFont f = b->font();
    f.setPixelSize(16);
    b->setFont(f);
    b->setEnabled(!readOnly);
    b->setCursor(Qt::PointingHandCursor);
    // A click has already toggled its own button; showChosen undoes that, then pick writes the
    // option and marks it through setValue.
    connect(b, &QRadioButton::clicked, this, [this, i] {
      showChosen(chosen_);  // the mark follows the value, not the click
      pick(i);
    });
    row->addWidget(b);
    buttons_.append(b);
  }
}

void RadioFieldBase::showChosen(int index) {
  chosen_ = index;
  for (int i = 0; i < buttons_.size(); ++i) buttons_[i]->setChecked(i == index);
}

}  // namespace velkan::form
