#include "pages/strategy/indicators/indicators_field.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace velkan::strategy {

QString indicatorsSummary(const pb::StrategyCondition&) { return {}; }

IndicatorsField::IndicatorsField(pb::StrategyCondition* condition, QWidget* parent)
    : QWidget(parent), condition_(condition) {
  auto* column = new QVBoxLayout(this);
  input_ = new QLineEdit(this);
  column->addWidget(input_);
}

void IndicatorsField::open() {}
void IndicatorsField::refresh() {}
bool IndicatorsField::eventFilter(QObject* watched, QEvent* event) { return QWidget::eventFilter(watched, event); }

}  // namespace velkan::strategy
