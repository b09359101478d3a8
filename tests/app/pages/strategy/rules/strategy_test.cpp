// The records the strategy editor creates, its copy transforms and its save checks.
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "goproto/quant/db_model/db_model.pb.h"
#include "pages/strategy/rules/strategy.h"

namespace velkan::gateway::rules::strategy {
namespace {

namespace sp = goproto::quant::strategy;

// A saved strategy with triggers and indicators in every list, all carrying IDs.
sp::StrategyEditReq savedStrategy() {
  // The strategy's id and copyfromid are both 501. This is the same shape copyRequest builds,
  // which lets isCopyRequest accept it.
  sp::StrategyEditReq req;
  sp::Strategy& main = *req.mutable_mainconfig();
  main.set_id(501);
  main.set_label("双均线");
  main.set_sharing(true);
  main.set_strategyversion(7);
  main.set_copyfromid(501);
  main.set_investorid("8001");
  main.set_instrumentid("rb2505");
  // IDs run from 1000 across triggers and indicators in list order. The open list holds trigger
  // 1000 with indicators 1001 and 1002, then trigger 1003 with 1004 and 1005. The close list
  // starts at 1006, so every ID is distinct and nonzero.
  std::int64_t next = 1000;
  // Four lists with two triggers each and two indicators per trigger give 8 triggers and 16
  // indicators.
  for (auto* list : {req.mutable_opencondition(), req.mutable_closecondition(), req.mutable_stoplosscondition(),
                     req.mutable_takeprofitcondition()}) {
    for (int i = 0; i < 2; ++i) {
      sp::StrategyCondition* trigger = list->Add();
      trigger->mutable_info()->set_id(next++);
      for (int j = 0; j < 2; ++j) {
        sp::Indicator* indicator = trigger->add_indicators();
        *indicator = newIndicator(sp::MACD);
        indicator->set_id(next++);
      }
    }
  }
  return req;
}

void forEachTrigger(const sp::StrategyEditReq& req, const std::function<void(const sp::StrategyCondition&)>& visit) {
  for (const auto* list :
       {&req.opencondition(), &req.closecondition(), &req.stoplosscondition(), &req.takeprofitcondition()}) {
    for (const sp::StrategyCondition& trigger : *list) visit(trigger);
  }
}

TEST(StrategyCopy, ClearsEveryId) {
  sp::StrategyEditReq req = savedStrategy();
  ASSERT_TRUE(isCopyRequest(req));
  // turnIntoCopy zeroes the strategy ID, version and sharing flag and every trigger and indicator
  // ID. It also appends a copy suffix to the label but keeps copyfromid at 501.
  turnIntoCopy(req);
  EXPECT_EQ(req.mainconfig().id(), 0);
  EXPECT_FALSE(req.mainconfig().sharing());
  EXPECT_EQ(req.mainconfig().strategyversion(), 0);
  EXPECT_EQ(req.mainconfig().label(), "双均线_(复制)");
  EXPECT_EQ(req.mainconfig().copyfromid(), 501);
  int triggers = 0;
  forEachTrigger(req, [&](const sp::StrategyCondition& trigger) {
    ++triggers;
    EXPECT_EQ(trigger.info().id(), 0);
    for (const sp::Indicator& indicator : trigger.indicators()) EXPECT_EQ(indicator.id(), 0);
  });
  // 8 is four lists of two triggers each, proving the visit reached every list.
  EXPECT_EQ(triggers, 8);
}

TEST(StrategyCopy, ConflictCopyKeepsTriggerIds) {
  sp::StrategyEditReq req = savedStrategy();
  // A conflict copy clears only the strategy's ID and version and uses a different label suffix.
  // Trigger IDs survive, so the first open trigger still carries 1000.
  turnIntoConflictCopy(req);
  EXPECT_EQ(req.mainconfig().id(), 0);
  EXPECT_EQ(req.mainconfig().strategyversion(), 0);
  EXPECT_EQ(req.mainconfig().label(), "双均线_副本");
  EXPECT_EQ(req.opencondition(0).info().id(), 1000);

  sp::StrategyRsp stored;
  stored.mutable_mainconfig()->set_strategyversion(9);
  sp::StrategyEditReq overwrite = savedStrategy();
  // takeStoredVersion copies the stored version, 9, into the request and leaves the strategy ID at
  // 501.
  takeStoredVersion(overwrite, stored);
  EXPECT_EQ(overwrite.mainconfig().strategyversion(), 9);
  EXPECT_EQ(overwrite.mainconfig().id(), 501);
}

TEST(StrategyCopy, CopyRequestAndTriggerCopy) {
  const sp::StrategyEditReq req = copyRequest(77);
  EXPECT_EQ(req.mainconfig().id(), 77);
  EXPECT_EQ(req.mainconfig().copyfromid(), 77);
  // A default request, with both IDs 0, is not a copy request.
  EXPECT_FALSE(isCopyRequest(sp::StrategyEditReq()));

  const sp::StrategyEditReq saved = savedStrategy();
  sp::StrategyCondition original = saved.closecondition(0);
  original.mutable_info()->set_label("平仓条件1");
  // copyTrigger clears the trigger's own ID and appends a suffix to its label. The indicators are
  // carried over with their IDs unchanged: here close trigger 1006 keeps indicators 1007 and 1008.
  const sp::StrategyCondition copy = copyTrigger(original);
  EXPECT_EQ(copy.info().label(), "平仓条件1_复制");
  EXPECT_EQ(copy.info().id(), 0);
  ASSERT_EQ(copy.indicators_size(), 2);
  EXPECT_EQ(copy.indicators(0).id(), original.indicators(0).id());
}

TEST(StrategyTriggers, FirstTriggersOfEmptyLists) {
  sp::StrategyEditReq req;
  *req.add_closecondition() = firstTrigger(sp::CLOSE_TRIGGER);
  req.mutable_closecondition(0)->mutable_info()->set_label("mine");
  // fillEmptyTriggerLists adds a first trigger only to lists that are empty. The close list
  // already holds one, so its label "mine" survives.
  fillEmptyTriggerLists(req);
  ASSERT_EQ(req.opencondition_size(), 1);
  const sp::Condition& open = req.opencondition(0).info();
  EXPECT_EQ(open.conditiontype(), sp::OPEN_TRIGGER);
  EXPECT_EQ(open.label(), "开仓条件1");
  EXPECT_EQ(open.ordertype(), goproto::quant::velkan::ORDER_TYPE_OPEN);
  // A first open trigger opens 100 percent, with a position interval of 60.
  EXPECT_EQ(open.openratio(), 100);
  EXPECT_EQ(open.openpositioninterval(), 60);
  EXPECT_EQ(req.closecondition(0).info().label(), "mine");
  EXPECT_EQ(req.stoplosscondition(0).info().label(), "止损条件1");
  // Stop-loss triggers carry ORDER_TYPE_CLOSE, unlike open triggers.
  EXPECT_EQ(req.stoplosscondition(0).info().ordertype(), goproto::quant::velkan::ORDER_TYPE_CLOSE);
  EXPECT_EQ(req.takeprofitcondition(0).info().label(), "止盈条件1");
  EXPECT_EQ(firstTrigger(sp::CLOSE_TRIGGER).info().closeratio(), 100);
}

TEST(StrategyTriggers, AddedTriggerTakesTheListsKindAndCount) {
  sp::StrategyEditReq req;
  fillEmptyTriggerLists(req);
  addTrigger(*req.mutable_opencondition(), sp::OPEN_TRIGGER);
  const sp::StrategyCondition& added = addTrigger(*req.mutable_opencondition(), sp::OPEN_TRIGGER);
  // Labels are numbered by list size plus one. After the fill the open list holds one trigger, so
  // the second add becomes number 3; it also keeps the open default interval of 60.
  EXPECT_EQ(added.info().label(), "开仓条件3");
  EXPECT_EQ(added.info().openpositioninterval(), 60);
  EXPECT_EQ(addTrigger(*req.mutable_takeprofitcondition(), sp::TAKE_PROFIT_TRIGGER).info().label(), "止盈条件2");
  EXPECT_EQ(addTrigger(*req.mutable_closecondition(), sp::CLOSE_TRIGGER).info().closeratio(), 100);
  // The first trigger's kind decides, as stored.
  sp::StrategyEditReq odd;
  *odd.add_closecondition() = firstTrigger(sp::STOP_LOSS_TRIGGER);
  // The new trigger's kind comes from the list's first trigger, not from the argument. A close
  // list that starts with a stop-loss trigger therefore gets a second stop-loss label.
  EXPECT_EQ(addTrigger(*odd.mutable_closecondition(), sp::CLOSE_TRIGGER).info().label(), "止损条件2");
  sp::StrategyEditReq empty;
  // On an empty list the argument's kind is used, numbered 1.
  EXPECT_EQ(addTrigger(*empty.mutable_opencondition(), sp::OPEN_TRIGGER).info().label(), "开仓条件1");
}

TEST(StrategyTriggers, NewIndicatorDefaults) {
  struct Case {
    sp::IndicatorType type;
    std::int32_t m1, m2, n1, n2, n3, bandPeriod;
    double bandWidth;
  };
  // Columns are config1.m1, config2.m1, config3.n1 to n3, config4.n1, and the double config4.n2.
  // MA_CROSSOVER's 60 sits in config2, MACD's 26, 12 and 9 in config3, and BOLL's period 20 and
  // width 2 in config4.
  const Case cases[] = {
      {sp::BIAS_MA, 60, 0, 0, 0, 0, 0, 0}, {sp::BIAS_EMA, 60, 0, 0, 0, 0, 0, 0},
      {sp::RSI, 60, 0, 0, 0, 0, 0, 0},     {sp::CCI, 200, 0, 0, 0, 0, 0, 0},
      {sp::ATR, 14, 0, 0, 0, 0, 0, 0},     {sp::MA_CROSSOVER, 0, 60 /*M1*/, 0, 0, 0, 0, 0},
      {sp::MACD, 0, 0, 26, 12, 9, 0, 0},   {sp::KDJ, 0, 0, 9, 3, 3, 0, 0},
      {sp::BOLL, 0, 0, 0, 0, 0, 20, 2},    {sp::Candle, 0, 0, 0, 0, 0, 0, 0},
      {sp::OBV, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const sp::Indicator indicator = newIndicator(c.type);
    EXPECT_EQ(indicator.type(), c.type);
    // All four configs are set for every type, even where every value stays zero, as for Candle
    // and OBV.
    EXPECT_TRUE(indicator.has_config1() && indicator.has_config2() && indicator.has_config3() &&
                indicator.has_config4());
    EXPECT_EQ(indicator.config1().m1(), c.m1);
    EXPECT_EQ(indicator.config2().m1(), c.m2);
    EXPECT_EQ(indicator.config3().n1(), c.n1);
    EXPECT_EQ(indicator.config3().n2(), c.n2);
    EXPECT_EQ(indicator.config3().n3(), c.n3);
    EXPECT_EQ(indicator.config4().n1(), c.bandPeriod);
    EXPECT_EQ(indicator.config4().n2(), c.bandWidth);
  }
  // EMA_CROSSOVER is outside the table; only its config2.m2 of 120 is pinned.
  EXPECT_EQ(newIndicator(sp::EMA_CROSSOVER).config2().m2(), 120);
}

TEST(StrategyTriggers, TitlesFallBack) {
  sp::Indicator indicator = newIndicator(sp::Candle);
  // Without a label the title falls back to the type's name, and once a label is set the label
  // wins.
  EXPECT_EQ(indicatorTitle(indicator), "K 线公式");
  indicator.set_label("突破");
  EXPECT_EQ(indicatorTitle(indicator), "突破");
  // A type number the enum lacks reads as MACD (0).
  sp::Indicator unknown;
  unknown.set_type(static_cast<sp::IndicatorType>(77));
  // A type number outside the enum titles as MACD.
  EXPECT_EQ(indicatorTitle(unknown), "MACD");
  // A default condition has no label and titles with the fallback text.
  EXPECT_EQ(conditionTitle(sp::Condition()), "未命名");
  sp::Indicator onBalance;
  onBalance.set_type(sp::OBV);
  EXPECT_EQ(indicatorTitle(onBalance), "OBV");
}

TEST(StrategyFields, WritesThatCarryOneValue) {
  sp::Condition condition;
  setReminder(condition, true);
  // Enable and reminder exclude each other: turning one on turns the other off. Turning the
  // reminder off does not restore enable.
  setEnable(condition, true);
  EXPECT_TRUE(condition.enable());
  EXPECT_FALSE(condition.reminder());
  setReminder(condition, true);
  EXPECT_FALSE(condition.enable());
  setReminder(condition, false);
  EXPECT_FALSE(condition.enable());

  sp::SignalItem signal;
  setValueType(signal, sp::RG);
  signal.set_value2(30);
  // Setting RG again keeps value2 at 30. Switching to GT, which needs only one value, clears it to
  // 0.
  setValueType(signal, sp::RG);
  EXPECT_EQ(signal.value2(), 30);
  setValueType(signal, sp::GT);
  EXPECT_EQ(signal.value2(), 0);

  sp::Strategy strategy;
  setAlgoOrder(strategy, true);
  EXPECT_EQ(strategy.algoname(), "RandomIceberg");
  // Turning the month switch on sets contract type 1. Turning it off leaves an existing type, here
  // 2, untouched.
  setMonthSwitch(strategy, true);
  EXPECT_EQ(strategy.opcontracttype(), 1);
  strategy.set_opcontracttype(2);
  setMonthSwitch(strategy, false);
  EXPECT_EQ(strategy.opcontracttype(), 2);

  // prepareOpened stamps the user ID and resets the loop type to Once.
  prepareOpened(strategy, 12);
  EXPECT_EQ(strategy.userid(), 12);
  EXPECT_EQ(strategy.looptype(), sp::Once);
}

TEST(StrategyFields, ChoicesByProductClassAndMode) {
  struct Case {
    const char* productClass;
    bool monthSwitch, contract, option;
  };
  // Product class is matched as a string. "1" offers month switch and contract choice, while "2",
  // "6" and "7" offer month switch and option choice. "3" and an empty class offer none.
  const Case cases[] = {{"1", true, true, false}, {"2", true, false, true},   {"6", true, false, true},
                        {"7", true, false, true}, {"3", false, false, false}, {"", false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.productClass);
    EXPECT_EQ(offersMonthSwitch(c.productClass), c.monthSwitch);
    EXPECT_EQ(offersContractChoice(c.productClass), c.contract);
    EXPECT_EQ(offersOptionChoice(c.productClass), c.option);
  }
  EXPECT_TRUE(offersTickReplay(sp::My));
  EXPECT_FALSE(offersTickReplay(sp::Python));
  // Among the modes tried, only My offers tick replay; Python and the unknown mode 55 do not.
  EXPECT_FALSE(offersTickReplay(static_cast<sp::StrategyMode>(55)));
}

TEST(StrategyFields, ReboundWording) {
  struct Case {
    sp::BuyDirection direction;
    sp::ConditionType list;
    std::string_view heading, percent, increment;
  };
  // Wording depends on both direction and list. LONG with OPEN reads like SHORT with CLOSE, and
  // LONG with CLOSE reads like SHORT with OPEN.
  const Case cases[] = {
      {sp::BUY_DIRECTION_LONG, sp::OPEN_TRIGGER, "反弹买入", "跌幅达到", "累计反弹"},
      {sp::BUY_DIRECTION_LONG, sp::CLOSE_TRIGGER, "回落卖出", "涨幅达到", "累计回落"},
      {sp::BUY_DIRECTION_SHORT, sp::OPEN_TRIGGER, "回落卖出", "涨幅达到", "累计回落"},
      {sp::BUY_DIRECTION_SHORT, sp::CLOSE_TRIGGER, "反弹买入", "跌幅达到", "累计反弹"},
  };
  for (const Case& c : cases) {
    const ReboundWording wording = reboundWording(c.direction, c.list);
    EXPECT_EQ(wording.heading, c.heading);
    EXPECT_EQ(wording.percentCaption, c.percent);
    EXPECT_EQ(wording.incrementCaption, c.increment);
  }
}

// The current account "9009" differs from savedStrategy's "8001", so the tests can tell which
// account a save kept.
SaveContext contextWith(sp::STATUS loaded) {
  SaveContext context;
  context.loadedStatus = loaded;
  context.currentInvestorId = "9009";
  return context;
}

TEST(StrategySave, ChecksAndCompletion) {
  struct Case {
    std::function<void(sp::StrategyEditReq&, SaveContext&)> change;
    const char* warning;
  };
  // Each case changes a fresh saved strategy, and an empty warning means the save must be
  // accepted.
  const Case cases[] = {
      {[](auto&, auto&) {}, ""},
      {[](auto& r, auto& c) {
         // A new strategy with no account anywhere and no label reports the account warning. The
         // account check must therefore run before the label check.
         r.mutable_mainconfig()->set_id(0);
         r.mutable_mainconfig()->clear_investorid();
         c.currentInvestorId.clear();
         r.mutable_mainconfig()->clear_label();
       },
       "请先选择交易账户"},
      // An unsaved copy without a current account keeps its source's account.
      {[](auto& r, auto& c) {
         // An unsaved copy without a current account still passes, because it keeps its own
         // "8001".
         r.mutable_mainconfig()->set_id(0);
         c.currentInvestorId.clear();
       },
       ""},
      {[](auto& r, auto&) {
         // With label and instrument both missing, the label warning comes first.
         r.mutable_mainconfig()->clear_label();
         r.mutable_mainconfig()->clear_instrumentid();
       },
       "请输入标签"},
      {[](auto& r, auto&) { r.mutable_mainconfig()->clear_instrumentid(); }, "请选择合约"},
      {[](auto& r, auto&) { r.mutable_mainconfig()->set_investment(-0.01); }, "投资额不能小于0"},
      {[](auto& r, auto&) { r.mutable_mainconfig()->set_investment(0); }, ""},
      {[](auto& r, auto& c) {
         // A missing instrument is accepted when the context says the strategy had one.
         r.mutable_mainconfig()->clear_instrumentid();
         c.hadInstrument = true;
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    sp::StrategyEditReq req = savedStrategy();
    SaveContext context = contextWith(sp::INACTIVATE);
    c.change(req, context);
    const auto prepared = prepareSave(req, context);
    // An empty warning literal starts with the terminator, which selects the success branch.
    if (*c.warning == '\0') {
      EXPECT_TRUE(prepared.ok());
    } else {
      // ASSERT ends the case before warning() is read from a result that did not fail.
      ASSERT_FALSE(prepared.ok());
      EXPECT_EQ(prepared.warning(), c.warning);
    }
  }
}

TEST(StrategySave, NewStrategyTakesTheCurrentAccountAndStatus) {
  sp::StrategyEditReq fresh;
  fresh.mutable_mainconfig()->set_label("新策略");
  fresh.mutable_mainconfig()->set_instrumentid("rb2505");
  fresh.mutable_mainconfig()->set_investorid("old");
  // A strategy with ID 0 takes the current account "9009" over its own "old", and takes the loaded
  // status ACTIVATE.
  const auto prepared = prepareSave(fresh, contextWith(sp::ACTIVATE));
  ASSERT_TRUE(prepared.ok());
  EXPECT_EQ(prepared->mainconfig().investorid(), "9009");
  EXPECT_EQ(prepared->mainconfig().status(), sp::ACTIVATE);

  // Without a current account an unsaved copy keeps the account it came with.
  sp::StrategyEditReq copy = savedStrategy();
  copy.mutable_mainconfig()->set_id(0);
  SaveContext noAccount = contextWith(sp::INACTIVATE);
  noAccount.currentInvestorId.clear();
  const auto copied = prepareSave(copy, noAccount);
  ASSERT_TRUE(copied.ok()) << copied.warning();
  EXPECT_EQ(copied->mainconfig().investorid(), "8001");

  // A saved strategy keeps its account; anything but ACTIVATE saves INACTIVATE.
  for (sp::STATUS loaded : {sp::DEFAULT, sp::INACTIVATE, sp::DELETE, static_cast<sp::STATUS>(17)}) {
    const auto saved = prepareSave(savedStrategy(), contextWith(loaded));
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(saved->mainconfig().investorid(), "8001");
    EXPECT_EQ(saved->mainconfig().status(), sp::INACTIVATE);
  }
}

TEST(StrategySave, PositionMigrationAndMaxContracts) {
  goproto::quant::db_model::InvestorPositionV2 position;
  position.set_id(66);
  position.set_instrumentid("rb2505");
  position.set_exchangeid("SHFE");
  position.set_totalposition(3);
  // The migration request flags migration, carries position 66's ID, instrument and exchange, and
  // leaves the strategy ID at 0.
  const sp::StrategyEditReq req = positionMigrationRequest(position);
  EXPECT_TRUE(req.ispositionmigrate());
  EXPECT_EQ(req.migratepositionid(), 66);
  EXPECT_EQ(req.mainconfig().instrumentid(), "rb2505");
  EXPECT_EQ(req.mainconfig().exchangeid(), "SHFE");
  EXPECT_EQ(req.mainconfig().id(), 0);

  sp::Strategy strategy;
  strategy.set_investment(100000);
  strategy.set_openratio(50);
  // 100000 investment at 50 percent is 50000; divided by a margin of 7000 that is 7.14, truncated
  // to 7. A zero margin gives no hint.
  EXPECT_EQ(maxOpenContracts(strategy, 7000), 7);
  EXPECT_EQ(maxOpenContracts(strategy, 0), std::nullopt);
}

TEST(StrategySave, TheContractHintStaysWithinAWholeNumber) {
  constexpr auto most = std::numeric_limits<std::int64_t>::max();
  struct Case {
    double investment;
    double openRatio;
    double margin;
    std::optional<std::int64_t> contracts;
  };
  const Case cases[] = {
      {100000, 50, 12000, 4},
      {1e20, 100, 1, most},             // beyond a whole number: its largest, never a negative wrap
      {1e300, 1e300, 1, std::nullopt},  // no number at all: no hint
      {-100000, 50, 12000, 0},          // a refused negative investment opens nothing
      {100000, -50, 12000, 0},
  };
  for (const Case& c : cases) {
    // Rows one and five share the investment 100000, so a failing trace value alone does not tell
    // them apart.
    SCOPED_TRACE(c.investment);
    sp::Strategy strategy;
    strategy.set_investment(c.investment);
    strategy.set_openratio(c.openRatio);
    EXPECT_EQ(maxOpenContracts(strategy, c.margin), c.contracts);
  }
}

TEST(StrategyShare, RequestsKeepTheirFixedValues) {
  const sp::StrategyShareInfo fresh = newShareInfo();
  // A fresh share uses type 1 and the 3600-second expiry.
  EXPECT_EQ(fresh.sharetype(), 1);
  EXPECT_EQ(fresh.expiretime(), 3600);

  sp::StrategyShareInfo byFile = fresh;
  byFile.set_sharetype(2);
  byFile.set_password("p");
  byFile.set_isencrypt(true);
  // shareRequest writes the user and strategy IDs into the info. With type 2 it keeps the password
  // and encryption flag.
  const auto fileReq = shareRequest(5, 77, byFile);
  EXPECT_EQ(fileReq.info().userid(), 5);
  EXPECT_EQ(fileReq.info().strategyid(), 77);
  EXPECT_EQ(fileReq.info().password(), "p");
  EXPECT_TRUE(fileReq.info().isencrypt());
  byFile.set_sharetype(1);
  // With type 1 the same info sends no password.
  EXPECT_TRUE(shareRequest(5, 77, byFile).info().password().empty());

  const auto byCode = importByCode("AB12", "secret");
  EXPECT_EQ(byCode.info().sharetype(), 1);
  EXPECT_EQ(byCode.info().password(), "secret");
  // importByCode fills share type 1 and the password but leaves the request's user ID at 0.
  EXPECT_EQ(byCode.userid(), 0);
}

}  // namespace
}  // namespace velkan::gateway::rules::strategy
