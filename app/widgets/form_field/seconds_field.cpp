/*
 * Edits a duration stored in seconds through a whole-number NumberField whose text is the count in
 * the chosen unit, with the unit menu as its suffix. The converter multiplies the typed number by
 * unit_ before writing, and onChanged keeps seconds_ in step with what was written, so setUnit can
 * rebuild the text from seconds_. The inner field is told not to fill its own text; this class
 * puts the first text in.
 */
#include "widgets/form_field/seconds_field.h"

#include <QComboBox>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace velkan::form {
namespace {

constexpr int kUnits[] = {1, 60, 3600};

}  // namespace

SecondsField::SecondsField(google::protobuf::Message* message, std::string_view field, SecondsFieldOptions options,
                           QWidget* parent)
    : QWidget(parent), text_(new TextController(this)) {
  const BoundField bound(message, field);
  seconds_ = truncateTo<std::int32_t>(toDouble(bound.read()));
  // Opens in the largest unit that divides the value: 7200 opens as 2 hours and 120 as 2 minutes,
  // while 90 and 0 stay in seconds.
  if (seconds_ >= 3600 && seconds_ % 3600 == 0)
    unit_ = 3600;
  else if (seconds_ > 59 && seconds_ % 60 == 0)
    unit_ = 60;

  menu_ = new QComboBox;
  menu_->setFixedHeight(24);
  for (const auto& [text, unit] : {std::pair{"秒", 1}, std::pair{"分", 60}, std::pair{"时", 3600}})
    menu_->addItem(QString::fromUtf8(text), unit);
  menu_->setCurrentIndex(menu_->findData(unit_));

  auto onChanged = std::move(options.onChanged);
  number_ = new NumberField<std::int32_t>(
      message, field,
      {.label = options.label,
       .controller = text_,
       .suffix = menu_,
       .min = 0,
       .step = 1,
       // The number shown times the unit; a product beyond the field's range stays at its end.
       .converter = [this](double v) { return truncateTo<std::int32_t>(static_cast<double>(unit_) * v); },
       .decimal = false,
       .onChanged =
           [this, onChanged](std::int32_t written) {
             seconds_ = written;
             if (onChanged) onChanged(written);
           },
       .showZero = true},
      nullptr, /*fillText*/ false);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(number_);

  connect(menu_, &QComboBox::activated, this, [this](int index) { setUnit(menu_->itemData(index).toInt()); });
  // Deferred by one event-loop turn; seconds_ / unit_ is exact here because the unit was chosen to
  // divide it.
  QTimer::singleShot(0, this, [this] { text_->setText(QString::number(seconds_ / unit_)); });
}

void SecondsField::setUnit(int unit) {
  if (std::find(std::begin(kUnits), std::end(kUnits), unit) == std::end(kUnits)) return;
  unit_ = unit;
  menu_->setCurrentIndex(menu_->findData(unit));
  // Written back in the new unit: a duration that is not a whole number of it rounds down.
  text_->setText(QString::number(seconds_ / unit_));
}

}  // namespace velkan::form
