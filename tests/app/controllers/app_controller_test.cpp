/*
 * Tests of the app controller as it starts in a sandbox. Each test calls start, which sets the
 * start width and registers a new AppController, and restartApp, which clears the registry. Values
 * stored before a restart are read back by the next start, and that is how the tests check that
 * the guid, the splash flag, the notification switches and the theme mode persist. A FakeNotifier
 * records desktop notifications and fails to show them when told to. Other tests cover how the
 * gateway endpoint is chosen, that gateway texts are shown as plain text, and that the theme
 * follows the platform.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QUuid>
#include <map>

#include "controllers/app_controller.h"
#include "controllers/app_gateway_host.h"
#include "fake_notifier.h"
#include "framework/storage.h"
#include "goproto/quant/push/push.pb.h"
#include "qt_app.h"
#include "sandbox.h"
#include "user_input.h"
#include "utils/log/log.h"
#include "widgets/notify.h"

namespace velkan {
namespace {

using test::FakeNotifier;

class AppControllerTest : public ::testing::Test {
 protected:
  // The width is set before the controller is built because the splash choice depends on the width
  // at start (see SplashOnlyOnNarrowWindowsUntilConfirmed). Registry::put returns the registered
  // controller, which is the earlier one if an AppController is already registered.
  AppController* start(int width) {
    AppController::setStartWidthForTests(width);
    return Registry::put(std::make_unique<AppController>());
  }
  // Only the registry is reset, so stored settings survive into the next start.
  void restartApp() { test::Sandbox::resetRegistry(); }
  // Its root window is the root window the toasts use; the notify test restores it after setting
  // it to null.
  test::Sandbox sandbox_{true};
};

TEST_F(AppControllerTest, RegistersItsControllersAndStartsTheLog) {
  AppController* app = start(1280);
  EXPECT_TRUE(Registry::isRegistered<Session>());
  EXPECT_TRUE(Registry::isRegistered<ThemeController>());
  EXPECT_EQ(app->notifySettingController(), Registry::findOrNull<NotifySettingController>());
  EXPECT_EQ(app->userController(), &Registry::find<Session>());
  EXPECT_FALSE(app->userController()->loading());  // the restore ran
  // The log lives next to the other app files, and the log module's own path must agree with the
  // controller's.
  EXPECT_TRUE(app->logFile().endsWith("/log.txt"));
  EXPECT_EQ(logFilePath(), app->logFile());
  EXPECT_EQ(app->packageInfo().appName, "Orbenta");
  // A second registration keeps the first app controller.
  EXPECT_EQ(Registry::put(std::make_unique<AppController>()), app);
}

// The log may be uploaded and the settings hold the session's traces: neither is for the
// other users of the machine, also when an older version left them readable.
TEST_F(AppControllerTest, LogAndSettingsFilesAreTheOwnersOnly) {
  // Every group and other bit; the file mode must share none of these with the mask.
  const QFile::Permissions others =
      QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
  QFile old(storageFile());
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.close();
  // Widens an existing settings file, as an older version might have left it, so the test checks
  // that the start narrows it again.
  ASSERT_TRUE(old.setPermissions(old.permissions() | QFile::ReadGroup | QFile::ReadOther));
  setStorageFile(storageFile());  // opened afresh, as at a start

  AppController* app = start(1280);
  storage().setValue("theme-mode", 1);
  storage().sync();
  // Both the log file and the settings file are checked, and the settings file only after sync has
  // written it.
  for (const QString& path : {app->logFile(), storageFile()}) {
    SCOPED_TRACE(path.toStdString());
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_TRUE(QFile::permissions(path) & QFile::ReadOwner);
    EXPECT_EQ(QFile::permissions(path) & others, QFile::Permissions());
  }
}

TEST_F(AppControllerTest, GuidIsCreatedOnceAsTimeOrderedUuid) {
  const QString guid = start(1280)->guid();
  // The pattern requires version digit 8 and a variant digit of 8, 9, a or b, so a random (version
  // 4) UUID fails it.
  EXPECT_TRUE(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-8[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")
                  .match(guid)
                  .hasMatch())
      << guid.toStdString();
  // The leading 48 bits are the creation time in milliseconds.
  const qint64 ms = QString(guid).remove('-').left(12).toLongLong(nullptr, 16);
  // Allows a minute of difference between the clocks, so a slow run still passes.
  EXPECT_LE(std::llabs(ms - QDateTime::currentMSecsSinceEpoch()), 60'000);
  restartApp();
  EXPECT_EQ(start(1280)->guid(), guid);  // read back after a restart
  // Two UUIDs made at once still differ, so the time prefix cannot be the whole value.
  EXPECT_NE(newTimeOrderedUuid(), newTimeOrderedUuid());
}

TEST_F(AppControllerTest, SplashOnlyOnNarrowWindowsUntilConfirmed) {
  struct Case {
    int width;
    bool stored;
    bool inited;
  } cases[] = {{769, false, true}, {768, false, false}, {768, true, true}, {1280, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    storage().remove("inited");
    if (c.stored) storage().setValue("inited", true);
    EXPECT_EQ(start(c.width)->inited(), c.inited);
    EXPECT_EQ(storage().contains("inited"), c.stored);  // a wide start writes nothing
    restartApp();
  }
  storage().remove("inited");
  AppController* app = start(400);
  ASSERT_FALSE(app->inited());
  // Confirming the splash sets inited, and the restart below shows that it was stored.
  app->firstRun();
  EXPECT_TRUE(app->inited());
  restartApp();
  EXPECT_TRUE(start(400)->inited());
}

TEST_F(AppControllerTest, NotifyFollowsTheSwitchesAtEachCall) {
  AppController* app = start(1280);
  auto notifier = std::make_unique<FakeNotifier>();
  FakeNotifier* fake = notifier.get();
  app->setDesktopNotifier(std::move(notifier));
  // Called twice on purpose: setUp must reach the notifier only once.
  app->initPush();
  app->initPush();
  EXPECT_EQ(fake->setUps, QStringList{"Orbenta"});

  struct Case {
    bool inApp, local, desktopFails;
    int toasts, desktop;
  } cases[] = {
      {true, true, false, 1, 1},  {true, false, false, 1, 0},
      {false, true, false, 0, 1}, {false, false, false, 0, 0},  // only logged
      {false, true, true, 1, 1},                                // the desktop cannot show it: the app does
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.inApp) + std::to_string(c.local) + std::to_string(c.desktopFails));
    // Clears the toasts left by the previous case, so each case counts from zero.
    for (Toast* t : openToasts()) t->dismiss();
    fake->titles.clear();
    fake->fail = c.desktopFails;
    app->notifySettingController()->setInApp(c.inApp);
    app->notifySettingController()->setLocal(c.local);
    app->notify("标题", "内容", "Title: \"标题\"");
    EXPECT_EQ(openToasts().size(), c.toasts);
    EXPECT_EQ(fake->titles.size(), c.desktop);
  }
  // The last case set inApp to false, and the switch is stored under "notify-in-app".
  EXPECT_EQ(storage().value("notify-in-app").toBool(), false);
  // Each desktop notification is given a UUID as its id.
  EXPECT_FALSE(QUuid::fromString(fake->ids.last()).isNull());

  // No root window (the app starting or restarting): no toast, and no error either; the
  // desktop still shows it.
  setRootWindow(nullptr);
  fake->titles.clear();
  fake->fail = false;
  app->notifySettingController()->setInApp(true);
  app->notifySettingController()->setLocal(true);
  EXPECT_NO_THROW(app->notify("标题", "内容", "Title: \"标题\""));
  EXPECT_EQ(fake->titles.size(), 1);
  // Restores the sandbox root so later code finds a root window again.
  setRootWindow(sandbox_.root());
}

// Notifications that come too fast are counted each second: while the toast that counts them is
// up it goes on counting, one toast, not one more per second. Once the user closes it, the next
// count has a toast of its own again.
TEST_F(AppControllerTest, AFloodThatGoesOnKeepsOneToastCountingIt) {
  AppController* app = start(1280);
  app->setDesktopNotifier(std::make_unique<FakeNotifier>());
  sandbox_.root()->show();
  const auto counts = [] {
    QStringList out;
    for (Toast* t : openToasts())
      if (t->title().startsWith(QStringLiteral("另有 "))) out << t->title();
    return out.join(QStringLiteral(" | ")).toStdString();
  };
  // Three reports while the toast is up add into it: 12 + 30 + 7 = 49, still in one toast.
  for (std::uint64_t held : {12, 30, 7}) app->notificationsHeld(held);
  EXPECT_EQ(counts(), "另有 49 条通知未逐条显示，可在通知中心查看");
  ASSERT_EQ(openToasts().size(), 1);
  Toast* toast = openToasts()[0];
  // The counting toast still closes on its own after a while.
  EXPECT_TRUE(toast->closeTimer()->isActive());

  auto* close = toast->findChild<QToolButton*>();
  ASSERT_NE(close, nullptr);
  test::press(close);
  // Lets the close finish before counting again.
  test::processPending();
  EXPECT_EQ(counts(), "");
  app->notificationsHeld(5);
  // After closing, the count starts again: 5 gets its own toast rather than 49 + 5.
  EXPECT_EQ(counts(), "另有 5 条通知未逐条显示，可在通知中心查看");
}

TEST_F(AppControllerTest, NotificationSwitchesDefaultOnAndPersist) {
  AppController* app = start(1280);
  EXPECT_TRUE(app->notifySettingController()->inApp());
  EXPECT_TRUE(app->notifySettingController()->local());
  // Only local is turned off; inApp keeps its default, and after the restart both are read from
  // storage.
  app->notifySettingController()->setLocal(false);
  restartApp();
  app = start(1280);
  EXPECT_TRUE(app->notifySettingController()->inApp());
  EXPECT_FALSE(app->notifySettingController()->local());
}

TEST_F(AppControllerTest, ThemeModeStoredByPosition) {
  start(1280);
  auto& theme = Registry::find<ThemeController>();
  EXPECT_EQ(theme.themeMode(), ThemeMode::System);
  theme.updateDarkMode(true);
  // The mode is stored as its position: 0 follows the system, 1 is light, 2 is dark.
  EXPECT_EQ(storage().value("theme-mode").toInt(), 2);
  EXPECT_TRUE(appIsDark());
  // Stopping to follow the system while dark fixes dark, so the stored 2 does not change.
  theme.updateFollowSystem(false);  // keeps the dark look
  EXPECT_EQ(storage().value("theme-mode").toInt(), 2);
  theme.updateDarkMode(false);
  EXPECT_EQ(storage().value("theme-mode").toInt(), 1);
  theme.updateFollowSystem(true);
  EXPECT_EQ(storage().value("theme-mode").toInt(), 0);
  storage().setValue("theme-mode", 7);  // never written by the app; still starts
  EXPECT_EQ(storedThemeMode(), ThemeMode::System);
  storage().setValue("theme-mode", 2);
  EXPECT_EQ(storedThemeMode(), ThemeMode::Dark);
}

// The deployment sets its gateway in the settings store; the environment and then the command
// line override it. Plaintext reaches an address other than loopback only when the settings
// name that address.
TEST_F(AppControllerTest, GatewayEndpointFromOptionEnvironmentOrSettings) {
  struct Case {
    const char* name;
    // Command-line arguments as passed to gatewayAddressOverride.
    QStringList args;
    // KEY=VALUE strings that become the process environment for the case.
    QStringList env;
    std::map<QString, QVariant> settings;
    std::string address;
    // Whether the chosen address may be reached without TLS.
    bool allowPlaintext;
  };
  const Case cases[] = {
      {"nothing given: the local gateway", {}, {}, {}, "127.0.0.1:50082", false},
      {"settings", {}, {}, {{"gateway-endpoint", "gw.example.com:82"}}, "gw.example.com:82", false},
      {"environment over settings",
       {},
       {"VELKAN_GATEWAY=gw2.example.com:82"},
       {{"gateway-endpoint", "gw.example.com:82"}},
       "gw2.example.com:82",
       false},
      {"option over environment",
       {"--gateway", "10.0.0.7:82"},
       {"VELKAN_GATEWAY=gw2.example.com:82"},
       {},
       "10.0.0.7:82",
       false},
      {"option with equals sign", {"-x", "--gateway=gw3.example.com:443"}, {}, {}, "gw3.example.com:443", false},
      {"plaintext allowed for the named address",
       {},
       {},
       {{"gateway-endpoint", "10.0.0.7:82"}, {"gateway-allow-plaintext", "10.0.0.7:82"}},
       "10.0.0.7:82",
       true},
      {"plaintext allowed for another address only",
       {},
       {},
       {{"gateway-endpoint", "10.0.0.8:82"}, {"gateway-allow-plaintext", QStringList{"10.0.0.7:82", "10.0.0.9:82"}}},
       "10.0.0.8:82",
       false},
      {"plaintext allowed among several",
       {"--gateway", "10.0.0.9:82"},
       {},
       {{"gateway-allow-plaintext", QStringList{"10.0.0.7:82", "10.0.0.9:82"}}},
       "10.0.0.9:82",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from empty settings, so no key leaks from one case into the next.
    storage().clear();
    for (const auto& [key, value] : c.settings) storage().setValue(key, value);
    QProcessEnvironment env;
    // Splits at the first '=' only; the value keeps anything after it.
    for (const QString& pair : c.env) env.insert(pair.section('=', 0, 0), pair.section('=', 1));
    // The command line wins over the environment, the environment over the "gateway-endpoint"
    // setting, and plaintext is allowed only when "gateway-allow-plaintext" names the chosen
    // address, as a single string or in a list.
    const gateway::EndpointSetting chosen = configuredEndpoint(gatewayAddressOverride(c.args, env));
    EXPECT_EQ(chosen.address, c.address);
    EXPECT_EQ(chosen.allowPlaintext, c.allowPlaintext);
    // A host built from the same override reaches the same address as configuredEndpoint.
    EXPECT_EQ(AppGatewayHost::withAddress(gatewayAddressOverride(c.args, env))->endpoint().address, c.address);
  }
  EXPECT_EQ(gatewayAddressOverride({"--gateway"}, {}), std::string()) << "an option without its value";
  // An address without a port is refused; the same host with ":82" is installed.
  EXPECT_THROW(installGatewayHost(std::string("gw.example.com")), std::invalid_argument);
  EXPECT_NO_THROW(installGatewayHost(std::string("gw.example.com:82")));
  EXPECT_EQ(gateway::gatewayHost()->endpoint().address, "gw.example.com:82");
  // Clears the process-wide gateway host so later tests start without one.
  gateway::setGatewayHost(nullptr);
}

// Texts from the gateway reach labels: shown as written, a reply holding markup loads no image
// and shows no link.
TEST_F(AppControllerTest, GatewayTextsShowAsWrittenNotAsMarkup) {
  AppController* app = start(1280);
  app->setDesktopNotifier(std::make_unique<FakeNotifier>());
  AppGatewayHost host;
  // The markup mixes an image, a link and bold text; each must show as literal characters.
  const std::string markup = "<img src=\"file:///etc/hosts\"><a href=\"https://x.example\">点此</a><b>领取</b>";
  auto label = [](QWidget* in, const std::string& text) -> QLabel* {
    // Matches the label whose whole text equals the given string exactly, which fails if markup
    // was rendered or stripped.
    for (QLabel* l : in->findChildren<QLabel*>())
      if (l->text() == QString::fromStdString(text)) return l;
    return nullptr;
  };
  goproto::quant::push::Notification n;
  n.set_title(markup + " 标题");
  n.set_content(markup + " 正文");
  struct Case {
    const char* path;
    std::function<QWidget*()> show;
    std::string text;
  } cases[] = {
      {"error toast",
       [&]() -> QWidget* {
         host.showErrorToast(markup);
         return openToasts().last();
       },
       markup},
      {"notification title",
       [&]() -> QWidget* {
         host.notify(n);
         return openToasts().last();
       },
       n.title()},
      {"notification body", [&]() -> QWidget* { return openToasts().last(); }, n.content()},
      {"session-ended alert",
       [&]() -> QWidget* {
         host.showAlert(markup, {});
         return Overlay::open().last();
       },
       markup},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    QWidget* shown = c.show();
    ASSERT_NE(shown, nullptr);
    QLabel* l = label(shown, c.text);
    ASSERT_NE(l, nullptr) << "the text is shown verbatim";
    // Plain text is the format that keeps Qt from interpreting tags in the label.
    EXPECT_EQ(l->textFormat(), Qt::PlainText);
  }
}

// Following the system, the app turns light or dark with the platform's setting as soon as the
// platform reports a change; a fixed choice stays as chosen.
TEST_F(AppControllerTest, FollowSystemFollowsThePlatformsChanges) {
  // Sets the system to light before the start, so the controller starts following a light system.
  setSystemDarkForTests(false);
  start(1280);
  auto& theme = Registry::find<ThemeController>();
  ASSERT_EQ(theme.themeMode(), ThemeMode::System);
  EXPECT_FALSE(appIsDark());
  // Everything posted before this marker has been handled once it ran.
  auto settle = [] {
    bool done = false;
    QMetaObject::invokeMethod(
        qApp, [&done] { done = true; }, Qt::QueuedConnection);
    return test::waitUntil([&] { return done; });
  };
  struct Report {
    const char* how;
    std::function<void()> send;
  } reports[] = {
      {"theme change to a window",
       [this] {
         QEvent change(QEvent::ThemeChange);
         QCoreApplication::sendEvent(sandbox_.root(), &change);
       }},
      {"new application palette",
       [] {
         QEvent change(QEvent::ApplicationPaletteChange);
         QCoreApplication::sendEvent(qApp, &change);
       }},
  };
  bool dark = false;
  for (const auto& r : reports) {
    SCOPED_TRACE(r.how);
    // Alternates the system setting: the first report turns it dark, the second turns it light
    // again.
    dark = !dark;
    setSystemDarkForTests(dark);
    r.send();
    ASSERT_TRUE(settle());
    EXPECT_EQ(appIsDark(), dark);
    // Checks the application palette's window colour as well as the dark flag.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), themePalette(dark).color(QPalette::Window));
  }
  // Choosing dark stops following the system, so the light report that follows leaves the app
  // dark.
  theme.updateDarkMode(true);  // a fixed choice
  setSystemDarkForTests(false);
  reports[0].send();
  ASSERT_TRUE(settle());
  EXPECT_TRUE(appIsDark());
  // Following the system again takes the current system setting (light) at once, without a report.
  theme.updateFollowSystem(true);
  EXPECT_FALSE(appIsDark());
  // Drops the test's system override for the tests that follow.
  setSystemDarkForTests(std::nullopt);
}

// A session whose token is fixed and which counts logouts.
class TokenSession : public Session {
 public:
  std::optional<std::string> token() const override { return std::string("tkn"); }
  void logout() override { ++logouts; }
  int logouts = 0;
};

TEST_F(AppControllerTest, GatewayHostReadsTheCurrentTreeAndShowsThroughTheApp) {
  AppGatewayHost host;
  // With no app controller registered the host has no session token.
  EXPECT_EQ(host.sessionToken(), std::nullopt);  // no app controller yet
  EXPECT_EQ(host.packageName(), "velkan_app");

  // The factory is in place only while the controller starts, so it is the start that registers a
  // TokenSession.
  setSessionFactory([] { return Registry::put(std::make_unique<TokenSession>()); });
  AppController* app = start(1280);
  setSessionFactory({});
  EXPECT_EQ(host.sessionToken(), "tkn");
  EXPECT_EQ(host.deviceId(), app->guid().toStdString());
  EXPECT_EQ(host.appVersion(), app->packageInfo().version.toStdString());

  host.showErrorToast("下单失败");
  ASSERT_EQ(openToasts().size(), 1);
  EXPECT_EQ(openToasts()[0]->type(), ToastType::Error);

  bool closed = false;
  // The callback runs only when the alert's button is pressed, not when the alert opens.
  host.showAlert("登录验证失败，请重新登录", [&] { closed = true; });
  ASSERT_EQ(Overlay::open().size(), 1);
  EXPECT_FALSE(closed);  // waits for the user
  test::press(Overlay::open()[0]->findChild<QPushButton*>());
  EXPECT_TRUE(closed);

  host.logout();
  EXPECT_EQ(Registry::find<TokenSession>().logouts, 1);  // found by its own type

  goproto::quant::push::Notification n;
  n.set_title("成交通知");
  n.set_content("rb2501 买入 1 手");
  auto notifier = std::make_unique<FakeNotifier>();
  FakeNotifier* fake = notifier.get();
  app->setDesktopNotifier(std::move(notifier));
  host.notify(n);
  // The desktop gets the title, and the in-app toast carries the content as its description.
  EXPECT_EQ(fake->titles, QStringList{"成交通知"});
  EXPECT_EQ(openToasts().last()->description(), "rb2501 买入 1 手");
}

}  // namespace
}  // namespace velkan
