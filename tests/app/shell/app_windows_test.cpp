// The app's windows as the window manager sees them, on a virtual display (xvfb-run): the help
// window's title is its own, and the main window's close button ends the app while the help window
// is open. Headless, the tests skip themselves.
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <cstring>

#include "local_gateway/http_responder.h"
#include "qt_app.h"
#include "sandbox.h"
#include "shell/app_window.h"
#include "shell/page_groups.h"
#include "shell/startup.h"
#include "widgets/help_window/help_window.h"
#include "widgets/web_view_window.h"

namespace velkan {
namespace {

xcb_connection_t* x11() {
  auto* x = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x ? x->connection() : nullptr;
}

xcb_atom_t atom(const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(x11(), xcb_intern_atom(x11(), 0, std::uint16_t(std::strlen(name)), name), nullptr);
  const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return found;
}

// The title the window manager shows for `window`.
QString shownTitle(QWidget* window) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      x11(),
      xcb_get_property(x11(), 0, xcb_window_t(window->winId()), atom("_NET_WM_NAME"), atom("UTF8_STRING"), 0, 1024),
      nullptr);
  if (!reply) return {};
  const QString title =
      QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
  std::free(reply);
  return title;
}

// What the close button of the window's title bar does: the window manager asks the window to
// close itself.
void pressCloseButton(QWidget* window) {
  xcb_client_message_event_t close{};
  close.response_type = XCB_CLIENT_MESSAGE;
  close.format = 32;
  close.window = xcb_window_t(window->winId());
  close.type = atom("WM_PROTOCOLS");
  close.data.data32[0] = atom("WM_DELETE_WINDOW");
  close.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(x11(), 0, close.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&close));
  xcb_flush(x11());
}

class AppWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::app();
    if (!x11()) GTEST_SKIP() << "needs a display: run under xvfb-run (ctest -L xvfb)";
    nameApp();
    installPageGroups();
    ASSERT_TRUE(wiki_.start());
    wiki_.route("/", [](const local_gateway::HttpRequest&) {
      return local_gateway::HttpReply{.headers = {{"Content-Type", "text/html; charset=utf-8"}},
                                      .body = "<html><body>帮助中心</body></html>"};
    });
  }
  void TearDown() override {
    if (QPointer<WebViewWindow> help = helpWindow()) {
      help->close();
      test::waitUntil([&] { return help.isNull(); }, 10000);
    }
  }
  QUrl wikiUrl() const { return QUrl(QString::fromStdString(wiki_.url("/"))); }

  test::Sandbox sandbox_;
  local_gateway::HttpResponder wiki_;
};

TEST_F(AppWindowsTest, TheHelpWindowIsTitledAsItNamesItself) {
  ASSERT_TRUE(openHelpWindow(wikiUrl()));
  ASSERT_NE(helpWindow(), nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(helpWindow()));
  EXPECT_EQ(shownTitle(helpWindow()).toStdString(), "Orbenta - 帮助中心");
}

// Last: the app's event loop ends here.
TEST_F(AppWindowsTest, TheMainWindowsCloseEndsTheAppWithTheHelpWindowOpen) {
  auto* main = new AppWindow;
  main->setAttribute(Qt::WA_DeleteOnClose);  // as the app makes it
  main->show();
  QTimer::singleShot(0, main, [&, main] {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    ASSERT_TRUE(openHelpWindow(wikiUrl()));
    ASSERT_TRUE(helpWindow() && QTest::qWaitForWindowExposed(helpWindow()));
    pressCloseButton(main);
  });
  QTimer stillRunning;  // how long the app may take to end, not a pause
  stillRunning.setSingleShot(true);
  QObject::connect(&stillRunning, &QTimer::timeout, [] { QCoreApplication::exit(2); });
  stillRunning.start(20000);
  EXPECT_EQ(QCoreApplication::exec(), 0) << "the app was still running with the help window alone";
  test::flushDeletes();
  EXPECT_EQ(helpWindow(), nullptr) << "the help window closes with the app";
}

}  // namespace
}  // namespace velkan
