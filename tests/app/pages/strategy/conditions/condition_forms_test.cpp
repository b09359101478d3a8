/*
 * Tests the per-kind trigger forms built by strategyConditionItem. It covers which labelled rows
 * each kind shows for a trade direction and order type, and the entries of its menus. It also
 * covers how menu choices show and hide rows while the values of hidden fields stay in the
 * Condition message, the lower bounds of the number fields, and the rebuild for a new direction.
 * Each test builds a form through the fixture's show, which binds it to the fixture's strategy and
 * trigger. The test then reads the form's label texts, its fields looked up by Condition field
 * number, or the message the form edits.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "editor_test_support.h"
#include "pages/strategy/conditions/condition_forms.h"
#include "pages/strategy/rules/strategy.h"
#include "sandbox.h"
#include "user_input.h"
#include "widgets/wiki_tip.h"

namespace velkan::strategy {
namespace {

namespace rules = gateway::rules::strategy;
namespace order = goproto::quant::velkan;
using namespace velkan::strategy::test;

// Holds the strategy and trigger a form edits. Both are declared before form_, so they are
// destroyed after it, and the sandbox, declared first, is destroyed last.
class ConditionFormTest : public ::testing::Test {
 protected:
  // Starts over with the first trigger of kind under the given direction, replacing any earlier
  // form. The direction is set on the strategy before the form is built; a later change takes
  // effect only after rebuild, as the last test shows.
  ConditionForm* show(pb::ConditionType kind, pb::BuyDirection direction = pb::BUY_DIRECTION_LONG) {
    strategy_.set_openbuydirection(direction);
    trigger_ = rules::firstTrigger(kind);
    form_.reset(strategyConditionItem(&strategy_, &trigger_));
    settle();
    return form_.get();
  }
  // Runs queued events and deferred deletions so the form's rows match its last rebuild before
  // anything is read.
  static void settle() {
    velkan::test::processPending();
    velkan::test::flushDeletes();
  }
  // Every label text in the form, duplicates included, which the "%" counts rely on.
  QStringList texts() const { return labelTexts(form_.get()); }
  // Fields are looked up by Condition field number. number() gives nullptr while that row is
  // hidden, which the tests use to check visibility.
  form::DropdownMenuFieldBase* menu(int tag) const { return menuField(form_.get(), tag); }
  form::NumberFieldState* number(int tag) const { return numberField(form_.get(), tag); }
  // The trigger's Condition that the form writes into.
  pb::Condition& info() { return *trigger_.mutable_info(); }

  velkan::test::Sandbox sandbox_;
  pb::Strategy strategy_;
  pb::StrategyCondition trigger_;
  std::unique_ptr<ConditionForm> form_;
};

// Each case lists labels that must appear, labels that must not, and the help key of the rebound
// block. blog/160 goes with the 反弹买入 side and blog/161 with the 回落卖出 side, whichever kind and
// direction lead there. Take-profit and stop-loss have no rebound block and no tip.
TEST_F(ConditionFormTest, RowsAndTextsOfEachFormAndSide) {
  struct Case {
    const char* name;
    pb::ConditionType kind;
    pb::BuyDirection direction;
    order::OrderType orderType;  // for open triggers
    QStringList shown;
    QStringList hidden;
    QString wikiKey;  // of the rebound block, empty when it has none
  };
  // The labels of the rebound block, none of which may show on take-profit or stop-loss.
  const QStringList rebound = {"反弹买入", "回落卖出", "累计反弹", "累计回落"};
  const Case cases[] = {
      {"new open, long",
       pb::OPEN_TRIGGER,
       pb::BUY_DIRECTION_LONG,
       order::ORDER_TYPE_OPEN,
       {"价格区间", "开仓/加仓", "数量类型", "数量", "报价类型", "超价", "个Tick", "时间范围", "反弹买入", "累计反弹",
        "距离上次平仓时间"},
       {"浮盈类型", "执行次数(0为无限制)", "距离上次开(加)仓时间", "回落卖出", "目标价格", "持仓时间"},
       "blog/160"},
      {"adding, short",
       pb::OPEN_TRIGGER,
       pb::BUY_DIRECTION_SHORT,
       order::ORDER_TYPE_APPEND,
       {"浮盈类型", "执行次数(0为无限制)", "距离上次开(加)仓时间", "回落卖出", "累计回落"},
       {"距离上次平仓时间", "反弹买入"},
       "blog/161"},
      {"open trigger holding a close order",
       pb::OPEN_TRIGGER,
       pb::BUY_DIRECTION_LONG,
       order::ORDER_TYPE_CLOSE,
       {"开仓/加仓"},
       {"浮盈类型", "执行次数(0为无限制)", "距离上次平仓时间", "距离上次开(加)仓时间"},
       "blog/160"},
      {"close, long",
       pb::CLOSE_TRIGGER,
       pb::BUY_DIRECTION_LONG,
       order::ORDER_TYPE_CLOSE,
       {"浮盈", "目标价格", "数量类型", "平仓数量", "超价", "分批平仓间隔", "时间范围", "回落卖出", "累计回落",
        "执行次数(0为无限制)", "持仓时间"},
       {"价格区间", "开仓/加仓", "反弹买入", "数量"},
       "blog/161"},
      {"close, short",
       pb::CLOSE_TRIGGER,
       pb::BUY_DIRECTION_SHORT,
       order::ORDER_TYPE_CLOSE,
       {"反弹买入", "累计反弹"},
       {"回落卖出"},
       "blog/160"},
      {"take-profit",
       pb::TAKE_PROFIT_TRIGGER,
       pb::BUY_DIRECTION_LONG,
       order::ORDER_TYPE_CLOSE,
       {"利润达到", "报价类型", "目标价格", "持仓时间"},
       QStringList{"数量类型", "时间范围", "价格区间", "执行次数(0为无限制)"} + rebound,
       ""},
      {"stop-loss",
       pb::STOP_LOSS_TRIGGER,
       pb::BUY_DIRECTION_SHORT,
       order::ORDER_TYPE_CLOSE,
       {"亏损达到", "报价类型", "目标价格", "持仓时间"},
       QStringList{"数量类型", "时间范围", "利润达到", "执行次数(0为无限制)"} + rebound,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    show(c.kind, c.direction);
    // show builds the form with the default order type, so an open case sets its own type on the
    // message and rebuilds so the form reads it.
    if (c.kind == pb::OPEN_TRIGGER) {
      info().set_ordertype(c.orderType);
      form_->rebuild();
      settle();
    }
    const QStringList all = texts();
    for (const QString& t : c.shown) EXPECT_TRUE(all.contains(t)) << t.toStdString();
    for (const QString& t : c.hidden) EXPECT_FALSE(all.contains(t)) << t.toStdString();
    // Collects the help tips under the form; the only one expected belongs to the rebound block.
    const QList<WikiTip*> tips = live<WikiTip>(form_.get());
    if (c.wikiKey.isEmpty()) {
      EXPECT_TRUE(tips.isEmpty());
    } else {
      // Where a tip is expected there must be exactly one. Its key also fixes the rebound menu's
      // second entry: 跌幅达到 for blog/160 and 涨幅达到 for blog/161.
      ASSERT_EQ(tips.size(), 1);
      EXPECT_EQ(tips[0]->wikiKey(), c.wikiKey);
      // Points are no measure of a rebound.
      EXPECT_EQ(entries(menu(pb::Condition::kReboundTypeFieldNumber)),
                (QStringList{"价格达到", c.wikiKey == "blog/160" ? "跌幅达到" : "涨幅达到"}));
    }
  }
}

// The profit-type menu has three entries, and the second is the percent one, named 涨幅 on
// take-profit and 比例 elsewhere. Picking it sets PERCENT on every form and adds one "%" unit label:
// from 0 to 1 on take-profit and stop-loss, and from 2 to 3 on the close form.
TEST_F(ConditionFormTest, ChangeMenusNameThePercentPerForm) {
  struct Case {
    pb::ConditionType kind;
    QStringList entries;
  };
  const Case cases[] = {
      {pb::TAKE_PROFIT_TRIGGER, {"金额", "涨幅", "点数"}},
      {pb::STOP_LOSS_TRIGGER, {"金额", "比例", "点数"}},
      {pb::CLOSE_TRIGGER, {"金额", "比例", "点数"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    show(c.kind);
    EXPECT_EQ(entries(menu(pb::Condition::kProfitTypeFieldNumber)), c.entries);
    // The close form also has its volume ratio and the cumulative rebound in percent.
    EXPECT_EQ(texts().count("%"), c.kind == pb::CLOSE_TRIGGER ? 2 : 0);
    ASSERT_TRUE(choose(menu(pb::Condition::kProfitTypeFieldNumber), c.entries[1]));
    EXPECT_EQ(info().profittype(), pb::PERCENT);
    EXPECT_EQ(texts().count("%"), c.kind == pb::CLOSE_TRIGGER ? 3 : 1);
  }
}

// Starts from a new open trigger's defaults, then works three menus. The order-type menu shows the
// usage count only for 加仓, and the price-type menu hides the offset for 市价. The volume-type and
// rebound-type menus each move one "%" label. A value entered in a row stays in the message after
// the row is hidden, and comes back in the field when the row shows again.
TEST_F(ConditionFormTest, MenusShowAndHideRowsAndHiddenValuesStay) {
  show(pb::OPEN_TRIGGER);
  QSignalSpy changed(form_.get(), &ConditionForm::changed);
  // A new open trigger: 开仓, volume in percent, last price with an offset of 0.
  EXPECT_EQ(menu(pb::Condition::kOrderTypeFieldNumber)->menu()->currentText(), "开仓");
  EXPECT_EQ(number(pb::Condition::kOrderVolumeValueFieldNumber)->focusNode()->text(), "0");
  EXPECT_EQ(texts().count("%"), 2);  // volume and cumulative rebound

  ASSERT_TRUE(choose(menu(pb::Condition::kOrderTypeFieldNumber), "加仓"));
  EXPECT_EQ(info().ordertype(), order::ORDER_TYPE_APPEND);
  // EXPECT_GE keeps the test independent of how many changed signals one choice sends.
  EXPECT_GE(changed.count(), 1);
  ASSERT_NE(number(pb::Condition::kUsageCountSetFieldNumber), nullptr);
  // Profit value is entered while 加仓 is chosen, and the 5 must survive the switch back to 开仓.
  number(pb::Condition::kProfitValueFieldNumber)->text()->setText("5");
  ASSERT_TRUE(choose(menu(pb::Condition::kOrderTypeFieldNumber), "开仓"));
  EXPECT_EQ(number(pb::Condition::kUsageCountSetFieldNumber), nullptr);
  EXPECT_EQ(info().profitvalue(), 5);

  // The offset 3 must survive 市价 hiding its row, and must show again under 最新价.
  number(pb::Condition::kOrderPriceIncreaseValueFieldNumber)->text()->setText("3");
  ASSERT_TRUE(choose(menu(pb::Condition::kOrderPriceTypeFieldNumber), "市价"));
  EXPECT_EQ(number(pb::Condition::kOrderPriceIncreaseValueFieldNumber), nullptr);
  EXPECT_FALSE(texts().contains("超价"));
  ASSERT_TRUE(choose(menu(pb::Condition::kOrderPriceTypeFieldNumber), "最新价"));
  EXPECT_EQ(number(pb::Condition::kOrderPriceIncreaseValueFieldNumber)->focusNode()->text(), "3");

  // 手数 drops the volume's "%", leaving the cumulative rebound's, and the 跌幅达到 rebound type adds
  // one back.
  ASSERT_TRUE(choose(menu(pb::Condition::kOrderVolumeTypeFieldNumber), "手数"));
  EXPECT_EQ(texts().count("%"), 1);
  ASSERT_TRUE(choose(menu(pb::Condition::kReboundTypeFieldNumber), "跌幅达到"));
  EXPECT_EQ(texts().count("%"), 2);
}

// Pressing minus on the close form's defaults takes the price offset to -1 but leaves every other
// listed number at 0. The final comparison with a fresh first close trigger shows that the presses
// changed nothing else in the message.
TEST_F(ConditionFormTest, OnlyThePriceOffsetGoesBelowZero) {
  show(pb::CLOSE_TRIGGER);
  velkan::test::press(number(pb::Condition::kOrderPriceIncreaseValueFieldNumber)->minusButton());
  EXPECT_EQ(info().orderpriceincreasevalue(), -1);
  for (int tag : {pb::Condition::kPriceTargetFieldNumber, pb::Condition::kProfitValueFieldNumber,
                  pb::Condition::kOrderVolumeValueFieldNumber, pb::Condition::kReboundValueFieldNumber,
                  pb::Condition::kReboundIncrementValueFieldNumber, pb::Condition::kUsageCountSetFieldNumber}) {
    SCOPED_TRACE(tag);
    ASSERT_NE(number(tag), nullptr);
    velkan::test::press(number(tag)->minusButton());
    EXPECT_EQ(number(tag)->value(), 0);
  }
  // Builds the expected message in place: the default close trigger with only the offset at -1.
  EXPECT_EQ(info().SerializeAsString(), [] {
    pb::Condition expected = rules::firstTrigger(pb::CLOSE_TRIGGER).info();
    expected.set_orderpriceincreasevalue(-1);
    return expected.SerializeAsString();
  }());
}

// Typing "2.7" into the usage count stores 2, with the fraction cut off. After the strategy turns
// short and the form rebuilds, 反弹买入 replaces 回落卖出 and the stored count stays 2.
TEST_F(ConditionFormTest, UsageCountIsWholeAndTheFormRebuildsForANewDirection) {
  show(pb::CLOSE_TRIGGER);
  QSignalSpy changed(form_.get(), &ConditionForm::changed);
  QLineEdit* usage = number(pb::Condition::kUsageCountSetFieldNumber)->focusNode();
  // Cleared first so the typed text replaces the field's content instead of being inserted into
  // it.
  usage->clear();
  QTest::keyClicks(usage, "2.7");
  EXPECT_EQ(info().usagecountset(), 2);
  EXPECT_GE(changed.count(), 1);

  EXPECT_TRUE(texts().contains("回落卖出"));
  strategy_.set_openbuydirection(pb::BUY_DIRECTION_SHORT);
  form_->rebuild();
  settle();
  EXPECT_TRUE(texts().contains("反弹买入"));
  EXPECT_EQ(info().usagecountset(), 2);
}

}  // namespace
}  // namespace velkan::strategy
