// The trade home controller against the local gateway: accounts, slots, the remembered
// account, figures that belong to the account in use, and the quiet refresh.
#include <QSignalSpy>

#include "framework/page.h"
#include "framework/storage.h"
#include "pages/trade/trade_home_controller.h"
#include "trade_fixture.h"

namespace velkan::trade_test {
namespace {

// Each test registers its own controller through start, or directly when loading is expected to
// stay on; the helpers read the figures of whichever account the controller currently holds.
class TradeHomeControllerTest : public TradeFixture {
 protected:
  // Registered as the home controller does; the refresh interval is short for the tests.
  TradeHomeController& start(int refreshMs = 60'000) {
    // Registry::put takes the unique_ptr, so the registry owns the controller and c_ only points
    // at it.
    c_ = Registry::put(std::make_unique<TradeHomeController>(refreshMs));
    // If loading has not ended within 20 s, the failure message carries the open toast titles, so
    // a gateway error shows up in the test output.
    EXPECT_TRUE(waitUntil([&] { return !c_->loading(); }, 20000)) << toastTitles().join(",").toStdString();
    return *c_;
  }
  // -1 stands for "no figures", so any check on the figures can tell cleared figures apart from a
  // real equity.
  double equity() const { return c_->assetsInfo() ? c_->assetsInfo()->currentequity() : -1; }
  // The seeded real account holds about 200,000, the simulated one about 1,000,000.
  bool realFigures() const { return c_->assetsInfo() && equity() < 500'000; }
  // The thresholds sit between the seeded amounts: an equity of about 200,000 counts as real,
  // about 1,000,000 as simulated, and anything in between as neither.
  bool simulatedFigures() const { return c_->assetsInfo() && equity() > 900'000; }
  TradeHomeController* c_ = nullptr;
};

// Of the two seeded accounts the real one is in use (mode 2), and accounts() lists only the
// account of the current mode. Starting up without a choice stores nothing.
TEST_F(TradeHomeControllerTest, TheDemoUserStartsOnItsRealAccount) {
  auto& c = start();
  ASSERT_EQ(c.accountList().size(), 2u);
  EXPECT_EQ(c.tradeMode(), 2);
  ASSERT_TRUE(c.realAccount());
  EXPECT_EQ(c.realAccount()->investorid(), "88001234");
  ASSERT_TRUE(c.simulationAccount());
  EXPECT_EQ(c.simulationAccount()->investorid(), "S10001");
  EXPECT_EQ(c.currentAccount()->investorid(), "88001234");
  // The figures arrive after loading ends, so they need a wait of their own.
  ASSERT_TRUE(waitUntil([&] { return c.assetsInfo().has_value(); }));
  EXPECT_GT(c.assetsInfo()->currentequity(), 0);
  EXPECT_EQ(c.accounts().size(), 1u);
  EXPECT_FALSE(storage().contains(TradeHomeController::kLastAccountKey)) << "nothing chosen, nothing written";
}

// With an empty list every slot stays empty, in either mode.
TEST_F(TradeHomeControllerTest, AUserWithoutAccounts) {
  answerAccounts({});
  auto& c = start();
  EXPECT_FALSE(c.simulationAccount());
  EXPECT_FALSE(c.realAccount());
  EXPECT_FALSE(c.currentAccount());
  EXPECT_FALSE(c.assetsInfo());
  EXPECT_TRUE(c.accounts().empty());
  c.setTradeMode(1);
  EXPECT_TRUE(c.accounts().empty());
  // The count stays at zero, so neither start nor the mode switch sent a request for the figures.
  EXPECT_EQ(received(43, 4421), 0) << "no figures are asked for without an account";
}

// The stored key picks the mode and the account in use. An id that is not in the list falls back
// to the real account in mode 2.
TEST_F(TradeHomeControllerTest, TheRememberedAccount) {
  struct Case {
    const char* name;
    QString stored;
    int mode;
    std::string current;
  };
  const Case cases[] = {
      {"a simulated account", "S10001", 1, "S10001"},
      {"a real account", "88001234", 2, "88001234"},
      {"an account no longer listed", "99999999", 2, "88001234"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // A fresh registry and login make each case build a new controller that reads the stored key
    // at start.
    test::Sandbox::resetRegistry();
    logIn();
    storage().setValue(TradeHomeController::kLastAccountKey, k.stored);
    auto& c = start();
    EXPECT_EQ(c.tradeMode(), k.mode);
    ASSERT_TRUE(c.currentAccount());
    EXPECT_EQ(c.currentAccount()->investorid(), k.current);
    EXPECT_EQ(c.realAccount()->investorid(), "88001234");
    // The trader switches the mode; no later run (a broker login, the trade tab opening) switches
    // it back.
    const int chosen = k.mode == 1 ? 2 : 1;
    c.setTradeMode(chosen);
    // The spy is created after the mode switch, so only the list change that login brings is
    // counted.
    QSignalSpy lists(c.accountList.notifier(), &Notifier::changed);
    c.login();
    // A changed list means login's reply has been applied, so the mode can be checked after that
    // run.
    ASSERT_TRUE(waitUntil([&] { return !lists.isEmpty(); }, 20000));
    EXPECT_EQ(c.tradeMode(), chosen);
    EXPECT_EQ(c.currentAccount()->investorid(), chosen == 1 ? "S10001" : "88001234");
  }
}

// setTradeMode stores the account the new mode uses, and setAccount stores the account chosen. An
// account whose type fits neither slot changes neither the slots nor the key.
TEST_F(TradeHomeControllerTest, ChoosingWritesTheAccountSwitchingTheModeWritesItsAccountInUse) {
  auto& c = start();
  c.setTradeMode(1);
  EXPECT_EQ(storage().value(TradeHomeController::kLastAccountKey).toString(), "S10001");
  c.setTradeMode(2);
  EXPECT_EQ(storage().value(TradeHomeController::kLastAccountKey).toString(), "88001234");
  c.setTradeMode(1);
  c.setAccount(*c.simulationAccount());
  EXPECT_EQ(storage().value(TradeHomeController::kLastAccountKey).toString(), "S10001");
  c.setAccount(account("X1", 3));
  EXPECT_EQ(c.simulationAccount()->investorid(), "S10001") << "an account of another type never fills a slot";
  EXPECT_EQ(storage().value(TradeHomeController::kLastAccountKey).toString(), "S10001");
}

// Types 3 and 0 fill no slot, so only R1 is taken. The remembered X1 is ignored, and the real slot
// keeps mode 2.
TEST_F(TradeHomeControllerTest, RecordsOfOtherTypesNeverFillASlot) {
  answerAccounts({account("X1", 3), account("X2", 0), account("R1", 2, "中信期货")});
  storage().setValue(TradeHomeController::kLastAccountKey, "X1");
  auto& c = start();
  EXPECT_FALSE(c.simulationAccount());
  ASSERT_TRUE(c.realAccount());
  EXPECT_EQ(c.realAccount()->investorid(), "R1");
  EXPECT_EQ(c.tradeMode(), 2) << "the remembered record of another type changes nothing";
}

// The checks run right after setTradeMode with no wait, so the account and the figures are cleared
// synchronously.
TEST_F(TradeHomeControllerTest, AModeWithoutAnAccountClearsTheFiguresAtOnce) {
  answerAccounts({account("88001234", 2, "中信期货")});
  auto& c = start();
  ASSERT_TRUE(waitUntil([&] { return c.assetsInfo().has_value(); }));
  // The count is taken once the figures are in, so an equal count later shows that the switch
  // asked for nothing.
  const int asked = received(43, 4421);
  c.setTradeMode(1);
  EXPECT_FALSE(c.currentAccount());
  EXPECT_FALSE(c.assetsInfo());
  EXPECT_EQ(received(43, 4421), asked);
}

// The extra broker login goes straight to the local gateway's order book. The controller only sees
// it through its next login, which lists three accounts.
TEST_F(TradeHomeControllerTest, ASecondBrokerAccountKeepsTheOneInUse) {
  auto& c = start();
  goproto::quant::divozi_relay::UserLoginReq req;
  req.mutable_deviceinfo()->set_systeminfo("terminal");
  req.set_investorid("66001");
  req.set_password("trade123");
  ASSERT_EQ(gateway_->service<local_gateway::OrderService>().book().brokerLogin(*user_->userId(), req, 55).retcode(),
            0);
  c.login();
  ASSERT_TRUE(waitUntil([&] { return c.accountList().size() == 3; }));
  EXPECT_EQ(c.realAccount()->investorid(), "88001234");
  EXPECT_EQ(c.accounts().size(), 2u);
}

// Each reply is held back 700 ms. The reply for the real account is still pending when the mode
// switches, and it must never show as the simulated account's figures.
TEST_F(TradeHomeControllerTest, ALateReplyForThePreviousAccountIsDropped) {
  auto& c = start();
  ASSERT_TRUE(waitUntil([&] { return realFigures(); }, 10000)) << equity();
  gateway_->setFault(43, 4421, Fault{.delayAfterHandling = std::chrono::milliseconds(700)});
  std::vector<double> seen;
  // Connected only after the real figures are on screen, so seen holds just the changes made from
  // the switch onward.
  QObject::connect(c.assetsInfo.notifier(), &Notifier::changed, [&] { seen.push_back(equity()); });
  c.setAccount(*c.realAccount());  // asks for the real account's figures
  c.setTradeMode(1);               // and switches before they come
  EXPECT_FALSE(c.assetsInfo()) << "the real account's figures go with it";
  ASSERT_TRUE(waitUntil([&] { return simulatedFigures(); }, 10000));
  // By the time nothing is in flight, the late real reply has had its chance to land before seen
  // is checked.
  ASSERT_TRUE(waitUntil([&] { return !c.assetsRequestInFlight(); }, 10000));
  for (double e : seen) EXPECT_TRUE(e < 0 || e > 900'000) << "the simulated account showed " << e;
}

// The refresh runs every 40 ms while at least one attached page is shown. Three more requests
// within 10 s show that it survived the first page closing.
TEST_F(TradeHomeControllerTest, TheRefreshRunsUntilTheLastPageUsingItIsGone) {
  auto& c = start(/*refreshMs*/ 40);
  auto* trade = new Page;
  auto* order = new Page;
  trade->attach(&c);
  order->attach(&c);
  trade->show();
  order->show();
  ASSERT_TRUE(waitUntil([&] { return c.timersRunning(); }));
  delete order;  // the order entry page closes over the trade tab
  const int before = received(43, 4421);
  EXPECT_TRUE(waitUntil([&] { return received(43, 4421) >= before + 3; }, 10000)) << "the trade tab keeps refreshing";
  delete trade;
  EXPECT_FALSE(c.timersRunning());
}

// With no accounts from the gateway, start asks for no figures. Setting realAccount directly gives
// the refresh something to ask about.
TEST_F(TradeHomeControllerTest, ATickIsSkippedWhileOneIsInFlight) {
  answerAccounts({});
  auto& c = start(/*refreshMs*/ 15);
  c.realAccount.set(account("88001234", 2));
  // Replies take 800 ms while ticks come every 15 ms, so dozens of ticks pass before the first
  // answer. Exactly one sent request shows that every one of them was skipped.
  gateway_->setFault(43, 4421, Fault{.delayAfterHandling = std::chrono::milliseconds(800)});
  int sentWhenAnswered = -1;
  QObject::connect(c.assetsInfo.notifier(), &Notifier::changed, [&] {
    // Records the count only once, at the first non-empty figures.
    if (sentWhenAnswered < 0 && c.assetsInfo()) sentWhenAnswered = received(43, 4421);
  });
  auto* page = new Page;
  page->attach(&c);
  page->show();
  ASSERT_TRUE(waitUntil([&] { return sentWhenAnswered >= 0; }, 10000));
  EXPECT_EQ(sentWhenAnswered, 1);
  delete page;
}

TEST_F(TradeHomeControllerTest, AFailedAccountListKeepsLoadingAndShowsTheError) {
  gateway_->setFault(39, 38009, Fault{.innerError = "账户服务维护中"});
  // Built without start, because start expects loading to end, and here the failure keeps it on.
  c_ = Registry::put(std::make_unique<TradeHomeController>());
  ASSERT_TRUE(waitUntil([&] { return !host_->toasts.empty(); }, 10000));
  EXPECT_EQ(host_->toasts.front(), "账户服务维护中");
  EXPECT_TRUE(c_->loading());
  EXPECT_FALSE(c_->currentAccount());
}

// A failing figures request raises no toast and leaves the last equity in place, while the refresh
// keeps asking.
TEST_F(TradeHomeControllerTest, FailedFiguresAreQuietAndTheRefreshGoesOn) {
  auto& c = start(/*refreshMs*/ 40);
  ASSERT_TRUE(waitUntil([&] { return c.assetsInfo().has_value(); }));
  const double before = equity();
  gateway_->setFault(43, 4421, Fault{.innerError = "统计服务维护中"});
  auto* page = new Page;
  page->attach(&c);
  page->show();
  // The count is taken after the page is shown and the fault is set, so the three further requests
  // were all failing ones.
  const int asked = received(43, 4421);
  EXPECT_TRUE(waitUntil([&] { return received(43, 4421) >= asked + 3; }, 10000));
  EXPECT_TRUE(host_->toasts.empty());
  EXPECT_TRUE(openToasts().isEmpty());
  EXPECT_EQ(equity(), before) << "the figures stay as they were";
  delete page;
}

}  // namespace
}  // namespace velkan::trade_test
