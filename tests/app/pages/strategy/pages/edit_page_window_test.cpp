// The strategy editor page with its editor window on a real display (xvfb-run, the web view's
// renderer): leaving the page takes the window's last edits first, a page destroyed while an
// edit is on its way leaves that edit nowhere to go, and the mode stays while the window edits
// the script.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QToolButton>
#include <QWebEnginePage>

#include "command/admin_commands.h"
#include "edit_page_fixture.h"
#include "pages/strategy/editor_server/editor_window.h"
#include "pages/strategy/list/my_strategy_list_controller.h"
#include "screenshot.h"
#include "user_input.h"
#include "widgets/form_field/dropdown_menu_field.h"

namespace velkan::strategy_test {
namespace {

namespace spb = goproto::quant::strategy;

constexpr char kScript[] = "x = 1\n";
constexpr std::uint32_t kWindowPageSave = gateway::cmd::USER_STRATEGY_EDIT_REQ_CMD.number;

class EditPageWindowTest : public EditPageFixture {
 protected:
  void SetUp() override {
    test::app();
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
      GTEST_SKIP() << "needs a display: run under xvfb-run (ctest -L xvfb)";
    EditPageFixture::SetUp();
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* window = qobject_cast<EditorWindow*>(w)) window->close();
    waitUntil([] { return !editorWindow(); }, 10000);
    EditPageFixture::TearDown();
  }

  // A new Python strategy: its script is part of what loading took, so it is unchanged at first.
  StrategyEditPage& openPythonPage() {
    StrategyEditController::Req req;
    req.mutable_mainconfig()->set_strategymode(spb::Python);
    req.mutable_mainconfig()->set_scriptcode(kScript);
    return openPage(std::move(req));
  }
  // The demo user's seeded Python strategy (not encrypted), saved: saving it asks nothing first.
  StrategyEditPage& openSavedPythonPage() {
    auto& list = *Registry::put(std::make_unique<MyStrategyListController>(60'000));
    if (list.strategies().empty()) list.fetch();
    EXPECT_TRUE(waitUntil([&] { return !list.strategies().empty(); }, 20000));
    StrategyEditController::Req req;
    for (const auto& s : list.strategies())
      if (s.strategymode() == spb::Python && s.strategylabel() == "Python趋势跟踪")
        req.mutable_mainconfig()->set_id(s.id());
    EXPECT_GT(req.mainconfig().id(), 0) << "no seeded Python strategy";
    return openPage(std::move(req));
  }
  // Presses 在新窗口中编辑 and waits until the window's page shows the script.
  EditorWindow* openWindow(StrategyEditPage& page) {
    auto* button = page.form()->findChild<QToolButton*>(QStringLiteral("openEditorWindow"));
    if (!button) return nullptr;
    test::press(button);
    EditorWindow* window = editorWindow();
    if (!window) return nullptr;
    const QString script = QString::fromStdString(page.controller().req().mainconfig().scriptcode());
    const bool shown = waitUntil(
        [&] { return js(window, QStringLiteral("window.editor ? editor.getValue() : null")) == script; }, 30000);
    return shown ? window : nullptr;
  }
  static EditorWindow* editorWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* window = qobject_cast<EditorWindow*>(w); window && window->isVisible()) return window;
    return nullptr;
  }
  // Runs a script in the window's page and waits for its value.
  static QVariant js(EditorWindow* window, const QString& script) {
    std::optional<QVariant> result;
    window->page()->runJavaScript(script, [&](const QVariant& v) { result = v; });
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, 20000)) << script.toStdString();
    return result.value_or(QVariant());
  }
};

TEST_F(EditPageWindowTest, LeavingTakesTheWindowsLastEditsFirst) {
  auto& page = openPythonPage();
  EditorWindow* window = openWindow(page);
  ASSERT_NE(window, nullptr);
  test::saveScreenshot(sandbox_.root(), QStringLiteral("strategy_editor_with_window"));
  ASSERT_FALSE(page.controller().dirty());

  // An edit the page has not sent yet, then the back action at once.
  js(window, QStringLiteral("editor.setValue('edited = 1\\n'); true"));
  page.back();
  ASSERT_TRUE(waitUntil([] { return !editorWindow(); }, 20000));
  EXPECT_EQ(page.controller().req().mainconfig().scriptcode(), "edited = 1\n");
  // The edit is a change: leaving asks first.
  ASSERT_TRUE(waitUntil([] { return !Overlay::open().isEmpty(); }));
  EXPECT_EQ(nav_->depth(), 2);
  ASSERT_TRUE(answer(true));
  EXPECT_TRUE(waitUntil([&] { return nav_->depth() == 1; }));
}

TEST_F(EditPageWindowTest, APageDestroyedWhileAnEditIsOnItsWayIsNotWrittenInto) {
  auto& page = openPythonPage();
  EditorWindow* window = openWindow(page);
  ASSERT_NE(window, nullptr);
  const quint16 port = window->server()->port();
  const QByteArray body = "late = 1\n";
  const QByteArray update = "POST /api/update HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                            "\r\nX-Editor-Token: " + window->server()->token() +
                            "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, port);
  ASSERT_TRUE(waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));

  // The page is busy for a while, so the window, which waits for the page's last edits before it
  // closes, stands after its editor page has gone; an edit arrives meanwhile.
  js(window,
     QStringLiteral("setTimeout(function () { var t = Date.now(); while (Date.now() - t < 3000) {} }, 0); true"));
  delete &page;
  ASSERT_NE(editorWindow(), nullptr);
  socket.write(update);
  // Answered 410; or, where the machine is so loaded that the window's wait for the page's last
  // edits (3 s) ends before the server has read the request, dropped unanswered with the server.
  // Either way nothing is written into the page; the 410 itself is the editor server's tests'.
  QByteArray answer;
  ASSERT_TRUE(waitUntil(
      [&] {
        answer += socket.readAll();
        return answer.contains("\r\n\r\n") || socket.state() == QAbstractSocket::UnconnectedState;
      },
      20000));
  if (!answer.isEmpty()) EXPECT_TRUE(answer.startsWith("HTTP/1.1 410")) << answer.constData();
  // The window goes with its page.
  EXPECT_TRUE(waitUntil([] { return !editorWindow(); }, 20000));
}

// The window goes on posting its text in the language it was opened with, so while it is open
// the script's mode stays as it is: what is saved is the window's script under its own mode.
TEST_F(EditPageWindowTest, TheModeStaysWhileTheWindowEditsTheScript) {
  auto& page = openSavedPythonPage();
  ASSERT_EQ(page.controller().req().mainconfig().strategymode(), spb::Python);
  EditorWindow* window = openWindow(page);
  ASSERT_NE(window, nullptr);

  // 模式 → OB语言, picked from the open menu with the keys, as a user does.
  auto* field = page.form()->findChild<QWidget*>(QStringLiteral("mode"));
  ASSERT_NE(field, nullptr);
  auto* mode = qobject_cast<form::DropdownMenuFieldBase*>(field);
  ASSERT_NE(mode, nullptr);
  QComboBox* menu = mode->menu();
  ASSERT_EQ(menu->currentText().toStdString(), "Python");
  test::press(menu);
  ASSERT_TRUE(waitUntil([&] { return menu->view()->isVisible(); }));
  test::keyPress(menu->view(), Qt::Key_Up);
  ASSERT_EQ(menu->view()->currentIndex().data().toString().toStdString(), "OB语言");
  test::keyPress(menu->view(), Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return !menu->view()->isVisible(); }));
  test::processPending();
  EXPECT_TRUE(toastShown(QStringLiteral("代码正在新窗口中编辑，请先关闭该窗口再切换模式")))
      << toastTitles().join(", ").toStdString();
  EXPECT_EQ(menu->currentText().toStdString(), "Python");

  // An edit in the window reaches the script; then 保存.
  js(window, QStringLiteral("editor.setValue('edited = 1\\n'); true"));
  ASSERT_TRUE(waitUntil([&] { return page.controller().req().mainconfig().scriptcode() == "edited = 1\n"; }, 20000));
  const int saves = sentCount(kWindowPageSave);
  test::press(page.saveButton());
  ASSERT_TRUE(waitUntil([&] { return sentCount(kWindowPageSave) == saves + 1 && !page.controller().saving(); }, 20000));
  const auto saved = sent<spb::StrategyEditReq>(kWindowPageSave).back().mainconfig();
  EXPECT_EQ(saved.strategymode(), spb::Python);
  EXPECT_EQ(saved.scriptcode(), "edited = 1\n");
}

TEST_F(EditPageWindowTest, ATakenPortGivesWayToTheNextFreeOne) {
  // Another program holds the editor's port (or it is held already).
  QTcpServer other;
  other.listen(QHostAddress::LocalHost, kEditorServerPort);
  auto& page = openPythonPage();
  EditorWindow* window = openWindow(page);
  ASSERT_NE(window, nullptr);
  EXPECT_NE(window->server()->port(), kEditorServerPort);
  EXPECT_EQ(window->page()->url().port(), window->server()->port());
}

}  // namespace
}  // namespace velkan::strategy_test
