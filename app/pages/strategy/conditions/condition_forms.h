#pragma once
// The form of a trigger's kind: open, take-profit, close and stop-loss. Each writes straight
// into the trigger's Info and rebuilds itself when a menu changes which rows show; each edit
// is also reported through changed().
//
//   QWidget* form = strategyConditionItem(&strategy, &trigger);   // nullptr for an unknown kind
//
// The strategy is read only (its direction names the rebound rows); it and the trigger
// outlive the form.

#include <QWidget>
#include <string>

#include "goproto/quant/strategy/strategy.pb.h"

class QVBoxLayout;

namespace velkan::strategy {

namespace pb = goproto::quant::strategy;

class ConditionForm : public QWidget {
  Q_OBJECT
 public:
  // Builds the rows again from the trigger's values (after the strategy's direction changed).
  void rebuild();
  const pb::StrategyCondition* condition() const { return condition_; }

 signals:
  void changed();

 protected:
  ConditionForm(const pb::Strategy* strategy, pb::StrategyCondition* condition, QWidget* parent);
  virtual void build(QVBoxLayout* column) = 0;
  pb::Condition& info() const { return *condition_->mutable_info(); }
  const pb::Strategy* strategy() const { return strategy_; }
  // A field's edit: told to the editor. A menu's: the rows are rebuilt as well.
  void edited();
  void rebuildLater();

 private:
  const pb::Strategy* strategy_;
  pb::StrategyCondition* condition_;
  QWidget* body_ = nullptr;
  bool rebuildQueued_ = false;
  // The trigger as last reported: fields that write back what they show are no edit.
  std::string reported_;
};

class OpenStrategyConditionItem : public ConditionForm {
  Q_OBJECT
 public:
  OpenStrategyConditionItem(const pb::Strategy* strategy, pb::StrategyCondition* condition, QWidget* parent = nullptr);

 protected:
  void build(QVBoxLayout* column) override;
};

class ProfitStrategyConditionItem : public ConditionForm {
  Q_OBJECT
 public:
  explicit ProfitStrategyConditionItem(pb::StrategyCondition* condition, QWidget* parent = nullptr);

 protected:
  void build(QVBoxLayout* column) override;
};

class CloseStrategyConditionItem : public ConditionForm {
  Q_OBJECT
 public:
  CloseStrategyConditionItem(const pb::Strategy* strategy, pb::StrategyCondition* condition, QWidget* parent = nullptr);

 protected:
  void build(QVBoxLayout* column) override;
};

class LossStrategyConditionItem : public ConditionForm {
  Q_OBJECT
 public:
  explicit LossStrategyConditionItem(pb::StrategyCondition* condition, QWidget* parent = nullptr);

 protected:
  void build(QVBoxLayout* column) override;
};

// The form of the trigger's ConditionType, or nullptr for a kind without one.
ConditionForm* strategyConditionItem(const pb::Strategy* strategy, pb::StrategyCondition* condition,
                                     QWidget* parent = nullptr);

}  // namespace velkan::strategy
