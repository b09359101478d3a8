#pragma once
// A duration in whole seconds, entered as a number of seconds, minutes or hours ("秒", "分",
// "时"). It opens in the largest unit that divides the stored value.
//
//   new SecondsField(&strategy, "PositionInterval", {.label = "间隔"});

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string_view>

#include "widgets/form_field/bound_field.h"
#include "widgets/form_field/number_field.h"

class QComboBox;

namespace velkan::form {

struct SecondsFieldOptions {
  QString label{};
  std::function<void(std::int32_t)> onChanged{};
};

class SecondsField : public QWidget {
  Q_OBJECT
 public:
  SecondsField(google::protobuf::Message* message, std::string_view field, SecondsFieldOptions options = {},
               QWidget* parent = nullptr);
  std::int32_t seconds() const { return seconds_; }
  // 1, 60 or 3600.
  int unit() const { return unit_; }
  void setUnit(int unit);
  NumberField<std::int32_t>* numberField() const { return number_; }
  QComboBox* unitMenu() const { return menu_; }

 private:
  std::int32_t seconds_ = 0;
  int unit_ = 1;
  TextController* text_;
  NumberField<std::int32_t>* number_;
  QComboBox* menu_;
};

}  // namespace velkan::form
