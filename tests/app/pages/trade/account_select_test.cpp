// The account picker, the mode switch and the account badge.
#include "pages/trade/accounts/account_select.h"
#include <QTest>

#include "framework/storage.h"
#include "pages/trade/accounts/account_type_label.h"
#include "pages/trade/accounts/account_type_switch.h"
#include "pages/trade/ctp_login/ctp_login_page.h"
#include "pages/trade/trade_home_controller.h"
#include "tap_ways.h"
#include "trade_fixture.h"
#include "user_input.h"
#include "widgets/focus_ring.h"
#include "widgets/nested_navigator.h"

namespace velkan::trade_test {
namespace {

// Each test starts from three accounts: S10001 with type 1, and 88001234 and 66001 with type 2,
// where 66001 has no label. The controller is registered and the test waits until it has finished
// loading.
class AccountSelectTest : public TradeFixture {
 protected:
  void SetUp() override {
    TradeFixture::SetUp();
    answerAccounts({account("S10001", 1, "模拟账户"), account("88001234", 2, "中信期货"), account("66001", 2)});
    // The registry takes the unique_ptr, and c_ keeps only a raw pointer to the registered
    // controller.
    c_ = Registry::put(std::make_unique<TradeHomeController>());
    ASSERT_TRUE(waitUntil([&] { return !c_->loading(); }, 10000));
  }
  // Returns the picker inside the topmost overlay, or nullptr when showing it opened nothing, so
  // tests can assert instead of dereferencing null.
  AccountSelect* open(bool showSwitch = false) {
    showAccountSelect(showSwitch);
    return Overlay::open().isEmpty() ? nullptr : Overlay::open().back()->findChild<AccountSelect*>();
  }
  // Reads the accountTitle label of every row, in row order.
  static QStringList titles(AccountSelect* picker) {
    QStringList out;
    for (QWidget* row : picker->rows()) out << row->findChild<QLabel*>(QStringLiteral("accountTitle"))->text();
    return out;
  }
  // The checked row is the first one holding an inUse child; -1 means no row is marked.
  static int checked(AccountSelect* picker) {
    for (int i = 0; i < picker->rows().size(); ++i)
      if (picker->rows()[i]->findChild<QWidget*>(QStringLiteral("inUse"))) return i;
    return -1;
  }
  TradeHomeController* c_ = nullptr;
};

TEST_F(AccountSelectTest, ListsTheAccountsOfTheModeWithTheOneInUseChecked) {
  auto* picker = open();
  ASSERT_NE(picker, nullptr);
  // In the default mode only the two type-2 accounts are listed, and 66001, which has no label,
  // shows the fallback title. Row 0 is checked because 88001234 is the account in use after
  // loading.
  EXPECT_EQ(titles(picker), (QStringList{"中信期货", "模拟账号"})) << "a real account without a label";
  EXPECT_EQ(checked(picker), 0);
  EXPECT_FALSE(picker->emptyText()->isVisibleTo(picker));
  EXPECT_TRUE(picker->addButton()->isVisibleTo(picker));
  EXPECT_EQ(picker->addButton()->toolTip(), "添加账号");
  // Without showSwitch the picker has no mode switch.
  EXPECT_EQ(picker->findChild<AccountTypeSwitch*>(), nullptr);
}

TEST_F(AccountSelectTest, ChoosingTakesTheAccountAndCloses) {
  auto* picker = open();
  picker->choose(1);
  EXPECT_TRUE(Overlay::open().isEmpty());
  EXPECT_EQ(c_->realAccount()->investorid(), "66001");
  EXPECT_EQ(storage().value(TradeHomeController::kLastAccountKey).toString(), "66001");

  // Clears the stored key so the write on the next choose can be seen, which shows that choosing
  // the account already in use still stores it.
  storage().remove(TradeHomeController::kLastAccountKey);
  picker = open();
  EXPECT_EQ(checked(picker), 1);
  picker->choose(1);  // the one already in use
  EXPECT_TRUE(Overlay::open().isEmpty());
  EXPECT_EQ(storage().value(TradeHomeController::kLastAccountKey).toString(), "66001") << "written again";
}

// A row is taken by the keyboard as by the hand: Tab comes to it and shows it, Return or Space
// takes its account and closes the picker, as a click does.
TEST_F(AccountSelectTest, ARowIsTakenFromTheKeyboardToo) {
  // Keyboard taps need the root exposed and active, and the focus ring shown, before any key
  // reaches a row.
  showKeyboardFocus();
  test::showExposed(sandbox_.root());
  sandbox_.root()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(sandbox_.root()));
  for (const auto& way : test::kTapWays) {
    SCOPED_TRACE(way.how);
    // Each way starts back on 88001234, so every round must change the account to 66001 by itself.
    c_->setAccount(c_->accounts().front());
    ASSERT_EQ(c_->realAccount()->investorid(), "88001234");
    auto* picker = open();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(waitUntil([&] { return picker->rows().size() == 2 && picker->rows()[1]->isVisible(); }));
    // Focus starts on the back button, so the tap way has to bring focus to the row on its own.
    picker->backButton()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(way.tap(picker->rows()[1], {}));
    EXPECT_TRUE(waitUntil([] { return Overlay::open().isEmpty(); }));
    EXPECT_EQ(c_->realAccount()->investorid(), "66001");
  }
}

// Segment 2 is checked on open. Pressing segment 1 moves the controller to mode 1 and refills the
// open picker with the single type-1 account. It also hides the add button and stores S10001 as
// the last account.
TEST_F(AccountSelectTest, TheSwitchInsideChangesTheListAtOnce) {
  auto* picker = open(/*showSwitch*/ true);
  auto* modes = picker->findChild<AccountTypeSwitch*>();
  ASSERT_NE(modes, nullptr);
  EXPECT_TRUE(modes->segment(2)->isChecked());
  EXPECT_EQ(modes->segment(2)->text(), "实盘");
  EXPECT_EQ(modes->segment(1)->text(), "模拟盘");
  test::press(modes->segment(1));
  EXPECT_EQ(c_->tradeMode(), 1);
  EXPECT_EQ(titles(picker), QStringList{"模拟账户"});
  EXPECT_FALSE(picker->addButton()->isVisibleTo(picker)) << "no broker login in simulated mode";
  EXPECT_EQ(storage().value(TradeHomeController::kLastAccountKey).toString(), "S10001")
      << "the mode is remembered as its account in use";
}

// The add button pushes the login onto the picker's nested navigator, making depth 2 inside the
// same overlay. Popping the login returns to depth 1 without closing the overlay.
TEST_F(AccountSelectTest, AddingAnAccountOpensTheLoginInsideThePicker) {
  auto* picker = open();
  test::press(picker->addButton());
  auto* nested = Overlay::open().back()->findChild<NestedNavigator*>();
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->navigator()->depth(), 2);
  auto* login = qobject_cast<CTPLoginPage*>(nested->navigator()->top());
  ASSERT_NE(login, nullptr);
  pop(login);  // back from the login returns to the list
  EXPECT_EQ(Overlay::open().size(), 1);
  EXPECT_EQ(nested->navigator()->depth(), 1);
}

// Reloads with only one type-2 account, then switches to mode 1, which has none. The picker shows
// no rows and makes the empty text visible.
TEST_F(AccountSelectTest, NoAccountsOfTheMode) {
  answerAccounts({account("88001234", 2, "中信期货")});
  c_->initAccounts();
  ASSERT_TRUE(waitUntil([&] { return c_->accountList().size() == 1; }, 10000));
  c_->setTradeMode(1);
  auto* picker = open();
  EXPECT_TRUE(picker->rows().isEmpty());
  EXPECT_TRUE(picker->emptyText()->isVisibleTo(picker));
  EXPECT_EQ(picker->emptyText()->text(), "暂无账户");
}

TEST(AccountTypeLabelTest, SimulatedOrReal) {
  // Creates the application object before any widget is built.
  test::app();
  struct Case {
    int type;
    QString text;
  };
  // Type 1 reads as simulated; every other type, including 0 and 7, reads as real. The badge keeps
  // a fixed 28 by 16 size in every case.
  for (const auto& k : {Case{1, "模拟"}, Case{2, "实盘"}, Case{0, "实盘"}, Case{7, "实盘"}}) {
    AccountTypeLabel badge(k.type);
    EXPECT_EQ(badge.text(), k.text) << k.type;
    EXPECT_EQ(badge.size(), QSize(28, 16));
  }
}

}  // namespace
}  // namespace velkan::trade_test
