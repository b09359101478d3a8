/*
 * Shows a trigger's indicators as a read-only text summary and opens the indicator page on a tap.
 * When that page is popped, the summary is refreshed from the same condition and changed() is
 * emitted.
 */
#include "pages/strategy/indicators/indicators_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "framework/page.h"
#include "pages/strategy/indicators/indicators_edit.h"
#include "pages/strategy/rules/strategy.h"
#include "widgets/tap_target.h"

namespace velkan::strategy {

namespace rules = gateway::rules::strategy;

// Uses the type name of each indicator, not its user label. A condition with no indicators gives
// an empty string, so the placeholder shows instead.
QString indicatorsSummary(const pb::StrategyCondition& condition) {
  QStringList names;
  for (const pb::Indicator& indicator : condition.indicators()) {
    const std::string_view name = rules::indicatorTypeName(indicator.type());
    names << QString::fromUtf8(name.data(), static_cast<int>(name.size()));
  }
  return names.join(QStringLiteral(", "));
}

IndicatorsField::IndicatorsField(pb::StrategyCondition* condition, QWidget* parent)
    : QWidget(parent), condition_(condition) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* caption = new QLabel(QStringLiteral("技术指标"));
  caption->setTextFormat(Qt::PlainText);
  column->addWidget(caption);
  input_ = new QLineEdit;
  input_->setReadOnly(true);
  input_->setPlaceholderText(QStringLiteral("选择技术指标"));
  input_->setCursor(Qt::PointingHandCursor);
  makeTapTarget(input_, [this] { open(); });
  column->addWidget(input_);
  refresh();
}

void IndicatorsField::open() {
  // The field may be destroyed while the page is open. The guard stops the close callback from
  // touching it then.
  to(this, new IndicatorsEdit(condition_), [self = QPointer<IndicatorsField>(this)](const QVariant&) {
    if (!self) return;
    self->refresh();
    emit self->changed();
  });
}

// This is the only place the text is set: from the constructor and after the page closes.
void IndicatorsField::refresh() { input_->setText(indicatorsSummary(*condition_)); }

}  // namespace velkan::strategy
