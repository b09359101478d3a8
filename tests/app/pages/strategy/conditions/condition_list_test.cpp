/*
 * Tests StrategyConditionList, the panel that shows one trigger list of a strategy edit request as
 * tabs. Below the tabs it shows the selected trigger's label, indicators, enable and reminder
 * switches, and its kind form. The fixture mounts a Navigator with a Page in the sandbox root and
 * fills the request's trigger lists, and openList adds an expanded panel for one list. The tests
 * press the panel's buttons, answer its dialogs, or change the request behind its back and call
 * refresh. They then check the request and what the panel shows: tab texts, selection, the label
 * field and the form class.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "editor_test_support.h"
#include "pages/strategy/conditions/condition_forms.h"
#include "pages/strategy/conditions/strategy_condition_list.h"
#include "pages/strategy/indicators/indicators_field.h"
#include "pages/strategy/rules/strategy.h"
#include "sandbox.h"
#include "user_input.h"
#include "widgets/expansion_tile.h"
#include "widgets/form_field/edit_field.h"
#include "widgets/form_field/switch.h"
#include "widgets/form_field/switch_list_tile_field.h"

namespace velkan::strategy {
namespace {

namespace rules = gateway::rules::strategy;
using namespace velkan::strategy::test;

class ConditionListTest : public ::testing::Test {
 protected:
  // After fillEmptyTriggerLists every list the tests use holds one trigger, which the delete
  // refusal and the later numbering rely on.
  void SetUp() override {
    auto* rootColumn = new QVBoxLayout(sandbox_.root());
    nav_ = new Navigator;
    rootColumn->addWidget(nav_);
    page_ = new Page;
    pageColumn_ = new QVBoxLayout(page_);
    nav_->push(page_);
    sandbox_.root()->show();
    req_.mutable_mainconfig()->set_openbuydirection(pb::BUY_DIRECTION_LONG);
    rules::fillEmptyTriggerLists(req_);
  }

  // An open panel on the page for one of the request's lists.
  StrategyConditionList* openList(Triggers* list, pb::ConditionType kind = pb::OPEN_TRIGGER) {
    // The panel is given pointers into req_ for the main config and the list, and it rereads the
    // list on refresh, so both must stay in req_ while it lives.
    auto* panel = new StrategyConditionList(&req_.mainconfig(), list, kind);
    pageColumn_->addWidget(panel);
    settle();
    // Toggled only when closed, because a panel can come back open from an earlier panel of the
    // same list, and a toggle would then close it.
    if (!panel->isExpanded()) panel->panel()->toggle();
    settle();
    return panel;
  }

  // Puts a new trigger object at `index` in place of the one there, as the editor does when
  // it loads other triggers.
  static void replaceObject(Triggers& list, int index, const pb::StrategyCondition& with) {
    *list.Add() = with;  // allocated while the old one still lives: another object
    // The new object, last in the list, swaps into index, and the old one moves to the end, where
    // it is deleted. For index 1 of two triggers: add makes three, swap 1 and 2, drop 2. The
    // length is unchanged but the object at index is new, so the panel must pick it up on refresh.
    list.SwapElements(index, list.size() - 1);
    list.DeleteSubrange(list.size() - 1, 1);
  }

  // Runs queued events and deferred deletions so the panel reflects its last change.
  static void settle() {
    velkan::test::processPending();
    velkan::test::flushDeletes();
  }

  // Tab texts in order, for comparing with the request's labels.
  static QStringList tabTexts(StrategyConditionList* list) {
    QStringList out;
    for (int i = 0; i < list->tabBar()->count(); ++i) out << list->tabBar()->tabText(i);
    return out;
  }

  // The selected trigger's label input, found by its Condition field number; nullptr when no
  // trigger is shown, as on an empty list.
  static QLineEdit* labelInput(StrategyConditionList* list) {
    for (form::EditField* f : live<form::EditField>(list))
      if (f->tag() == pb::Condition::kLabelFieldNumber) return qobject_cast<QLineEdit*>(f->input());
    return nullptr;
  }

  // The switch row for a Condition field number, such as enable or reminder; nullptr if none is
  // found.
  static form::SwitchListTileField* switchOn(StrategyConditionList* list, int tag) {
    for (form::SwitchListTileField* f : live<form::SwitchListTileField>(list))
      if (f->tag() == tag) return f;
    return nullptr;
  }

  // Answers the open delete question with the button `answer`, or dismisses it when empty.
  static void answer(const QString& answer) {
    // The topmost overlay must be the delete question. A failing ASSERT here returns only from
    // this helper, not from the test.
    Overlay* dialog = topOverlay();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(labelTexts(dialog).contains("确认删除该触发条件？"));
    if (answer.isEmpty()) {
      // Tapping the barrier dismisses the dialog without pressing either button.
      dialog->tapBarrier();
    } else {
      QPushButton* button = buttonWithText<QPushButton>(dialog, answer);
      ASSERT_NE(button, nullptr);
      velkan::test::press(button);
    }
    // Waits until every overlay has closed, so the next case never finds this dialog still on top.
    ASSERT_TRUE(velkan::test::waitUntil([] { return Overlay::open().isEmpty(); }));
    settle();
  }

  velkan::test::Sandbox sandbox_{true};
  Navigator* nav_ = nullptr;
  Page* page_ = nullptr;
  QVBoxLayout* pageColumn_ = nullptr;
  pb::StrategyEditReq req_;
};

// New triggers are appended without moving the selection, emit changed once, and get defaults for
// their kind. The number in a new label is the list length after adding. With two triggers, the
// third is therefore named 开仓条件3 even when the second already carries that label.
TEST_F(ConditionListTest, AddKeepsTheSelectionAndNumbersAfterTheLength) {
  StrategyConditionList* list = openList(req_.mutable_opencondition());
  EXPECT_EQ(list->title(), "触发开仓");
  QSignalSpy changed(list, &StrategyConditionList::changed);
  EXPECT_EQ(tabTexts(list), QStringList{"开仓条件1"});
  QToolButton* add = list->findChild<QToolButton*>("addCondition");
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->toolTip(), "添加条件");
  velkan::test::press(add);
  settle();
  EXPECT_EQ(tabTexts(list), (QStringList{"开仓条件1", "开仓条件2"}));
  EXPECT_EQ(list->currentIndex(), 0);
  EXPECT_EQ(changed.count(), 1);
  const pb::Condition& added = req_.opencondition(1).info();
  EXPECT_EQ(added.ordertype(), goproto::quant::velkan::ORDER_TYPE_OPEN);
  EXPECT_EQ(added.openratio(), 100);
  EXPECT_EQ(added.openpositioninterval(), 60);
  EXPECT_FALSE(added.enable() || added.reminder());

  // Labels may repeat: the number follows the length, not the labels.
  req_.mutable_opencondition(1)->mutable_info()->set_label("开仓条件3");
  list->add();
  settle();
  EXPECT_EQ(req_.opencondition(2).info().label(), "开仓条件3");

  StrategyConditionList* close = openList(req_.mutable_closecondition(), pb::CLOSE_TRIGGER);
  // add writes to the request at once, before any settle.
  close->add();
  EXPECT_EQ(req_.closecondition(1).info().label(), "平仓条件2");
  EXPECT_EQ(req_.closecondition(1).info().closeratio(), 100);
}

// Copying appends the selected trigger with its id reset to 0 and _复制 added to its label, selects
// the copy, and binds the fields to it. Indicators and every other field are copied unchanged.
TEST_F(ConditionListTest, CopySelectsACopyWithEverythingButItsId) {
  pb::StrategyCondition& source = *req_.mutable_opencondition(0);
  // A nonzero id, a switch, a price and an indicator make the comparison below cover more than
  // defaults.
  source.mutable_info()->set_id(77);
  source.mutable_info()->set_reminder(true);
  source.mutable_info()->set_pricerangestart(3500);
  *source.add_indicators() = rules::newIndicator(pb::KDJ);
  StrategyConditionList* list = openList(req_.mutable_opencondition());
  velkan::test::press(buttonWithText(list, "复制"));
  settle();
  ASSERT_EQ(req_.opencondition_size(), 2);
  EXPECT_EQ(list->currentIndex(), 1);
  EXPECT_EQ(tabTexts(list), (QStringList{"开仓条件1", "开仓条件1_复制"}));
  pb::StrategyCondition expected = source;
  expected.mutable_info()->set_id(0);
  expected.mutable_info()->set_label("开仓条件1_复制");
  EXPECT_EQ(req_.opencondition(1).SerializeAsString(), expected.SerializeAsString());
  // The panel now edits the copy.
  EXPECT_EQ(labelInput(list)->text(), "开仓条件1_复制");

  // The suffix goes onto the label as stored, so an empty label gives just _复制 rather than a copy
  // of the 未命名 placeholder.
  req_.mutable_opencondition(1)->mutable_info()->clear_label();
  list->copySelected();
  settle();
  EXPECT_EQ(req_.opencondition(2).info().label(), "_复制");
}

// With one trigger left, delete shows a refusal instead of the question, and the list keeps its
// trigger. With three, cancelling or dismissing the question keeps them all. Confirming removes
// the selected trigger; the selection then stays at its index, or goes to 0 when the last tab was
// removed.
TEST_F(ConditionListTest, DeleteAsksAndKeepsTheLastTrigger) {
  StrategyConditionList* list = openList(req_.mutable_stoplosscondition(), pb::STOP_LOSS_TRIGGER);
  velkan::test::press(buttonWithText(list, "删除"));
  settle();
  Overlay* refusal = topOverlay();
  ASSERT_NE(refusal, nullptr);
  EXPECT_TRUE(labelTexts(refusal).contains("至少保留一个触发条件"));
  refusal->closeWith();
  ASSERT_TRUE(velkan::test::waitUntil([] { return Overlay::open().isEmpty(); }));
  EXPECT_EQ(req_.stoplosscondition_size(), 1);

  struct Case {
    const char* name;
    int selected;
    QString answer;  // empty: dismissed
    QStringList left;
    int index;
  };
  const Case cases[] = {
      {"cancel", 1, "取消", {"止损条件1", "止损条件2", "止损条件3"}, 1},
      {"dismissed", 1, "", {"止损条件1", "止损条件2", "止损条件3"}, 1},
      {"last tab selects the first", 2, "确定", {"止损条件1", "止损条件2"}, 0},
      {"middle tab keeps its index", 1, "确定", {"止损条件1", "止损条件3"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from three fresh triggers, labelled 止损条件1 to 3 because numbering follows
    // the length, and refresh makes the panel reread the list.
    req_.clear_stoplosscondition();
    for (int i = 1; i <= 3; ++i) rules::addTrigger(*req_.mutable_stoplosscondition(), pb::STOP_LOSS_TRIGGER);
    list->refresh();
    list->select(c.selected);
    settle();
    list->deleteSelected();
    settle();
    answer(c.answer);
    QStringList labels;
    for (const auto& t : req_.stoplosscondition()) labels << QString::fromStdString(t.info().label());
    EXPECT_EQ(labels, c.left);
    EXPECT_EQ(tabTexts(list), c.left);
    EXPECT_EQ(list->currentIndex(), c.index);
    // The label field must show the trigger now selected, not the deleted one.
    EXPECT_EQ(labelInput(list)->text(), c.left[c.index]);
  }
}

// The label field and the kind form edit whichever trigger is selected. They keep doing so when
// the request's trigger objects are replaced under the panel, either by a new object at one index
// or by copying a whole list over it.
TEST_F(ConditionListTest, FieldsFollowTheSelectedTrigger) {
  // A trigger without a label shows 未命名 on its tab and as the field's placeholder.
  req_.mutable_opencondition(0)->mutable_info()->clear_label();
  rules::addTrigger(*req_.mutable_opencondition(), pb::OPEN_TRIGGER);
  req_.mutable_opencondition(1)->mutable_info()->set_pricerangestart(12.5);
  StrategyConditionList* list = openList(req_.mutable_opencondition());
  EXPECT_EQ(tabTexts(list), (QStringList{"未命名", "开仓条件2"}));
  EXPECT_EQ(labelInput(list)->placeholderText(), "未命名");

  // The tab follows the label as it is typed.
  typeText(labelInput(list), "突破");
  EXPECT_EQ(req_.opencondition(0).info().label(), "突破");
  EXPECT_EQ(list->tabBar()->tabText(0), "突破");

  // A kind form's edit reaches the editor too; a text being typed in the old trigger's field
  // does not carry over.
  QSignalSpy changed(list, &StrategyConditionList::changed);
  // One typed digit emits changed once and is written to trigger 0 only.
  QTest::keyClicks(numberField(list, pb::Condition::kPriceRangeStartFieldNumber)->focusNode(), "9");
  EXPECT_EQ(changed.count(), 1);
  list->tabBar()->setCurrentIndex(1);
  settle();
  EXPECT_EQ(list->currentIndex(), 1);
  EXPECT_EQ(labelInput(list)->text(), "开仓条件2");
  // The second trigger's own 12.5 shows, and the 9 stays with trigger 0.
  EXPECT_EQ(numberField(list, pb::Condition::kPriceRangeStartFieldNumber)->focusNode()->text(), "12.5");
  EXPECT_EQ(req_.opencondition(0).info().pricerangestart(), 9);

  // The editor puts other trigger objects into the list (after a save): the panel follows.
  pb::StrategyCondition stored = req_.opencondition(1);
  stored.mutable_info()->set_label("已保存");
  // Puts a new object holding the stored copy at index 1.
  replaceObject(*req_.mutable_opencondition(), 1, stored);
  list->refresh();
  settle();
  EXPECT_EQ(labelInput(list)->text(), "已保存");
  EXPECT_EQ(list->tabBar()->tabText(1), "已保存");

  // Stored triggers copied into the same list objects: each Info inside is a new message.
  Triggers stored2 = req_.opencondition();
  stored2.Mutable(1)->mutable_info()->set_label("再次保存");
  *req_.mutable_opencondition() = stored2;
  // After the whole-list copy, refresh must rebind the fields to the new Info messages.
  list->refresh();
  settle();
  EXPECT_EQ(labelInput(list)->text(), "再次保存");
  // The typed ! reaches the request's label, which shows the field writes to the new message and
  // not to the Info it held before.
  typeText(labelInput(list), "!");
  EXPECT_EQ(req_.opencondition(1).info().label(), "再次保存!");
}

// Enable and reminder exclude each other. Turning one on turns the other off, turning one off
// changes nothing else, and every press emits changed exactly once.
TEST_F(ConditionListTest, OnlyOneOfNotifyAndEnableIsOn) {
  struct Case {
    const char* name;
    bool enable, reminder;
    int clicked;  // tag of the switch pressed
    bool enableAfter, reminderAfter;
  };
  const int kEnable = pb::Condition::kEnableFieldNumber;
  const int kReminder = pb::Condition::kReminderFieldNumber;
  const Case cases[] = {
      {"notify on turns enable off", true, false, kReminder, false, true},
      {"enable on turns notify off", false, true, kEnable, true, false},
      {"enable off leaves notify", true, false, kEnable, false, false},
      {"notify off leaves enable", false, true, kReminder, false, false},
      {"both off, enable on", false, false, kEnable, true, false},
  };
  StrategyConditionList* list = openList(req_.mutable_opencondition());
  EXPECT_FALSE(req_.opencondition(0).info().enable() || req_.opencondition(0).info().reminder());
  QSignalSpy changed(list, &StrategyConditionList::changed);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pb::Condition& info = *req_.mutable_opencondition(0)->mutable_info();
    info.set_enable(c.enable);
    info.set_reminder(c.reminder);
    // The values were set on the message directly, so both switches reread them before the press.
    switchOn(list, kEnable)->refresh();
    switchOn(list, kReminder)->refresh();
    const int before = changed.count();
    velkan::test::press(switchOn(list, c.clicked)->toggle());
    EXPECT_EQ(info.enable(), c.enableAfter);
    EXPECT_EQ(info.reminder(), c.reminderAfter);
    EXPECT_EQ(switchOn(list, kEnable)->toggle()->isChecked(), c.enableAfter);
    EXPECT_EQ(switchOn(list, kReminder)->toggle()->isChecked(), c.reminderAfter);
    EXPECT_EQ(changed.count(), before + 1);
  }
}

// The kind form's class follows the trigger's conditiontype. UNKOWN and a number outside the enum
// give no form, but the label, indicators and switches are present for every type.
TEST_F(ConditionListTest, KindFormByTriggerType) {
  struct Case {
    pb::ConditionType type;
    const char* form;  // class name, or nullptr for none
  };
  const Case cases[] = {
      {pb::OPEN_TRIGGER, "velkan::strategy::OpenStrategyConditionItem"},
      {pb::CLOSE_TRIGGER, "velkan::strategy::CloseStrategyConditionItem"},
      {pb::STOP_LOSS_TRIGGER, "velkan::strategy::LossStrategyConditionItem"},
      {pb::TAKE_PROFIT_TRIGGER, "velkan::strategy::ProfitStrategyConditionItem"},
      {pb::UNKOWN, nullptr},
      {static_cast<pb::ConditionType>(42), nullptr},
  };
  StrategyConditionList* list = openList(req_.mutable_opencondition());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // A first open trigger given the case's type, put in as a new object at index 0 in place of
    // the current one.
    pb::StrategyCondition trigger = rules::firstTrigger(pb::OPEN_TRIGGER);
    trigger.mutable_info()->set_conditiontype(c.type);
    replaceObject(*req_.mutable_opencondition(), 0, trigger);
    list->refresh();
    settle();
    if (c.form) {
      ASSERT_NE(list->form(), nullptr);
      EXPECT_STREQ(list->form()->metaObject()->className(), c.form);
    } else {
      EXPECT_EQ(list->form(), nullptr);
    }
    // Label, indicators and switches whatever the kind.
    EXPECT_NE(labelInput(list), nullptr);
    EXPECT_EQ(live<IndicatorsField>(list).size(), 1);
    EXPECT_NE(switchOn(list, pb::Condition::kEnableFieldNumber), nullptr);
  }
}

// Deleting a panel and building another for the same list brings back its open state and selected
// tab, so that state outlives a single panel. A panel of a different list does not inherit it.
TEST_F(ConditionListTest, SelectionAndOpenStateSurviveARebuiltPanel) {
  rules::addTrigger(*req_.mutable_takeprofitcondition(), pb::TAKE_PROFIT_TRIGGER);
  StrategyConditionList* first = openList(req_.mutable_takeprofitcondition(), pb::TAKE_PROFIT_TRIGGER);
  first->select(1);
  settle();
  delete first;  // the editor built its form again, as after scrolling away and back
  // Built directly rather than through openList, which would toggle it open and hide whether the
  // open state came back.
  auto* again =
      new StrategyConditionList(&req_.mainconfig(), req_.mutable_takeprofitcondition(), pb::TAKE_PROFIT_TRIGGER);
  pageColumn_->addWidget(again);
  settle();
  EXPECT_TRUE(again->isExpanded());
  ASSERT_NE(again->tabBar(), nullptr);
  EXPECT_EQ(again->currentIndex(), 1);
  EXPECT_EQ(again->tabBar()->currentIndex(), 1);

  // A new panel of another list starts closed on the first trigger.
  auto* other = new StrategyConditionList(&req_.mainconfig(), req_.mutable_closecondition(), pb::CLOSE_TRIGGER);
  pageColumn_->addWidget(other);
  settle();
  EXPECT_FALSE(other->isExpanded());
  EXPECT_EQ(other->currentIndex(), 0);
}

// With no triggers the panel has no tabs and no trigger fields. The add button creates the first
// close trigger, 平仓条件1, and the fields appear.
TEST_F(ConditionListTest, AnEmptyListOffersOnlyTheTabRow) {
  req_.clear_closecondition();
  StrategyConditionList* list = openList(req_.mutable_closecondition(), pb::CLOSE_TRIGGER);
  EXPECT_EQ(list->tabBar()->count(), 0);
  EXPECT_EQ(labelInput(list), nullptr);
  velkan::test::press(list->findChild<QToolButton*>("addCondition"));
  settle();
  ASSERT_EQ(req_.closecondition_size(), 1);
  EXPECT_EQ(req_.closecondition(0).info().label(), "平仓条件1");
  EXPECT_EQ(req_.closecondition(0).info().conditiontype(), pb::CLOSE_TRIGGER);
  EXPECT_NE(labelInput(list), nullptr);
}

}  // namespace
}  // namespace velkan::strategy
