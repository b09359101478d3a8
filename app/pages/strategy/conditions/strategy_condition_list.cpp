/*
 * Shows one trigger list as a collapsible panel whose body is built only when the ExpansionTile
 * first asks for it through content(), which restores the saved tab index before building.
 * buildContent() deletes the whole body and builds it again for the selected trigger: tab row,
 * label row, indicators, kind form and switches. select, add, copy and delete all go through
 * initTab, which stores the index on the page and then rebuilds. refresh() compares shown_,
 * shownInfo_ and shownDirection_ with the list as it is now, and then either rebuilds everything,
 * renames the tabs or rebuilds only the kind form.
 */
#include "pages/strategy/conditions/strategy_condition_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/page.h"
#include "model/enum_value.h"
#include "pages/strategy/conditions/condition_forms.h"
#include "pages/strategy/indicators/delete_button.h"
#include "pages/strategy/indicators/indicators_field.h"
#include "pages/strategy/rules/strategy.h"
#include "utils/format/format.h"
#include "widgets/expansion_tile.h"
#include "widgets/form_field/edit_field.h"
#include "widgets/form_field/switch.h"
#include "widgets/form_field/switch_list_tile_field.h"
#include "widgets/line_icons.h"
#include "widgets/notify.h"

namespace velkan::strategy {

namespace rules = gateway::rules::strategy;

namespace {

// The kind's number is part of the key, so each list keeps its own open state and index on the
// page; a kind of 2 gives "strategy-conditions/2" and its index is stored under
// "strategy-conditions/2/index".
QString storageKey(pb::ConditionType kind) {
  return QStringLiteral("strategy-conditions/%1").arg(static_cast<int>(kind));
}

// A flat button drawn in the link colour without a border, used for the copy action in the label
// row.
QPushButton* textButton(const QString& label) {
  auto* button = new QPushButton(label);
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(QStringLiteral("QPushButton{color:palette(link);border:none;padding:4px 8px;}"));
  return button;
}

}  // namespace

StrategyConditionList::StrategyConditionList(const pb::Strategy* strategy, Triggers* conditions, pb::ConditionType kind,
                                             QWidget* parent)
    : QWidget(parent), strategy_(strategy), conditions_(conditions), kind_(kind) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  auto* title = new QLabel(this->title());
  title->setTextFormat(Qt::PlainText);
  // The tile gets a factory, not a widget: content() runs only when the tile needs the body, so
  // body_ stays null while the panel has never been opened.
  panel_ = new ExpansionTile(
      title, [this] { return QList<QWidget*>{content()}; }, storageKey(kind_));
  column_->addWidget(panel_);
}

QString StrategyConditionList::title() const {
  // A kind without a listed title gives an empty panel title.
  return utf8Text(gateway::rules::labelOf(rules::conditionListTitles(), kind_).value_or(std::string_view()));
}

bool StrategyConditionList::isExpanded() const { return panel_->isExpanded(); }

pb::StrategyCondition* StrategyConditionList::selected() const {
  // An empty list, or an index left over from a longer list, yields nullptr rather than an
  // out-of-range access.
  if (index_ < 0 || index_ >= conditions_->size()) return nullptr;
  return conditions_->Mutable(index_);
}

void StrategyConditionList::select(int index) {
  // Choosing the tab already shown, or an index outside the list, does nothing, so no needless
  // rebuild happens.
  if (index == index_ || index < 0 || index >= conditions_->size()) return;
  initTab(index);
}

void StrategyConditionList::add() {
  // addTrigger appends the new trigger; initTab keeps index_ and rebuilds so that the new tab
  // appears while the same trigger stays selected.
  rules::addTrigger(*conditions_, kind_);
  initTab(index_);
  emit changed();
}

void StrategyConditionList::copySelected() {
  const pb::StrategyCondition* source = selected();
  if (!source) return;
  *conditions_->Add() = rules::copyTrigger(*source);
  initTab(conditions_->size() - 1);
  emit changed();
}

void StrategyConditionList::deleteSelected() {
  const pb::StrategyCondition* target = selected();
  if (!target) return;
  // The last trigger is refused before any dialog is shown.
  if (conditions_->size() == 1) {
    alert(QStringLiteral("至少保留一个触发条件"));
    return;
  }
  // After the dialog, target is only compared by address and never read, because the list may have
  // changed while the dialog was open.
  confirm({.title = QStringLiteral("确认删除该触发条件？")}).then(this, [this, target](bool ok) {
    if (!ok) return;
    // The list as it is now: the trigger may have moved, or gone with a reload.
    int at = -1;
    for (int i = 0; i < conditions_->size(); ++i)
      if (&conditions_->Get(i) == target) at = i;
    // The size is checked again because other triggers may have been removed while the dialog was
    // open.
    if (at < 0 || conditions_->size() <= 1) return;
    conditions_->DeleteSubrange(at, 1);
    // index_ is kept while it is still in range: deleting a trigger while index_ is 2 in a list of
    // three leaves two triggers, so the selection falls back to 0.
    initTab(index_ < conditions_->size() ? index_ : 0);
    emit changed();
  });
}

void StrategyConditionList::refresh() {
  // Clamped even while collapsed, so that selected() and the next store() stay inside the list.
  if (index_ >= conditions_->size()) index_ = 0;
  // Collapsed or never opened: content() will build from the current state when the panel opens.
  if (!body_) return;
  const pb::StrategyCondition* now = selected();
  // The fields hold pointers into the messages they were built for, so a different selected
  // object, a replaced Info, a changed tab count or a lost tab bar forces a full rebuild.
  if (now != shown_ || (now && &now->info() != shownInfo_) || !tabs_ || tabs_->count() != conditions_->size()) {
    buildContent();
    return;
  }
  // Same trigger and same count: only the titles are set again, since labels may have changed.
  for (int i = 0; i < conditions_->size(); ++i)
    tabs_->setTabText(i, utf8Text(rules::conditionTitle(conditions_->Get(i).info())));
  // With no strategy the direction counts as 0. Only the kind form depends on the direction, so it
  // alone is rebuilt when the direction turns.
  const int direction = strategy_ ? static_cast<int>(strategy_->openbuydirection()) : 0;
  if (direction != shownDirection_ && form_) {
    shownDirection_ = direction;
    form_->rebuild();
  }
}

void StrategyConditionList::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  refresh();  // the triggers may have changed while the panel was hidden
}

void StrategyConditionList::initTab(int index) {
  // The index is stored before the rebuild, so a panel built again on the same page reopens on
  // this tab.
  index_ = index;
  store();
  buildContent();
}

QWidget* StrategyConditionList::content() {
  // The saved index must be restored before buildContent reads it, and body_ must be set first
  // because buildContent returns at once while body_ is null.
  restore();
  body_ = new QWidget;
  auto* column = new QVBoxLayout(body_);
  column->setContentsMargins(16, 0, 16, 16);
  buildContent();
  return body_;
}

void StrategyConditionList::buildContent() {
  if (!body_) return;  // collapsed: built when opened
  QLayout* column = body_->layout();
  // At once: the controls inside ask for this from the event loop (queued), and old fields
  // must not outlive the messages they are bound to.
  while (QLayoutItem* old = column->takeAt(0)) {
    if (QWidget* w = old->widget()) {
      // Deleting the old content also deletes the tab bar, form and fields it owns; tabs_ and
      // form_ are QPointers, so they read null until they are assigned again.
      delete w;
    }
    delete old;
  }
  // Clamped again because the list may have shrunk since index_ was last set.
  if (index_ < 0 || index_ >= conditions_->size()) index_ = 0;
  auto* content = new QWidget;
  auto* rows = new QVBoxLayout(content);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(8);
  column->addWidget(content);

  auto* tabRow = new QHBoxLayout;
  tabs_ = new QTabBar;
  tabs_->setExpanding(false);
  tabs_->setUsesScrollButtons(true);
  tabs_->setDocumentMode(true);
  tabs_->setDrawBase(false);
  for (const pb::StrategyCondition& c : *conditions_) tabs_->addTab(utf8Text(rules::conditionTitle(c.info())));
  // The index is set before the connection below exists, so building the tabs never calls select.
  if (!conditions_->empty()) tabs_->setCurrentIndex(index_);
  // Queued because select rebuilds the content, which deletes this tab bar; a direct call would
  // delete the bar while it is still emitting. The add, copy and delete buttons are connected
  // queued for the same reason.
  connect(tabs_, &QTabBar::currentChanged, this, &StrategyConditionList::select, Qt::QueuedConnection);
  tabRow->addWidget(tabs_, 1);
  auto* addButton = new QToolButton;
  addButton->setObjectName(QStringLiteral("addCondition"));
  addButton->setIcon(icons::plus());
  addButton->setToolTip(QStringLiteral("添加条件"));
  addButton->setAutoRaise(true);
  addButton->setCursor(Qt::PointingHandCursor);
  connect(addButton, &QToolButton::clicked, this, &StrategyConditionList::add, Qt::QueuedConnection);
  tabRow->addWidget(addButton);
  rows->addLayout(tabRow);

  pb::StrategyCondition* condition = selected();
  // These record what the content was built for; refresh() compares them with the live list.
  shown_ = condition;
  shownInfo_ = condition ? condition->mutable_info() : nullptr;
  shownDirection_ = strategy_ ? static_cast<int>(strategy_->openbuydirection()) : 0;
  // Cleared first, so form_ stays null for an empty list or for a kind without a form.
  form_ = nullptr;
  // An empty list shows only the tab row and its add button.
  if (!condition) return;
  pb::Condition* info = condition->mutable_info();

  auto* labelRow = new QHBoxLayout;
  labelRow->addWidget(new QLabel(QStringLiteral("标签")), 1);
  QPushButton* copy = textButton(QStringLiteral("复制"));
  copy->setObjectName(QStringLiteral("copyCondition"));
  connect(copy, &QPushButton::clicked, this, &StrategyConditionList::copySelected, Qt::QueuedConnection);
  labelRow->addWidget(copy);
  QPushButton* remove = newDeleteTextButton();
  remove->setObjectName(QStringLiteral("deleteCondition"));
  connect(remove, &QPushButton::clicked, this, &StrategyConditionList::deleteSelected, Qt::QueuedConnection);
  labelRow->addWidget(remove);
  rows->addLayout(labelRow);
  rows->addWidget(new form::EditField(
      info, "Label", {.hint = QStringLiteral("未命名"), .maxLines = 1, .onChanged = [this, info](const QString&) {
                        // The current tab is renamed while the user types; tabs_ is checked
                        // because the bar may already be gone.
                        if (tabs_) tabs_->setTabText(index_, utf8Text(rules::conditionTitle(*info)));
                        emit changed();
                      }}));
  auto* indicators = new IndicatorsField(condition);
  connect(indicators, &IndicatorsField::changed, this, &StrategyConditionList::changed);
  rows->addWidget(indicators);
  // strategyConditionItem returns nullptr for kinds without a form, and then no form row is added.
  if ((form_ = strategyConditionItem(strategy_, condition))) {
    connect(form_, &ConditionForm::changed, this, &StrategyConditionList::changed);
    rows->addWidget(form_);
  }

  // At most one of the two is on: a signal either only notifies or trades.
  auto* switches = new QHBoxLayout;
  auto* reminder = new form::SwitchListTileField(
      info, "Reminder",
      {.label = QStringLiteral("仅通知"), .tip = QStringLiteral("在出现交易信号时通知用户，但不执行交易。")});
  auto* enable = new form::SwitchListTileField(info, "Enable", {.label = QStringLiteral("启用")});
  reminder->setObjectName(QStringLiteral("reminderSwitch"));
  enable->setObjectName(QStringLiteral("enableSwitch"));
  // Once a rule has changed the other switch's field, both switches read their fields again so
  // that what they show matches info.
  auto settle = [this, enable, reminder] {
    enable->refresh();
    reminder->refresh();
    emit changed();
  };
  // The switch has written its own field; the rule settles the other.
  connect(reminder->toggle(), &QAbstractButton::clicked, this, [info, settle](bool on) {
    rules::setReminder(*info, on);
    settle();
  });
  connect(enable->toggle(), &QAbstractButton::clicked, this, [info, settle](bool on) {
    rules::setEnable(*info, on);
    settle();
  });
  switches->addWidget(reminder, 1);
  switches->addWidget(enable, 1);
  rows->addLayout(switches);
}

void StrategyConditionList::store() {
  // The index is kept only while the panel sits inside a Page; otherwise it is not stored.
  if (Page* page = Page::of(this)) page->storage().insert(storageKey(kind_) + QStringLiteral("/index"), index_);
}

void StrategyConditionList::restore() {
  if (Page* page = Page::of(this)) {
    const QVariant saved = page->storage().value(storageKey(kind_) + QStringLiteral("/index"));
    // A saved index can point past a list that has since shrunk; the next line clamps it, so a
    // saved 4 with two triggers becomes 0.
    if (saved.isValid()) index_ = saved.toInt();
  }
  if (index_ < 0 || index_ >= conditions_->size()) index_ = 0;
}

}  // namespace velkan::strategy
