// The condition panels of a zero-code strategy, from the trigger-list component.
#include <QLabel>

#include "pages/strategy/editor/editor_seams.h"
#include "rules/strategy.h"

namespace velkan::strategy {

QWidget* makeConditionPanel(goproto::quant::strategy::Strategy*,
                            google::protobuf::RepeatedPtrField<goproto::quant::strategy::StrategyCondition>* list,
                            goproto::quant::strategy::ConditionType kind, std::function<void()>) {
  const auto titles = gateway::rules::strategy::conditionListTitles();
  const auto title = gateway::rules::labelOf(titles, kind).value_or("");
  auto* label =
      new QLabel(QString::fromUtf8(title.data(), qsizetype(title.size())) + QStringLiteral(" (%1)").arg(list->size()));
  label->setObjectName(QStringLiteral("conditionPanel"));
  return label;
}

}  // namespace velkan::strategy
