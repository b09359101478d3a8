/*
 * Drives the whole app against a LocalGateway started in-process, with settings in a temporary
 * directory and tokens in an in-memory credential store, to check login, registration, password
 * changes, account deletion, saved sessions, push notifications and keyboard-only use.
 * SessionFlowTest's SetUp installs storage, credential store and gateway host before any window
 * exists. start() builds an AppWindow and waits until it settles on the login or home screen, and
 * restart() drops the window, the push stream and the Registry, in that order, before starting
 * again on the same storage. Tests press, type and Tab through real widgets, then read the widgets
 * and also the gateway's record of received requests, its books and its stores. KeyboardWalkTest
 * adds a logged-in, active 1400×900 window and a walk that reaches a strategy's action bar from
 * the keyboard.
 */
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyleOption>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUuid>
#include <cstdlib>
#include <optional>
#include <set>
#include <thread>

#include <spdlog/spdlog.h>

#include "command/account_commands.h"
#include "command/admin_commands.h"
#include "command/simulator_commands.h"
#include "command/wire.h"
#include "controllers/app_controller.h"
#include "controllers/app_gateway_host.h"
#include "controllers/credential_store.h"
#include "controllers/user_controller.h"
#include "framework/focus_return.h"
#include "framework/overlay.h"
#include "framework/route_names.h"
#include "framework/routes.h"
#include "framework/storage.h"
#include "gateway_outage.h"
#include "gateway_requests.h"
#include "goproto/quant/push/push.pb.h"
#include "grpc/push_stream.h"
#include "held_replies.h"
#include "local_gateway/local_gateway.h"
#include "local_gateway/services/account_service.h"
#include "local_gateway/services/market_service.h"
#include "local_gateway/services/order_service.h"
#include "local_gateway/services/relay_service.h"
#include "local_gateway/services/simulator_service.h"
#include "local_gateway/services/strategy_service.h"
#include "local_gateway/services/upgrade_service.h"
#include "local_gateway/sim/bank_transfers.h"
#include "local_gateway/sim/simulator_tasks.h"
#include "local_gateway/sim/trading_book.h"
#include "model/numbered_json.h"
#include "pages/agreement/agreement_page.h"
#include "pages/agreement/agreement_row.h"
#include "pages/create_order/create_order_controller.h"
#include "pages/create_order/create_order_form.h"
#include "pages/create_order/create_order_page.h"
#include "pages/create_order/investor_info/investor_info.h"
#include "pages/create_order/positions/position_list.h"
#include "pages/home/home_page.h"
#include "pages/login/login_controller.h"
#include "pages/login/login_page.h"
#include "pages/my/menu_item.h"
#include "pages/my/my_page.h"
#include "pages/quote_detail/deep_test/deep_test_list_page.h"
#include "pages/quote_detail/deep_test/deep_test_result_page.h"
#include "pages/quote_detail/open_quote_detail.h"
#include "pages/quote_detail/panels.h"
#include "pages/quote_detail/quote_detail_page.h"
#include "pages/quote_detail/tester_result/tester_result_page.h"
#include "pages/quotes/option/options_home.h"
#include "pages/quotes/quotes_page.h"
#include "pages/quotes/quotes_search.h"
#include "pages/register/register_page.h"
#include "pages/register/sms_code.h"
#include "pages/reset_password/reset_password_page.h"
#include "pages/strategy/detail/strategy_detail_page.h"
#include "pages/strategy/editor/strategy_edit_page.h"
#include "pages/strategy/list/my_strategy_list.h"
#include "pages/strategy/list/my_strategy_list_controller.h"
#include "pages/strategy/list/strategy_list_model.h"
#include "pages/trade/account_report/transfer_controller.h"
#include "pages/trade/account_report/transfer_page.h"
#include "pages/trade/accounts/account_select.h"
#include "pages/trade/accounts/account_type_switch.h"
#include "pages/trade/home/trade_home_page.h"
#include "pages/trade/trade_home_controller.h"
#include "pages/unregister/unregister_page.h"
#include "qt_app.h"
#include "shell/app_window.h"
#include "shell/page_groups.h"
#include "tap_ways.h"
#include "user_input.h"
#include "utils/format/format.h"
#include "utils/log/log.h"
#include "widgets/busy_button.h"
#include "widgets/data_grid/data_grid_controller.h"
#include "widgets/data_grid/data_grid_widget.h"
#include "widgets/draggable_sheet.h"
#include "widgets/form_container.h"
#include "widgets/form_field/date_time_field.h"
#include "widgets/form_field/edit_field.h"
#include "widgets/nested_navigator.h"
#include "widgets/notify.h"
#include "widgets/skeleton.h"
#include "widgets/version_info/version_info.h"

namespace velkan {
namespace {

using local_gateway::LocalGateway;
using local_gateway::UpgradeService;
using test::waitUntil;

// Whether something shown in `page` still waits for its data: grey placeholder bars, or a table
// whose rows are on their way (a table opened again shows the rows it had until they come).
bool showsLoading(QWidget* page) {
  // A skeleton counts only while it is both loading and visible, so a placeholder on a hidden tab
  // does not hold the walk back.
  for (const Skeleton* s : page->findChildren<Skeleton*>())
    if (s->loading() && s->isVisible()) return true;
  // A grid counts as loading when its controller is still loading or has never loaded; a grid
  // without a controller counts as settled.
  for (const DataGridWidget* grid : page->findChildren<DataGridWidget*>())
    if (grid->isVisible() && grid->controller() && (grid->controller()->loading() || !grid->controller()->loaded()))
      return true;
  return false;
}

// Each test gets its own temporary directory, in-memory credential store and local gateway; SetUp
// installs them as the app's globals and TearDown removes them again, so only what a test itself
// restarts carries state from one start to the next.
class SessionFlowTest : public ::testing::Test {
 protected:
  // The newest shown widget of that class in the window: the page on top of its kind.
  template <class W>
  W* newest(W* = nullptr) const {
    // The list is walked from its end, so of the visible matches the one findChildren yields last
    // is returned; the argument only lets W be deduced, as in newest((QuotesPage*)nullptr) or
    // newest(list).
    const QList<W*> all = window_->findChildren<W*>();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if ((*it)->isVisible()) return *it;
    return nullptr;
  }

  // Every page pushed over a shown tab goes, the top one first, each gone before the next.
  void popPushedPages() {
    // At most four pages go; each pass looks anew for a visible navigator deeper than one and pops
    // the top of the last such navigator found, stopping when none is left.
    for (int i = 0; i < 4; ++i) {
      QWidget* top = nullptr;
      for (auto* nav : window_->findChildren<Navigator*>())
        if (nav->isVisible() && nav->depth() > 1) top = nav->top();
      if (!top) break;
      // QPointer turns null when the page is deleted, so the wait ends on deletion as well as on
      // hiding; each wait lasts at most five seconds and its result is not checked.
      QPointer<QWidget> going = top;
      pop(top);
      waitUntil([&] { return !going || !going->isVisible(); }, 5000);
    }
  }

  // All of this is in place before any window: the app first, then test paths, storage, credential
  // store and gateway, so the first start() sees them as the program would.
  void SetUp() override {
    test::app();
    // Qt's test mode sends the standard locations to test folders, away from the user's own.
    QStandardPaths::setTestModeEnabled(true);
    ASSERT_TRUE(dir_.isValid());
    // The settings file lives in the temporary directory, so it is new for each test and restart()
    // keeps it.
    setStorageFile(dir_.filePath("settings.ini"));
    // The fixture keeps store_ as well as installing it, so tests can peek at, remove or cut off
    // the token the app saves.
    store_ = std::make_shared<MemoryCredentialStore>();
    setCredentialStore(store_);
    // Port 0 is asked for and the real endpoint is read back after start(); the gateway's data
    // also goes under the temporary directory.
    gateway_ = std::make_unique<LocalGateway>(
        local_gateway::GatewayOptions{.port = 0, .dataDir = dir_.filePath("gateway").toStdString()});
    ASSERT_TRUE(gateway_->start());
    gateway::setGatewayHost(std::make_shared<AppGatewayHost>(gateway::EndpointSetting{gateway_->endpoint(), false}));
    AppController::setStartWidthForTests(1280);
    // Page groups are installed once per test, after the gateway host is set.
    installPageGroups();
  }
  // The window goes first so that no page remains to send requests, then the push stream and the
  // Registry, then pending deletes run; only then are the gateway host, the gateway and the
  // credential store taken away.
  void TearDown() override {
    window_.reset();
    gateway::stopGrpcStream();
    Registry::reset();
    test::flushDeletes();
    gateway::setGatewayHost(nullptr);
    gateway_.reset();
    setCredentialStore(nullptr);
    dropLogsUntilInit();
  }

  // The gateway's account service, where tests read the SMS and image codes it issued.
  local_gateway::AccountService& accounts() { return gateway_->service<local_gateway::AccountService>(); }

  // Starts the app as the program does and waits for the login or home page.
  void start(int width = 1280) {
    // The window is made and shown as the program does; the wait allows 20 s because restoring a
    // saved session goes through the gateway before a screen is chosen.
    window_ = std::make_unique<AppWindow>();
    window_->resize(width, 800);
    window_->show();
    ASSERT_TRUE(waitUntil([&] { return screen() == Home::Screen::Login || screen() == Home::Screen::Home; }, 20000));
  }
  // The program ends and starts again with the same settings and credential storage.
  void restart(int width = 1280) {
    // The same steps as TearDown's first ones, but storage and the credential store stay, so the
    // next start finds the saved session.
    window_.reset();
    gateway::stopGrpcStream();
    Registry::reset();
    test::flushDeletes();
    start(width);
  }
  // The session's token once the credential storage holds it, as the next start finds it.
  std::string savedToken() {
    // True only once the store holds exactly the session's current token, so a renewal still being
    // written does not pass for the saved one.
    const auto saved = [&] {
      return user() && user()->token() &&
             store_->peek(UserController::tokenKey()) == QString::fromStdString(*user()->token());
    };
    EXPECT_TRUE(waitUntil(saved)) << "the token was not saved";
    // An empty string when there is no session or no token; the expectation above has already
    // reported that case.
    return user() && user()->token() ? *user()->token() : std::string();
  }
  // A press on the tab's button of the rail.
  void openTab(HomeTab tab) {
    // The rail's buttons are indexed by HomeTab's value; pending events run so that the tab switch
    // has taken place when this returns.
    test::press(homePage()->railButtons()[static_cast<int>(tab)]);
    test::processPending();
  }
  // None when there is no window or no home yet.
  Home::Screen screen() const { return window_ && window_->home() ? window_->home()->screen() : Home::Screen::None; }
  LoginPage* loginPage() const { return window_->home()->findChild<LoginPage*>(); }
  HomePage* homePage() const { return window_->home()->findChild<HomePage*>(); }
  UserController* user() const { return UserController::current(); }

  static QStringList toastTitles() {
    QStringList out;
    for (Toast* t : openToasts()) out << t->title();
    return out;
  }
  // Run between cases so that each check sees only the toasts its own press raised.
  static void dismissToasts() {
    for (Toast* t : openToasts()) t->dismiss();
  }
  // Matches any label of the overlay, heading or message, against the title; the first open
  // overlay with such a label is returned.
  static Overlay* overlayTitled(const QString& title) {
    for (Overlay* o : Overlay::open())
      for (QLabel* l : o->findChildren<QLabel*>())
        if (l->text() == title) return o;
    return nullptr;
  }
  // Presses the first button whose text matches; when there is none the failure is recorded and
  // the test goes on.
  static void press(Overlay* o, const QString& button) {
    for (QPushButton* b : o->findChildren<QPushButton*>())
      if (b->text() == button) return test::press(b);
    ADD_FAILURE() << "no button " << button.toStdString();
  }

  // Two wrong passwords bring the image code; done once its picture is in.
  void askForAnImageCode() {
    // The second press waits until the first login has finished submitting, since a press while
    // submitting starts nothing.
    LoginPage* page = loginPage();
    fillLogin("demo", "wrong");
    for (int i = 0; i < 2; ++i) {
      test::press(page->loginButton());
      ASSERT_TRUE(waitUntil([&] { return !page->controller()->submitting(); }));
    }
    // First the code's bytes must come, then its fetch must end; the picture is read only after
    // both.
    ASSERT_TRUE(waitUntil([&] { return !page->controller()->imageCode().isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return !page->controller()->fetchingImage(); }));
  }
  // type picks the button of the login-type choice; the phone test passes 1.
  void fillLogin(const QString& identity, const QString& password, int type = 0) {
    LoginPage* page = loginPage();
    ASSERT_NE(page, nullptr);
    test::press(page->loginTypeChoice()->button(type));
    page->identityInput()->setText(identity);
    page->passwordInput()->setText(password);
    // The agreement box is pressed only when not yet agreed, because a press toggles it.
    if (!page->controller()->agreed()) test::press(page->agreementRow()->checkBox());
  }
  void logIn(const QString& identity = "demo", const QString& password = "demo123", int type = 0) {
    fillLogin(identity, password, type);
    test::press(loginPage()->loginButton());
    ASSERT_TRUE(waitUntil([&] { return screen() == Home::Screen::Home; }, 20000))
        << toastTitles().join(",").toStdString();
    // A login counts as done only once the account detail has come too, as several tests read it
    // right after.
    ASSERT_TRUE(waitUntil([&] { return user()->accountDetail().has_value(); }, 20000));
  }

  // Logged in on a wide window that has the keyboard, for the walks from the keyboard.
  void logInForTheKeyboard() {
    start();
    logIn();
    // ASSERT_TRUE inside logIn ends only that helper, so HasFatalFailure is checked before going
    // on.
    if (HasFatalFailure()) return;
    window_->resize(1400, 900);
    // QApplication::focusWidget and the key helpers act within the active window, so activation is
    // awaited before any key is sent.
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }

  // Every token the gateway has seen on a request, and the one the session holds now.
  std::set<std::string> tokensSeen() const {
    // The empty token of requests sent before any login is left out.
    std::set<std::string> out;
    for (const auto& m : gateway_->received())
      if (!m.logininfo().token().empty()) out.insert(m.logininfo().token());
    if (UserController::current() && UserController::current()->token())
      out.insert(*UserController::current()->token());
    return out;
  }
  void expectNoTokenWritten(const std::set<std::string>& tokens) {
    ASSERT_FALSE(tokens.empty());
    // Storage is synced and the log flushed first, so the files read hold everything written so
    // far.
    storage().sync();
    QFile settings(storageFile());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray settingsText = settings.readAll();
    spdlog::default_logger()->flush();
    QFile log(logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << logFilePath().toStdString();
    const QByteArray logText = log.readAll();
    // The log must record the login's command name, so an empty or wrong log file cannot pass the
    // checks below by holding nothing.
    EXPECT_TRUE(logText.contains("ACCOUNT_LOGIN_REQ_CMD")) << "the requests are logged";
    for (const auto& t : tokens) {
      EXPECT_FALSE(settingsText.contains(QByteArray::fromStdString(t))) << "token in the settings file";
      EXPECT_FALSE(logText.contains(QByteArray::fromStdString(t))) << "token in the log";
    }
    // The password typed at the login neither.
    EXPECT_FALSE(settingsText.contains("demo123"));
    EXPECT_FALSE(logText.contains("demo123"));
  }

  // Destroyed in reverse order of declaration, window first, after TearDown's resets have run.
  QTemporaryDir dir_;
  std::shared_ptr<MemoryCredentialStore> store_;
  std::unique_ptr<LocalGateway> gateway_;
  std::unique_ptr<AppWindow> window_;
};

// A full login by user name: the session's name, one open push stream, the last user in settings,
// the token in the credential store and nowhere in settings or log, and a cleared form.
TEST_F(SessionFlowTest, LogInByUserNameKeepsTheTokenOutOfSettingsAndLog) {
  start();
  ASSERT_EQ(screen(), Home::Screen::Login);
  logIn("demo", "demo123");
  EXPECT_EQ(user()->loginInfo()->accountinfo().name(), "demo");
  ASSERT_TRUE(waitUntil([&] { return gateway_->openStreams() == 1; }, 20000)) << "push stream opens";
  // last-user is kept in plain settings; only the token goes to the credential store.
  EXPECT_EQ(storage().value("last-user").toString(), "demo");
  // The store is written later than the login completes, so the test waits for the token before
  // comparing it with the session's.
  ASSERT_TRUE(waitUntil([&] { return store_->peek(UserController::tokenKey()).has_value(); }));
  EXPECT_EQ(store_->peek(UserController::tokenKey())->toStdString(), *user()->token());
  EXPECT_TRUE(storage().contains("user"));
  EXPECT_EQ(loginPage(), nullptr);
  // The form is cleared for the next time.
  auto* login = Registry::findOrNull<LoginController>();
  ASSERT_NE(login, nullptr);
  EXPECT_TRUE(login->identity().isEmpty());
  EXPECT_TRUE(login->password().isEmpty());
  expectNoTokenWritten(tokensSeen());
}

// The phone login picks type 1 and must still reach the same account.
TEST_F(SessionFlowTest, LogInByPhoneSendsThePhoneAsBothFields) {
  start();
  logIn("13800000000", "demo123", 1);
  EXPECT_EQ(user()->loginInfo()->accountinfo().name(), "demo");
  bool found = false;
  for (const auto& m : gateway_->received()) {
    // Only command 4407's bodies are read as login requests; every such request is checked, and
    // one found is enough.
    if (m.cmd() != 4407) continue;
    goproto::quant::account::AccountLoginReq req;
    ASSERT_TRUE(req.ParseFromString(m.body()));
    EXPECT_EQ(req.username(), "13800000000");
    EXPECT_EQ(req.phone(), "13800000000");
    // logintype carries the type chosen on the page, 1 here.
    EXPECT_EQ(req.logintype(), 1);
    found = true;
  }
  EXPECT_TRUE(found);
}

TEST_F(SessionFlowTest, InputChecksComeBeforeAnyRequest) {
  start();
  // The start's own request, the quiet version check, is not one of the login's.
  ASSERT_TRUE(waitUntil([&] { return gateway_->service<UpgradeService>().checks() == 1; }));
  gateway_->clearReceived();
  LoginPage* page = loginPage();
  // Cases in the order the checks come: the agreement first, then the identity, then the password;
  // each case fills in what the checks before it need.
  struct Case {
    bool agree;
    QString identity, password;
    QString toast;
  } cases[] = {
      {false, "", "", "登录需阅读并同意《Orbenta用户服务协议》和《隐私政策》以及《免责声明》"},
      {true, "", "x", "请输入用户名/手机号"},
      {true, "demo", "", "请输入密码"},
  };
  for (const Case& c : cases) {
    dismissToasts();
    // agreed is set directly rather than by a press, which would toggle it.
    page->controller()->agreed.set(c.agree);
    page->identityInput()->setText(c.identity);
    page->passwordInput()->setText(c.password);
    test::press(page->loginButton());
    EXPECT_EQ(toastTitles(), QStringList{c.toast});
    // Each refusal is one warning toast with the case's words.
    EXPECT_EQ(openToasts().value(0)->type(), ToastType::Warning);
  }
  // None of the refused presses reached the gateway.
  EXPECT_TRUE(gateway_->received().empty());
}

TEST_F(SessionFlowTest, AgreementRowTogglesAndItsLinksOpenTheDocuments) {
  setLegalBaseUrl({});
  start();
  AgreementRow* row = loginPage()->agreementRow();
  EXPECT_FALSE(loginPage()->controller()->agreed());
  // The click lands near the row's right edge, past the links.
  QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 2, row->height() / 2));
  EXPECT_TRUE(loginPage()->controller()->agreed()) << "a tap beside the links toggles the box";
  EXPECT_TRUE(row->checkBox()->isChecked());
  test::press(row->checkBox());
  EXPECT_FALSE(loginPage()->controller()->agreed());

  // Each file the row can open and the title its page must show.
  const std::pair<QString, QString> docs[] = {
      {"服务协议.html", "Orbenta用户服务协议"}, {"隐私政策.html", "隐私政策"}, {"免责声明.html", "免责声明"}};
  for (const auto& [file, title] : docs) {
    // openDocument pushes an AgreementPage on the root navigator; popping it brings the login page
    // back for the next document.
    row->openDocument(file);
    auto* page = qobject_cast<AgreementPage*>(window_->navigator()->top());
    ASSERT_NE(page, nullptr) << file.toStdString();
    EXPECT_EQ(page->title(), title);
    EXPECT_FALSE(page->html().isEmpty());
    window_->navigator()->pop();
  }
  EXPECT_FALSE(loginPage()->controller()->agreed()) << "opening a document does not tick the box";

  // A real tap on a link: it opens the document and leaves the box as it was.
  ASSERT_EQ(row->links().size(), 3);
  // The first link is the service agreement; pressing it opens that page and must not touch
  // agreed.
  test::press(row->links().first());
  auto* opened = qobject_cast<AgreementPage*>(window_->navigator()->top());
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->title(), "Orbenta用户服务协议");
  EXPECT_FALSE(loginPage()->controller()->agreed());
  window_->navigator()->pop();

  // A tap on the sentence's plain text ("我已阅读并接受") ticks the box like a tap beside it.
  QLabel* text = row->text();
  // Mid-height and 2 px from the left: on the sentence's plain words before any link.
  const int y = text->height() / 2;
  QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(2, y));
  EXPECT_TRUE(loginPage()->controller()->agreed());
  EXPECT_EQ(qobject_cast<AgreementPage*>(window_->navigator()->top()), nullptr);
  // A second click on the same spot unticks the box again.
  QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(2, y));
  EXPECT_FALSE(loginPage()->controller()->agreed());
}

TEST_F(SessionFlowTest, WrongPasswordShowsTheGatewaysMessageAndStays) {
  start();
  fillLogin("demo", "wrong");
  test::press(loginPage()->loginButton());
  // Right after the press, before any answer, the controller is submitting and the button shows
  // busy.
  EXPECT_TRUE(loginPage()->controller()->submitting());
  EXPECT_TRUE(isBusy(loginPage()->loginButton()));
  // Enter while the login runs starts nothing more.
  QTest::keyClick(loginPage()->passwordInput(), Qt::Key_Return);
  // Waits for the refusal before reading the toast and the page state.
  ASSERT_TRUE(waitUntil([&] { return !loginPage()->controller()->submitting(); }));
  EXPECT_TRUE(toastTitles().contains("用户名或密码错误"));
  EXPECT_EQ(screen(), Home::Screen::Login);
  EXPECT_FALSE(isBusy(loginPage()->loginButton()));
  // The password stays in its field for another try.
  EXPECT_EQ(loginPage()->passwordInput()->text(), "wrong");
  int logins = 0;
  for (const auto& m : gateway_->received()) logins += m.cmd() == 4407;
  // One login request in all: the Return pressed during the first login sent nothing.
  EXPECT_EQ(logins, 1);
  // A refused login saves no user entry.
  EXPECT_FALSE(storage().contains("user"));
}

// A login that cannot reach the gateway says why on screen, in the app's words, and the page
// stays as it was, ready for another try.
TEST_F(SessionFlowTest, ALoginThatCannotReachTheGatewaySaysWhy) {
  start();
  // A port is taken from the system and then released, so the address below has nobody listening.
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  const std::string closedEndpoint = "127.0.0.1:" + std::to_string(closed.serverPort());
  closed.close();
  // Each case names the fault, the endpoint that causes it and the exact words the toast must
  // show.
  const struct {
    const char* name;
    std::string endpoint;
    const char* words;
  } cases[] = {
      {"nobody listens at the address", closedEndpoint, "无法连接网关，请检查网络或网关地址"},
      // 0.0.0.0 reaches this machine but is no loopback address: reached over TLS like any remote
      // gateway, where the local gateway speaks plaintext.
      {"a plaintext gateway at an address reached over TLS", "0.0.0.0:" + std::to_string(gateway_->port()),
       "网关未提供加密连接（TLS），非本机网关不以明文连接"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The gateway host is replaced before each case's press; the window stays as it is.
    gateway::setGatewayHost(std::make_shared<AppGatewayHost>(gateway::EndpointSetting{c.endpoint, false}));
    dismissToasts();
    fillLogin("demo", "demo123");
    test::press(loginPage()->loginButton());
    // Up to 20 s for a connection that fails before the login ends.
    ASSERT_TRUE(waitUntil([&] { return !loginPage()->controller()->submitting(); }, 20000));
    EXPECT_EQ(toastTitles(), QStringList{QString::fromUtf8(c.words)});
    EXPECT_EQ(screen(), Home::Screen::Login);
    EXPECT_FALSE(isBusy(loginPage()->loginButton()));
  }
}

TEST_F(SessionFlowTest, ImageCodeAfterTwoWrongPasswords) {
  start();
  LoginPage* page = loginPage();
  // Fatal failures inside the helper end only the helper, so this wrapper stops the test when one
  // happened.
  ASSERT_NO_FATAL_FAILURE(askForAnImageCode());
  EXPECT_TRUE(page->imageCodeRow()->isVisible());
  ASSERT_NE(page->imageCodePicture()->pixmap().isNull(), true) << "the picture decodes";
  // The first code's bytes, kept to tell when a new picture has come.
  const QByteArray first = page->controller()->imageCode();

  // The typed code is needed now.
  dismissToasts();
  // The right password alone is no longer enough: the typed code is asked for before any request.
  page->passwordInput()->setText("demo123");
  test::press(page->loginButton());
  EXPECT_EQ(toastTitles(), QStringList{"请输入验证码"});

  // A tap on the picture draws a new one.
  QTest::mouseClick(page->imageCodePicture(), Qt::LeftButton);
  // A click on the picture fetches new bytes; both waits are needed before the code is typed.
  ASSERT_TRUE(waitUntil([&] { return page->controller()->imageCode() != first; }));
  ASSERT_TRUE(waitUntil([&] { return !page->controller()->fetchingImage(); }));
  // The gateway issued that code for demo; typing it in and pressing Return logs in.
  page->imageCodeInput()->setText(QString::fromStdString(*accounts().imageCode("demo")));
  QTest::keyClick(page->imageCodeInput(), Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return screen() == Home::Screen::Home; }, 20000))
      << toastTitles().join(",").toStdString();
  auto* login = Registry::findOrNull<LoginController>();
  // The login controller outlives the page, and its image code must be empty after the login.
  EXPECT_TRUE(login->imageCode().isEmpty()) << "the field goes with a successful login";
}

// The image code's picture draws a new one for the keyboard as for the hand: Tab comes to it
// from the code's field and shows it, Return or Space asks for one new picture, as a click does.
TEST_F(SessionFlowTest, TheImageCodeIsDrawnAgainFromTheKeyboardToo) {
  start();
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  LoginPage* page = loginPage();
  ASSERT_NO_FATAL_FAILURE(askForAnImageCode());
  // The number of image-code requests the gateway has seen so far.
  const auto asked = [&] {
    return test::receivedCount(*gateway_, gateway::cmd::ACCOUNT_IMAGE_VERIFY_CODE_REQ_CMD.number);
  };
  for (const auto& way : test::kTapWays) {
    SCOPED_TRACE(way.how);
    const QByteArray before = page->controller()->imageCode();
    const int sent = asked();
    // The focus starts in the code's field, from where each tap way reaches the picture.
    page->imageCodeInput()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(way.tap(page->imageCodePicture(), {}));
    ASSERT_TRUE(waitUntil([&] { return page->controller()->imageCode() != before; }));
    ASSERT_TRUE(waitUntil([&] { return !page->controller()->fetchingImage(); }));
    // Each way asks for exactly one new picture.
    EXPECT_EQ(asked(), sent + 1);
    EXPECT_FALSE(page->imageCodePicture()->pixmap().isNull());
  }
}

// The image code is asked for by the reply's code: a reply that carries it without words of its
// own asks for it all the same.
TEST_F(SessionFlowTest, AnImageCodeAskedForWithoutWordsStillShowsThePicture) {
  // Every login is answered with an empty message and kImageCodeNeededCode, whatever its
  // credentials.
  gateway_->handlers().on(gateway::cmd::ACCOUNT_LOGIN_REQ_CMD,
                          [](const goproto::quant::account::AccountLoginReq&, const local_gateway::CallInfo&) {
                            return local_gateway::HandlerResult::error("", gateway::kImageCodeNeededCode);
                          });
  // The start comes after the handler is set, so no login can reach the usual one.
  start();
  LoginPage* page = loginPage();
  fillLogin("demo", "demo123");
  test::press(page->loginButton());
  ASSERT_TRUE(waitUntil([&] { return !page->controller()->submitting(); }));
  // The code's request is made because of the reply's code alone, without any words.
  ASSERT_TRUE(waitUntil([&] { return !page->controller()->imageCode().isEmpty(); }));
  EXPECT_TRUE(page->imageCodeRow()->isVisible());
}

TEST_F(SessionFlowTest, RegistrationWithSmsCodeLogsTheNewUserIn) {
  start();
  // Register opens on the root navigator, over the login page.
  test::press(loginPage()->registerButton());
  auto* page = qobject_cast<RegisterPage*>(window_->navigator()->top());
  ASSERT_NE(page, nullptr) << "opens on the root navigator";

  page->usernameInput()->setText("newbie");
  // The password has a trailing blank and the confirmation not, so the first press is refused for
  // the mismatch.
  page->passwordInput()->setText("pw-1 ");
  page->confirmInput()->setText("pw-1");
  page->phoneInput()->setText("13911112222");
  test::press(page->agreementRow()->checkBox());
  page->smsInput()->setText("1");
  test::press(page->registerButton());
  EXPECT_EQ(toastTitles().value(0), "两次输入的密码不匹配") << "a trailing blank counts";
  dismissToasts();
  // The confirmation now carries the same trailing blank, so the passwords match as typed.
  page->confirmInput()->setText("pw-1 ");

  SmsCode* sms = page->smsCode();
  EXPECT_TRUE(sms->sendButton()->isVisible());
  test::press(sms->sendButton());
  // A successful send starts the countdown at kWaitSeconds, shown below as 60s.
  ASSERT_TRUE(waitUntil([&] { return sms->countdown() == SmsCode::kWaitSeconds; }));
  EXPECT_TRUE(toastTitles().contains("短信验证码发送成功，请注意查收"));
  EXPECT_FALSE(sms->sendButton()->isVisible());
  EXPECT_EQ(sms->countdownLabel()->text(), "60s");
  EXPECT_TRUE(sms->timer()->isActive());
  // The test calls tick() itself rather than waiting on the timer: 60 becomes 59, 58 more ticks
  // leave 1, and one more reaches 0.
  sms->tick();
  EXPECT_EQ(sms->countdownLabel()->text(), "59s");
  for (int i = 0; i < 58; ++i) sms->tick();
  EXPECT_EQ(sms->countdownLabel()->text(), "1s");
  EXPECT_FALSE(sms->sendButton()->isVisible());
  // At 0 the send button is back and the timer stops.
  sms->tick();
  EXPECT_TRUE(sms->sendButton()->isVisible()) << "the send button returns at 0";
  EXPECT_FALSE(sms->timer()->isActive());

  // The code the gateway issued to that phone.
  page->smsInput()->setText(QString::fromStdString(*accounts().smsCode("13911112222")));
  // QPointer turns null when the page is deleted, showing that it closed.
  QPointer<RegisterPage> guard(page);
  test::press(page->registerButton());
  ASSERT_TRUE(waitUntil([&] { return overlayTitled("注册成功") != nullptr; }, 20000))
      << toastTitles().join(",").toStdString();
  Overlay* done = overlayTitled("注册成功");
  bool saysWelcome = false;
  // Any label of the alert containing 欢迎 counts as the gateway's message.
  for (QLabel* l : done->findChildren<QLabel*>()) saysWelcome |= l->text().contains("欢迎");
  EXPECT_TRUE(saysWelcome) << "the gateway's message is shown";
  test::flushDeletes();
  // Deferred deletes are flushed first; the page is then gone.
  EXPECT_TRUE(guard.isNull()) << "the registration page closed";
  EXPECT_EQ(screen(), Home::Screen::Home);
  EXPECT_EQ(user()->loginInfo()->accountinfo().name(), "newbie");
  // The session takes only the record and the token from the registration reply, so its retmsg
  // stays empty.
  EXPECT_TRUE(user()->loginInfo()->retmsg().empty()) << "only the record and token are taken";
  ASSERT_TRUE(waitUntil([&] { return storage().value("last-user").toString() == "newbie"; }));
  press(done, "确定");
}

// Enter in the form's last field registers, once however often it is pressed while the request
// is out, and Enter closes the one-button alert that follows, as its 确定 does.
TEST_F(SessionFlowTest, EnterRegistersOnceFromTheLastFieldAndClosesTheAlert) {
  start();
  test::press(loginPage()->registerButton());
  auto* page = qobject_cast<RegisterPage*>(window_->navigator()->top());
  ASSERT_NE(page, nullptr);
  page->usernameInput()->setText("keyboard");
  page->passwordInput()->setText("pw-2");
  page->confirmInput()->setText("pw-2");
  page->phoneInput()->setText("13911114444");
  test::press(page->agreementRow()->checkBox());
  // The agreement must hold before the keys, or Enter would be refused for it.
  ASSERT_TRUE(page->controller()->agreed());
  test::press(page->smsCode()->sendButton());
  // The code is typed only after the gateway has issued it.
  ASSERT_TRUE(waitUntil([&] { return accounts().smsCode("13911114444").has_value(); }));
  page->smsInput()->setText(QString::fromStdString(*accounts().smsCode("13911114444")));
  // The gateway holds its answer: the second Enter comes while the first request is out.
  constexpr std::uint32_t kRegister = gateway::cmd::ACCOUNT_REGISTER_REQ_CMD.number;
  // The registration answer is held back 300 ms, so the second Enter comes while the first request
  // is out.
  gateway_->setFault(gateway::kSelectorAccount, kRegister,
                     local_gateway::Fault{.delay = std::chrono::milliseconds(300)});
  const auto registrations = [&] {
    int n = 0;
    for (const auto& m : gateway_->received()) n += m.cmd() == kRegister;
    return n;
  };
  // Return and then the keypad's Enter, both on the last field.
  test::keyPress(page->inviteInput(), Qt::Key_Return);
  test::keyPress(page->inviteInput(), Qt::Key_Enter);
  ASSERT_TRUE(waitUntil([&] { return overlayTitled("注册成功") != nullptr; }, 20000))
      << toastTitles().join(",").toStdString();
  // Pending events run before counting, so a second request, had one been made, would already be
  // recorded.
  test::processPending();
  EXPECT_EQ(registrations(), 1);
  // Return on the alert closes it as its button does.
  test::keyPress(overlayTitled("注册成功"), Qt::Key_Return);
  EXPECT_TRUE(waitUntil([&] { return overlayTitled("注册成功") == nullptr; }, 2000)) << "Enter closes the alert";
}

// The welcome text is the gateway's: shown as written, markup in it stays text.
TEST_F(SessionFlowTest, RegistrationReplyTextIsShownAsWritten) {
  // A welcome text that holds an image tag and a link.
  const std::string markup = "<img src=\"file:///etc/hosts\">欢迎 <a href=\"https://x.example\">领取奖励</a>";
  // The handler stands in for registration: it sends the markup back as retmsg with a real session
  // token, so the app goes on as after any registration.
  gateway_->handlers().on(
      gateway::cmd::ACCOUNT_REGISTER_REQ_CMD,
      [this, markup](const goproto::quant::account::AccountRegisterReq& req, const local_gateway::CallInfo&) {
        goproto::quant::account::AccountRegisterRsp rsp;
        rsp.set_retmsg(markup);
        rsp.mutable_accountinfo()->set_id(20001);
        rsp.mutable_accountinfo()->set_name(req.username());
        rsp.set_token(gateway_->sessions().issue(20001, req.username()));
        return local_gateway::HandlerResult::ok(rsp);
      });
  start();
  test::press(loginPage()->registerButton());
  auto* page = qobject_cast<RegisterPage*>(window_->navigator()->top());
  ASSERT_NE(page, nullptr);
  page->usernameInput()->setText("markup");
  page->passwordInput()->setText("pw");
  page->confirmInput()->setText("pw");
  page->phoneInput()->setText("13911113333");
  // No SMS code is requested; this handler does not check the code.
  page->smsInput()->setText("123456");
  test::press(page->agreementRow()->checkBox());
  test::press(page->registerButton());
  ASSERT_TRUE(waitUntil([&] { return overlayTitled("注册成功") != nullptr; }, 20000))
      << toastTitles().join(",").toStdString();
  QLabel* shown = nullptr;
  // The label whose text equals the raw markup, tags included.
  for (QLabel* l : overlayTitled("注册成功")->findChildren<QLabel*>())
    if (l->text() == QString::fromStdString(markup)) shown = l;
  ASSERT_NE(shown, nullptr) << "the text is shown verbatim";
  // Plain text format, so the label shows the tags as characters and does not render them.
  EXPECT_EQ(shown->textFormat(), Qt::PlainText);
  press(overlayTitled("注册成功"), "确定");
}

TEST_F(SessionFlowTest, RegistrationChecksItsInputsInOrderBeforeSending) {
  start();
  test::press(loginPage()->registerButton());
  auto* page = qobject_cast<RegisterPage*>(window_->navigator()->top());
  ASSERT_NE(page, nullptr);
  // Each case fills every field and says which toast comes and of which kind; only the agreement's
  // refusal is a warning, the others are informational.
  struct Case {
    bool agree;
    QString name, phone, password, confirm, sms;
    QString toast;
    ToastType type;
  } cases[] = {
      {false, "", "", "", "", "", "注册需阅读并同意《Orbenta用户服务协议》和《隐私政策》以及《免责声明》",
       ToastType::Warning},
      {true, "", "1", "p", "p", "1", "请输入用户名", ToastType::Info},
      {true, "n", "", "p", "p", "1", "请输入手机号", ToastType::Info},
      {true, "n", "1", "", "", "1", "请输入密码", ToastType::Info},
      {true, "n", "1", "p", "P", "1", "两次输入的密码不匹配", ToastType::Info},
      {true, "n", "1", "p", "p", "", "请输入验证码", ToastType::Info},
  };
  // Cleared before the cases, so the final check covers only their presses.
  gateway_->clearReceived();
  for (const Case& c : cases) {
    dismissToasts();
    // agreed is set directly, since a press would toggle it from case to case.
    page->controller()->agreed.set(c.agree);
    page->usernameInput()->setText(c.name);
    page->phoneInput()->setText(c.phone);
    page->passwordInput()->setText(c.password);
    page->confirmInput()->setText(c.confirm);
    page->smsInput()->setText(c.sms);
    test::press(page->registerButton());
    EXPECT_EQ(toastTitles(), QStringList{c.toast});
    EXPECT_EQ(openToasts().value(0)->type(), c.type) << c.toast.toStdString();
  }
  EXPECT_TRUE(gateway_->received().empty());
}

TEST_F(SessionFlowTest, PasswordResetChecksItsInputsInOrderBeforeSending) {
  start();
  test::press(loginPage()->forgotButton());
  auto* page = qobject_cast<ResetPasswordPage*>(window_->navigator()->top());
  ASSERT_NE(page, nullptr);
  // The reset page has no agreement, so its checks start at the user name; "p" against "p " is a
  // mismatch because blanks count.
  struct Case {
    QString name, phone, password, confirm, sms;
    QString toast;
  } cases[] = {
      {"", "1", "p", "p", "1", "请输入用户名"}, {"n", "", "p", "p", "1", "请输入手机号"},
      {"n", "1", "", "", "1", "请输入新密码"},  {"n", "1", "p", "p ", "1", "两次输入的密码不匹配"},
      {"n", "1", "p", "p", "", "请输入验证码"},
  };
  gateway_->clearReceived();
  for (const Case& c : cases) {
    dismissToasts();
    page->usernameInput()->setText(c.name);
    page->phoneInput()->setText(c.phone);
    page->passwordInput()->setText(c.password);
    page->confirmInput()->setText(c.confirm);
    page->smsInput()->setText(c.sms);
    // Each refusal is one informational toast and no request.
    test::press(page->submitButton());
    EXPECT_EQ(toastTitles(), QStringList{c.toast});
    EXPECT_EQ(openToasts().value(0)->type(), ToastType::Info) << c.toast.toStdString();
  }
  EXPECT_TRUE(gateway_->received().empty());
}

// 忘记密码 from the keyboard: reached by Tab, it opens the password reset on Space and on Enter,
// as the tiles do, and every stop of that page shows that it has the focus; back on the login
// page the focus is on 忘记密码 again.
TEST_F(SessionFlowTest, ThePasswordResetFromTheKeyboard) {
  start();
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  struct Way {
    const char* key;
    Qt::Key code;
    Qt::KeyboardModifiers modifiers;
  };
  // Space, Return and the keypad's Enter each open the reset page in turn; the loop starts each
  // time on the login page the previous pass returned to.
  for (const Way& way : {Way{"Space", Qt::Key_Space, {}}, Way{"Return", Qt::Key_Return, {}},
                         Way{"Enter of the keypad", Qt::Key_Enter, Qt::KeypadModifier}}) {
    SCOPED_TRACE(way.key);
    ASSERT_EQ(screen(), Home::Screen::Login);
    // Tab goes on until 忘记密码 has the focus.
    ASSERT_TRUE(test::tabTo(loginPage()->forgotButton()));
    test::keyToFocus(way.code, way.modifiers);
    ResetPasswordPage* page = nullptr;
    // The page is pushed on the root navigator after the key.
    ASSERT_TRUE(waitUntil([&] { return (page = qobject_cast<ResetPasswordPage*>(window_->navigator()->top())); }))
        << "the reset page opens";
    test::processPending();
    // Every Tab stop of the reset page; none may lack the mark of the keyboard's focus.
    const QList<test::TabStop> stops = test::walkTabStops();
    EXPECT_GE(stops.size(), 5);
    EXPECT_TRUE(test::unmarkedStops(stops).isEmpty()) << test::unmarkedStops(stops).join(", ").toStdString();
    // Back to the login page, on which the focus must return to 忘记密码.
    pop(page);
    ASSERT_TRUE(
        waitUntil([&] { return window_->navigator()->depth() == 1 && loginPage() && loginPage()->isVisible(); }));
    EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == loginPage()->forgotButton(); }))
        << "the focus is back on 忘记密码";
  }
}

// 登录 and 修改密码's 提交 pressed from the keyboard keep the focus while their request is out: a
// second Return sends nothing and acts nowhere else (忘记密码, the rail, which would leave the
// page), and the gateway's answer, a refusal here, leaves the focus where it was.
TEST_F(SessionFlowTest, AButtonWaitingForItsAnswerKeepsTheFocus) {
  start();
  // The widget with the focus, and its class name for the failure messages, or nothing.
  const auto focused = [] { return QApplication::focusWidget(); };
  const auto name = [&] { return focused() ? focused()->metaObject()->className() : "nothing"; };
  struct Case {
    const char* button;
    std::uint32_t cmd;               // held, and refused, from then on
    std::function<QWidget*()> open;  // the page, filled in; its button
  };
  // The password change runs first, logged in; the login case then logs out and starts from the
  // login page.
  const Case cases[] = {
      {"修改密码's 提交", 4405,
       [&]() -> QWidget* {
         // The page is filled in completely, so the submit sends a request instead of being
         // refused by a check.
         logIn();
         auto* page = new ResetPasswordPage;
         window_->navigator()->push(page);
         page->phoneInput()->setText("13800000000");
         page->passwordInput()->setText("fresh-pw");
         page->confirmInput()->setText("fresh-pw");
         page->smsInput()->setText("123456");
         return page->submitButton();
       }},
      {"登录", 4407,
       [&]() -> QWidget* {
         // Out of the session the case before logged in: the app starts over on the login page.
         QPointer<AppController> app = Registry::findOrNull<AppController>();
         // The logout ends the AppController; the wait below needs it gone and the login page
         // back.
         user()->logout();
         if (!waitUntil([&] { return app.isNull() && screen() == Home::Screen::Login && loginPage(); }, 20000))
           return nullptr;
         // Deletes left from the logout run before the form is filled.
         test::flushDeletes();
         fillLogin("demo", "demo123");
         return loginPage()->loginButton();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Pages that the case before left pushed are popped first.
    popPushedPages();  // what a case before left open
    QWidget* button = c.open();
    ASSERT_NE(button, nullptr);
    QWidget* page = window_->navigator()->top();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    // Replies to the case's command are held until release and then answered with that error.
    test::HeldReplies held(*gateway_, gateway::kSelectorAccount, c.cmd, [](const local_gateway::CallInfo&) {
      return local_gateway::HandlerResult::error("请稍后再试");
    });
    const int sent = test::receivedCount(*gateway_, c.cmd);
    // Tab is pressed until the button has the focus, up to 80 times.
    ASSERT_TRUE(test::tabTo(button, 80));
    test::keyToFocus(Qt::Key_Return);
    // The request is out and held; the focus is checked while it waits.
    ASSERT_TRUE(waitUntil([&] { return held.waiting() == 1; }, 10000));
    test::processPending();
    EXPECT_EQ(focused(), button) << "the focus is on " << name();
    // A second Return while held: it sends no request and moves the focus nowhere.
    test::keyToFocus(Qt::Key_Return);
    test::processPending();
    // One request more than before the first Return, not two.
    EXPECT_EQ(test::receivedCount(*gateway_, c.cmd), sent + 1);
    EXPECT_EQ(window_->navigator()->top(), page) << "the page stays";
    // The login case is still on the login screen, the change case on home.
    EXPECT_EQ(screen(), c.cmd == 4407 ? Home::Screen::Login : Home::Screen::Home);
    // Once released, the refusal arrives as a toast, and the focus must not have moved.
    held.release();
    ASSERT_TRUE(waitUntil([&] { return toastTitles().contains("请稍后再试"); }, 10000));
    test::processPending();
    EXPECT_EQ(focused(), button) << "the answer leaves the focus where it was, not on " << name();
    dismissToasts();
  }
}

// Without the mouse, from the home page: 我的 → 设置 → 修改密码 changes the password, 交易 →
// 银期转账 moves money from the bank card into the futures account, which the gateway's book then
// holds on both sides, and 退出 and a new login take the new password. Tab, Space and Return only;
// what the trader types goes to the field that has the focus.
TEST_F(SessionFlowTest, APasswordChangeAndABankTransferFromTheKeyboardAlone) {
  logInForTheKeyboard();
  if (HasFatalFailure()) return;
  const auto focused = [] { return QApplication::focusWidget(); };
  // Tab is pressed until the field has the focus, then the text is typed into whatever has the
  // focus.
  const auto type = [&](QWidget* field, const QString& text) {
    ASSERT_TRUE(test::tabTo(field, 80)) << "Tab never comes to the field for " << text.toStdString();
    QTest::keyClicks(focused(), text);
  };
  // A visible menu row with that title, or null.
  const auto menuRow = [&](const QString& title) -> MenuRow* {
    for (MenuRow* r : window_->findChildren<MenuRow*>())
      if (r->isVisible() && r->item()->title == title) return r;
    return nullptr;
  };

  // 我的 → 设置 → 修改密码.
  ASSERT_TRUE(test::tabTo(homePage()->railButtons()[int(HomeTab::My)], 80));
  // Space on the rail's button opens 我的.
  test::keyToFocus(Qt::Key_Space);
  ASSERT_TRUE(waitUntil([&] { return menuRow(QStringLiteral("设置")) || menuRow(QStringLiteral("修改密码")); }));
  // When 修改密码 is not listed at the first level, it is reached through 设置.
  if (!menuRow(QStringLiteral("修改密码"))) {
    ASSERT_TRUE(test::tabTo(menuRow(QStringLiteral("设置")), 80));
    test::keyToFocus(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return menuRow(QStringLiteral("修改密码")) != nullptr; }));
  }
  ASSERT_TRUE(test::tabTo(menuRow(QStringLiteral("修改密码")), 80));
  test::keyToFocus(Qt::Key_Return);
  ResetPasswordPage* reset = nullptr;
  // The newest visible reset page, pushed by the row's Return.
  ASSERT_TRUE(waitUntil([&] { return (reset = newest((ResetPasswordPage*)nullptr)) != nullptr; }));
  const std::string phone = "13800000000";
  type(reset->passwordInput(), QStringLiteral("fresh-pw"));
  type(reset->confirmInput(), QStringLiteral("fresh-pw"));
  type(reset->phoneInput(), QString::fromStdString(phone));
  ASSERT_TRUE(test::tabTo(reset->smsCode()->sendButton()));
  test::keyToFocus(Qt::Key_Space);
  // Both the countdown and the issued code are awaited before the code is typed.
  ASSERT_TRUE(waitUntil([&] { return reset->smsCode()->countdown() > 0 && accounts().smsCode(phone); }, 10000));
  type(reset->smsInput(), QString::fromStdString(*accounts().smsCode(phone)));
  ASSERT_TRUE(test::tabTo(reset->submitButton()));
  dismissToasts();
  // Return on 提交 sends the change; the toast confirms it.
  test::keyToFocus(Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return toastTitles().contains(QStringLiteral("密码修改成功")); }, 20000))
      << toastTitles().join(",").toStdString();
  dismissToasts();

  // 交易 → 银期转账: 1,000 from the bank card into the account in use.
  ASSERT_TRUE(test::tabTo(homePage()->railButtons()[int(HomeTab::Trade)], 80));
  // Space on the rail's button opens 交易.
  test::keyToFocus(Qt::Key_Space);
  NavLinkItem* link = nullptr;
  // The 银期转账 link appears once the trade home has its dashboard.
  ASSERT_TRUE(waitUntil(
      [&] {
        if (auto* home = newest((TradeHomePage*)nullptr); home && home->dashboard())
          for (NavLinkItem* l : home->dashboard()->links())
            if (l->isVisible() && l->title() == QStringLiteral("银期转账")) link = l;
        return link != nullptr;
      },
      20000));
  ASSERT_TRUE(test::tabTo(link, 80));
  test::keyToFocus(Qt::Key_Return);
  TransferPage* transfer = nullptr;
  // The page must show its forms, not its grey placeholders, before Tab can reach the fields.
  ASSERT_TRUE(waitUntil([&] { return (transfer = newest((TransferPage*)nullptr)) && !transfer->isSkeleton(); }, 20000));
  // The user and investor the transfer acts for, read from the session and the page.
  const std::int64_t userId = *user()->userId();
  const std::string investor = transfer->controller()->account().investorid();
  // The bank's ledger and the order book, which hold the two sides of the transfer.
  auto& bank = gateway_->service<local_gateway::RelayService>().bank();
  auto& book = gateway_->service<local_gateway::OrderService>().book();
  // Money moved into the account today, less what went out.
  const auto movedInToday = [&]() -> std::optional<double> {
    const auto report = book.report(userId, investor);
    if (!report.ok() || report.value.days.empty()) return std::nullopt;
    return report.value.days.back().transfers;
  };
  // Both sides are read before the transfer, so the checks below compare differences.
  const double cardBefore = bank.bankBalance(userId, investor);
  const std::optional<double> movedBefore = movedInToday();
  ASSERT_TRUE(movedBefore.has_value());
  TransferForm* in = transfer->fromBank();
  // The futures password is typed first, then the amount.
  type(in->futurePassword(), QStringLiteral("trade123"));
  type(in->amount(), QStringLiteral("1000"));
  ASSERT_TRUE(test::tabTo(in->transferButton()));
  test::keyToFocus(Qt::Key_Return);
  QPushButton* ok = nullptr;
  // The confirmation's okButton, on the last open overlay.
  ASSERT_TRUE(waitUntil([&] {
    return !Overlay::open().isEmpty() &&
           (ok = Overlay::open().last()->findChild<QPushButton*>(QStringLiteral("okButton"))) != nullptr;
  }));
  ASSERT_TRUE(test::tabTo(ok));
  test::keyToFocus(Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return toastTitles().contains(QStringLiteral("转账提交成功")); }, 20000))
      << toastTitles().join(",").toStdString();
  // The card lost exactly 1000.
  EXPECT_DOUBLE_EQ(bank.bankBalance(userId, investor), cardBefore - 1000) << "the card's money";
  // The account's transfers for today grew by the same 1000.
  EXPECT_DOUBLE_EQ(movedInToday().value_or(0), *movedBefore + 1000) << "the account's money";
  dismissToasts();

  // 退出, and in again with the new password.
  ASSERT_TRUE(test::tabTo(homePage()->logoutButton(), 80));
  // Space on 退出 asks for confirmation; its okButton is reached by Tab.
  test::keyToFocus(Qt::Key_Space);
  ok = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    return !Overlay::open().isEmpty() &&
           (ok = Overlay::open().last()->findChild<QPushButton*>(QStringLiteral("okButton"))) != nullptr;
  }));
  ASSERT_TRUE(test::tabTo(ok));
  test::keyToFocus(Qt::Key_Return);
  // Logging out starts the app over on the login page.
  ASSERT_TRUE(
      waitUntil([&] { return screen() == Home::Screen::Login && loginPage() && loginPage()->isVisible(); }, 20000));
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  // The last user's name is already in the identity field.
  EXPECT_EQ(loginPage()->identityInput()->text(), "demo");
  type(loginPage()->passwordInput(), QStringLiteral("fresh-pw"));
  // The agreement must be ticked again after the logout.
  ASSERT_TRUE(test::tabTo(loginPage()->agreementRow()->checkBox()));
  test::keyToFocus(Qt::Key_Space);
  ASSERT_TRUE(test::tabTo(loginPage()->loginButton()));
  test::keyToFocus(Qt::Key_Return);
  // Only the new password can log in here.
  EXPECT_TRUE(waitUntil([&] { return screen() == Home::Screen::Home; }, 20000))
      << "the new password did not log in: " << toastTitles().join(",").toStdString();
}

// Once Tab has been pressed, a click takes every mark of the keyboard's focus away, wherever the
// focus goes: 忘记密码 pressed with the mouse, a destination of the rail, a toast's ×.
TEST_F(SessionFlowTest, AClickLeavesNoMarkOfTheKeyboard) {
  start();
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  // Lists each visible focus ring by its parent's class, and the focus widget when its style
  // option carries State_KeyboardFocusChange; an empty string means no mark.
  const auto marked = [&] {
    QStringList out;
    for (QWidget* ring : window_->findChildren<QWidget*>(QStringLiteral("focusRing")))
      if (ring->isVisible()) out << QString::fromLatin1(ring->parentWidget()->metaObject()->className());
    if (QWidget* focus = QApplication::focusWidget()) {
      QStyleOption drawn;
      drawn.initFrom(focus);
      if (drawn.state & QStyle::State_KeyboardFocusChange)
        out << QString::fromLatin1(focus->metaObject()->className()) +
                   QStringLiteral(" drawn with the keyboard's mark");
    }
    return out.join(", ").toStdString();
  };
  // One Tab puts the app in keyboard mode before the mouse is used.
  test::keyToFocus(Qt::Key_Tab);
  // 忘记密码 pressed with the mouse after the Tab.
  test::press(loginPage()->forgotButton());
  ASSERT_TRUE(waitUntil([&] { return qobject_cast<ResetPasswordPage*>(window_->navigator()->top()); }));
  test::processPending();
  EXPECT_EQ(marked(), "") << "after 忘记密码";
  // Back to the login page before logging in.
  pop(window_->navigator()->top());
  ASSERT_TRUE(waitUntil([&] { return window_->navigator()->depth() == 1 && loginPage() && loginPage()->isVisible(); }));

  logIn();
  // Where Tab put the focus, and what the mouse then presses.
  struct Click {
    const char* what;
    std::function<QWidget*()> tabbedTo;
    std::function<QWidget*()> pressed;
  };
  // Raises an error toast when none is open, then returns the close button of the last toast; null
  // when no toast is open.
  const auto toastClose = []() -> QWidget* {
    if (openToasts().isEmpty()) errorMessage(QStringLiteral("下单失败"));
    return openToasts().isEmpty() ? nullptr : openToasts().last()->findChild<QToolButton*>();
  };
  // Each call returns a function, run only once the home page exists; i is captured by value.
  const auto rail = [&](int i) { return [&, i]() -> QWidget* { return homePage()->railButtons().at(i); }; };
  // Each click names where Tab first puts the focus and what the mouse then presses, the same
  // widget or another.
  const Click clicks[] = {
      {"another destination of the rail", rail(0), rail(1)},
      {"the destination Tab came to", rail(2), rail(2)},
      {"a toast's × that Tab came to, which takes the toast away", toastClose, toastClose},
  };
  for (const Click& click : clicks) {
    SCOPED_TRACE(click.what);
    QWidget* tabbedTo = click.tabbedTo();
    ASSERT_NE(tabbedTo, nullptr);
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    // Up to 80 Tabs to reach the widget.
    ASSERT_TRUE(test::tabTo(tabbedTo, 80));
    // Tab must have marked the focus, or the check after the click would prove nothing.
    ASSERT_NE(marked(), "") << "Tab marks the focus";
    test::press(click.pressed());
    test::processPending();
    // After the click no ring and no drawn keyboard mark remain.
    EXPECT_EQ(marked(), "");
  }
}

TEST_F(SessionFlowTest, SmsSendWithoutPhoneShowsTheGatewaysErrorAndNoCountdown) {
  start();
  test::press(loginPage()->registerButton());
  auto* page = qobject_cast<RegisterPage*>(window_->navigator()->top());
  page->usernameInput()->setText("x");
  test::press(page->smsCode()->sendButton());
  // The gateway refuses to send without a phone, and its words are shown.
  ASSERT_TRUE(waitUntil([&] { return toastTitles().contains("手机号不能为空"); }));
  // The countdown starts only on a successful send.
  EXPECT_EQ(page->smsCode()->countdown(), 0);
  EXPECT_TRUE(page->smsCode()->sendButton()->isVisible());
}

TEST_F(SessionFlowTest, PasswordResetWhileLoggedOut) {
  start();
  test::press(loginPage()->forgotButton());
  auto* page = qobject_cast<ResetPasswordPage*>(window_->navigator()->top());
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->usernameInput(), nullptr);
  // An empty form is refused at its first check, the user name.
  test::press(page->submitButton());
  EXPECT_EQ(toastTitles(), QStringList{"请输入用户名"});
  EXPECT_EQ(openToasts().value(0)->type(), ToastType::Info);

  page->usernameInput()->setText("demo");
  page->phoneInput()->setText("13800000000");
  page->passwordInput()->setText("fresh-pw");
  page->confirmInput()->setText("fresh-pw");
  // Everything else is filled in before the code is sent.
  test::press(page->smsCode()->sendButton());
  ASSERT_TRUE(waitUntil([&] { return page->smsCode()->countdown() > 0; }));
  page->smsInput()->setText(QString::fromStdString(*accounts().smsCode("13800000000")));
  // The page must close after success; QPointer shows its deletion.
  QPointer<ResetPasswordPage> guard(page);
  dismissToasts();
  test::press(page->submitButton());
  ASSERT_TRUE(waitUntil([&] { return toastTitles().contains("密码修改成功"); }, 20000))
      << toastTitles().join(",").toStdString();
  test::flushDeletes();
  EXPECT_TRUE(guard.isNull());
  ASSERT_NE(loginPage(), nullptr);
  // The new password logs in.
  logIn("demo", "fresh-pw");
}

TEST_F(SessionFlowTest, PasswordChangeWhileLoggedInUsesTheSessionsName) {
  start();
  logIn();
  // Opened directly with a session, so the page takes the user name from it.
  auto* page = new ResetPasswordPage;
  window_->navigator()->push(page);
  // No user-name field with a session.
  EXPECT_EQ(page->usernameInput(), nullptr) << "no user-name row with a session";
  EXPECT_EQ(page->controller()->username(), "demo");
  page->phoneInput()->setText("13800000000");
  // Cleared so that only the send below is read.
  gateway_->clearReceived();
  test::press(page->smsCode()->sendButton());
  ASSERT_TRUE(waitUntil([&] { return page->smsCode()->countdown() > 0; }));
  goproto::quant::account::VerifyCodeSendReq sent;
  // Every command-4403 request is parsed in turn, so the last one sent decides the check.
  for (const auto& m : gateway_->received())
    if (m.cmd() == 4403) {
      ASSERT_TRUE(sent.ParseFromString(m.body()));
    }
  // The session's name goes with the code request although the page asks for none.
  EXPECT_EQ(sent.username(), "demo");
}

TEST_F(SessionFlowTest, APasswordChangeSendsOneCodeAndOneChangePerDoubleClick) {
  start();
  logIn();
  // The gateway holds its answers: the second click of each double click comes while the
  // first request is out.
  for (std::uint32_t cmd : {4403u, 4405u})
    gateway_->setFault(gateway::kSelectorAccount, cmd, local_gateway::Fault{.delay = std::chrono::milliseconds(300)});
  // The number of requests of a command the gateway has received.
  const auto sent = [&](std::uint32_t cmd) {
    int n = 0;
    for (const auto& m : gateway_->received()) n += m.cmd() == cmd;
    return n;
  };
  // QPointer, since the page may close after the change succeeds.
  QPointer<ResetPasswordPage> page = new ResetPasswordPage;
  window_->navigator()->push(page);
  page->phoneInput()->setText("13800000000");
  // A double click on send: the second click comes while the first request is held.
  test::doubleClickAt(page->smsCode()->sendButton());
  // The button shows busy and takes no second press.
  EXPECT_TRUE(isBusy(page->smsCode()->sendButton())) << "it takes no press while the code is being sent";
  ASSERT_TRUE(waitUntil([&] { return page->smsCode()->countdown() > 0; }, 10000));
  // One code request for the double click.
  EXPECT_EQ(sent(4403), 1);

  page->passwordInput()->setText("fresh-pw");
  page->confirmInput()->setText("fresh-pw");
  page->smsInput()->setText(QString::fromStdString(*accounts().smsCode("13800000000")));
  dismissToasts();
  // A double click on submit, also held by the gateway.
  test::doubleClickAt(page->submitButton());
  EXPECT_TRUE(page->submitButton()->isBusy());
  ASSERT_TRUE(waitUntil([&] { return toastTitles().contains("密码修改成功"); }, 10000));
  test::processPending();
  // One change request for the double click.
  EXPECT_EQ(sent(4405), 1);
  // Only the success toast; a second change would have added a refusal next to it.
  EXPECT_EQ(toastTitles(), QStringList{"密码修改成功"}) << "no error from a second change next to the success";
}

TEST_F(SessionFlowTest, DeletionNamesTheLoggedInAccountAndEndsTheSession) {
  start();
  // The last user on this machine is someone else than the one being deleted.
  storage().setValue("last-user", "someone-else");
  test::press(loginPage()->registerButton());
  auto* reg = qobject_cast<RegisterPage*>(window_->navigator()->top());
  reg->usernameInput()->setText("leaving");
  reg->passwordInput()->setText("pw-leave");
  reg->confirmInput()->setText("pw-leave");
  reg->phoneInput()->setText("13900009999");
  test::press(reg->agreementRow()->checkBox());
  test::press(reg->smsCode()->sendButton());
  ASSERT_TRUE(waitUntil([&] { return accounts().smsCode("13900009999").has_value(); }));
  reg->smsInput()->setText(QString::fromStdString(*accounts().smsCode("13900009999")));
  test::press(reg->registerButton());
  ASSERT_TRUE(waitUntil([&] { return overlayTitled("注册成功") != nullptr; }, 20000));
  press(overlayTitled("注册成功"), "确定");
  // The new registration has made leaving the last user.
  ASSERT_TRUE(waitUntil([&] { return storage().value("last-user").toString() == "leaving"; }));
  // Set back to someone else, so the name shown next can only come from the session.
  storage().setValue("last-user", "someone-else");

  auto* page = new UnregisterPage;
  window_->navigator()->push(page);
  // The name comes from the logged-in session and cannot be edited.
  EXPECT_EQ(page->usernameInput()->text(), "leaving");
  EXPECT_TRUE(page->usernameInput()->isReadOnly());

  // An empty password is refused before any question.
  test::press(page->submitButton());
  EXPECT_TRUE(toastTitles().contains("请输入密码"));
  page->passwordInput()->setText("pw-leave");
  test::press(page->submitButton());
  // The question names the account that will be deleted.
  Overlay* ask = overlayTitled("确定注销账号“leaving”？");
  ASSERT_NE(ask, nullptr);
  // 取消 closes the question without deleting.
  press(ask, "取消");
  // A 50 ms pause, as the condition never holds.
  test::waitUntil([] { return false; }, 50);
  // After cancelling, the submit button takes presses again.
  EXPECT_TRUE(page->submitButton()->isEnabled());

  gateway_->clearReceived();
  // Return in the password field asks the same question as the button.
  QTest::keyClick(page->passwordInput(), Qt::Key_Return);
  ask = overlayTitled("确定注销账号“leaving”？");
  ASSERT_NE(ask, nullptr);
  // The session's controller must be destroyed once the account is deleted.
  QPointer<UserController> deleted = user();
  press(ask, "确定");
  ASSERT_TRUE(
      waitUntil([&] { return deleted.isNull() && screen() == Home::Screen::Login && loginPage() != nullptr; }, 20000));
  // The gateway no longer has the user.
  EXPECT_FALSE(accounts().hasUser("leaving"));
  EXPECT_FALSE(storage().contains("user"));
  // Both the session entry and last-user go, since the account they name is gone.
  EXPECT_FALSE(storage().contains("last-user"));
  // The token is removed from the credential store too, after an asynchronous step.
  ASSERT_TRUE(waitUntil([&] { return !store_->peek(UserController::tokenKey()).has_value(); }));
  EXPECT_TRUE(loginPage()->identityInput()->text().isEmpty());
}

TEST_F(SessionFlowTest, RestartRestoresTheSessionWithARenewedToken) {
  start();
  logIn();
  // The token must be saved before the restart, or the restart would have no session to restore.
  ASSERT_TRUE(waitUntil([&] { return store_->peek(UserController::tokenKey()).has_value(); }));
  const std::string before = *user()->token();
  const QString saved = storage().value("user").toString();
  // The saved entry holds the session without its token.
  EXPECT_FALSE(saved.contains(QString::fromStdString(before)));
  // The tokens seen before the restart, added to those after it for the final check.
  auto tokens = tokensSeen();

  // Cleared so that only the restart's requests are searched for the renewal.
  gateway_->clearReceived();
  restart();
  ASSERT_TRUE(waitUntil([&] { return screen() == Home::Screen::Home; }, 20000));
  const std::string after = *user()->token();
  // The restart replaced the token.
  EXPECT_NE(after, before);
  bool renewed = false;
  // The test takes any request with command 3803 as the renewal.
  for (const auto& m : gateway_->received()) renewed |= m.cmd() == 3803;
  EXPECT_TRUE(renewed);
  // The renewed token replaces the old one in the store.
  ASSERT_TRUE(waitUntil([&] { return store_->peek(UserController::tokenKey()) == QString::fromStdString(after); }));
  ASSERT_TRUE(waitUntil([&] { return gateway_->openStreams() == 1; }, 20000));
  ASSERT_TRUE(waitUntil([&] { return user()->accountDetail().has_value(); }, 20000));
  // Neither the old nor the new token may appear in settings or log.
  for (const auto& t : tokensSeen()) tokens.insert(t);
  expectNoTokenWritten(tokens);
}

TEST_F(SessionFlowTest, RejectedTokenOnRestartGoesToTheLoginPageWithTheLastName) {
  start();
  logIn();
  ASSERT_TRUE(waitUntil([&] { return store_->peek(UserController::tokenKey()).has_value(); }));
  // The gateway forgets the saved token before the restart.
  gateway_->sessions().revoke(*user()->token());
  // The restart is done by hand: start() waits for the login or home screen, which would not come
  // while the alert is shown.
  window_.reset();
  gateway::stopGrpcStream();
  Registry::reset();
  test::flushDeletes();
  window_ = std::make_unique<AppWindow>();
  window_->show();
  ASSERT_TRUE(waitUntil([&] { return overlayTitled("登录验证失败，请重新登录") != nullptr; }, 20000));
  // Behind the alert the screen stays Empty.
  EXPECT_EQ(screen(), Home::Screen::Empty) << "nothing is shown while the session is restored";
  // Only the alert's button leads on to the login page.
  press(overlayTitled("登录验证失败，请重新登录"), "确定");
  ASSERT_TRUE(waitUntil([&] { return screen() == Home::Screen::Login && loginPage() != nullptr; }, 20000));
  EXPECT_FALSE(storage().contains("user"));
  // The rejected session's entry goes, but the last user's name stays.
  EXPECT_EQ(storage().value("last-user").toString(), "demo");
  EXPECT_EQ(loginPage()->identityInput()->text(), "demo");
}

TEST_F(SessionFlowTest, EachStartEndsWithOneQuietVersionCheck) {
  // The number of version checks the gateway has answered.
  const auto checks = [&] { return gateway_->service<UpgradeService>().checks(); };
  // Without a saved session: checked once, and up to date says nothing.
  start();
  ASSERT_TRUE(waitUntil([&] { return checks() == 1; }, 20000));
  // A login is no start, so no further check follows it.
  logIn();  // a login is no start
  // More rounds of events pass; the count must stay at 1.
  test::processPending(10);
  EXPECT_EQ(checks(), 1);
  // An up-to-date check raises no toast.
  EXPECT_FALSE(toastTitles().contains("已是最新版"));

  // A restored session checks once its start has ended (after the account detail).
  ASSERT_TRUE(waitUntil([&] { return store_->peek(UserController::tokenKey()).has_value(); }));
  // Cleared so that the order of the restart's requests can be read.
  gateway_->clearReceived();
  restart();
  ASSERT_TRUE(waitUntil([&] { return checks() == 2; }, 20000));
  // detail takes the first command-4413 request's place and check the last command-3879 request's
  // place, counted in the order received.
  int detail = -1, check = -1, at = 0;
  for (const auto& m : gateway_->received()) {
    if (m.cmd() == 4413 && detail < 0) detail = at;
    if (m.cmd() == 3879) check = at;
    ++at;
  }
  EXPECT_GE(detail, 0);
  // The check comes after the detail.
  EXPECT_GT(check, detail);

  // A rejected token ends the session before any check; the restarted tree checks once.
  gateway_->sessions().revoke(*user()->token());
  // A manual restart again, because the alert holds the screen at Empty.
  window_.reset();
  gateway::stopGrpcStream();
  Registry::reset();
  test::flushDeletes();
  window_ = std::make_unique<AppWindow>();
  window_->show();
  ASSERT_TRUE(waitUntil([&] { return overlayTitled("登录验证失败，请重新登录") != nullptr; }, 20000));
  // While the alert is open no check has been made.
  EXPECT_EQ(checks(), 2);
  press(overlayTitled("登录验证失败，请重新登录"), "确定");
  ASSERT_TRUE(waitUntil([&] { return screen() == Home::Screen::Login; }, 20000));
  // The start that follows the alert makes one check.
  ASSERT_TRUE(waitUntil([&] { return checks() == 3; }, 20000));
  // More rounds of events pass; the count must stay at 3.
  test::processPending(10);
  EXPECT_EQ(checks(), 3);

  // An offered release shows its dialog at the start, quiet or not.
  gateway_->service<UpgradeService>().offer({.kind = local_gateway::UpgradeOffer::Kind::Forced});
  restart();
  ASSERT_TRUE(waitUntil([] { return VersionInfo::current() != nullptr; }, 20000));
  // The dialog of the forced release shows at the start.
  EXPECT_TRUE(VersionInfo::current()->force());
}

TEST_F(SessionFlowTest, WithoutCredentialStorageTheSessionIsNotRemembered) {
  // The store refuses every request from now on.
  store_->setAvailable(false);
  start();
  logIn();
  // Without the store, the user entry is not kept either.
  ASSERT_TRUE(waitUntil([&] { return !storage().contains("user"); }));
  EXPECT_EQ(screen(), Home::Screen::Home) << "the session itself goes on";
  // Said on screen, once, right after the login.
  ASSERT_TRUE(waitUntil([] { return toastTitles().contains("无法记住登录状态"); }))
      << "only the log says the session is not remembered";
  // Saving again must not raise the toast a second time.
  user()->saveLoginInfo();
  test::processPending();
  EXPECT_EQ(toastTitles().count("无法记住登录状态"), 1);
  restart();
  // With nothing remembered, the restart shows the login page.
  EXPECT_EQ(screen(), Home::Screen::Login);
  spdlog::default_logger()->flush();
  QFile log(logFilePath());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  // The log holds a warning line.
  EXPECT_TRUE(log.readAll().contains("[W]")) << "a warning says why";
}

// A keychain that cannot be asked at start (locked, its service not up yet) ends nothing for
// good: the app starts logged out and the next start restores the session. Only a keychain
// that answers it holds no token makes the saved entry useless.
TEST_F(SessionFlowTest, KeychainOutageAtStartKeepsTheSavedSessionForTheNextStart) {
  start();
  logIn();
  ASSERT_TRUE(waitUntil([&] { return store_->peek(UserController::tokenKey()).has_value(); }));
  // The saved entry before the outage.
  const QString saved = storage().value("user").toString();

  // The store is unavailable for the restart only.
  store_->setAvailable(false);
  restart();
  EXPECT_EQ(screen(), Home::Screen::Login);
  // The entry is kept unchanged for the next start.
  EXPECT_EQ(storage().value("user").toString(), saved) << "kept for the next start";
  spdlog::default_logger()->flush();
  QFile log(logFilePath());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(log.readAll().contains("credential storage unavailable")) << "a warning says why";

  // Available again, the next restart restores the session.
  store_->setAvailable(true);
  restart();
  ASSERT_TRUE(waitUntil([&] { return screen() == Home::Screen::Home; }, 20000));

  // The keychain answers, without the token: the entry goes.
  bool removed = false;
  // The token is removed from the store; the callback says when.
  store_->remove(UserController::tokenKey(), nullptr, [&](bool, const QString&) { removed = true; });
  ASSERT_TRUE(waitUntil([&] { return removed; }));
  // A store that answers but holds no token drops the saved entry.
  restart();
  EXPECT_EQ(screen(), Home::Screen::Login);
  EXPECT_FALSE(storage().contains("user"));
}

TEST_F(SessionFlowTest, SavedEntryStillHoldingItsTokenIsReadAndRewrittenWithout) {
  start();
  logIn();
  ASSERT_TRUE(waitUntil([&] { return store_->peek(UserController::tokenKey()).has_value(); }));
  // An entry as an older version wrote it: the token inside the JSON, nothing in the keychain.
  UserController::LoginReply old = *user()->loginInfo();
  // Written in numbered JSON as the user entry, the token included.
  storage().setValue("user", QString::fromStdString(gateway::toNumberedJson(old)));
  bool removed = false;
  // The store's own copy is removed, so the token is only in the entry.
  store_->remove(UserController::tokenKey(), nullptr, [&](bool, const QString&) { removed = true; });
  ASSERT_TRUE(waitUntil([&] { return removed; }));
  // The restart must read the token from the entry and log in.
  restart();
  ASSERT_TRUE(waitUntil([&] { return screen() == Home::Screen::Home; }, 20000));
  // After the restore the token is in the store.
  ASSERT_TRUE(waitUntil([&] { return store_->peek(UserController::tokenKey()).has_value(); }));
  // The rewritten entry holds neither the old token nor the renewed one.
  EXPECT_FALSE(storage().value("user").toString().contains(QString::fromStdString(old.token())));
  EXPECT_FALSE(storage().value("user").toString().contains(QString::fromStdString(*user()->token())));
}

TEST_F(SessionFlowTest, LogoutReturnsToLoginWithEveryControllerDestroyed) {
  start();
  logIn();
  ASSERT_TRUE(waitUntil([&] { return gateway_->openStreams() == 1; }, 20000));
  // QPointers to each controller, to see each one destroyed after the logout.
  QPointer<UserController> oldUser = user();
  QPointer<AppController> oldApp = Registry::findOrNull<AppController>();
  QPointer<HomeController> oldHome = Registry::findOrNull<HomeController>();
  QPointer<LoginController> oldLogin = Registry::findOrNull<LoginController>();
  ASSERT_TRUE(oldUser && oldApp && oldHome && oldLogin);

  test::press(homePage()->logoutButton());
  Overlay* ask = overlayTitled("确定退出登录？");
  ASSERT_NE(ask, nullptr);
  // 取消 keeps the session.
  press(ask, "取消");
  // A 50 ms pause, as the condition never holds.
  test::waitUntil([] { return false; }, 50);
  EXPECT_EQ(screen(), Home::Screen::Home);

  test::press(homePage()->logoutButton());
  press(overlayTitled("确定退出登录？"), "确定");
  // The wait needs the AppController gone and the login page back.
  ASSERT_TRUE(
      waitUntil([&] { return oldApp.isNull() && screen() == Home::Screen::Login && loginPage() != nullptr; }, 20000));
  // Deferred deletes run before the controllers are checked.
  test::flushDeletes();
  EXPECT_TRUE(oldUser.isNull());
  EXPECT_TRUE(oldApp.isNull());
  EXPECT_TRUE(oldHome.isNull());
  EXPECT_TRUE(oldLogin.isNull());
  // No HomeController remains registered.
  EXPECT_FALSE(Registry::isRegistered<HomeController>());
  EXPECT_FALSE(storage().contains("user"));
  ASSERT_TRUE(waitUntil([&] { return !store_->peek(UserController::tokenKey()).has_value(); }));
  // The push stream closes with the session.
  ASSERT_TRUE(waitUntil([&] { return gateway_->openStreams() == 0; }, 20000));
  // last-user stays, so the login page is filled in with it.
  EXPECT_EQ(loginPage()->identityInput()->text(), "demo") << "the last user name survives";

  // A new login gets a fresh home controller.
  logIn();
  // The new login registers a new HomeController.
  EXPECT_NE(Registry::findOrNull<HomeController>(), nullptr);
}

TEST_F(SessionFlowTest, RejectedTokenOnARequestLogsOut) {
  start();
  logIn();
  // The gateway forgets the token while the session is open.
  gateway_->sessions().revoke(*user()->token());
  // A request with the forgotten token, so the refusal comes from an ordinary call.
  user()->fetchUserDetail();
  // Either the alert shows, or the login screen comes at once.
  ASSERT_TRUE(waitUntil(
      [&] { return overlayTitled("登录验证失败，请重新登录") != nullptr || screen() == Home::Screen::Login; }, 20000));
  QPointer<UserController> ended = user();
  // The alert is answered when it shows.
  if (Overlay* o = overlayTitled("登录验证失败，请重新登录")) press(o, "确定");
  ASSERT_TRUE(
      waitUntil([&] { return ended.isNull() && screen() == Home::Screen::Login && loginPage() != nullptr; }, 20000));
  EXPECT_FALSE(storage().contains("user"));
}

// Two homes of one user share the keychain: neither reads, replaces or removes the other's token.
TEST_F(SessionFlowTest, AnotherHomeNeverTouchesThisHomesSavedSession) {
  const QString home = storageFile();
  const QString other = dir_.filePath("other-home/settings.ini");
  // Each start on a given settings file runs TearDown's first steps, then starts on that file; the
  // credential store stays the same.
  auto startOn = [&](const QString& settings) {
    window_.reset();
    gateway::stopGrpcStream();
    Registry::reset();
    test::flushDeletes();
    setStorageFile(settings);
    start();
  };
  start();
  logIn();
  // This home's session puts one token in the store.
  ASSERT_TRUE(waitUntil([&] { return store_->size() == 1; }));

  // The other home starts without a session, logs in and out.
  startOn(other);
  // The other settings file holds no session.
  ASSERT_EQ(screen(), Home::Screen::Login);
  test::processPending();
  logIn();
  QPointer<UserController> ending = user();
  // The other home's logout must leave this home's token alone.
  user()->logout();
  ASSERT_TRUE(waitUntil([&] { return ending.isNull() && screen() == Home::Screen::Login; }, 20000));
  test::processPending();

  // This home's session is still there to restore.
  gateway_->clearReceived();
  // Back on the first settings file, with its saved session.
  startOn(home);
  ASSERT_TRUE(waitUntil([&] { return screen() == Home::Screen::Home; }, 20000))
      << "the other home removed this one's token";
  bool renewed = false;
  // The restore renewed the token, so it found its own.
  for (const auto& m : gateway_->received()) renewed |= m.cmd() == 3803;
  EXPECT_TRUE(renewed);
}

// A gateway that floods the push stream with notifications: a few are shown and a line counts the
// rest, every one of them is accounted for, the screen never holds more toasts than it can show,
// and the log gets a line per shown notification, not per pushed one.
TEST_F(SessionFlowTest, AFloodOfPushedNotificationsShowsAFewAndCountsTheRest) {
  start();
  logIn();
  // Notifications come over the push stream, so it must be open first.
  ASSERT_TRUE(waitUntil([&] { return gateway_->openStreams() == 1; }, 20000));
  dismissToasts();
  // A log of this test's own.
  const QString logFile = dir_.filePath("flood-log.txt");
  // A log of its own, so the counts start from nothing.
  ASSERT_TRUE(initLogger(logFile));
  constexpr int kSent = 3000;
  // Pushed from another thread, as a gateway would send them, while the main thread polls.
  std::thread flood([&] {
    goproto::quant::push::Notification n;
    n.set_content("rb2505 买入 1 手已成交");
    for (int i = 0; i < kSent; ++i) {
      n.set_title("成交通知 " + std::to_string(i));
      // Each title differs by its number.
      gateway_->pushNotification(n);
    }
  });
  // What the log says: one block per shown notification, one line per count of the rest.
  const auto accounted = [&](int* shown, int* counted) {
    // The log is flushed before each read, so the counts are current.
    spdlog::default_logger()->flush();
    QFile log(logFile);
    if (!log.open(QIODevice::ReadOnly)) return 0;
    // shown counts each block a shown notification starts; counted sums the numbers of the lines
    // that report the rest.
    const QString text = QString::fromUtf8(log.readAll());
    *shown = int(text.count(QStringLiteral("notification:\n")));
    *counted = 0;
    static const QRegularExpression held(QStringLiteral("grpc stream: (\\d+) notifications not shown one by one"));
    for (auto it = held.globalMatch(text); it.hasNext();) *counted += it.next().captured(1).toInt();
    return *shown + *counted;
  };
  int shown = 0, counted = 0;
  // The most toasts open at once during the flood.
  qsizetype mostToasts = 0;
  int mostCounts = 0;  // toasts that count the rest, at once
  // Polls for up to 60 s until every pushed notification is accounted for, recording the peaks on
  // each poll.
  const bool all = waitUntil(
      [&] {
        mostToasts = std::max(mostToasts, openToasts().size());
        int counts = 0;
        for (const QString& t : toastTitles()) counts += t.startsWith(QStringLiteral("另有 "));
        mostCounts = std::max(mostCounts, counts);
        return accounted(&shown, &counted) == kSent;
      },
      60000);
  // The thread has finished pushing by now or soon; it is joined before the checks.
  flood.join();
  ASSERT_TRUE(all) << shown << " shown, " << counted << " counted of " << kSent;
  // Never more toasts than the screen can hold.
  EXPECT_LE(mostToasts, Toast::kMaxOnScreen);
  EXPECT_GE(shown, 1);
  // At most 3000/100 = 30 shown one by one.
  EXPECT_LE(shown, kSent / 100) << "shown one by one";
  bool summary = false;
  for (const QString& t : toastTitles()) summary |= t.startsWith(QStringLiteral("另有 "));
  EXPECT_TRUE(summary) << "no toast counts the notifications not shown";
  // One summary toast at a time.
  EXPECT_EQ(mostCounts, 1) << "one toast goes on counting them";
  EXPECT_EQ(screen(), Home::Screen::Home);
}

// A flood that lasts, from a relay that sends every notification twice (it replays what it sent
// before a cut): one toast sums it up the whole time, its count never starts again while the flood
// goes on, and it is the number of distinct notifications not shown one by one.
TEST_F(SessionFlowTest, ALastingFloodKeepsOneSummaryOfTheDistinctNotificationsHeld) {
  start();
  logIn();
  ASSERT_TRUE(waitUntil([&] { return gateway_->openStreams() == 1; }, 20000));
  dismissToasts();
  // A log of its own for this test.
  const QString logFile = dir_.filePath("lasting-flood-log.txt");
  ASSERT_TRUE(initLogger(logFile));
  // The notifications shown one by one, by ID, as the log has them.
  const auto shownIds = [&] {
    // The IDs of the notifications the log shows one by one.
    spdlog::default_logger()->flush();
    std::set<qint64> ids;
    QFile log(logFile);
    if (!log.open(QIODevice::ReadOnly)) return ids;
    // The line after the heading of a shown notification holds its ID.
    static const QRegularExpression shown(QStringLiteral("notification:\\nID: (\\d+)"));
    for (auto it = shown.globalMatch(QString::fromUtf8(log.readAll())); it.hasNext();)
      ids.insert(it.next().captured(1).toLongLong());
    return ids;
  };
  // The summary's title begins with its count.
  static const QRegularExpression summary(QStringLiteral("^另有 (\\d+) 条通知未逐条显示"));
  int mostSummaries = 0;
  qint64 lastCount = 0;
  bool restarted = false;
  // The summary's count, noting how many summaries stand at once and whether the count went back.
  const auto summaryCount = [&] {
    // Returns -1 while no summary is open; otherwise the count of the last summary found.
    int summaries = 0;
    qint64 count = -1;
    for (const QString& t : toastTitles()) {
      const auto m = summary.match(t);
      if (!m.hasMatch()) continue;
      ++summaries;
      count = m.captured(1).toLongLong();
    }
    mostSummaries = std::max(mostSummaries, summaries);
    // A count lower than the last one means the summary started again.
    if (count >= 0 && count < lastCount) restarted = true;
    if (count >= 0) lastCount = count;
    return count;
  };
  // Five rounds of 60 new IDs, each round pushed twice: 300 distinct and 600 pushes.
  constexpr int kRounds = 5;
  constexpr int kPerRound = 60;
  qint64 pushed = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<goproto::quant::push::Notification> sent;
    for (int i = 0; i < kPerRound; ++i) {
      goproto::quant::push::Notification n;
      // IDs run on across rounds, so each round's notifications are new.
      n.set_id(++pushed);
      n.set_title("成交通知 " + std::to_string(n.id()));
      n.set_content("rb2505 买入 1 手已成交");
      sent.push_back(n);
    }
    // Each notification is pushed twice, as a relay that replays them would send them.
    for (int copy = 0; copy < 2; ++copy)
      for (const auto& n : sent) gateway_->pushNotification(n);
    // The summary must count the distinct notifications not shown: after the first round 60 are
    // pushed, so with 3 shown it must read 57.
    qint64 expected = 0;
    EXPECT_TRUE(waitUntil(
        [&] {
          expected = pushed - qint64(shownIds().size());
          return summaryCount() == expected;
        },
        20000))
        << "the summary says " << summaryCount() << " (last " << lastCount << "), " << expected
        << " distinct were not shown";
  }
  // One summary at a time over all the rounds.
  EXPECT_EQ(mostSummaries, 1) << "one toast sums the flood up";
  EXPECT_FALSE(restarted) << "the count started again during the flood";
}

// The same restore through the system's keychain; runs inside scripts/with-keyring.
TEST_F(SessionFlowTest, RealKeychainKeepsTheTokenAcrossARestart) {
  // Skipped unless the environment asks for the system keychain.
  if (!std::getenv("VELKAN_REQUIRE_KEYCHAIN")) GTEST_SKIP() << "runs as session_keychain_test";
  // A new service name on each run, so that runs do not share entries.
  auto keychain =
      std::make_shared<KeychainCredentialStore>("velkan-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces));
  setCredentialStore(keychain);
  // Reads the token from the keychain and waits for the callback; on a timeout it returns an empty
  // result.
  auto stored = [&] {
    std::optional<CredentialStore::ReadResult> out;
    keychain->read(UserController::tokenKey(), nullptr, [&](const CredentialStore::ReadResult& r) { out = r; });
    EXPECT_TRUE(waitUntil([&] { return out.has_value(); }, 20000));
    return out.value_or(CredentialStore::ReadResult{});
  };
  start();
  logIn();
  const std::string token = *user()->token();
  // The saved token is the session's, and not in the settings.
  ASSERT_TRUE(waitUntil([&] { return stored().value == QString::fromStdString(token); }, 20000));
  EXPECT_FALSE(storage().value("user").toString().contains(QString::fromStdString(token)));

  restart();
  ASSERT_TRUE(waitUntil([&] { return screen() == Home::Screen::Home; }, 20000));
  // Renewed by the restart.
  EXPECT_NE(*user()->token(), token);
  ASSERT_TRUE(waitUntil([&] { return stored().value == QString::fromStdString(*user()->token()); }, 20000));

  QPointer<UserController> ended = user();
  user()->logout();
  ASSERT_TRUE(waitUntil([&] { return ended.isNull() && screen() == Home::Screen::Login; }, 20000));
  // The logout removes the token.
  ASSERT_TRUE(waitUntil([&] { return !stored().value.has_value(); }, 20000));
  // The keychain is still available after the removal.
  EXPECT_TRUE(stored().available);
}

// The pages a trader works on, each walked once round with Tab and once with Shift+Tab from a stop
// inside it: the focus comes back where it started, through the same stops both ways, and stays on
// no stop and in no part of the window that is not a dialog.
TEST_F(SessionFlowTest, TabGoesRoundEveryPageATraderWorksOn) {
  logInForTheKeyboard();
  if (HasFatalFailure()) return;
  // The tab is set on the home controller directly, without the rail.
  const auto homeTab = [&](HomeTab tab) {
    homePage()->controller()->index.set(static_cast<int>(tab));
    test::processPending();
  };
  // The quotes page once its tab bar has more than two tabs; null after 20 s.
  const auto quotes = [&]() -> QuotesPage* {
    homeTab(HomeTab::Quotes);
    QuotesPage* page = nullptr;
    waitUntil([&] { return (page = newest((QuotesPage*)nullptr)) && page->tabBar()->count() > 2; }, 20000);
    return page;
  };
  // The rebar main contract from the gateway's market, as an instrument code.
  const auto rbCode = [&] {
    goproto::quant::admin::InstrumentCodeInfo code;
    const auto& market = gateway_->service<local_gateway::MarketService>().market();
    code.set_exchangeid(market.mainContract("rb")->exchangeId);
    code.set_instrumentid(market.mainContract("rb")->instrumentId);
    code.set_instrumentname(market.mainContract("rb")->name);
    return code;
  };
  const auto strategies = [&]() -> MyStrategyList* {
    homeTab(HomeTab::Strategy);
    MyStrategyList* list = nullptr;
    // The strategy list once it holds strategies.
    waitUntil([&] { return (list = newest((MyStrategyList*)nullptr)) && !list->controller().strategies().empty(); },
              20000);
    return list;
  };
  // The first ZeroCode strategy, or nothing.
  const auto zeroCode = [](MyStrategyList* list) -> std::optional<strategy::StrategyInfo> {
    if (list)
      for (const auto& s : list->controller().strategies())
        if (s.strategymode() == goproto::quant::strategy::ZeroCode) return s;
    return std::nullopt;
  };
  // The gateway's simulator tasks.
  const auto simulator = [&]() -> local_gateway::sim::SimulatorTasks& {
    return gateway_->service<local_gateway::SimulatorService>().tasks();
  };
  // 交易's first tile opens order entry; the instrument is set, its tick and information awaited,
  // and the tab chosen; null when a step does not come.
  const auto orderEntry = [&](int tab) -> QWidget* {
    homeTab(HomeTab::Trade);
    TradeHomePage* home = nullptr;
    if (!waitUntil([&] { return (home = newest((TradeHomePage*)nullptr)) && home->dashboard(); }, 20000))
      return nullptr;
    home->dashboard()->tiles().front()->tap();
    CreateOrderPage* page = nullptr;
    if (!waitUntil([&] { return (page = newest((CreateOrderPage*)nullptr)) != nullptr; }, 20000)) return nullptr;
    page->controller()->setInstrument(rbCode());
    waitUntil([&] { return page->controller()->tick() && page->controller()->instrumentInfo(); }, 20000);
    page->tabs()->setCurrentIndex(tab);
    return page;
  };
  // to() pushes page over context; it counts only once visible.
  const auto pushed = [&](QWidget* context, QWidget* page) -> QWidget* {
    to(context, page);
    return waitUntil([&] { return page->isVisible(); }, 20000) ? page : nullptr;
  };
  // The controls of placing, closing and cancelling an order or of running a strategy that the
  // page shows: Tab comes to each.
  const auto visible = [&](QWidget* page, const QString& text) {
    // Visible buttons with that text.
    QList<QWidget*> out;
    for (auto* b : page->findChildren<QPushButton*>())
      if (b->isVisible() && b->text() == text) out << b;
    return out;
  };
  // The rows of the list under the quotes page's tab.
  const auto quoteRows = [](QWidget* page) -> QList<QWidget*> {
    // The favourites or block tab gives its table, any other tab the page itself.
    QWidget* tab = static_cast<QuotesPage*>(page)->currentTabPage();
    if (auto* favourites = qobject_cast<FavoriteQuotesPage*>(tab)) return {favourites->table()};
    if (auto* block = qobject_cast<BlockQuotes*>(tab)) return {block->table()};
    return {tab};
  };
  // The menu's rows that lead somewhere.
  const auto enabledRows = [](const QList<MenuRow*>& rows) {
    // Visible and enabled rows only.
    QList<QWidget*> out;
    for (MenuRow* row : rows)
      if (row->isVisible() && row->isEnabled()) out << row;
    return out;
  };
  // Each page to walk: how to open it, and the controls Tab must reach there.
  struct Walked {
    const char* name;
    std::function<QWidget*()> open;
    // By default no control is required.
    std::function<QList<QWidget*>(QWidget*)> reach = [](QWidget*) { return QList<QWidget*>{}; };
  };
  const Walked pages[] = {
      {"行情: 自选", [&]() -> QWidget* { return quotes(); }, quoteRows},
      {"行情: 主力合约",
       [&]() -> QWidget* {
         QuotesPage* page = quotes();
         if (!page) return nullptr;
         // Tab 1 opens the main contracts.
         page->tabBar()->setCurrentIndex(1);
         waitUntil([&] { return page->store()->rows().size() > 0; }, 20000);
         return page;
       },
       quoteRows},
      {"行情: 期权",
       [&]() -> QWidget* {
         QuotesPage* page = quotes();
         if (!page) return nullptr;
         // The option board is the last tab.
         page->tabBar()->setCurrentIndex(page->tabBar()->count() - 1);
         options::OptionsHome* board = nullptr;
         waitUntil(
             [&] {
               return (board = newest((options::OptionsHome*)nullptr)) && board->quotes()->model()->rowCount() > 0;
             },
             20000);
         return board;
       },
       [](QWidget* page) { return QList<QWidget*>{static_cast<options::OptionsHome*>(page)->quotes()->strikeView()}; }},
      {"行情: 搜索",
       [&]() -> QWidget* {
         QuotesPage* page = quotes();
         if (!page) return nullptr;
         // Search starts from the first tab's search button.
         page->tabBar()->setCurrentIndex(0);
         test::press(page->searchButton());
         QuotesSearch* search = nullptr;
         if (!waitUntil([&] { return (search = newest((QuotesSearch*)nullptr)) != nullptr; }, 20000)) return nullptr;
         // rb is typed and committed, and results are awaited.
         test::commitText(search->queryField(), QStringLiteral("rb"));
         waitUntil([&] { return !search->resultTiles().isEmpty(); }, 20000);
         return search;
       }},
      {"行情详情",
       [&]() -> QWidget* {
         QuotesPage* page = quotes();
         if (!page) return nullptr;
         // The rb quote detail.
         openQuoteDetail(page, rbCode());
         QuoteDetailPage* detail = nullptr;
         waitUntil([&] { return (detail = newest((QuoteDetailPage*)nullptr)) != nullptr; }, 20000);
         return detail;
       }},
      {"交易",
       [&]() -> QWidget* {
         homeTab(HomeTab::Trade);
         TradeHomePage* home = nullptr;
         waitUntil([&] { return (home = newest((TradeHomePage*)nullptr)) && home->dashboard(); }, 20000);
         return home;
       }},
      {"下单: 持仓", [&] { return orderEntry(0); },
       [](QWidget* page) {
         // The order form's buy, sell and close buttons, and each visible position row.
         auto* form = static_cast<CreateOrderPage*>(page)->form();
         QList<QWidget*> out{form->buyButton(), form->sellButton(), form->closeButton()};
         for (auto* row : page->findChildren<create_order::PositionRow*>())
           if (row->isVisible()) out << row;
         return out;
       }},
      {"下单: 挂单", [&] { return orderEntry(1); },
       [&](QWidget* page) { return visible(page, QStringLiteral("撤单")); }},
      {"下单: 委托", [&] { return orderEntry(2); }},
      {"下单: 成交", [&] { return orderEntry(3); }},
      {"转账",
       [&]() -> QWidget* {
         homeTab(HomeTab::Trade);
         TradeHomePage* home = nullptr;
         if (!waitUntil([&] { return (home = newest((TradeHomePage*)nullptr)) && home->dashboard(); }, 20000))
           return nullptr;
         // The transfer page pushed over the trade home.
         auto* page = qobject_cast<TransferPage*>(pushed(home, routes::build(routes::kTransfer)));
         // The forms once the bank registration is in, not the grey bars that stand for them.
         if (page) waitUntil([&] { return !page->isSkeleton(); }, 20000);
         return page;
       }},
      {"策略: 我的",
       [&]() -> QWidget* {
         MyStrategyList* list = strategies();
         if (!list) return nullptr;
         // One that holds a position, whose bar offers 全部平仓, chosen, and one ticked for 批量操作.
         const auto& all = list->controller().strategies();
         // One with a position if any, else the first.
         const auto holding = std::find_if(all.begin(), all.end(), [](const auto& s) { return s.position() > 0; });
         list->controller().activate(holding != all.end() ? *holding : all.front());
         // One strategy is ticked if none is, so that 批量操作 shows.
         if (list->controller().selectedIds().empty()) list->controller().toggle(all.front());
         // Both the action bar and the batch button are awaited.
         waitUntil([&] { return list->actionBar() != nullptr && list->batchButton()->isVisible(); });
         return list;
       },
       [&](QWidget* page) {
         auto* list = static_cast<MyStrategyList*>(page);
         // The header tick, the fixed view and the batch button, then each bar button shown.
         QList<QWidget*> out{list->headerTick(), list->fixedView(), list->batchButton()};
         for (const char* text : {"全部平仓", "编辑", "测试", "深度回测"})
           out << visible(page, QString::fromUtf8(text));
         return out;
       }},
      {"策略详情",
       [&]() -> QWidget* {
         MyStrategyList* list = strategies();
         if (!list) return nullptr;
         const auto& all = list->controller().strategies();
         // A strategy with trading status 1 if any, else the first.
         const auto running =
             std::find_if(all.begin(), all.end(), [](const auto& s) { return s.tradingstatus() == 1; });
         return pushed(list, new StrategyDetailPage(running != all.end() ? *running : all.front()));
       },
       [](QWidget* page) {
         auto* detail = static_cast<StrategyDetailPage*>(page);
         return QList<QWidget*>{detail->menuButton()};
       }},
      {"行情详情: 策略",
       [&]() -> QWidget* {
         MyStrategyList* list = strategies();
         if (!list) return nullptr;
         // The strategy's quote detail, its panel on index 1.
         list->controller().toQuoteDetailPage(list->controller().strategies().front(), 1);
         QuoteDetailPage* detail = nullptr;
         waitUntil(
             [&] {
               MyStrategyList* inPanel = newest((MyStrategyList*)nullptr);
               // The list inside that detail page.
               return (detail = newest((QuoteDetailPage*)nullptr)) && inPanel && detail->isAncestorOf(inPanel);
             },
             20000);
         return detail;
       }},
      {"行情详情: 面板",
       [&]() -> QWidget* {
         QuotesPage* page = quotes();
         if (!page) return nullptr;
         openQuoteDetail(page, rbCode());
         QuoteDetailPage* detail = nullptr;
         if (!waitUntil([&] { return (detail = newest((QuoteDetailPage*)nullptr)) != nullptr; }, 20000)) return nullptr;
         // Narrow, the panel is a sheet over the page.
         if (detail->wide()) return detail;
         // On a narrow window the panel opens as a sheet.
         detail->openPanelSheet(0);
         waitUntil([&] { return detail->sheet() && detail->sheet()->isVisible(); }, 5000);
         return detail->sheet() ? static_cast<QWidget*>(detail->sheet()) : detail;
       }},
      {"策略编辑",
       [&]() -> QWidget* {
         MyStrategyList* list = strategies();
         if (!list) return nullptr;
         StrategyEditController::Req req;
         // The edit page for the first strategy's id.
         req.mutable_mainconfig()->set_id(list->controller().strategies().front().id());
         auto* page = new StrategyEditPage(std::move(req));
         if (!pushed(list, page)) return nullptr;
         // Loaded, and the instrument's information in, which decides the rows of its kind.
         waitUntil(
             [&] {
               const auto& c = page->controller();
               // Loading has ended and the instrument information matches the request's.
               return !c.loading() && c.instrumentInfo().instrumentid() == c.req().mainconfig().instrumentid();
             },
             20000);
         return page;
       }},
      {"测试器",
       [&]() -> QWidget* {
         MyStrategyList* list = strategies();
         const auto s = zeroCode(list);
         if (!s) return nullptr;
         // As 测试 does, without its question: the detail page opens on 测试器 and follows the test.
         simulator().setClockScale(40);
         // As 测试 does, with no confirmation text.
         list->controller().startTest(*s, {.confirmText = {}});
         QuoteDetailPage* detail = nullptr;
         waitUntil(
             [&] {
               return (detail = newest((QuoteDetailPage*)nullptr)) && !list->controller().testing() &&
                      list->controller().testResult() && newest((TesterResultPage*)nullptr) &&
                      newest((TesterResultPage*)nullptr)->tabs();
             },
             30000);
         // The clock is set back to normal speed.
         simulator().setClockScale(1);
         return detail;
       }},
      {"深度测试",
       [&]() -> QWidget* {
         MyStrategyList* list = strategies();
         const auto s = zeroCode(list);
         if (!s) return nullptr;
         // A finished deep test task for the strategy, so the list has a row.
         if (!simulator().submit({.owner = gateway_->sessions().demoUserId(),
                                  .strategyId = s->id(),
                                  .deep = true,
                                  .exchangeId = s->exchangeid(),
                                  .instrumentId = s->instrumentid(),
                                  .label = "五日回测",
                                  .finishedAlready = true}))
           return nullptr;
         // The detail page on panel index 3.
         list->controller().toQuoteDetailPage(*s, 3);
         DeepTestListPage* deep = nullptr;
         waitUntil(
             [&] { return (deep = newest((DeepTestListPage*)nullptr)) && deep->grid()->controller()->itemCount() > 0; },
             20000);
         return newest((QuoteDetailPage*)nullptr);
       }},
      {"深度测试结果",
       [&]() -> QWidget* {
         MyStrategyList* list = strategies();
         const auto s = zeroCode(list);
         if (!s) return nullptr;
         list->controller().toQuoteDetailPage(*s, 3);
         DeepTestListPage* deep = nullptr;
         if (!waitUntil(
                 [&] {
                   return (deep = newest((DeepTestListPage*)nullptr)) && deep->grid()->controller()->itemCount() > 0;
                 },
                 20000))
           return nullptr;
         // Opens the first task.
         deep->open(deep->grid()->controller()->items().front());
         DeepTestResultPage* result = nullptr;
         // The result with its files, and whether a template was made from it (which offers to
         // publish one or not).
         waitUntil(
             [&] {
               // The result once polling has stopped and whether a template exists is known.
               return (result = newest((DeepTestResultPage*)nullptr)) && !result->polling() && result->templateKnown();
             },
             20000);
         // The quote detail holding the result.
         return newest((QuoteDetailPage*)nullptr);
       }},
      {"我的",
       [&]() -> QWidget* {
         homeTab(HomeTab::My);
         MyPage* page = nullptr;
         waitUntil([&] { return (page = newest((MyPage*)nullptr)) != nullptr; }, 20000);
         return page;
       },
       [&](QWidget* page) { return enabledRows(static_cast<MyPage*>(page)->rows()); }},
      {"设置",
       [&]() -> QWidget* {
         homeTab(HomeTab::My);
         MyPage* page = nullptr;
         if (!waitUntil([&] { return (page = newest((MyPage*)nullptr)) != nullptr; }, 20000)) return nullptr;
         // The 设置 row is tapped.
         for (MenuRow* row : page->rows())
           if (row->item()->title == QStringLiteral("设置")) row->tap();
         MenuPage* settings = nullptr;
         waitUntil([&] { return (settings = newest((MenuPage*)nullptr)) != nullptr; }, 20000);
         return settings;
       },
       [&](QWidget* page) { return enabledRows(static_cast<MenuPage*>(page)->rows()); }},
  };
  // Every page at 1400 and 800 px.
  for (const int width : {1400, 800})
    for (const Walked& walked : pages) {
      SCOPED_TRACE(::testing::Message() << walked.name << " at " << width << " px");
      // The window is resized only when the width changes.
      if (window_->width() != width) {
        window_->resize(width, 900);
        test::processPending();
      }
      // QPointer, since a page may be deleted during the walk.
      QPointer<QWidget> page = walked.open();
      ASSERT_TRUE(page) << "the page did not open";
      // Walked once it has settled: nothing on it still stands for data on its way.
      ASSERT_TRUE(waitUntil([&] { return page && !showsLoading(page); }, 20000)) << "the page is still loading";
      window_->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
      test::processPending();
      // The Tab stops inside the page; one is needed to start from.
      const QList<QWidget*> inside = stopsIn(page);
      ASSERT_FALSE(inside.isEmpty()) << "no stop on the page";
      // The focus starts on the first stop inside the page.
      inside.front()->setFocus(Qt::TabFocusReason);
      test::processPending();
      // Tab until the focus returns to the start.
      const test::TabRound forth = test::tabRound();
      EXPECT_TRUE(forth.cameRound) << "Tab " << forth.stuck.toStdString() << "\n  "
                                   << forth.stops.join("\n  ").toStdString();
      // Each required control must be one of the stops passed.
      for (QWidget* control : walked.reach(page))
        EXPECT_TRUE(forth.widgets.contains(control)) << "Tab never comes to " << control->metaObject()->className()
                                                     << " " << control->objectName().toStdString();
      // The same round with Shift+Tab.
      const test::TabRound back = test::tabRound(true);
      EXPECT_TRUE(back.cameRound) << "Shift+Tab " << back.stuck.toStdString() << "\n  "
                                  << back.stops.join("\n  ").toStdString();
      if (forth.cameRound && back.cameRound) {
        // Shift+Tab goes back the way Tab came, through the same stops: the same controls (a price
        // on a button may have moved meanwhile), or ones of the same name built in their place (a
        // row that a reload built anew).
        QStringList reversed{back.stops.front()};
        // The walk back starts on the same stop; the rest is turned round: Tab a, b, c and
        // Shift+Tab a, c, b give a, b, c.
        QList<QPointer<QWidget>> reversedWidgets{back.widgets.front()};
        for (qsizetype i = back.stops.size() - 1; i > 0; --i) {
          reversed << back.stops.at(i);
          reversedWidgets << back.widgets.at(i);
        }
        // Equal length, then each stop the same widget or the same name.
        bool same = reversed.size() == forth.stops.size();
        for (qsizetype i = 0; same && i < reversed.size(); ++i)
          same = (reversedWidgets.at(i) && reversedWidgets.at(i) == forth.widgets.at(i)) ||
                 reversed.at(i) == forth.stops.at(i);
        EXPECT_TRUE(same) << "Shift+Tab does not go back the way Tab came\n Tab:\n  "
                          << forth.stops.join("\n  ").toStdString() << "\n Shift+Tab, turned round:\n  "
                          << reversed.join("\n  ").toStdString();
      }
      // Back to the home page for the next one.
      for (Overlay* o : Overlay::open()) o->closeWith();
      // Overlays closed and pushed pages popped before the next page.
      popPushedPages();
      // Deferred deletes run before the next page.
      test::flushDeletes();
    }
}

// A trader without a mouse opens a quote page from each kind of quote table: Tab comes to the
// rows, Down goes one row on, Enter opens the instrument of that row (on the option board, of the
// side Left and Right chose, the call side first).
TEST_F(SessionFlowTest, AQuotePageOpensFromTheKeyboardAlone) {
  logInForTheKeyboard();
  if (HasFatalFailure()) return;
  // The rows of the tab and the instrument of a row on them.
  struct Rows {
    QAbstractItemView* stop = nullptr;
    std::function<std::string(int)> instrumentOf;
  };
  // Opens 行情 on tab, with rows in the store and more than two rows in the table; empty when a step
  // does not come.
  const auto list = [&](int tab) -> Rows {
    homePage()->controller()->index.set(static_cast<int>(HomeTab::Quotes));
    QuotesPage* page = nullptr;
    if (!waitUntil([&] { return (page = newest((QuotesPage*)nullptr)) && page->tabBar()->count() > 2; }, 20000))
      return {};
    page->tabBar()->setCurrentIndex(tab);
    if (!waitUntil([&] { return !page->store()->rows().empty(); }, 20000)) return {};
    QuoteTable* table = nullptr;
    if (auto* favourites = qobject_cast<FavoriteQuotesPage*>(page->currentTabPage())) table = favourites->table();
    if (auto* block = qobject_cast<BlockQuotes*>(page->currentTabPage())) table = block->table();
    if (!table || !waitUntil([&] { return table->model()->rowCount() > 2; }, 20000)) return {};
    // The instrument of a table row.
    return {table, [table](int row) { return table->quoteModel()->instrumentAt(row).instrumentid(); }};
  };
  // Opens the option board; empty when a step does not come.
  const auto board = [&](options::BoardModel::Half half) -> Rows {
    homePage()->controller()->index.set(static_cast<int>(HomeTab::Quotes));
    QuotesPage* page = nullptr;
    if (!waitUntil([&] { return (page = newest((QuotesPage*)nullptr)) && page->tabBar()->count() > 2; }, 20000))
      return {};
    // A board built now comes to the money once its underlying's price has come: the rows in view
    // are those where it lands.
    const bool built = window_->findChild<options::OptionsHome*>() != nullptr;
    // The option board is the last tab.
    page->tabBar()->setCurrentIndex(page->tabBar()->count() - 1);
    auto* home = window_->findChild<options::OptionsHome*>();
    if (!home) return {};
    // The board asks to scroll to the money; the spy records each request.
    QSignalSpy jumps(home->controller(), &options::OptionsController::scrollRequested);
    options::OptionQuotes* quotes = home->quotes();
    // A board made now must have asked to scroll.
    if (!waitUntil([&] { return quotes->model()->rowCount() > 2 && (built || !jumps.isEmpty()); }, 20000)) return {};
    // The scroll must reach the rounded value last asked for.
    if (!built &&
        !waitUntil([&] { return quotes->listScroll()->value() == std::lround(jumps.last().at(0).toDouble()); }))
      return {};
    // Column 0 of the call or of the put side.
    const int column = half == options::BoardModel::Half::Call ? options::BoardModel::callColumn(0)
                                                               : options::BoardModel::putColumn(0);
    // The option of a row on that side, or an empty string.
    return {quotes->strikeView(), [quotes, column](int row) {
              const auto* option = quotes->model()->optionAt(quotes->model()->index(row, column));
              return option ? option->instrumentid() : std::string();
            }};
  };
  // Each case says how to reach the rows and which keys to press, the last key opening the row.
  struct Case {
    const char* name;
    std::function<Rows()> open;
    std::vector<Qt::Key> keys;
    // The row the keys come to, if not the one under the row current as Tab came.
    std::optional<int> comesTo = {};
  };
  // End and Home bring row 0 current, so the Down after them comes to row 1; PageDown and PageUp
  // cancel each other out.
  const Case cases[] = {
      {"自选", [&] { return list(0); }, {Qt::Key_Down, Qt::Key_Return}},
      {"主力合约", [&] { return list(1); }, {Qt::Key_Down, Qt::Key_Return}},
      {"自选, End and Home", [&] { return list(0); }, {Qt::Key_End, Qt::Key_Home, Qt::Key_Down, Qt::Key_Return}, 1},
      {"主力合约, a page down and up",
       [&] { return list(1); },
       {Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Down, Qt::Key_Return}},
      {"期权, the call", [&] { return board(options::BoardModel::Half::Call); }, {Qt::Key_Down, Qt::Key_Return}},
      {"期权, the put",
       [&] { return board(options::BoardModel::Half::Put); },
       {Qt::Key_Right, Qt::Key_Down, Qt::Key_Space}},
      {"期权, the call again",
       [&] { return board(options::BoardModel::Half::Call); },
       {Qt::Key_Right, Qt::Key_Left, Qt::Key_Down, Qt::Key_Enter}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Rows rows = c.open();
    ASSERT_TRUE(rows.stop) << "the rows did not show";
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    // From the tab bar, as a trader who just chose the tab.
    QWidget* start = window_->findChildren<QuotesPage*>().constLast()->tabBar();
    // The focus starts on the tab bar.
    start->setFocus(Qt::TabFocusReason);
    // Tab until the rows take the focus.
    ASSERT_TRUE(test::tabTo(rows.stop)) << "Tab never comes to the rows";
    // The row current when Tab came; it must exist and be in view.
    const int first = rows.stop->currentIndex().row();
    ASSERT_GE(first, 0) << "no row is current";
    const QRect firstRect = rows.stop->visualRect(rows.stop->currentIndex());
    EXPECT_TRUE(rows.stop->viewport()->rect().contains(firstRect)) << "the current row is out of sight";
    // The left edge of a row as the window shows it, where the current row's mark runs.
    const auto edge = [&](int row) {
      // A 3 px strip at the left edge of the row, grabbed from the window.
      const QRect cell = rows.stop->visualRect(rows.stop->model()->index(row, rows.stop->currentIndex().column()));
      const QPoint at = rows.stop->viewport()->mapTo(window_.get(), QPoint(0, cell.top()));
      return window_->grab(QRect(at, QSize(3, cell.height()))).toImage();
    };
    // Grabbed before the keys, to tell marked from unmarked.
    const QImage firstMarked = edge(first), nextUnmarked = edge(first + 1);
    // All keys but the last.
    for (size_t i = 0; i + 1 < c.keys.size(); ++i) test::keyToFocus(c.keys[i]);
    const int row = c.comesTo.value_or(first + 1);
    ASSERT_EQ(rows.stop->currentIndex().row(), row);
    // The look of both rows changes when the current row moves down by one.
    if (row == first + 1) {
      EXPECT_NE(edge(first), firstMarked) << "the row that was current still looks so";
      EXPECT_NE(edge(first + 1), nextUnmarked) << "the current row looks as the others";
    }
    // The instrument the last key must open.
    const std::string expected = rows.instrumentOf(row);
    ASSERT_FALSE(expected.empty());
    // The last key opens the row.
    test::keyToFocus(c.keys.back());
    QuoteDetailPage* detail = nullptr;
    // A quote detail page for that instrument.
    EXPECT_TRUE(waitUntil(
        [&] {
          return (detail = newest((QuoteDetailPage*)nullptr)) && detail->currentInstrument().instrumentid() == expected;
        },
        20000))
        << "expected the page of " << expected;
    // Back to the lists for the next one.
    popPushedPages();
    // Pages popped and deletes run before the next case.
    test::flushDeletes();
  }
}

// 开始深度回测 opens the 深度测试 list, where the trader opens the new task's row next: the toast
// that says the task was taken keeps off that row, on the list's first showing of the session
// too, where no earlier load tells the new row from the others. The toast shows before the list
// does: the list's first answer comes at once or after the toast has stood a while.
TEST_F(SessionFlowTest, TheDeepBackTestsToastKeepsOffTheNewTasksRow) {
  start();
  logIn();
  if (HasFatalFailure()) return;
  // A visible strategy list, inside within if given, with more than two rows.
  const auto shownList = [&](QWidget* within) {
    MyStrategyList* list = nullptr;
    waitUntil(
        [&] {
          list = nullptr;
          for (MyStrategyList* l : window_->findChildren<MyStrategyList*>())
            if (l->isVisible() && (!within || within->isAncestorOf(l))) list = l;
          return list && list->model()->rowCount() > 2;
        },
        20000);
    test::processPending();
    return list;
  };
  // A row chosen by a click, then a button of its action bar.
  const auto pressOnRow = [&](MyStrategyList* list, int row, const QString& text) {
    QTableView* rows = list->fixedView();
    // The label cell of the row is clicked.
    test::press(rows->viewport(), rows->visualRect(list->model()->index(row, StrategyListModel::Label)).center());
    QPushButton* button = nullptr;
    waitUntil([&] {
      if (list->actionBar())
        for (QPushButton* b : list->actionBar()->findChildren<QPushButton*>())
          if (b->isVisible() && b->text() == text) button = b;
      return button != nullptr;
    });
    // True when the action bar's button with that text was found and pressed.
    if (button) test::press(button);
    return button != nullptr;
  };
  // The list answers at once in the first case, and 1500 ms late in the second.
  const struct {
    const char* label;
    std::chrono::milliseconds listAnswersAfter;
  } cases[] = {{"三月", std::chrono::milliseconds(0)}, {"四月", std::chrono::milliseconds(1500)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A new session of the app: the 深度测试 list has not loaded yet.
    if (&c != &cases[0]) restart();
    // Wide enough for the side panels.
    window_->resize(1400, 900);
    // The delay applies once, to the list's first answer.
    if (c.listAnswersAfter.count() > 0)
      gateway_->setFault(gateway::kSelectorSimulator, gateway::cmd::GET_SIMULATOR_TASK_V2_LIST_REQ_CMD.number,
                         local_gateway::Fault{.delay = c.listAnswersAfter, .times = 1});
    // The quote detail page from the 策略 tab's list, its panel on 策略, and 深度回测 of the third
    // strategy there: the toast comes over the panel's top rows, where the new task's row shows next.
    homePage()->controller()->index.set(static_cast<int>(HomeTab::Strategy));
    MyStrategyList* home = shownList(nullptr);
    ASSERT_NE(home, nullptr);
    // 行情 on the first row opens the quote detail.
    ASSERT_TRUE(pressOnRow(home, 0, QStringLiteral("行情")));
    QuoteDetailPage* detail = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (detail = newest((QuoteDetailPage*)nullptr)) && detail->sidePanels(); }, 20000));
    QTabBar* panelTabs = detail->sidePanels()->tabBar();
    // The panel's second tab, 策略.
    test::press(panelTabs, panelTabs->tabRect(1).center());
    MyStrategyList* inPanel = shownList(detail);
    ASSERT_NE(inPanel, nullptr);
    // 深度回测 on the third row.
    ASSERT_TRUE(pressOnRow(inPanel, 2, QStringLiteral("深度回测")));
    Overlay* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = overlayTitled(QStringLiteral("开始深度回测"))) != nullptr; }));
    // The case's label identifies the new task.
    test::commitText(dialog->findChild<form::EditField*>("taskLabel")->input(), QString::fromUtf8(c.label));
    dialog->findChild<form::DateTimeField*>("StartTime")->update(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    dialog->findChild<form::DateTimeField*>("EndTime")->update(QDateTime(QDate(2026, 3, 6), QTime(15, 0)));
    // okButton submits the task.
    test::press(dialog->findChild<QPushButton*>(QStringLiteral("okButton")));
    Toast* toast = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
          for (Toast* t : openToasts())
            if (t->title() == QStringLiteral("提交成功")) toast = t;
          return toast != nullptr;
        },
        20000));
    // The list's row with the new task's label.
    QWidget* row = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
          auto* page = newest((DeepTestListPage*)nullptr);
          if (!page) return false;
          const auto& tasks = page->grid()->controller()->items();
          for (std::size_t i = 0; i < tasks.size(); ++i)
            if (tasks[i].tasklabel() == c.label) row = page->grid()->cellWidget(int(i));
          // The row must show before its place is read.
          return row && row->isVisible();
        },
        20000));
    // The window has heard of what the list brought.
    test::processPending();
    // The row's rectangle mapped into the window.
    const QRect rowArea(row->mapTo(window_.get(), QPoint(0, 0)), row->size());
    // The toast must not overlap the row.
    EXPECT_FALSE(toast->geometry().intersects(rowArea))
        << "the toast at " << toast->y() << ".." << toast->geometry().bottom() << " lies over the new task's row at "
        << rowArea.y() << ".." << rowArea.bottom();
  }
}

// Walks of a trader without a mouse, from the 策略 tab of the rail: the list shown, the row of
// `label` (the first row without one) chosen with Down and Enter, and `action` on its bar pressed
// with Enter. False when a step does not come.
class KeyboardWalkTest : public SessionFlowTest {
 protected:
  // Returns false when a step does not come; true once the button is pressed.
  bool actOnStrategy(const QString& action, const QString& label = {}) {
    QAbstractButton* tab = homePage()->railButtons().value(static_cast<int>(HomeTab::Strategy));
    if (!tab || !test::tabTo(tab, 80)) return false;
    test::keyToFocus(Qt::Key_Space);
    MyStrategyList* list = nullptr;
    // The list once it has more than two rows.
    if (!waitUntil([&] { return (list = newest(list)) && list->model()->rowCount() > 2; }, 20000)) return false;
    int row = 0;
    // The last row with the label; row 0 when none matches or the label is empty.
    for (int r = 0; !label.isEmpty() && r < list->model()->rowCount(); ++r)
      if (QString::fromStdString(list->model()->strategyAt(r)->strategylabel()) == label) row = r;
    if (!test::tabTo(list->fixedView(), 80)) return false;
    // Down from the current row to the target; none when already past it.
    for (int r = list->fixedView()->currentIndex().row(); r < row; ++r) test::keyToFocus(Qt::Key_Down);
    // Return chooses the row.
    test::keyToFocus(Qt::Key_Return);
    QPushButton* button = nullptr;
    waitUntil([&] {
      if (list->actionBar())
        for (QPushButton* b : list->actionBar()->findChildren<QPushButton*>())
          if (b->isVisible() && b->text() == action) button = b;
      return button != nullptr;
    });
    // Up to 20 Tabs to reach the button.
    if (!button || !test::tabTo(button, 20)) return false;
    test::keyToFocus(Qt::Key_Return);
    return true;
  }
  void SetUp() override {
    SessionFlowTest::SetUp();
    start();
    logIn();
    // A failed login ends SetUp; each test checks again before its steps.
    if (HasFatalFailure()) return;
    // Wide enough for the list and its action bar.
    window_->resize(1400, 900);
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }
};

// 深度回测 from the keyboard alone: the label typed, each time picked in its pickers with the arrows
// and Enter (five days back and the day before today, at the time the pickers open on), and 确定
// pressed with Enter. The local gateway then lists the task over that span.
TEST_F(KeyboardWalkTest, ADeepBackTestStartsFromTheKeyboardAlone) {
  if (HasFatalFailure()) return;
  // 深度回测 on the first strategy.
  ASSERT_TRUE(actOnStrategy(QStringLiteral("深度回测")));
  Overlay* dialog = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (dialog = overlayTitled(QStringLiteral("开始深度回测"))) != nullptr; }));
  // Up to 10 Tabs to the label field.
  ASSERT_TRUE(test::tabTo(dialog->findChild<form::EditField*>("taskLabel")->input(), 10));
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("keys"));
  // Today in the exchange's time zone, as the pickers count days.
  const QDate today = QDateTime::currentDateTime().toTimeZone(exchangeTimeZone()).date();
  const struct {
    const char* field;
    Qt::Key opens;
    Qt::KeyboardModifiers modifiers;
    int daysBack;
  } times[] = {{"StartTime", Qt::Key_F4, Qt::NoModifier, 5}, {"EndTime", Qt::Key_Down, Qt::AltModifier, 1}};
  // Each picker opens with its own key and goes back its own number of days: F4 for the start,
  // Alt+Down for the end.
  for (const auto& t : times) {
    SCOPED_TRACE(t.field);
    QLineEdit* input = dialog->findChild<form::DateTimeField*>(t.field)->input();
    ASSERT_TRUE(test::tabTo(input, 10));
    test::keyToFocus(t.opens, t.modifiers);
    // Each Left moves one day back.
    for (int i = 0; i < t.daysBack; ++i) test::keyToFocus(Qt::Key_Left);
    test::keyToFocus(Qt::Key_Return);  // the day
    test::keyToFocus(Qt::Key_Return);  // the time of day it opens on
    // Both pickers have closed; the dialog is on top again.
    ASSERT_EQ(Overlay::open().last(), dialog) << "a picker stayed open";
    // The focus is back on the field.
    EXPECT_EQ(QApplication::focusWidget(), input);
    // The text starts with year/month/day without padding.
    EXPECT_TRUE(input->text().startsWith(QStringLiteral("%1/%2/%3 ")
                                             .arg(today.addDays(-t.daysBack).year())
                                             .arg(today.addDays(-t.daysBack).month())
                                             .arg(today.addDays(-t.daysBack).day())))
        << input->text().toStdString();
  }
  ASSERT_TRUE(test::tabTo(dialog->findChild<QPushButton*>(QStringLiteral("okButton")), 10));
  // okButton submits the task.
  test::keyToFocus(Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return !overlayTitled(QStringLiteral("开始深度回测")); }, 20000))
      << toastTitles().join(",").toStdString();
  auto& tasks = gateway_->service<local_gateway::SimulatorService>().tasks();
  // The gateway's tasks labelled keys.
  const auto listed = tasks.list(gateway_->sessions().demoUserId(), {}, "keys");
  ASSERT_EQ(listed.size(), 1u) << "the gateway lists no task labelled keys";
  // The day of a time in the exchange's time zone.
  const auto dayOf = [](std::int64_t seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, exchangeTimeZone()).date();
  };
  // Five days back to one day back.
  EXPECT_EQ(dayOf(listed.front().teststarttime()), today.addDays(-5));
  EXPECT_EQ(dayOf(listed.front().testendtime()), today.addDays(-1));
}

// A script edited from the keyboard alone: 编辑 on its row, Tab to the code, a line typed, Ctrl+Tab
// out of the code (Tab there indents), on with Tab round to 保存 and Enter, then back to the list
// from the page's back arrow. The local gateway holds the new script.
TEST_F(KeyboardWalkTest, AScriptIsEditedAndSavedFromTheKeyboardAlone) {
  if (HasFatalFailure()) return;
  // 编辑 on the row labelled Python趋势跟踪.
  ASSERT_TRUE(actOnStrategy(QStringLiteral("编辑"), QStringLiteral("Python趋势跟踪")));
  StrategyEditPage* page = nullptr;
  // The page once loading has ended and the code editor exists.
  ASSERT_TRUE(waitUntil(
      [&] { return (page = newest(page)) && !page->controller().loading() && page->findChild<QWidget*>("code"); },
      20000));
  ASSERT_EQ(page->controller().req().mainconfig().label(), "Python趋势跟踪");
  const std::int64_t id = page->controller().req().mainconfig().id();
  // The script before the edit.
  const std::string before = page->controller().req().mainconfig().scriptcode();
  QWidget* editor = page->findChild<QWidget*>("code");
  // The editor's scroll area takes the keys.
  auto* code = editor->findChild<QAbstractScrollArea*>();
  ASSERT_TRUE(test::tabTo(code, 80));
  // Typed at the start of the code, with a new line after it.
  QTest::keyClicks(code, QStringLiteral("# keys"));
  test::keyToFocus(Qt::Key_Return);
  // Ctrl+Tab leaves the code; Tab there would indent.
  test::keyToFocus(Qt::Key_Tab, Qt::ControlModifier);
  QWidget* focus = QApplication::focusWidget();
  // The focus must be outside the editor.
  EXPECT_TRUE(focus && focus != code && !editor->isAncestorOf(focus)) << "Ctrl+Tab did not leave the code";
  // The typed line put before the old script.
  const std::string typed = "# keys\n" + before;
  EXPECT_EQ(page->controller().req().mainconfig().scriptcode(), typed);
  // Up to 150 Tabs to 保存.
  ASSERT_TRUE(test::tabTo(page->saveButton(), 150));
  test::keyToFocus(Qt::Key_Return);
  auto& store = gateway_->service<local_gateway::StrategyService>().store();
  // The gateway's store must hold the typed script.
  EXPECT_TRUE(waitUntil(
      [&] {
        const auto saved = store.load(gateway_->sessions().demoUserId(), id);
        return saved && saved->mainconfig().scriptcode() == typed;
      },
      20000))
      << "the gateway does not hold the typed script";
  // Saving has ended and nothing is left unsaved.
  ASSERT_TRUE(waitUntil([&] { return !page->controller().saving() && !page->controller().dirty(); }, 20000));
  // Back over 测试 with Shift+Tab: the bar stands before the form.
  QPointer<StrategyEditPage> leaving = page;
  // The page's back arrow.
  auto* back = page->findChild<QToolButton*>(QStringLiteral("backButton"));
  // Up to five Shift+Tabs to reach it.
  for (int i = 0; i < 5 && QApplication::focusWidget() != back; ++i) test::keyToFocus(Qt::Key_Tab, Qt::ShiftModifier);
  ASSERT_EQ(QApplication::focusWidget(), back);
  test::keyToFocus(Qt::Key_Return);
  // The page closes or hides.
  EXPECT_TRUE(waitUntil([&] { return !leaving || !leaving->isVisible(); })) << "the page stayed";
}

// 模拟盘 chosen in a quote page's account picker holds until the trader chooses otherwise: the
// order panels of every page opened after it, and of the next start, trade the simulated account,
// their confirmations say so, and the orders go to that account's book.
TEST_F(SessionFlowTest, TheTradeModeStaysWhereTheTraderPutIt) {
  start();
  logIn();
  if (HasFatalFailure()) return;
  window_->resize(1400, 900);
  // The session's user.
  const std::int64_t userId = *user()->userId();
  auto& book = gateway_->service<local_gateway::OrderService>().book();
  std::string simulated, real;
  // The first account of each kind: type 1 is simulated, any other real.
  for (const auto& a : book.accounts(userId)) {
    std::string& slot = a.accounttype() == 1 ? simulated : real;
    if (slot.empty()) slot = a.investorid();
  }
  ASSERT_FALSE(simulated.empty());
  ASSERT_FALSE(real.empty());
  // The number of orders in an account's book, up to 1000.
  const auto ordersOf = [&](const std::string& investor) {
    goproto::quant::admin::InvestorOrderListReq req;
    req.set_investorid(investor);
    req.mutable_page()->set_pagesize(1000);
    return book.orders(userId, req).orderlist_size();
  };
  // The books before any order.
  const int realOrders = ordersOf(real);
  int simulatedOrders = ordersOf(simulated);
  // The rebar page from the 行情 tab, with its 交易 panel ready to trade.
  const auto quotePage = [&]() -> QuoteDetailPage* {
    // 行情 opens the rebar quote page.
    openTab(HomeTab::Quotes);
    QuotesPage* quotes = nullptr;
    if (!waitUntil([&] { return (quotes = newest((QuotesPage*)nullptr)) != nullptr; }, 20000)) return nullptr;
    goproto::quant::admin::InstrumentCodeInfo rb;
    const auto& market = gateway_->service<local_gateway::MarketService>().market();
    rb.set_exchangeid(market.mainContract("rb")->exchangeId);
    rb.set_instrumentid(market.mainContract("rb")->instrumentId);
    rb.set_instrumentname(market.mainContract("rb")->name);
    openQuoteDetail(quotes, rb);
    QuoteDetailPage* detail = nullptr;
    // The order panel is ready once the controller has a tick and instrument information.
    waitUntil(
        [&] {
          auto* c = Registry::findOrNull<CreateOrderController>();
          return (detail = newest((QuoteDetailPage*)nullptr)) && c && c->tick() && c->instrumentInfo() &&
                 newest((CreateOrderForm*)nullptr);
        },
        20000);
    return detail;
  };
  // The visible account lines.
  const auto accountLines = [&](QWidget* page) {
    QList<create_order::InvestorInfo*> out;
    for (auto* line : page->findChildren<create_order::InvestorInfo*>())
      if (line->isVisible()) out << line;
    return out;
  };
  // Every account line on the page names the simulated account.
  const auto expectSimulated = [&](QWidget* page) {
    // Every visible line must show the simulated badge and id.
    const auto lines = accountLines(page);
    ASSERT_FALSE(lines.isEmpty());
    for (auto* line : lines) {
      EXPECT_EQ(line->badge().toStdString(), "模拟");
      EXPECT_EQ(line->investorId().toStdString(), simulated);
    }
  };
  // One lot bought on the page's 交易 panel: its confirmation and the book say which account.
  const auto buyOneLot = [&](QWidget* page) {
    // The visible order form.
    CreateOrderForm* form = nullptr;
    for (auto* f : page->findChildren<CreateOrderForm*>())
      if (f->isVisible()) form = f;
    ASSERT_NE(form, nullptr);
    // One lot typed into the volume field.
    QTest::keyClicks(form->volumeField()->focusNode(), "1");
    // Buy asks for confirmation.
    test::press(form->buyButton());
    Overlay* confirmation = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
          for (Overlay* o : Overlay::open())
            if (o->findChild<QWidget*>(QStringLiteral("orderConfirmation"))) confirmation = o;
          return confirmation != nullptr;
        },
        20000));
    // The confirmation's title names the simulated account.
    EXPECT_EQ(overlayTitled(QStringLiteral("确认下单（模拟）")), confirmation) << "not confirmed as a simulated order";
    press(confirmation, QStringLiteral("确定"));
    // One more order expected in the simulated book.
    ++simulatedOrders;
    EXPECT_TRUE(waitUntil([&] { return ordersOf(simulated) == simulatedOrders; }, 20000))
        << "the simulated account's book holds " << ordersOf(simulated) << " orders, not " << simulatedOrders;
    // The real book unchanged.
    EXPECT_EQ(ordersOf(real), realOrders) << "an order went to the real account";
  };

  // On the quote page: 切换账户, the real account chosen as a trader did some day; then 切换账户
  // again, the 模拟盘 tab, back.
  QuoteDetailPage* detail = quotePage();
  ASSERT_NE(detail, nullptr);
  ASSERT_FALSE(accountLines(detail).isEmpty());
  // A press on the first account line opens the picker.
  const auto openPicker = [&]() -> AccountSelect* {
    test::press(accountLines(detail).front());
    AccountSelect* picker = nullptr;
    waitUntil([&] { return (picker = newest((AccountSelect*)nullptr)) && !picker->rows().isEmpty(); });
    return picker;
  };
  AccountSelect* picker = openPicker();
  ASSERT_NE(picker, nullptr);
  // The picker's first row is the real account.
  test::press(picker->rows().front());
  ASSERT_TRUE(waitUntil([] { return Overlay::open().isEmpty(); }));
  // The real account is chosen.
  ASSERT_EQ(accountLines(detail).front()->investorId().toStdString(), real);
  picker = openPicker();
  ASSERT_NE(picker, nullptr);
  auto* modes = picker->findChild<AccountTypeSwitch*>();
  ASSERT_NE(modes, nullptr);
  // The picker's second segment, 模拟盘, chosen.
  test::press(modes->segment(1));
  // The picker closes with its back button.
  test::press(picker->backButton());
  ASSERT_TRUE(waitUntil([] { return Overlay::open().isEmpty(); }));
  expectSimulated(detail);
  // The order goes to the simulated account.
  buyOneLot(detail);

  auto& trade = Registry::find<TradeHomeController>();
  // Counts each change of the trade controller's account list.
  QSignalSpy accountLists(trade.accountList.notifier(), &Notifier::changed);
  const struct {
    const char* name;
    std::function<QWidget*()> open;
    bool trades;
  } steps[] = {
      {"交易",
       [&]() -> QWidget* {
         // Cleared before 交易 opens, so the wait sees the list this opening asks for.
         accountLists.clear();
         openTab(HomeTab::Trade);
         TradeHomePage* home = nullptr;
         // Once the list the opening asked for has come.
         waitUntil([&] { return (home = newest((TradeHomePage*)nullptr)) && !accountLists.isEmpty(); }, 20000);
         if (!home) return nullptr;
         test::processPending();
         // 下单.
         test::press(home->dashboard()->tiles().front());  // 下单
         CreateOrderPage* entry = nullptr;
         waitUntil([&] { return (entry = newest((CreateOrderPage*)nullptr)) != nullptr; }, 20000);
         return entry;
       },
       false},
      {"行情, the quote page again", [&]() -> QWidget* { return quotePage(); }, true},
      {"a new start, the quote page",
       [&]() -> QWidget* {
         // A new start, 1400 px wide.
         restart(1400);
         if (screen() != Home::Screen::Home) return nullptr;
         auto& restarted = Registry::find<TradeHomeController>();
         // The trade controller must have finished loading.
         if (!waitUntil([&] { return !restarted.loading(); }, 20000)) return nullptr;
         return quotePage();
       },
       true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    QWidget* page = step.open();
    ASSERT_NE(page, nullptr);
    expectSimulated(page);
    // Order entry only shows the account; the quote pages also place an order.
    if (step.trades) buyOneLot(page);
  }
}

// A start with a saved session while the gateway cannot be heard (no answer at all, or the token's
// renewal answered with bytes that cannot be read, or late) opens the app on its pages with the
// session kept; the token is renewed once the gateway answers, and the session goes on.
TEST_F(SessionFlowTest, ASavedSessionOutlastsAStartTheGatewayDoesNotAnswer) {
  // The renewal's command.
  const std::uint32_t renewal = gateway::cmd::TOKEN_AUTH_REQ_CMD.number;
  // Whether a visible label says the load failed.
  const auto saysLoadFailed = [&](QWidget* where) {
    for (QLabel* l : where->findChildren<QLabel*>())
      if (l->isVisible() && l->text() == QStringLiteral("数据加载失败")) return true;
    return false;
  };
  // Each case sets a fault for the gateway; everyCommand tells whether the pages' own loads fail
  // too.
  const struct {
    const char* name;
    local_gateway::Fault fault;
    bool everyCommand;  // the pages' own loads fail too
  } cases[] = {
      {"the gateway away", test::kUnreachable, true},
      {"the renewal answered with bytes that cannot be read", {.malformedOuterBody = true}, false},
      {"the renewal answered late", {.delay = std::chrono::seconds(15), .times = 1}, false},
  };
  start();
  logIn();
  if (HasFatalFailure()) return;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The token saved before the restart.
    const std::string saved = savedToken();
    // Every command or only the renewal.
    if (c.everyCommand)
      gateway_->setFaultOnEveryCommand(c.fault);
    else
      gateway_->setFault(gateway::kSelectorAdmin, renewal, c.fault);
    restart();
    // The saved session is kept.
    ASSERT_EQ(screen(), Home::Screen::Home) << "the saved session was not kept";
    QPointer<UserController> session = user();
    // The token is unchanged while the gateway cannot be heard.
    EXPECT_EQ(session->token(), saved) << "renewed while the gateway could not be heard";
    EXPECT_TRUE(storage().contains("user"));
    // The store still holds the saved token.
    EXPECT_EQ(store_->peek(UserController::tokenKey()), QString::fromStdString(saved));
    if (c.everyCommand) {
      // 智选, the page the app opens on, as well as 行情.
      EXPECT_EQ(homePage()->controller()->index(), static_cast<int>(HomeTab::Recommend));
      // 智选 shows its failure.
      EXPECT_TRUE(waitUntil([&] { return saysLoadFailed(homePage()->current()); }, 20000))
          << "智选 does not say it failed";
      // 行情 shows its failure too.
      openTab(HomeTab::Quotes);
      EXPECT_TRUE(waitUntil([&] { return saysLoadFailed(window_.get()); }, 20000)) << "行情 does not say it failed";
    }

    // The gateway answers again.
    gateway_->clearFaults();
    // Up to 40 s for a renewal, the late case's 15 s included.
    ASSERT_TRUE(waitUntil([&] { return session && session->token() && *session->token() != saved; }, 40000))
        << "the token was not renewed once the gateway answered";
    EXPECT_EQ(screen(), Home::Screen::Home);
    // The renewed token, then the store, the detail and the stream.
    const std::string renewed = *session->token();
    EXPECT_TRUE(waitUntil([&] { return store_->peek(UserController::tokenKey()) == QString::fromStdString(renewed); }));
    EXPECT_TRUE(waitUntil([&] { return session && session->accountDetail().has_value(); }, 20000));
    EXPECT_TRUE(waitUntil([&] { return gateway_->openStreams() == 1; }, 20000)) << "the push stream did not open";
    // No page still shows a failure.
    EXPECT_TRUE(waitUntil([&] { return !saysLoadFailed(window_.get()); }, 20000)) << "a page still says it failed";
    // The same session throughout.
    EXPECT_EQ(user(), session.data()) << "the session ended meanwhile";
  }
}

// A start whose token renewal the gateway refuses, in any of its ways, ends the saved session: the
// login page, and neither the saved entry nor its token is left.
TEST_F(SessionFlowTest, ARefusedRenewalAtStartEndsTheSavedSession) {
  const std::uint32_t renewal = gateway::cmd::TOKEN_AUTH_REQ_CMD.number;
  // The gateway's renewal, or, while `emptyToken` holds, a reply that says ok with no token.
  bool emptyToken = false;
  // The renewal handler for every case.
  gateway_->handlers().on<goproto::quant::admin::TokenAuthReq>(
      gateway::kSelectorAdmin, renewal,
      [&](const goproto::quant::admin::TokenAuthReq& req, const local_gateway::CallInfo&) {
        const auto session = gateway_->sessions().find(req.token());
        // An unknown token ends the session with kSessionEndedCode.
        if (!session) return local_gateway::HandlerResult::error("登录已失效", gateway::kSessionEndedCode);
        goproto::quant::admin::TokenAuthRsp rsp;
        rsp.set_ok(true);
        rsp.set_adminid(session->userId);
        // Ok with a new token, and the old one revoked; ok with no token while emptyToken holds.
        if (!emptyToken) {
          rsp.set_token(gateway_->sessions().issue(session->userId, session->userName));
          gateway_->sessions().revoke(req.token());
        }
        return local_gateway::HandlerResult::ok(rsp);
      });
  // Each case refuses the renewal its own way; only the code 103 case shows an alert.
  const struct {
    const char* name;
    std::function<void()> refuse;
    bool alerted;
  } cases[] = {
      {"an error reply", [&] { gateway_->setFault(gateway::kSelectorAdmin, renewal, {.innerError = "登录已失效"}); },
       false},
      {"code 103", [&] { gateway_->setFault(gateway::kSelectorAdmin, renewal, {.rejectToken = true}); }, true},
      {"an empty token", [&] { emptyToken = true; }, false},
  };
  // One start; each case logs in again from the login page.
  start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    logIn();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitUntil([&] { return store_->peek(UserController::tokenKey()).has_value(); }));
    // The refusal is set before the restart.
    c.refuse();
    // A manual restart, since the alert holds the screen.
    window_.reset();
    gateway::stopGrpcStream();
    Registry::reset();
    test::flushDeletes();
    window_ = std::make_unique<AppWindow>();
    window_->resize(1280, 800);
    window_->show();
    if (c.alerted) {
      ASSERT_TRUE(waitUntil([&] { return overlayTitled("登录验证失败，请重新登录") != nullptr; }, 20000));
      press(overlayTitled("登录验证失败，请重新登录"), "确定");
    }
    // The login page follows.
    ASSERT_TRUE(waitUntil([&] { return screen() == Home::Screen::Login && loginPage() != nullptr; }, 20000));
    EXPECT_FALSE(storage().contains("user"));
    // The token is removed.
    EXPECT_TRUE(waitUntil([&] { return !store_->peek(UserController::tokenKey()).has_value(); }))
        << "the saved token is still there";
    // The faults and the flag are reset for the next case.
    gateway_->clearFaults();
    emptyToken = false;
  }
}

// Pages that show while the saved session's token is being renewed ask with the old token; a call
// the gateway refuses because the renewal replaced that token goes again with the new one, whether
// its refusal is read before the renewal's answer or after it: 交易 shows the accounts, and the
// session goes on.
TEST_F(SessionFlowTest, ACallRefusedForTheTokenBeingRenewedGoesAgainWithTheNewOne) {
  const std::uint32_t renewal = gateway::cmd::TOKEN_AUTH_REQ_CMD.number;
  // The account list's command.
  const std::uint32_t accountList = gateway::cmd::GET_USER_ACCOUNT_TRADING_INFO_REQ_CMD.number;
  // Each case sets the renewal's fault and the account list's fault.
  const struct {
    const char* name;
    local_gateway::Fault renewal;
    local_gateway::Fault accounts;
  } cases[] = {
      {"the renewal carried out at once and answered late", {.delayAfterHandling = std::chrono::seconds(4)}, {}},
      {"the renewal late, the account list later still",
       {.delay = std::chrono::seconds(4)},
       {.delay = std::chrono::seconds(5)}},
  };
  // Every case restarts from this session.
  start();
  logIn();
  if (HasFatalFailure()) return;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The token before the restart.
    const std::string saved = savedToken();
    gateway_->setFault(gateway::kSelectorAdmin, renewal, c.renewal);
    gateway_->setFault(gateway::kSelectorAdmin, accountList, c.accounts);
    // The restart shows pages while the renewal is out.
    restart();
    ASSERT_EQ(screen(), Home::Screen::Home);
    QPointer<UserController> session = user();
    // The renewal has not been answered yet.
    ASSERT_EQ(session->token(), saved) << "the renewal was answered before the pages showed";
    // 交易 asks for the accounts with the old token.
    openTab(HomeTab::Trade);
    TradeHomePage* trade = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (trade = newest((TradeHomePage*)nullptr)) != nullptr; }, 20000));
    // The accounts show after the call goes again with the new token.
    EXPECT_TRUE(waitUntil([&] { return trade && trade->body() == trade->dashboard(); }, 30000))
        << "交易 does not show the accounts";
    // No alert over the page.
    EXPECT_TRUE(Overlay::open().isEmpty()) << "an alert over the page";
    EXPECT_EQ(user(), session.data()) << "the session ended";
    ASSERT_TRUE(session);
    // Renewed.
    EXPECT_NE(session->token(), saved) << "not renewed";
    // Cleared for the next case.
    gateway_->clearFaults();
  }
}

}  // namespace
}  // namespace velkan
