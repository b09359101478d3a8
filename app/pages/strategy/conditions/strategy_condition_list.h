#pragma once
// One of a strategy's four trigger lists as a collapsible panel: a tab per trigger with an
// add button, and for the selected trigger its label, copy and delete, its indicators, the
// form of its kind and the switches 仅通知 and 启用. Every edit goes straight into the list,
// which belongs to the editor's request, and is reported through changed().
//
//   auto* open = new StrategyConditionList(req.mutable_mainconfig(), req.mutable_opencondition(),
//                                          pb::OPEN_TRIGGER);
//   connect(open, &StrategyConditionList::changed, page, &EditPage::updateVisibility);
//   ...
//   open->refresh();   // after the editor put other trigger objects into the list or turned the direction
//
// The selected tab and the open state are kept on the page that holds the panel, so a panel
// built again on the same page shows what the user left.

#include <google/protobuf/repeated_ptr_field.h>
#include <QPointer>
#include <QTabBar>
#include <QWidget>

#include "goproto/quant/strategy/strategy.pb.h"
#include "pages/strategy/conditions/condition_forms.h"

class QVBoxLayout;

namespace velkan {
class ExpansionTile;
}

namespace velkan::strategy {

namespace pb = goproto::quant::strategy;
using Triggers = google::protobuf::RepeatedPtrField<pb::StrategyCondition>;

class StrategyConditionList : public QWidget {
  Q_OBJECT
 public:
  // `kind`: the list's ConditionType; it names the panel and the triggers an empty list adds.
  // `strategy` and `conditions` outlive the panel.
  StrategyConditionList(const pb::Strategy* strategy, Triggers* conditions, pb::ConditionType kind,
                        QWidget* parent = nullptr);

  QString title() const;
  ExpansionTile* panel() const { return panel_; }
  bool isExpanded() const;
  // The tab row while the panel is expanded (its content is built only then), else nullptr.
  QTabBar* tabBar() const { return tabs_; }
  int currentIndex() const { return index_; }
  // The selected trigger, or nullptr for an empty list.
  pb::StrategyCondition* selected() const;
  // The kind form of the selected trigger while it shows.
  ConditionForm* form() const { return form_; }

  void select(int index);
  // Appends a new trigger numbered after the list's length; the selection stays.
  void add();
  // Appends a copy of the selected trigger and selects it.
  void copySelected();
  // Asks, then removes the selected trigger; refuses the last one.
  void deleteSelected();
  // Shows the list as it is now: new tabs when the triggers changed, a new content when another
  // trigger object (or another Info inside it, as after copying stored triggers into the list) is
  // selected, a rebuilt form when the strategy's direction turned. Call it in the same turn of
  // the event loop as the change, before anything is drawn: the old fields are bound to the
  // messages that were there. A panel that becomes visible refreshes itself.
  void refresh();

 signals:
  void changed();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void initTab(int index);
  void buildContent();
  QWidget* content();
  void store();
  void restore();

  const pb::Strategy* strategy_;
  Triggers* conditions_;
  pb::ConditionType kind_;
  ExpansionTile* panel_;
  QVBoxLayout* column_;
  QPointer<QTabBar> tabs_;
  QPointer<QWidget> body_;
  QPointer<ConditionForm> form_;
  int index_ = 0;
  // What the content was built for: the trigger object and the strategy's direction.
  const pb::StrategyCondition* shown_ = nullptr;
  const pb::Condition* shownInfo_ = nullptr;
  int shownDirection_ = 0;
};

}  // namespace velkan::strategy
