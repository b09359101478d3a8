#include "pages/strategy/indicators/indicator_edit_special.h"

namespace velkan::strategy {

IndicatorEditSpecial::IndicatorEditSpecial(pb::Indicator*, QWidget* parent) : QWidget(parent) {}

}  // namespace velkan::strategy
