#include "pages/strategy/conditions/strategy_condition_list.h"

#include <QLabel>
#include <QVBoxLayout>

#include "pages/strategy/conditions/condition_forms.h"
#include "widgets/expansion_tile.h"

namespace velkan::strategy {

StrategyConditionList::StrategyConditionList(const pb::Strategy* strategy, Triggers* conditions, pb::ConditionType kind,
                                             QWidget* parent)
    : QWidget(parent), strategy_(strategy), conditions_(conditions), kind_(kind) {
  column_ = new QVBoxLayout(this);
  panel_ = new ExpansionTile(new QLabel, [] { return QList<QWidget*>{}; });
  column_->addWidget(panel_);
}

QString StrategyConditionList::title() const { return {}; }
bool StrategyConditionList::isExpanded() const { return panel_->isExpanded(); }
pb::StrategyCondition* StrategyConditionList::selected() const { return nullptr; }
void StrategyConditionList::select(int) {}
void StrategyConditionList::add(int) {}
void StrategyConditionList::copySelected() {}
void StrategyConditionList::deleteSelected() {}
void StrategyConditionList::refresh() {}
void StrategyConditionList::initTab(int) {}
void StrategyConditionList::buildContent() {}
QList<QWidget*> StrategyConditionList::content() { return {}; }
void StrategyConditionList::store() const {}

}  // namespace velkan::strategy
