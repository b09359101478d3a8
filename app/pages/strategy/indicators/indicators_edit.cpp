#include "pages/strategy/indicators/indicators_edit.h"

#include <QToolButton>
#include <QVBoxLayout>

#include "widgets/expansion_tile.h"

namespace velkan::strategy {

IndicatorsEdit::IndicatorsEdit(pb::StrategyCondition* condition, QWidget* parent)
    : Page(parent), condition_(condition) {
  list_ = new QVBoxLayout(this);
  add_ = new QToolButton(this);
}

void IndicatorsEdit::add() {}
void IndicatorsEdit::addIndicator(pb::IndicatorType) {}
void IndicatorsEdit::remove(int) {}
QList<ExpansionTile*> IndicatorsEdit::panels() const { return {}; }
void IndicatorsEdit::mousePressEvent(QMouseEvent* event) { Page::mousePressEvent(event); }
void IndicatorsEdit::rebuild() {}
QWidget* IndicatorsEdit::panel(int) { return nullptr; }

}  // namespace velkan::strategy
