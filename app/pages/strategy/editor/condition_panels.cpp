// The condition panels of a zero-code strategy, from the trigger-list component.
#include "pages/strategy/conditions/condition_forms.h"
#include "pages/strategy/conditions/strategy_condition_list.h"
#include "pages/strategy/editor/editor_seams.h"

namespace velkan::strategy {

QWidget* makeConditionPanel(goproto::quant::strategy::Strategy* strategy,
                            google::protobuf::RepeatedPtrField<goproto::quant::strategy::StrategyCondition>* list,
                            goproto::quant::strategy::ConditionType kind, std::function<void()> onChanged) {
  auto* panel = new StrategyConditionList(strategy, list, kind);
  // The editor's callback is moved into the connection. It runs on every changed signal of the
  // panel, for as long as the panel lives.
  QObject::connect(panel, &StrategyConditionList::changed, panel, [onChanged = std::move(onChanged)] { onChanged(); });
  return panel;
}

}  // namespace velkan::strategy
