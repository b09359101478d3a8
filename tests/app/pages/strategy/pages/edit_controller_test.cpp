// The strategy editor's controller against the local gateway: the ways in, the checks before a
// save, a first save and the list, save and reload, the version conflict with each way out,
// missing default scripts and a strategy that cannot be loaded.
#include "command/admin_commands.h"
#include "command/quote_commands.h"
#include "gateway_outage.h"
#include "pages/strategy/editor/strategy_edit_controller.h"
#include "pages/strategy/list/my_strategy_list_controller.h"
#include "pages/strategy/rules/strategy.h"
#include "strategy_fixture.h"

namespace velkan::strategy_test {
namespace {

namespace spb = goproto::quant::strategy;
using Req = StrategyEditController::Req;

// The edit request's command number; the tests count how many were sent with it to prove that a
// refused save never reached the gateway.
constexpr std::uint32_t kSave = gateway::cmd::USER_STRATEGY_EDIT_REQ_CMD.number;
constexpr std::uint32_t kLoad = 3893;

class EditControllerTest : public StrategyFixture {
 protected:
  // Each controller gets the request to edit and the two template strategy IDs, and is kept in
  // editors_ so the returned reference outlives later calls to open. After init it waits until
  // loading ends or a load error is set; a failed load can leave loading true with an error, which
  // the retry test relies on.
  StrategyEditController& open(std::optional<Req> req = std::nullopt) {
    editors_.push_back(std::make_unique<StrategyEditController>(
        std::move(req),
        StrategyEditController::Settings{gateway::kPythonTemplateStrategyId, gateway::kFormulaTemplateStrategyId}));
    auto& c = *editors_.back();
    c.init();
    EXPECT_TRUE(waitUntil([&] { return !c.loading() || !c.loadError().isEmpty(); }, 20000));
    return c;
  }
  // A request carrying only the main config's ID, which is how an existing strategy is opened for
  // editing.
  static Req byId(std::int64_t id) {
    Req r;
    r.mutable_mainconfig()->set_id(id);
    return r;
  }
  // Fetches only when the registered list is still empty, then waits for rows; the reference
  // points into the list controller's own vector.
  const std::vector<strategy::StrategyInfo>& seeded() {
    auto& list = *Registry::put(std::make_unique<MyStrategyListController>(60'000));
    if (list.strategies().empty()) list.fetch();
    EXPECT_TRUE(waitUntil([&] { return !list.strategies().empty(); }, 20000));
    return list.strategies();
  }
  // A seeded zero-code strategy of the demo user with its triggers.
  std::int64_t seededZeroCode() {
    // Returns 0 when no zero-code strategy is seeded, so callers check the result with ASSERT_GT
    // before using it.
    for (const auto& s : seeded())
      if (s.strategymode() == spb::ZeroCode) return s.id();
    return 0;
  }
  // A futures contract the simulated market lists today.
  void chooseFutures(StrategyEditController& c) {
    // Takes the instrument and exchange of the first seeded strategy, so the contract is one the
    // simulated market knows.
    const auto& row = seeded().front();
    c.chooseInstrument(row.instrumentid(), row.exchangeid());
  }
  // Saves and waits for the save to end.
  static void save(StrategyEditController& c) {
    // submit calls back when the save has ended, whether it sent anything or was stopped by a
    // check; the flag turns that callback into something waitUntil can poll.
    bool done = false;
    c.submit(true, [&] { done = true; });
    EXPECT_TRUE(waitUntil([&] { return done; }, 20000));
  }
  // A new strategy on a futures contract, saved once.
  StrategyEditController& savedNew(const char* label) {
    // agreed is set before saving so the save goes through without the agreement question that a
    // new strategy otherwise asks.
    auto& c = open();
    c.req().mutable_mainconfig()->set_label(label);
    chooseFutures(c);
    c.agreed.set(true);
    save(c);
    EXPECT_GT(c.req().mainconfig().id(), 0);
    return c;
  }

  // Owns every controller opened during a test; they are destroyed only with the fixture.
  std::vector<std::unique_ptr<StrategyEditController>> editors_;
};

TEST_F(EditControllerTest, TheWaysInGiveTheRequestToEdit) {
  const auto seeded = seededZeroCode();
  ASSERT_GT(seeded, 0);
  goproto::quant::db_model::InvestorPositionV2 position;
  position.set_id(77);
  position.set_instrumentid("m2605");
  position.set_exchangeid("DCE");
  struct Case {
    const char* opener;
    std::optional<Req> req;
    bool saved;  // ID kept
    bool copy;   // "_(复制)" and cleared IDs
    bool migration;
  };
  // One copy request, built from the seeded strategy's ID, serves the three openers that copy.
  const auto copy = gateway::rules::strategy::copyRequest(seeded);
  const Case cases[] = {
      {"手动创建", std::nullopt, false, false, false},
      {"编辑", byId(seeded), true, false, false},
      {"复制", copy, false, true, false},
      {"模板复制", copy, false, true, false},
      {"导入", copy, false, true, false},
      {"持仓迁移", gateway::rules::strategy::positionMigrationRequest(position), false, false, true},
  };
  // Every opener must give the same defaults: user 10001, a one-time loop and four non-empty
  // condition lists.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.opener);
    auto& c = open(k.req);
    ASSERT_FALSE(c.loading());
    const auto& m = c.req().mainconfig();
    EXPECT_EQ(m.userid(), 10001);
    EXPECT_EQ(m.looptype(), spb::Once);
    // Only editing keeps the saved ID; copies and migrations start unsaved.
    EXPECT_EQ(m.id() != 0, k.saved);
    for (const auto* list : {&c.req().opencondition(), &c.req().closecondition(), &c.req().stoplosscondition(),
                             &c.req().takeprofitcondition()})
      EXPECT_FALSE(list->empty());
    if (k.copy) {
      EXPECT_TRUE(m.label().ends_with("_(复制)"));
      EXPECT_EQ(m.copyfromid(), seeded);
      EXPECT_FALSE(m.sharing());
      for (const auto& t : c.req().opencondition()) {
        EXPECT_EQ(t.info().id(), 0);
        for (const auto& i : t.indicators()) EXPECT_EQ(i.id(), 0);
      }
    }
    if (k.saved) {
      EXPECT_GT(c.req().opencondition(0).info().id(), 0);
    }
    EXPECT_EQ(c.req().ispositionmigrate(), k.migration);
    if (k.migration) {
      EXPECT_EQ(m.instrumentid(), "m2605");
    }
    // Only a hand-made new strategy gets the default open condition, whose label is checked here.
    if (!k.saved && !k.copy && !k.migration) {
      EXPECT_EQ(c.req().opencondition(0).info().label(), "开仓条件1");
    }
    // Conditions filled in while loading must not count as edits, or the page would ask about
    // unsaved changes at once.
    EXPECT_FALSE(c.dirty()) << "the defaults added while loading are no change";
  }
}

TEST_F(EditControllerTest, TheChecksBeforeASaveSendNothing) {
  const std::string futures = seeded().front().instrumentid();
  struct Case {
    const char* label;
    std::string instrument;
    bool account;
    QString warning;
  };
  const Case cases[] = {
      {"有标签", futures, false, QStringLiteral("请先选择交易账户")},
      {"", futures, true, QStringLiteral("请输入标签")},
      {"有标签", "", true, QStringLiteral("请选择合约")},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.warning.toStdString());
    // Without the trade home controller there is no account, which triggers the account warning.
    if (!k.account) Registry::remove<TradeHomeController>();
    auto& c = open();
    c.req().mutable_mainconfig()->set_label(k.label);
    c.req().mutable_mainconfig()->set_instrumentid(k.instrument);
    save(c);
    EXPECT_TRUE(toastShown(k.warning));
    for (Toast* t : openToasts()) t->dismiss();
    // The controller is put back and must finish loading before the next case, which needs an
    // account.
    if (!k.account) trade_ = Registry::put(std::make_unique<TradeHomeController>(60'000));
    ASSERT_TRUE(waitUntil([&] { return !trade_->loading(); }, 20000));
  }
  // Counted once after all cases: none of the three checks may have sent a save.
  EXPECT_EQ(sentCount(kSave), 0);
}

TEST_F(EditControllerTest, ANewStrategyAsksForTheAgreementThenSavesAndIsListed) {
  auto& c = open();
  c.req().mutable_mainconfig()->set_label("新建测试策略");
  chooseFutures(c);
  int asked = 0;
  bool agree = false;
  c.askAgreement = [&](std::function<void(bool)> answer) {
    ++asked;
    answer(agree);
  };
  save(c);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(sentCount(kSave), 0) << "不同意 stops the save";
  agree = true;
  save(c);
  EXPECT_EQ(asked, 2);
  const auto& m = c.req().mainconfig();
  ASSERT_GT(m.id(), 0);
  EXPECT_EQ(m.status(), spb::INACTIVATE);
  EXPECT_EQ(m.investorid(), trade_->currentAccount()->investorid());
  EXPECT_GT(c.req().opencondition(0).info().id(), 0);
  EXPECT_FALSE(c.dirty());
  EXPECT_FALSE(c.saving());
  EXPECT_TRUE(toastShown(QStringLiteral("保存成功")));

  // A fresh list controller is fetched to prove the new ID is listed by the gateway, not only held
  // locally.
  auto& list = *Registry::put(std::make_unique<MyStrategyListController>(60'000));
  list.fetch();
  ASSERT_TRUE(waitUntil(
      [&] {
        for (const auto& s : list.strategies())
          if (s.id() == m.id()) return true;
        return false;
      },
      20000));
}

TEST_F(EditControllerTest, SaveAndReloadGiveTheSameRequest) {
  auto& saved = savedNew("往返策略");
  auto& reloaded = open(byId(saved.req().mainconfig().id()));
  ASSERT_FALSE(reloaded.loading());
  // Serialised requests are compared so that every field, conditions included, round-trips through
  // save and load.
  EXPECT_EQ(StrategyEditController::serialize(reloaded.req()), StrategyEditController::serialize(saved.req()));
}

TEST_F(EditControllerTest, AVersionConflictAndItsWaysOut) {
  enum class Way { Copy, LoadNewest, Overwrite, Dismiss };
  // Each way out starts from its own newly saved strategy, so one case's conflict cannot affect
  // the next.
  for (Way way : {Way::Copy, Way::LoadNewest, Way::Overwrite, Way::Dismiss}) {
    SCOPED_TRACE(int(way));
    auto& c = savedNew("冲突策略");
    const auto id = c.req().mainconfig().id();
    const auto version = c.req().mainconfig().strategyversion();
    // bumpVersion makes the stored version newer than the one held, so the next save meets a
    // conflict.
    ASSERT_TRUE(store().bumpVersion(id));
    c.req().mutable_mainconfig()->set_label("本地修改");
    // onConflict answers the conflict with the way being tested.
    c.onConflict = [&c, way] {
      switch (way) {
        case Way::Copy:
          return c.createCopy();
        case Way::LoadNewest:
          return c.loadNewest();
        case Way::Overwrite:
          return c.overwrite();
        case Way::Dismiss:
          return c.dismissConflict();
      }
    };
    save(c);
    const auto& m = c.req().mainconfig();
    EXPECT_FALSE(c.saving());
    // Worked case with saved version v: the bump makes it v+1; LoadNewest takes v+1 and the stored
    // label, while Overwrite saves the local label over it as v+2. Copy saves under a new ID with
    // "_副本" added; Dismiss keeps the local edit unsaved.
    switch (way) {
      case Way::Copy:
        EXPECT_NE(m.id(), id);
        EXPECT_EQ(m.label(), "本地修改_副本");
        EXPECT_FALSE(c.dirty());
        break;
      case Way::LoadNewest:
        EXPECT_EQ(m.id(), id);
        EXPECT_EQ(m.label(), "冲突策略");
        EXPECT_EQ(m.strategyversion(), version + 1);
        EXPECT_TRUE(c.dirty()) << "the snapshot is the one before the conflict";
        break;
      case Way::Overwrite:
        EXPECT_EQ(m.id(), id);
        EXPECT_EQ(m.label(), "本地修改");
        EXPECT_EQ(m.strategyversion(), version + 2);
        EXPECT_FALSE(c.dirty());
        break;
      case Way::Dismiss:
        EXPECT_EQ(m.label(), "本地修改");
        EXPECT_TRUE(c.dirty());
        break;
    }
  }
}

TEST_F(EditControllerTest, WithoutDefaultScriptsTheEditorStillOpens) {
  // With the default scripts gone, templates load as empty without a load error.
  store().removeDefaultScripts();
  auto& c = open();
  ASSERT_FALSE(c.loading());
  EXPECT_TRUE(c.loadError().isEmpty());
  EXPECT_TRUE(c.pythonTemplate().isEmpty());
  c.req().mutable_mainconfig()->set_scriptcode("old");
  c.setMode(spb::Python);
  // Choosing Python replaces the script with the template even when it is empty, so "old" becomes
  // "".
  EXPECT_EQ(c.req().mainconfig().scriptcode(), "");
  EXPECT_EQ(c.req().mainconfig().strategymode(), spb::Python);
}

// A default script that could not be had while the gateway could not be reached, or answered
// what cannot be read, comes once it answers, and a mode choice then gives it.
TEST_F(EditControllerTest, ADefaultScriptThatFailedToLoadComesOnceTheGatewayAnswersAgain) {
  const struct {
    const char* what;
    Fault fault;
  } cases[] = {{"the gateway cannot be reached", {.transportFailure = true, .times = 1}},
               {"its answer cannot be read", {.malformedInnerBody = true, .times = 1}}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // The fault fires only once, so the controller's later request for the script succeeds.
    gateway_->setFault(kAdmin, kLoad, k.fault);  // the first default script asked for
    auto& c = open();
    ASSERT_FALSE(c.loading());
    // Both templates must arrive after the failed first request, without the page being reopened.
    EXPECT_TRUE(waitUntil([&] { return !c.pythonTemplate().isEmpty() && !c.formulaTemplate().isEmpty(); }, 20000));
    c.setMode(spb::Python);
    EXPECT_EQ(QString::fromStdString(c.req().mainconfig().scriptcode()), c.pythonTemplate());
  }
}

TEST_F(EditControllerTest, ModeChoicesReplaceTheScriptWithTheDefault) {
  auto& c = open();
  ASSERT_FALSE(c.pythonTemplate().isEmpty());
  c.setMode(spb::Python);
  EXPECT_EQ(QString::fromStdString(c.req().mainconfig().scriptcode()), c.pythonTemplate());
  c.req().mutable_mainconfig()->set_scriptcode("edited");
  // A zero-code choice leaves the script alone; only Python and formula modes put in their
  // template.
  c.setMode(spb::ZeroCode);
  EXPECT_EQ(c.req().mainconfig().scriptcode(), "edited");
  c.setMode(spb::My);
  EXPECT_EQ(QString::fromStdString(c.req().mainconfig().scriptcode()), c.formulaTemplate());
  EXPECT_TRUE(c.dirty());
}

TEST_F(EditControllerTest, AStrategyThatCannotBeLoadedOffersRetry) {
  const auto seeded = seededZeroCode();
  // The load fails once with an inner error; the retry below succeeds because the fault has run
  // out.
  gateway_->setFault(kAdmin, kLoad, Fault{.innerError = std::string("加载失败了"), .times = 1});
  auto& c = open(byId(seeded));
  EXPECT_TRUE(c.loading());
  EXPECT_FALSE(c.loadError().isEmpty());
  EXPECT_FALSE(c.dirty()) << "a page that never loaded asks nothing";
  bool done = false;
  // A page that never loaded ends the save at once, sending nothing.
  c.submit(true, [&] { done = true; });
  EXPECT_TRUE(done);
  EXPECT_EQ(sentCount(kSave), 0);
  // init again is the retry offered to the user; it reloads the same strategy ID.
  c.init();
  ASSERT_TRUE(waitUntil([&] { return !c.loading(); }, 20000));
  EXPECT_TRUE(c.loadError().isEmpty());
  EXPECT_EQ(c.req().mainconfig().id(), seeded);
}

TEST_F(EditControllerTest, TheFuturesMarginGivesTheContractHint) {
  auto& c = open();
  c.req().mutable_mainconfig()->set_investment(100000);
  c.req().mutable_mainconfig()->set_openratio(30);
  chooseFutures(c);
  ASSERT_TRUE(waitUntil(
      [&] {
        return c.lastTick() && c.marginRate().longmarginratiobymoney() > 0 && c.instrumentInfo().volumemultiple() > 0;
      },
      20000));
  // Worked case: price 3500, multiple 10, ratio 0.1 gives 3500 per contract; 30% of 100000 is
  // 30000, and 30000 / 3500 truncates to 8 contracts.
  const double margin =
      c.lastTick()->lastprice() * c.instrumentInfo().volumemultiple() * c.marginRate().longmarginratiobymoney();
  EXPECT_NEAR(c.marginPrice(), margin, 1e-6);
  EXPECT_EQ(c.maxContracts(), std::int64_t(30000 / margin));
}

// Each piece of the estimate that fails once, whether the gateway cannot be reached or answers what
// cannot be read (records or a tick of other instruments than the one asked for among it), is
// asked again, and the hint comes as it does when nothing failed, from the instrument's own tick.
TEST_F(EditControllerTest, TheEstimatesMarketDataThatFailedComesOnceTheGatewayAnswersAgain) {
  using Info = decltype(gateway::cmd::INSTRUMENTINFO_LIST_REQ);
  using Rate = decltype(gateway::cmd::GET_INVESTOR_MARGIN_RATE_REQ_CMD);
  using Tick = decltype(gateway::cmd::TICKS_LAST_REQ_CMD);
  // Records shaped as bars, once, stand for an answer describing other instruments.
  const Fault othersRecords{.garbleInner = test::recordsAsBars, .times = 1};
  // A well-formed tick for a different instrument than the one chosen, which the controller must
  // not accept.
  goproto::quant::quote::TicksLastRsp othersTick;
  othersTick.add_data()->set_instrumentid("cu2612");
  othersTick.mutable_data(0)->set_lastprice(71230);
  const struct {
    const char* what;
    std::uint32_t selector, command;
    Fault fault;
  } cases[] = {
      {"the instrument cannot be reached", Info::defaultSelector, Info::number, {.transportFailure = true, .times = 1}},
      {"the instrument's records are others'", Info::defaultSelector, Info::number, othersRecords},
      {"the margin rate cannot be read", Rate::defaultSelector, Rate::number, {.malformedInnerBody = true, .times = 1}},
      {"the last tick cannot be reached", Tick::defaultSelector, Tick::number, {.transportFailure = true, .times = 1}},
      {"the last tick is another instrument's", Tick::defaultSelector, Tick::number, test::answeredWith(othersTick, 1)},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    auto& c = open();
    c.req().mutable_mainconfig()->set_investment(100000);
    c.req().mutable_mainconfig()->set_openratio(30);
    // The fault is set after open, so it hits only the estimate's requests made when the contract
    // is chosen.
    gateway_->setFault(k.selector, k.command, k.fault);
    chooseFutures(c);
    EXPECT_TRUE(waitUntil(
        [&] {
          // The tick must belong to the chosen instrument, so a stray tick from another answer
          // does not count as recovery.
          return c.lastTick() && c.lastTick()->instrumentid() == c.req().mainconfig().instrumentid() &&
                 c.marginRate().longmarginratiobymoney() > 0 && c.instrumentInfo().volumemultiple() > 0 &&
                 c.maxContracts().has_value();
        },
        20000))
        << (c.lastTick() ? c.lastTick()->instrumentid() : "no tick");
  }
}

}  // namespace
}  // namespace velkan::strategy_test
