// The broker login page: its checks, what it sends on the chosen relay, how it reads the reply,
// the terminal information plug-in's failures, and the trading password kept out of the log,
// the settings and the gateway's files.
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>
#include <functional>

#include "framework/storage.h"
#include "held_replies.h"
#include "pages/agreement/agreement_row.h"
#include "pages/trade/ctp_login/ctp_login_controller.h"
#include "pages/trade/ctp_login/ctp_login_page.h"
#include "pages/trade/trade_home_controller.h"
#include "plugin/method_channel.h"
#include "shell/plugin_host.h"
#include "trade_fixture.h"
#include "user_input.h"
#include "utils/log/log.h"
#include "widgets/busy_button.h"
#include "widgets/focus_ring.h"
#include "widgets/form_container.h"
#include "widgets/tap_target.h"

namespace velkan::trade_test {
namespace {

using plugin::EncodableList;
using plugin::EncodableValue;
using plugin::MethodCall;
using plugin::MethodResult;
using Bytes = std::vector<std::uint8_t>;

// Terminal information the fake ctp_info plug-in returns by default; later checks compare the
// request's systeminfo and the log against exactly these bytes.
const Bytes kTerminal = {'V', 'S', 'I', '1', '@', 'm', 'a', 'c', '-', '0', '0', ':', '1', '1'};

// Opens the login page over a placeholder on a navigator. A plug-in host answers the ctp_info
// channel through answer_, so each test can choose the plug-in's reply before it presses 登录.
class CTPLoginTest : public TradeFixture {
 protected:
  // The plug-in host and its handler are set up before the page is built, and the
  // TradeHomeController is put in the Registry before it too, so the page finds both when it is
  // created.
  void SetUp() override {
    TradeFixture::SetUp();
    plugins_ = std::make_unique<PluginHost>();
    // The handler reads answer_ on every call, not when it is registered, so a test that reassigns
    // answer_ changes every later reply on the channel.
    plugin::MethodChannel(plugins_->messenger(), "ctp_info")
        .setMethodCallHandler([this](const MethodCall&, std::unique_ptr<MethodResult> result) { answer_(*result); });
    trade_ = Registry::put(std::make_unique<TradeHomeController>());
    nav_ = new Navigator(sandbox_.root());
    nav_->resize(900, 700);
    // The placeholder sits under the login page, so depth 2 means the page is still open and depth
    // 1 means it has closed.
    nav_->push(new QLabel(QStringLiteral("trade")));
    nav_->show();
    page_ = new CTPLoginPage;
    to(nav_, page_);
  }
  void TearDown() override {
    // The plug-in host is released before the base fixture tears down; a test may already have
    // reset it, and resetting an empty pointer does nothing.
    plugins_.reset();
    TradeFixture::TearDown();
  }

  CTPLoginController* c() const { return page_->controller(); }
  // A relay of 0 leaves the broker box as it is, which lets a test keep the broker it already
  // chose while it changes only the fields.
  void fill(std::uint32_t relay, const QString& account, const QString& password, bool agree = true) {
    if (relay) {
      // findData gives -1 for a relay that is not in the box, and that index would clear the
      // selection.
      const int index = page_->brokerBox()->findData(relay);
      page_->brokerBox()->setCurrentIndex(index);
      // setCurrentIndex does not emit activated, which QComboBox sends only for picks made by the
      // user; the signal is emitted here so the page reacts as it would to a real choice.
      emit page_->brokerBox()->activated(index);
    }
    page_->accountInput()->setText(account);
    page_->passwordInput()->setText(password);
    // The checkbox toggles, so it is pressed only when the controller's agreement differs from the
    // one wanted.
    if (agree != c()->agreed()) test::press(page_->agreementRow()->checkBox());
  }
  void press() { test::press(page_->loginButton()); }
  // A missing controller counts as settled, so waits still finish once the page has gone.
  bool settled() const { return !c() || !c()->submitting(); }
  // Parses the body of every message the gateway received on `relay` with command 5001, in the
  // order they arrived.
  std::vector<goproto::quant::divozi_relay::UserLoginReq> sent(std::uint32_t relay) const {
    std::vector<goproto::quant::divozi_relay::UserLoginReq> out;
    for (const auto& m : gateway_->received())
      if (m.bigcmd() == relay && m.cmd() == 5001) out.emplace_back().ParseFromString(m.body());
    return out;
  }
  // Counts login requests on both brokers' relays, so a request on the wrong relay is still
  // counted.
  int loginsSent() const { return received(50, 5001) + received(55, 5001); }

  std::unique_ptr<PluginHost> plugins_;
  // The default reply is a success holding the code 0 and the terminal bytes, and it produces the
  // "code 0, N bytes" log line checked further down.
  std::function<void(MethodResult&)> answer_ = [](MethodResult& r) {
    r.success(EncodableList{std::int32_t{0}, kTerminal});
  };
  TradeHomeController* trade_ = nullptr;
  Navigator* nav_ = nullptr;
  CTPLoginPage* page_ = nullptr;
};

TEST_F(CTPLoginTest, StartsEmptyWithTheTwoBrokers) {
  EXPECT_EQ(page_->brokerBox()->count(), 2);
  EXPECT_EQ(page_->brokerBox()->itemText(0), "中信期货");
  EXPECT_EQ(page_->brokerBox()->itemData(0).toUInt(), 50u);
  EXPECT_EQ(page_->brokerBox()->itemText(1), "国泰君安");
  EXPECT_EQ(page_->brokerBox()->itemData(1).toUInt(), 55u);
  EXPECT_EQ(page_->brokerBox()->currentIndex(), -1) << "no broker shown while none is chosen";
  EXPECT_TRUE(page_->accountInput()->text().isEmpty());
  EXPECT_EQ(page_->passwordInput()->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(c()->agreed());
}

// The cases give the order of the checks: agreement first, even when every field is empty, then
// broker, account and password. Each press must show exactly that one warning.
TEST_F(CTPLoginTest, ChecksInOrderWithOneWarning) {
  struct Case {
    std::uint32_t relay;
    QString account, password;
    bool agree;
    QString warning;
  };
  const Case cases[] = {
      {0, "", "", false, "登录需阅读并同意《电子交易风险揭示书》"},
      {50, "66001", "trade123", false, "登录需阅读并同意《电子交易风险揭示书》"},
      {0, "", "", true, "请选择开户机构"},
      {50, "", "", true, "请输入资金账户"},
      {50, "66001", "", true, "请输入交易密码"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.warning.toStdString());
    // Earlier toasts are dismissed so that only this press's warning is counted.
    for (Toast* t : openToasts()) t->dismiss();
    // This reset is needed because fill with relay 0 would otherwise keep the previous case's
    // broker.
    c()->broker.set(0);
    fill(k.relay, k.account, k.password, k.agree);
    press();
    EXPECT_EQ(toastTitles(), QStringList{k.warning});
    EXPECT_EQ(openToasts().front()->type(), ToastType::Warning);
  }
  // None of the refused presses may reach the gateway.
  EXPECT_EQ(loginsSent(), 0);
}

TEST_F(CTPLoginTest, SendsWhatWasTypedOnTheChosenRelay) {
  fill(50, "   ", "trade123");
  press();
  // Waits until the request has arrived and submitting has ended, so the reply's toast is already
  // up.
  ASSERT_TRUE(waitUntil([&] { return loginsSent() == 1 && settled(); }, 10000));
  const auto req = sent(50).at(0);
  EXPECT_EQ(req.investorid(), "   ") << "blanks are sent as typed";
  EXPECT_EQ(req.password(), "trade123");
  EXPECT_EQ(req.userid(), *user_->userId());
  EXPECT_EQ(req.deviceinfo().systeminfo(), std::string(kTerminal.begin(), kTerminal.end()));
  EXPECT_EQ(toastTitles(), QStringList{"资金账户或密码错误"}) << "the broker refuses a blank account";
}

TEST_F(CTPLoginTest, AWrongPasswordShowsTheBrokersTextAndKeepsTheFields) {
  fill(55, "66001", "wrong-one");
  press();
  ASSERT_TRUE(waitUntil([&] { return loginsSent() == 1 && settled(); }, 10000));
  EXPECT_EQ(toastTitles(), QStringList{"资金账户或密码错误"});
  EXPECT_EQ(openToasts().front()->type(), ToastType::Error);
  EXPECT_EQ(page_->accountInput()->text(), "66001");
  EXPECT_EQ(page_->passwordInput()->text(), "wrong-one");
  EXPECT_EQ(nav_->depth(), 2) << "the page stays";
  EXPECT_FALSE(page_->loginButton()->isBusy());
}

TEST_F(CTPLoginTest, ASuccessfulLoginListsTheAccountAndClosesThePage) {
  // Waits for the trade home's first load, so the later size of 3 counts the new account on top of
  // the accounts already loaded.
  ASSERT_TRUE(waitUntil([&] { return !trade_->loading(); }, 10000));
  fill(55, "66001", "trade123");
  // QPointers because a successful login may delete the page and its fields; the password is
  // checked only if its widget still exists.
  QPointer<CTPLoginPage> page = page_;
  QPointer<QLineEdit> password = page_->passwordInput();
  press();
  ASSERT_TRUE(waitUntil([&] { return page.isNull() || nav_->depth() == 1; }, 10000));
  if (password) {
    EXPECT_TRUE(password->text().isEmpty()) << "the password is cleared before the page goes";
  }
  EXPECT_TRUE(toastTitles().contains("登录成功"));
  ASSERT_TRUE(waitUntil([&] { return trade_->accountList().size() == 3; }, 10000));
  const auto& added = trade_->accountList().back();
  EXPECT_EQ(added.investorid(), "66001");
  EXPECT_EQ(added.ctprelaybigcmd(), 55);
  EXPECT_EQ(trade_->realAccount()->investorid(), "88001234") << "the account in use stays";
  EXPECT_EQ(sent(55).size(), 1u);
}

TEST_F(CTPLoginTest, EnterOrAPressWhileSubmittingSendsNothingMore) {
  // A 600 ms delay keeps the request open, so the double click, the Return and the direct submit()
  // all land while it is submitting.
  gateway_->setFault(55, 5001, Fault{.delayAfterHandling = std::chrono::milliseconds(600)});
  fill(55, "66001", "wrong-one");
  test::doubleClickAt(page_->loginButton());
  ASSERT_TRUE(c()->submitting());
  EXPECT_TRUE(page_->loginButton()->isBusy());
  EXPECT_TRUE(isBusy(page_->loginButton())) << "it takes no press";
  QTest::keyClick(page_->passwordInput(), Qt::Key_Return);
  // Calling submit() directly tests the controller's own guard, not only the busy button.
  c()->submit();
  ASSERT_TRUE(waitUntil([&] { return settled(); }, 10000));
  EXPECT_EQ(loginsSent(), 1);
}

// 登录 pressed from the keyboard keeps the focus while the broker's answer is out: a second Return
// sends nothing and does not reach the page's ‹ (which would close it), and the refusal leaves
// the focus on 登录 for the next try.
TEST_F(CTPLoginTest, TheLoginButtonKeepsTheFocusWhileItsAnswerIsOut) {
  // Shows keyboard focus and lets Enter press buttons, so Return on 登录 submits.
  showKeyboardFocus();
  pressButtonsWithEnter();
  // Holds the replies on relay 50, command 5001, until release(), then answers with a refusal of
  // retcode 1.
  test::HeldReplies held(*gateway_, 50, 5001, [](const CallInfo&) {
    goproto::quant::divozi_relay::UserLoginRsp rsp;
    rsp.set_retcode(1);
    rsp.set_retmsg("资金账户或密码错误");
    return HandlerResult::ok(rsp);
  });
  fill(50, "66001", "wrong-one");
  test::showExposed(sandbox_.root());
  sandbox_.root()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(sandbox_.root()));
  QWidget* login = page_->loginButton();
  const auto focused = [] { return QApplication::focusWidget(); };
  // Focus starts on the password and reaches 登录 by Tab, so it arrives the way keyboard focus does.
  page_->passwordInput()->setFocus(Qt::OtherFocusReason);
  ASSERT_TRUE(test::tabTo(login));
  test::keyToFocus(Qt::Key_Return);
  // One held call means the request is at the gateway and its answer is still out.
  ASSERT_TRUE(waitUntil([&] { return held.waiting() == 1; }, 10000));
  // Lets queued events run, so any focus move caused by the busy state has already happened.
  test::processPending();
  EXPECT_EQ(focused(), login) << "the focus is on " << (focused() ? focused()->metaObject()->className() : "nothing");
  EXPECT_NE(focusRingOf(login), nullptr);
  test::keyToFocus(Qt::Key_Return);
  test::processPending();
  EXPECT_EQ(nav_->depth(), 2) << "the page stays";
  EXPECT_EQ(loginsSent(), 1);
  held.release();
  ASSERT_TRUE(waitUntil([&] { return settled() && !toastTitles().isEmpty(); }, 10000));
  EXPECT_EQ(toastTitles(), QStringList{"资金账户或密码错误"});
  EXPECT_EQ(focused(), login) << "the answer leaves the focus where it was";
}

// Each case is a plug-in reply that gives no usable terminal information. For every one, the
// spinner shows, nothing is sent, no toast appears, and one warning is logged.
TEST_F(CTPLoginTest, WithoutUsableTerminalInformationNothingIsSent) {
  struct Case {
    const char* name;
    std::function<void(MethodResult&)> answer;
  };
  const Case cases[] = {
      {"none", [](MethodResult& r) { r.success(EncodableValue()); }},
      {"not implemented", [](MethodResult& r) { r.notImplemented(); }},
      {"failing", [](MethodResult& r) { r.error("collect_failed", std::string("no adapter")); }},
      {"wrong shape",
       [](MethodResult& r) {
         r.success(EncodableList{"0", kTerminal});
       }},
      {"over 270 bytes",
       [](MethodResult& r) {
         // 271 bytes is one byte over the size the case's name gives.
         r.success(EncodableList{std::int32_t{0}, Bytes(271, 'x')});
       }},
      {"missing", nullptr},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    if (!k.answer) plugins_.reset();  // no plug-in answers the channel
    answer_ = k.answer;
    // A fresh capture for each case, so warnings are counted case by case.
    gateway::testing::LogCapture log;
    fill(50, "66001", "trade123");
    // The plug-in may answer before the press's event loop ends: the spinner is seen as it starts.
    bool spun = false;
    // Using `watching` as the connection's context ends the connection when the iteration's scope
    // closes, so no slot outlives the locals it captures.
    QObject watching;
    QObject::connect(c()->submitting.notifier(), &Notifier::changed, &watching,
                     [&] { spun |= c()->submitting() && page_->loginButton()->isBusy(); });
    press();
    EXPECT_TRUE(spun) << "the spinner shows while the plug-in is asked";
    ASSERT_TRUE(waitUntil([&] { return settled(); }, 10000));
    EXPECT_EQ(loginsSent(), 0);
    EXPECT_TRUE(openToasts().isEmpty()) << toastTitles().join(",").toStdString();
    int warnings = 0;
    for (const auto& line : log.lines())
      warnings += line.level == spdlog::level::warn && line.text.rfind("broker login not sent", 0) == 0;
    EXPECT_EQ(warnings, 1) << log.dump();
    EXPECT_FALSE(page_->loginButton()->isBusy());
  }
}

TEST_F(CTPLoginTest, ATransportFailureIsSaidAndLeavesThePageAsItWas) {
  // The transport fails on the login command only, so the error toast comes from the fake
  // transport host and not from the page.
  gateway_->setFault(50, 5001, Fault{.transportFailure = true});
  fill(50, "66001", "trade123");
  press();
  ASSERT_TRUE(waitUntil([&] { return received(50, 5001) == 1 && settled(); }, 10000));
  EXPECT_FALSE(toastTitles().contains("登录成功"));
  EXPECT_EQ(host_->toasts, std::vector<std::string>{"网络错误，请稍后重试"});
  EXPECT_EQ(nav_->depth(), 2);
  EXPECT_EQ(page_->passwordInput()->text(), "trade123");
  EXPECT_FALSE(page_->loginButton()->isBusy());
}

TEST_F(CTPLoginTest, ReopeningStartsFromNothing) {
  fill(55, "66001", "typed");
  test::press(page_->agreementRow()->checkBox());
  // The page is popped and deferred deletes are flushed, so the old page and its controller are
  // gone before the new page is built.
  nav_->pop();
  test::flushDeletes();
  auto* again = new CTPLoginPage;
  to(nav_, again);
  // The new controller starts with no broker and no agreement, so nothing typed is carried over
  // between openings.
  EXPECT_EQ(again->controller()->broker(), 0u);
  EXPECT_FALSE(again->controller()->agreed());
  EXPECT_TRUE(again->accountInput()->text().isEmpty());
  EXPECT_TRUE(again->passwordInput()->text().isEmpty());
}

// A canary password typed at login reaches the gateway only: the log, the settings file and
// the gateway's data folder never hold it, nor the log the terminal's bytes.
TEST_F(CTPLoginTest, TheTradingPasswordIsKeptNowhere) {
  const QString logFile = sandbox_.filePath("log.txt");
  ASSERT_TRUE(initLogger(logFile));
  const QString canary = QStringLiteral("Canary-7731-pw");
  fill(55, "66001", canary);
  press();
  ASSERT_TRUE(waitUntil([&] { return loginsSent() == 1 && settled(); }, 10000));
  ASSERT_EQ(sent(55).at(0).password(), canary.toStdString()) << "it did reach the gateway";
  // Relay 0 keeps broker 55 from the first login; the correct password makes this login succeed,
  // so the success path also writes to the log and the settings.
  fill(0, "66001", "trade123");
  press();
  ASSERT_TRUE(waitUntil([&] { return loginsSent() == 2 && nav_->depth() == 1; }, 10000));
  // Settings are synced and the log flushed, so the files are complete before they are read.
  storage().sync();
  spdlog::default_logger()->flush();

  // Returns false when the file cannot be opened, so a missing file passes the EXPECT_FALSE checks
  // but fails the EXPECT_TRUE ones.
  auto holds = [](const QString& file, const QByteArray& what) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) && f.readAll().contains(what);
  };
  const QByteArray terminal(reinterpret_cast<const char*>(kTerminal.data()), static_cast<qsizetype>(kTerminal.size()));
  EXPECT_TRUE(holds(logFile, "DIVOZI_RELAY_LOGIN_REQ_CMD")) << "the request is logged, masked";
  EXPECT_FALSE(holds(logFile, canary.toUtf8()));
  EXPECT_FALSE(holds(logFile, "trade123"));
  EXPECT_FALSE(holds(logFile, terminal));
  // With the default reply this reads "CTP SystemInfo: code 0, 14 bytes", because kTerminal holds
  // 14 bytes.
  EXPECT_TRUE(holds(logFile, QByteArray("CTP SystemInfo: code 0, ") + QByteArray::number(terminal.size()) + " bytes"))
      << "the terminal's answer is logged by its code and size";
  EXPECT_FALSE(holds(storageFile(), canary.toUtf8()));
  // Walks the gateway's data folder and its subfolders, checking every file for the canary.
  QDirIterator files(sandbox_.filePath("gateway"), QDir::Files, QDirIterator::Subdirectories);
  int checked = 0;
  while (files.hasNext()) {
    const QString file = files.next();
    EXPECT_FALSE(holds(file, canary.toUtf8())) << file.toStdString();
    ++checked;
  }
  // At least one file must be checked, so an empty or missing folder cannot pass unnoticed.
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace velkan::trade_test
