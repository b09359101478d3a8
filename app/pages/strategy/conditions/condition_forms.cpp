#include "pages/strategy/conditions/condition_forms.h"

#include <QVBoxLayout>

namespace velkan::strategy {

ConditionForm::ConditionForm(const pb::Strategy* strategy, pb::StrategyCondition* condition, QWidget* parent)
    : QWidget(parent), strategy_(strategy), condition_(condition) {}
void ConditionForm::rebuild() {}
void ConditionForm::edited() { emit changed(); }
void ConditionForm::rebuildLater() {}

OpenStrategyConditionItem::OpenStrategyConditionItem(const pb::Strategy* strategy, pb::StrategyCondition* condition,
                                                     QWidget* parent)
    : ConditionForm(strategy, condition, parent) {}
void OpenStrategyConditionItem::build(QVBoxLayout*) {}
ProfitStrategyConditionItem::ProfitStrategyConditionItem(pb::StrategyCondition* condition, QWidget* parent)
    : ConditionForm(nullptr, condition, parent) {}
void ProfitStrategyConditionItem::build(QVBoxLayout*) {}
CloseStrategyConditionItem::CloseStrategyConditionItem(const pb::Strategy* strategy, pb::StrategyCondition* condition,
                                                       QWidget* parent)
    : ConditionForm(strategy, condition, parent) {}
void CloseStrategyConditionItem::build(QVBoxLayout*) {}
LossStrategyConditionItem::LossStrategyConditionItem(pb::StrategyCondition* condition, QWidget* parent)
    : ConditionForm(nullptr, condition, parent) {}
void LossStrategyConditionItem::build(QVBoxLayout*) {}

ConditionForm* strategyConditionItem(const pb::Strategy*, pb::StrategyCondition*, QWidget*) { return nullptr; }

}  // namespace velkan::strategy
