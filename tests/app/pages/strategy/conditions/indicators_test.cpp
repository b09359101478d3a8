/*
 * Drives a trigger's indicator page and its signal list editor through the widget tree, as a user
 * would. The support helpers find live fields by the proto field number they are tagged with.
 * IndicatorsTest puts an IndicatorsField bound to trigger_ on a Page at the bottom of a Navigator,
 * so a test either edits trigger_ directly and then refreshes or opens, or acts on the widgets and
 * checks both the proto and what is shown. SignalListTest builds a SignalListEdit on its own over
 * indicator_, and show() rebuilds it for each type. settle() follows each action so that lookups
 * see only the rows that are current.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "editor_test_support.h"
#include "pages/strategy/indicators/indicator_edit_special.h"
#include "pages/strategy/indicators/indicators_edit.h"
#include "pages/strategy/indicators/indicators_field.h"
#include "pages/strategy/indicators/signal_list_edit.h"
#include "pages/strategy/rules/strategy.h"
#include "sandbox.h"
#include "user_input.h"
#include "widgets/app_bar.h"
#include "widgets/expansion_tile.h"
#include "widgets/form_field/edit_field.h"
#include "widgets/form_field/switch_list_tile_field.h"
#include "widgets/wiki_tip.h"

namespace velkan::strategy {
namespace {

namespace rules = gateway::rules::strategy;
using namespace velkan::strategy::test;

// Pending events run first, and deferred deletions are flushed after them, so widgets that a
// rebuild replaced no longer turn up in findChildren or live().
void settle() {
  velkan::test::processPending();
  velkan::test::flushDeletes();
}

// The indicator page of one trigger, pushed from its field as the trigger panel does.
class IndicatorsTest : public ::testing::Test {
 protected:
  // The field's page is the navigator's first widget. openPage can therefore take the pushed
  // editor from nav_->top(), and the keyboard test can check that going back returns to widget(0).
  void SetUp() override {
    auto* rootColumn = new QVBoxLayout(sandbox_.root());
    nav_ = new Navigator;
    rootColumn->addWidget(nav_);
    auto* page = new Page;
    auto* column = new QVBoxLayout(page);
    field_ = new IndicatorsField(&trigger_);
    column->addWidget(field_);
    nav_->push(page);
    sandbox_.root()->show();
  }

  // EXPECT rather than ASSERT, because a helper returning a value cannot use ASSERT. A page that
  // did not open comes back as nullptr and fails at the caller's first use.
  IndicatorsEdit* openPage() {
    field_->open();
    settle();
    auto* edit = qobject_cast<IndicatorsEdit*>(nav_->top());
    EXPECT_NE(edit, nullptr);
    return edit;
  }

  // The picker's options, in order; chooses `pick` when given.
  static QStringList pick(IndicatorsEdit* edit, const QString& choice = {}) {
    // add() opens the picker overlay, and the options are read from its live push buttons in
    // order. When `choice` matches no button, including the empty default, the barrier is tapped
    // and the picker closes without choosing, which ClosingThePickerAddsNothing relies on.
    edit->add();
    Overlay* picker = topOverlay();
    if (!picker) return {};
    QStringList options;
    QPushButton* chosen = nullptr;
    for (QPushButton* b : live<QPushButton>(picker)) {
      options << b->text();
      if (b->text() == choice) chosen = b;
    }
    EXPECT_TRUE(labelTexts(picker).contains("添加技术指标"));
    if (chosen) {
      velkan::test::press(chosen);
    } else {
      picker->tapBarrier();
    }
    // Neither the press nor the barrier tap is assumed to close the overlay at once, so the helper
    // waits until none is open before settling.
    EXPECT_TRUE(velkan::test::waitUntil([] { return Overlay::open().isEmpty(); }));
    settle();
    return options;
  }

  // One title per panel, in panel order. Every panel must hold a QLabel named indicatorTitle,
  // because the lookup's result is used without a null check.
  static QStringList headers(IndicatorsEdit* edit) {
    QStringList out;
    for (ExpansionTile* panel : edit->panels()) out << panel->findChild<QLabel*>("indicatorTitle")->text();
    return out;
  }

  velkan::test::Sandbox sandbox_{true};
  Navigator* nav_ = nullptr;
  IndicatorsField* field_ = nullptr;
  // The field and the pages edit this message in place through the pointer given to
  // IndicatorsField.
  pb::StrategyCondition trigger_;
};

TEST_F(IndicatorsTest, EachOfferedTypeStartsWithItsDefaultsInAnOpenPanel) {
  struct Case {
    pb::IndicatorType type;
    QString option;
    QStringList params;  // labels of the parameter fields, in order
    QStringList values;  // what they show
    bool exclude;        // the 排除 switch
  };
  // Listed in the picker's own order, because `offered` is built from these options and compared
  // with what pick() reads off the buttons.
  const Case cases[] = {
      {pb::BIAS_MA, "MA 偏离", {"均线周期参数"}, {"60"}, true},
      {pb::MA_CROSSOVER, "MA 交叉", {"均线 1", "均线 2"}, {"60", "120"}, true},
      {pb::BIAS_EMA, "EMA 偏离", {"均线周期参数"}, {"60"}, true},
      {pb::EMA_CROSSOVER, "EMA 交叉", {"均线 1", "均线 2"}, {"60", "120"}, true},
      {pb::BOLL, "BOLL", {"周期参数", "带宽参数"}, {"20", "2"}, true},
      {pb::MACD, "MACD", {"长周期参数", "短周期参数", "移动平均周期参数"}, {"26", "12", "9"}, true},
      {pb::KDJ, "KDJ", {"计算周期", "移动平均周期1", "移动平均周期2"}, {"9", "3", "3"}, true},
      {pb::RSI, "RSI", {"周期参数"}, {"60"}, true},
      {pb::CCI, "CCI", {"周期参数"}, {"200"}, true},
      {pb::Candle, "K 线公式", {}, {}, false},
      {pb::ATR, "ATR", {"周期参数"}, {"14"}, true},
  };
  IndicatorsEdit* edit = openPage();
  EXPECT_TRUE(labelTexts(edit).contains("请点击右上角按钮添加技术指标"));
  EXPECT_EQ(edit->addButton()->toolTip(), "添加");
  QStringList offered;
  for (const Case& c : cases) offered << c.option;
  // Each pass appends one indicator, so the one just added is always the last. The panels before
  // it must have collapsed, leaving only the newest one expanded.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option.toStdString());
    EXPECT_EQ(pick(edit, c.option), offered);
    const pb::Indicator& added = trigger_.indicators(trigger_.indicators_size() - 1);
    // Comparing serialized bytes checks every default field at once against rules::newIndicator
    // for the type.
    EXPECT_EQ(added.SerializeAsString(), rules::newIndicator(c.type).SerializeAsString());
    const QList<ExpansionTile*> panels = edit->panels();
    ASSERT_EQ(panels.size(), trigger_.indicators_size());
    for (int i = 0; i + 1 < panels.size(); ++i) EXPECT_FALSE(panels[i]->isExpanded());
    ExpansionTile* panel = panels.last();
    ASSERT_TRUE(panel->isExpanded());
    auto* params = panel->findChild<IndicatorEditSpecial*>();
    ASSERT_NE(params, nullptr);
    QStringList labels, values;
    for (form::NumberFieldState* f : live<form::NumberFieldState>(params)) {
      // Fields whose parent is not the parameter editor itself belong to the nested signal list
      // and are skipped. This keeps `labels` to the indicator's own parameters.
      if (f->parentWidget() != params) continue;  // the signal list's own fields
      // value(0) yields an empty string when the field has no non-empty label, so a missing label
      // shows as a mismatch rather than a crash.
      labels << labelTexts(f).value(0);
      values << f->focusNode()->text();
    }
    EXPECT_EQ(labels, c.params);
    EXPECT_EQ(values, c.values);
    ASSERT_NE(params->signalList(), nullptr);
    // The signal list editor exists, yet a newly added indicator starts with no signals.
    EXPECT_EQ(added.signallist_size(), 0);
    bool hasExclude = false;
    // The 排除 switch is recognised by its tag, the Indicator exclude field number. In the cases,
    // only the K 线公式 entry lacks it.
    for (form::SwitchListTileField* s : live<form::SwitchListTileField>(panel))
      hasExclude |= s->tag() == pb::Indicator::kExcludeFieldNumber;
    EXPECT_EQ(hasExclude, c.exclude);
    EXPECT_TRUE(labelTexts(panel).contains("K 线周期"));
    EXPECT_TRUE(labelTexts(panel).contains("K线位置"));
  }
  // Going back tells the trigger panel, and the field lists the type names.
  QSignalSpy changed(field_, &IndicatorsField::changed);
  // After all eleven picks, going back emits `changed` exactly once. The field's text becomes the
  // eleven option names joined with ", ".
  pop(edit);
  settle();
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(field_->input()->text(), offered.join(", "));
}

// The field opens the indicator page to a press and to each key of a picker field, with the focus
// on the page; the page's back arrow, pressed from the keyboard, brings the focus back to the field.
TEST_F(IndicatorsTest, TheFieldOpensThePageFromTheKeyboardAndGetsTheFocusBack) {
  // Keyboard focus only moves in an exposed, active window. Without this, focusWidget() could be
  // null and the focus checks would say nothing.
  velkan::test::showExposed(sandbox_.root());
  sandbox_.root()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(sandbox_.root()));
  for (const auto& way : velkan::test::kPickerWays) {
    SCOPED_TRACE(way.how);
    // Each entry of kPickerWays opens the page from the field's input in its own way, and the loop
    // checks the same outcome for each.
    way.toggle(field_->input());
    settle();
    auto* edit = qobject_cast<IndicatorsEdit*>(nav_->top());
    ASSERT_NE(edit, nullptr) << "the page did not open";
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus && edit->isAncestorOf(focus)) << "the focus is not on the page";
    auto* back = edit->findChild<AppBar*>()->findChild<QToolButton*>();
    // The focus is moved to the back arrow by Tab and Space presses it, so the page closes through
    // the keyboard path rather than by a click.
    ASSERT_TRUE(velkan::test::tabTo(back, 5));
    velkan::test::keyToFocus(Qt::Key_Space);
    settle();
    // Back at the first page, the next pass can open the editor anew.
    ASSERT_EQ(nav_->top(), nav_->widget(0)) << "the page did not close";
    EXPECT_EQ(QApplication::focusWidget(), field_->input());
  }
}

TEST_F(IndicatorsTest, ClosingThePickerAddsNothing) {
  IndicatorsEdit* edit = openPage();
  // With no choice, pick() taps the barrier. The trigger stays empty and the empty-page hint is
  // still shown.
  pick(edit);
  EXPECT_EQ(trigger_.indicators_size(), 0);
  EXPECT_TRUE(labelTexts(edit).contains("请点击右上角按钮添加技术指标"));
}

TEST_F(IndicatorsTest, HeadersFollowLabelsAndDeletingKeepsTheOthersBound) {
  // Three indicators come with their defaults. OBV and EMA are bare messages with only their type
  // set.
  for (pb::IndicatorType t : {pb::RSI, pb::CCI, pb::ATR}) *trigger_.add_indicators() = rules::newIndicator(t);
  pb::Indicator onBalance;
  onBalance.set_type(pb::OBV);
  *trigger_.add_indicators() = onBalance;
  pb::Indicator plain;
  plain.set_type(pb::EMA);
  *trigger_.add_indicators() = plain;
  // The label goes on the second indicator, CCI. It must show in that panel's header but not in
  // the field's summary.
  trigger_.mutable_indicators(1)->set_label("顺势");
  // trigger_ was changed behind the field's back, so the field is refreshed before its text is
  // read.
  field_->refresh();
  // Labels never show in the summary; the types without a picker entry keep their bare names.
  EXPECT_EQ(field_->input()->text(), "RSI, CCI, ATR, OBV, EMA");
  EXPECT_EQ(field_->input()->placeholderText(), "选择技术指标");

  IndicatorsEdit* edit = openPage();
  // A header shows the label when it is non-empty and the type name otherwise, so CCI reads 顺势.
  EXPECT_EQ(headers(edit), (QStringList{"RSI", "顺势", "ATR", "OBV", "EMA"}));
  QSignalSpy changed(edit, &IndicatorsEdit::changed);
  // Expanding the first panel builds its label edit; settle() lets that happen before the lookup.
  edit->panels()[0]->toggle();
  settle();
  // The first EditField in a panel is its label input.
  auto* label = qobject_cast<QLineEdit*>(live<form::EditField>(edit->panels()[0]).value(0)->input());
  typeText(label, "快");
  EXPECT_EQ(headers(edit)[0], "快");
  label->selectAll();
  QTest::keyClick(label, Qt::Key_Backspace);
  // Clearing the label empties the proto field, and the header falls back to the type name.
  EXPECT_EQ(trigger_.indicators(0).label(), "");
  EXPECT_EQ(headers(edit)[0], "RSI");
  EXPECT_GE(changed.count(), 1);

  // Deleted at once, without a question.
  velkan::test::press(edit->panels()[0]->findChild<QToolButton*>());
  settle();
  EXPECT_TRUE(Overlay::open().isEmpty());
  // Removing RSI shifts the rest down one place. panels()[1] is now ATR, which was third before.
  EXPECT_EQ(headers(edit), (QStringList{"顺势", "ATR", "OBV", "EMA"}));
  edit->panels()[1]->toggle();
  settle();
  // Writing 21 into ATR's m1 must reach indicators(1), now ATR, while CCI at index 0 keeps its
  // default 200. This proves each remaining panel stayed bound to its own message after the
  // indices moved.
  numberField(edit->panels()[1], pb::IndicatorTpl1::kM1FieldNumber)->text()->setText("21");
  EXPECT_EQ(trigger_.indicators(1).config1().m1(), 21);
  EXPECT_EQ(trigger_.indicators(0).config1().m1(), 200);
  // OBV has its signal only; the plain averages have no editor at all.
  edit->panels()[2]->toggle();
  edit->panels()[3]->toggle();
  settle();
  // Panel 2 is OBV and panel 3 is EMA. OBV has a signal list but no parameters; EMA has no signal
  // list.
  EXPECT_NE(edit->panels()[2]->findChild<IndicatorEditSpecial*>()->signalList(), nullptr);
  EXPECT_EQ(edit->panels()[3]->findChild<IndicatorEditSpecial*>()->signalList(), nullptr);
}

TEST_F(IndicatorsTest, ADoubleClickOnADeleteIconRemovesOnlyItsRow) {
  for (pb::IndicatorType t : {pb::RSI, pb::CCI, pb::ATR}) *trigger_.add_indicators() = rules::newIndicator(t);
  // RSI gets three signals with value1 set to 1, 2 and 3, so the deleted row can be told from the
  // rows that stay.
  for (int i = 1; i <= 3; ++i) trigger_.mutable_indicators(0)->add_signallist()->set_value1(i);
  IndicatorsEdit* edit = openPage();
  edit->panels()[0]->toggle();
  settle();
  const auto signalRows = [&] {
    QList<QWidget*> out;
    for (QWidget* w : live<QWidget>(edit->panels().value(0)))
      if (w->objectName() == "signalRow") out << w;
    return out;
  };
  // The delete icon among the holder's own buttons (a collapsed panel shows only its header).
  const auto deleteIcon = [](QWidget* holder, Qt::FindChildOptions where) {
    for (auto* b : holder->findChildren<QToolButton*>(QString(), where))
      if (b->toolTip() == "删除") return b;
    return static_cast<QToolButton*>(nullptr);
  };
  struct Case {
    const char* what;
    std::function<QToolButton*()> icon;  // the delete icon of the second row
    std::function<QString()> left;       // the rows that stay
    QString expected;
  };
  // Both cases delete the second of three rows. What is left must be the first and the third, for
  // signals and for indicators alike.
  const Case cases[] = {
      {"signals", [&] { return deleteIcon(signalRows().value(1), Qt::FindDirectChildrenOnly); },
       [&] {
         QStringList values;
         for (const auto& item : trigger_.indicators(0).signallist()) values << QString::number(item.value1());
         return values.join(",");
       },
       "1,3"},
      {"indicators", [&] { return deleteIcon(edit->panels().value(1), Qt::FindChildrenRecursively); },
       [&] { return headers(edit).join(","); }, "RSI,ATR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QToolButton* icon = c.icon();
    ASSERT_NE(icon, nullptr);
    // The first click's removal rebuilds the list under the pointer before the second press.
    velkan::test::doubleClickAt(icon, {}, settle);
    settle();
    EXPECT_EQ(c.left(), c.expected);
  }
}

// MACD starts at bar 0. Plus at 0 stays 0, minus reaches -1, and minus from -10 stays -10, so the
// position is kept within -10 to 0.
TEST_F(IndicatorsTest, BarPositionStaysWithinTenBarsBack) {
  *trigger_.add_indicators() = rules::newIndicator(pb::MACD);
  IndicatorsEdit* edit = openPage();
  edit->panels()[0]->toggle();
  settle();
  form::NumberFieldState* position = numberField(edit, pb::Indicator::kBarPosFieldNumber);
  ASSERT_NE(position, nullptr);
  EXPECT_EQ(position->focusNode()->text(), "0");
  velkan::test::press(position->plusButton());
  EXPECT_EQ(trigger_.indicators(0).barpos(), 0);
  velkan::test::press(position->minusButton());
  EXPECT_EQ(trigger_.indicators(0).barpos(), -1);
  // The text is set directly to the lower bound, so that the next minus press tests that it is
  // held there.
  position->text()->setText("-10");
  velkan::test::press(position->minusButton());
  EXPECT_EQ(trigger_.indicators(0).barpos(), -10);
}

// Text typed into a field of the page lands in the field of the trigger it is bound to.
TEST_F(IndicatorsTest, TypedTextLandsInTheBoundField) {
  *trigger_.add_indicators() = rules::newIndicator(pb::MACD);
  *trigger_.add_indicators() = rules::newIndicator(pb::BOLL);
  *trigger_.add_indicators() = rules::newIndicator(pb::Candle);
  trigger_.mutable_indicators(0)->add_signallist();
  // A second value field appears only for a range comparison, and the range end case below types
  // into value2 of this signal.
  trigger_.mutable_indicators(0)->mutable_signallist(0)->set_valuetype(pb::RG);
  *trigger_.mutable_indicators(2)->add_signallist() = rules::newSignal(pb::Candle);
  // These references stay valid because nothing is added to the repeated fields after this point.
  // Another add could move the elements they refer to.
  const pb::Indicator& macd = trigger_.indicators(0);
  const pb::Indicator& boll = trigger_.indicators(1);
  const pb::Indicator& candle = trigger_.indicators(2);
  struct Case {
    const char* name;
    int panel;
    bool inSignals;  // a field of the signal list rather than of the indicator
    int tag;         // of the number field, 0 for the panel's label or formula text
    int nth;
    const char* typed;
    std::function<bool()> stored;
  };
  // Whole parameters keep only the integer part: 7.9 gives 7, -3.5 gives -3, and text that is not
  // a number gives 0. Signal values and BOLL's band width keep their fractions.
  const Case cases[] = {
      {"label", 0, false, 0, 0, "快线", [&] { return macd.label() == "快线"; }},
      {"whole parameter truncated down", 0, false, pb::IndicatorTpl3::kN3FieldNumber, 0, "7.9",
       [&] { return macd.config3().n3() == 7; }},
      {"whole parameter truncated toward zero", 0, false, pb::IndicatorTpl3::kN1FieldNumber, 0, "-3.5",
       [&] { return macd.config3().n1() == -3; }},
      {"not a number", 0, false, pb::IndicatorTpl3::kN2FieldNumber, 0, "x", [&] { return macd.config3().n2() == 0; }},
      {"bar position", 0, false, pb::Indicator::kBarPosFieldNumber, 0, "-3.5", [&] { return macd.barpos() == -3; }},
      {"range start", 0, true, pb::SignalItem::kValue1FieldNumber, 0, "-1.25",
       [&] { return macd.signallist(0).value1() == -1.25; }},
      {"range end", 0, true, pb::SignalItem::kValue2FieldNumber, 0, "80.5",
       [&] { return macd.signallist(0).value2() == 80.5; }},
      {"band width is real", 1, false, pb::IndicatorTpl4::kN2FieldNumber, 0, "2.5",
       [&] { return boll.config4().n2() == 2.5; }},
      {"formula", 2, true, 0, 0, "C>O", [&] { return candle.signallist(0).formula() == "C>O"; }},
  };
  IndicatorsEdit* edit = openPage();
  // Every panel is expanded first, so that the fields of all three exist before any case looks
  // them up.
  for (ExpansionTile* panel : edit->panels()) panel->toggle();
  settle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* panel = edit->panels()[c.panel];
    // Signal cases search only inside the panel's SignalListEdit, so a number field of the
    // indicator with the same tag cannot be picked by mistake.
    if (c.inSignals) panel = panel->findChild<SignalListEdit*>();
    QLineEdit* input = nullptr;
    if (c.tag) {
      form::NumberFieldState* f = numberField(panel, c.tag, c.nth);
      ASSERT_NE(f, nullptr);
      input = f->focusNode();
    } else {
      input = qobject_cast<QLineEdit*>(live<form::EditField>(panel).value(c.nth)->input());
    }
    ASSERT_NE(input, nullptr);
    // Selecting all makes the typed text replace the default instead of being added to it.
    input->selectAll();
    typeText(input, QString::fromUtf8(c.typed));
    EXPECT_TRUE(c.stored());
  }
}

class SignalListTest : public ::testing::Test {
 protected:
  // indicator_ is reset to the type's defaults, and a fresh editor is built over it with the
  // signals rules::signalsOffered gives for the type, which fill the menus.
  SignalListEdit* show(pb::IndicatorType type) {
    indicator_ = rules::newIndicator(type);
    edit_ = std::make_unique<SignalListEdit>(&indicator_, rules::signalsOffered(type));
    settle();
    return edit_.get();
  }
  QList<QWidget*> rows() const {
    QList<QWidget*> out;
    for (QWidget* w : live<QWidget>(edit_.get()))
      if (w->objectName() == "signalRow") out << w;
    return out;
  }
  // Counts the live frames named signalDivider; the tests expect one fewer than the number of
  // rows.
  int dividers() const {
    int n = 0;
    for (QFrame* f : live<QFrame>(edit_.get())) n += f->objectName() == "signalDivider";
    return n;
  }

  velkan::test::Sandbox sandbox_;
  pb::Indicator indicator_;
  std::unique_ptr<SignalListEdit> edit_;
};

TEST_F(SignalListTest, ComparisonsAndTheirValueFields) {
  SignalListEdit* edit = show(pb::KDJ);
  EXPECT_EQ(edit->addButton()->text(), "添加指标条件");
  EXPECT_TRUE(live<WikiTip>(edit).isEmpty());
  QSignalSpy changed(edit, &SignalListEdit::changed);
  // One press adds one signal. It starts as K值 compared with 小于, with the single value 0 labelled
  // 数值.
  velkan::test::press(edit->addButton());
  settle();
  ASSERT_EQ(indicator_.signallist_size(), 1);
  EXPECT_GE(changed.count(), 1);
  auto* kind = menuField(edit, pb::SignalItem::kSignalTypeFieldNumber);
  auto* comparison = menuField(edit, pb::SignalItem::kValueTypeFieldNumber);
  EXPECT_EQ(entries(kind), (QStringList{"K值", "D值", "J值", "死叉", "金叉"}));
  EXPECT_EQ(kind->menu()->currentText(), "K值");
  EXPECT_EQ(entries(comparison), (QStringList{"小于", "大于", "等于", "范围"}));
  EXPECT_EQ(comparison->menu()->currentText(), "小于");
  EXPECT_EQ(numberField(edit, pb::SignalItem::kValue1FieldNumber)->focusNode()->text(), "0");
  EXPECT_TRUE(labelTexts(edit).contains("数值"));

  // Choosing 范围 replaces the single 数值 field with 开始范围 and 结束范围.
  ASSERT_TRUE(choose(comparison, "范围"));
  settle();
  EXPECT_TRUE(labelTexts(edit).contains("开始范围"));
  EXPECT_TRUE(labelTexts(edit).contains("结束范围"));
  numberField(edit, pb::SignalItem::kValue2FieldNumber)->text()->setText("5");
  EXPECT_EQ(indicator_.signallist(0).value2(), 5);
  // The comparison menu is looked up anew after the change instead of reusing `comparison`.
  ASSERT_TRUE(choose(menuField(edit, pb::SignalItem::kValueTypeFieldNumber), "大于"));
  settle();
  EXPECT_EQ(indicator_.signallist(0).valuetype(), pb::GT);
  // Leaving the range resets value2 to 0 and removes its field, leaving the single 数值 field again.
  EXPECT_EQ(indicator_.signallist(0).value2(), 0);
  EXPECT_EQ(numberField(edit, pb::SignalItem::kValue2FieldNumber), nullptr);
  EXPECT_TRUE(labelTexts(edit).contains("数值"));

  // A comparison the choice does not offer shows as none, with the single value.
  indicator_.mutable_signallist(0)->set_valuetype(pb::GE);
  // A new editor over the same indicator_ reads the stored GE from scratch.
  edit_ = std::make_unique<SignalListEdit>(&indicator_, rules::signalsOffered(pb::KDJ));
  settle();
  EXPECT_EQ(menuField(edit_.get(), pb::SignalItem::kValueTypeFieldNumber)->menu()->currentIndex(), -1);
  EXPECT_NE(numberField(edit_.get(), pb::SignalItem::kValue1FieldNumber), nullptr);
  EXPECT_EQ(numberField(edit_.get(), pb::SignalItem::kValue2FieldNumber), nullptr);
}

TEST_F(SignalListTest, AtMostTenAndDeletingKeepsTheOrder) {
  SignalListEdit* edit = show(pb::CCI);
  // Eleven presses against the limit. kMaxSignals is expected to be 10, with one divider between
  // each pair of rows.
  for (int i = 0; i < 11; ++i) velkan::test::press(edit->addButton());
  settle();
  EXPECT_EQ(indicator_.signallist_size(), SignalListEdit::kMaxSignals);
  EXPECT_EQ(rows().size(), 10);
  EXPECT_EQ(dividers(), 9);

  while (indicator_.signallist_size() > 3) edit->remove(0);
  settle();  // the rows' first frame has shown their values
  // The values are set behind the editor's back, only to mark rows 1 to 3 for the order check.
  for (int i = 0; i < 3; ++i) indicator_.mutable_signallist(i)->set_value1(i + 1);
  edit->remove(5);  // no such row: nothing
  // Deleting the middle row through its button leaves values 1 and 3 in order, with one divider
  // between the two rows.
  velkan::test::press(rows()[1]->findChild<QToolButton*>());
  settle();
  ASSERT_EQ(indicator_.signallist_size(), 2);
  EXPECT_EQ(indicator_.signallist(0).value1(), 1);
  EXPECT_EQ(indicator_.signallist(1).value1(), 3);
  EXPECT_EQ(dividers(), 1);
  // Removing index 1 and then index 0 empties the list, and no divider remains.
  edit->remove(1);
  edit->remove(0);
  settle();
  EXPECT_TRUE(rows().isEmpty());
  EXPECT_EQ(dividers(), 0);
}

TEST_F(SignalListTest, FormulaIndicatorsEditAFormula) {
  // A formula indicator gets an add button ending in 公式 and one WikiTip with its key. A signal
  // added to it has the formula type, a single EditField, and neither a comparison menu nor a
  // value field.
  SignalListEdit* edit = show(pb::Candle);
  EXPECT_TRUE(edit->addButton()->text().endsWith("公式"));
  EXPECT_TRUE(labelTexts(edit).contains("公式用法说明"));
  ASSERT_EQ(live<WikiTip>(edit).size(), 1);
  EXPECT_EQ(live<WikiTip>(edit)[0]->wikiKey(), "category/40/65");
  edit->add();
  settle();
  EXPECT_EQ(indicator_.signallist(0).signaltype(), pb::Signal_Candle_Formula);
  EXPECT_EQ(live<form::EditField>(edit).size(), 1);
  EXPECT_TRUE(labelTexts(edit).contains("公式"));
  EXPECT_EQ(menuField(edit, pb::SignalItem::kValueTypeFieldNumber), nullptr);
  EXPECT_EQ(numberField(edit, pb::SignalItem::kValue1FieldNumber), nullptr);
}

}  // namespace
}  // namespace velkan::strategy
