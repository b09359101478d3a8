#pragma once
// The read-only field of a trigger that lists its indicators' type names; a tap, or a key of any
// picker field (tap_target.h), opens the indicator page for the same trigger, and its return
// counts as an edit.
//
//   auto* field = new IndicatorsField(&trigger);
//   connect(field, &IndicatorsField::changed, list, &StrategyConditionList::changed);

#include <QWidget>

#include "goproto/quant/strategy/strategy.pb.h"

class QLineEdit;

namespace velkan::strategy {

namespace pb = goproto::quant::strategy;

// The text of the field: the type name of each indicator, in list order, joined with ", ".
QString indicatorsSummary(const pb::StrategyCondition& condition);

class IndicatorsField : public QWidget {
  Q_OBJECT
 public:
  explicit IndicatorsField(pb::StrategyCondition* condition, QWidget* parent = nullptr);
  QLineEdit* input() const { return input_; }
  // Pushes the indicator page on the nearest navigator.
  void open();
  // Shows the trigger's indicators again.
  void refresh();

 signals:
  // When the indicator page closes.
  void changed();

 private:
  pb::StrategyCondition* condition_;
  QLineEdit* input_;
};

}  // namespace velkan::strategy
