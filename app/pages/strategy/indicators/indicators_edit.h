#pragma once
// The page that edits a trigger's technical indicators: one collapsible panel per indicator
// (label, parameters, bar durations, bar position, exclusion) and an add action with the type
// picker. Edits go straight into the trigger; the page has nothing to save.
//
//   velkan::to(this, new IndicatorsEdit(&trigger), [this](QVariant) { refresh(); });

#include <QPointer>

#include "framework/page.h"
#include "goproto/quant/strategy/strategy.pb.h"

class QToolButton;
class QVBoxLayout;

namespace velkan {
class ExpansionTile;
}

namespace velkan::strategy {

namespace pb = goproto::quant::strategy;

class IndicatorsEdit : public Page {
  Q_OBJECT
 public:
  explicit IndicatorsEdit(pb::StrategyCondition* condition, QWidget* parent = nullptr);

  QToolButton* addButton() const { return add_; }
  // Runs the type picker and adds an indicator of the chosen type.
  void add();
  // Adds an indicator of `type` with the type's defaults; its panel opens expanded.
  void addIndicator(pb::IndicatorType type);
  // Removes the indicator at `index` at once.
  void remove(int index);
  // The panels, one per indicator, in list order.
  QList<ExpansionTile*> panels() const;

 signals:
  void changed();

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void rebuild();
  QWidget* panel(int index);

  pb::StrategyCondition* condition_;
  // The indicator added last: its panel is built expanded.
  const pb::Indicator* added_ = nullptr;
  QToolButton* add_;
  QVBoxLayout* list_;
  QList<QPointer<ExpansionTile>> panels_;
};

}  // namespace velkan::strategy
