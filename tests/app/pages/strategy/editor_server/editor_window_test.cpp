// The editor window on a real display (xvfb-run), with the web view's renderer.
#include <gtest/gtest.h>

#include <Qsci/qsciscintilla.h>

#include <QDesktopServices>
#include <QImage>
#include <QSet>
#include <QTcpServer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <unistd.h>

#include "code_editor.h"
#include "code_editor_controller.h"
#include "editor_window.h"
#include "http_exchange.h"
#include "qt_app.h"
#include "sandbox.h"
#include "screenshot.h"
#include "widgets/notify.h"
#include "widgets/web_engine_start.h"

namespace velkan {
namespace {

namespace sm = goproto::quant::strategy;

class EditorWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::app();
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
      GTEST_SKIP() << "needs a display: run under xvfb-run (ctest -L xvfb)";
    strategy_.set_strategymode(sm::Python);
    strategy_.set_scriptcode("print(\"你好\")\n");
  }
  void TearDown() override {
    if (window_) {
      window_->close();
      test::waitUntil([&] { return window_.isNull(); }, 10000);
    }
  }
  EditorWindow* open() {
    EditorServer::Options options;
    options.port = 0;
    return openEditorWindow([this] { return editorGone_ ? nullptr : &strategy_; },
                            [this](const QString& text) {
                              updates_ << text;
                              if (inApp_) inApp_->setStrategy(strategy_);
                            },
                            options)
        .window;
  }
  // Runs a script in the page and waits for its value.
  QVariant js(const QString& script) {
    std::optional<QVariant> result;
    window_->page()->runJavaScript(script, [&](const QVariant& v) { result = v; });
    EXPECT_TRUE(test::waitUntil([&] { return result.has_value(); }, 20000)) << script.toStdString();
    return result.value_or(QVariant());
  }
  // Waits until the page's editor shows `text`.
  bool pageShows(const QString& text) {
    return test::waitUntil([&] { return js(QStringLiteral("window.editor ? editor.getValue() : null")) == text; },
                           30000);
  }

  // For the screenshot: the view has drawn the page's text, not only its background.
  bool drawn() {
    return test::waitUntil(
        [&] {
          const QImage image = window_->grab().toImage();
          QSet<QRgb> colours;
          for (int y = 0; y < 60; y += 2)
            for (int x = 0; x < 300; x += 2) colours.insert(image.pixel(x, y));
          return colours.size() > 8;
        },
        10000);
  }

  test::Sandbox sandbox_{/*withRootWindow=*/ true};  // where toasts show
  sm::Strategy strategy_;
  QPointer<EditorWindow> window_;
  std::unique_ptr<CodeEditor> inApp_;
  QStringList updates_;
  bool editorGone_ = false;  // the strategy's editor has gone away
};

TEST_F(EditorWindowTest, EditsTravelBothWaysAndClosingFreesThePort) {
  inApp_ = std::make_unique<CodeEditor>(strategy_);
  inApp_->show();
  window_ = open();
  ASSERT_NE(window_, nullptr);
  EXPECT_EQ(window_->windowTitle(), "代码编辑器");
  EXPECT_EQ(window_->size(), QSize(1280, 720));
  const quint16 port = window_->server()->port();

  // The script shows in Python mode, and the in-app editor waits meanwhile.
  ASSERT_TRUE(pageShows(QStringLiteral("print(\"你好\")\n")));
  EXPECT_EQ(js(QStringLiteral("editor.getOption('mode').name")), "python");
  EXPECT_TRUE(inApp_->field()->isReadOnly());
  if (drawn()) test::saveScreenshot(window_, QStringLiteral("editor_window"));

  // An edit in the page reaches the strategy and the in-app editor.
  js(QStringLiteral("editor.setValue('x = 2\\n'); true"));
  ASSERT_TRUE(test::waitUntil([&] { return updates_.contains(QStringLiteral("x = 2\n")); }, 20000));
  EXPECT_EQ(strategy_.scriptcode(), "x = 2\n");
  EXPECT_EQ(inApp_->field()->text(), "x = 2\n");

  // A reload shows the script as it is now, not as it was when the window opened.
  strategy_.set_scriptcode("y = 3\n");
  window_->view()->reload();
  ASSERT_TRUE(pageShows(QStringLiteral("y = 3\n")));

  // One window at a time: a second one is refused, with the reason for the user.
  const auto second = openEditorWindow([this] { return &strategy_; }, {});
  EXPECT_EQ(second.window, nullptr);
  EXPECT_FALSE(second.failure.isEmpty());

  // The last edit, made just before closing, is not lost; then the port is free.
  js(QStringLiteral("editor.setValue('z = 9\\n'); true"));
  window_->close();
  ASSERT_TRUE(test::waitUntil([&] { return window_.isNull(); }, 20000));
  EXPECT_EQ(updates_.last(), "z = 9\n");
  EXPECT_EQ(strategy_.scriptcode(), "z = 9\n");
  QTcpServer again;
  EXPECT_TRUE(again.listen(QHostAddress::LocalHost, port));
  EXPECT_FALSE(inApp_->field()->isReadOnly());
  EXPECT_EQ(CodeEditorController::instance().windowStrategy(), nullptr);
}

TEST_F(EditorWindowTest, OpensForTheSuitesOwnUser) {
  // Whoever runs the suite, root in CI, with no setting of the web engine's own: the window opens
  // and shows its page, and the process lives on.
  window_ = open();
  ASSERT_NE(window_, nullptr);
  ASSERT_TRUE(pageShows(QStringLiteral("print(\"你好\")\n")));
  EXPECT_FALSE(window_->fallbackShown());
  if (getuid() == 0 || geteuid() == 0) {
    EXPECT_TRUE(prepareWebEngine()) << "as root the engine starts without its sandbox";
  }
  if (drawn()) test::saveScreenshot(window_, QStringLiteral("editor_window_suite_user"));
}

TEST_F(EditorWindowTest, EditsArrivingAfterTheirEditorHasGoneAreRefused) {
  window_ = open();
  ASSERT_NE(window_, nullptr);
  ASSERT_TRUE(pageShows(QStringLiteral("print(\"你好\")\n")));
  EditorServer* server = window_->server();
  const QByteArray self = "127.0.0.1:" + QByteArray::number(server->port());
  const auto post = [&](const QByteArray& body) {
    return "POST /api/update HTTP/1.1\r\nHost: " + self + "\r\nX-Editor-Token: " + server->token() +
           "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
  };

  // The strategy's editor goes while the window still stands: a script on its way finds nothing.
  editorGone_ = true;
  EXPECT_EQ(test::httpExchange(server->port(), post("late = 1\n")).status, 410);
  EXPECT_EQ(strategy_.scriptcode(), "print(\"你好\")\n");
  EXPECT_TRUE(updates_.isEmpty());

  // Detached, the in-app editors of the script are editable again; the page's last edits, sent as
  // the window closes, are refused too.
  window_->detach();
  EXPECT_EQ(CodeEditorController::instance().windowStrategy(), nullptr);
  editorGone_ = false;
  js(QStringLiteral("editor.setValue('lost = 2\\n'); true"));
  window_->close();
  ASSERT_TRUE(test::waitUntil([&] { return window_.isNull(); }, 20000));
  EXPECT_EQ(strategy_.scriptcode(), "print(\"你好\")\n");
  EXPECT_TRUE(updates_.isEmpty());
}

TEST_F(EditorWindowTest, FormulaScriptsUseTheFormulaMode) {
  strategy_.set_strategymode(sm::My);
  strategy_.set_scriptcode("MA5:=MA(CLOSE,5);");
  window_ = open();
  ASSERT_NE(window_, nullptr);
  ASSERT_TRUE(pageShows(QStringLiteral("MA5:=MA(CLOSE,5);")));
  EXPECT_EQ(js(QStringLiteral("editor.getOption('mode')")), "my");
  // CLOSE is coloured as a built-in word.
  EXPECT_EQ(js(QStringLiteral("editor.getTokenTypeAt({line: 0, ch: 9})")), "builtin");
}

// Stands in for the system browser.
class BrowserStandIn : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  void open(const QUrl& url) { opened << url; }
};

TEST_F(EditorWindowTest, TheWindowStaysOnTheEditorPage) {
  BrowserStandIn browser;
  QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
  window_ = open();
  ASSERT_NE(window_, nullptr);
  ASSERT_TRUE(pageShows(QStringLiteral("print(\"你好\")\n")));
  const QUrl page = window_->page()->url();
  js(QStringLiteral("location.href = 'http://example.invalid/'; true"));
  js(QStringLiteral("window.open('http://example.invalid/'); true"));
  // The page still answers from the same address.
  EXPECT_EQ(js(QStringLiteral("location.host")), page.authority());
  EXPECT_EQ(window_->page()->url(), page);
  EXPECT_FALSE(window_->fallbackShown());
  for (const QUrl& url : browser.opened) EXPECT_EQ(url.host(), "example.invalid");
  QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

TEST_F(EditorWindowTest, APageThatCannotBeShownSaysSo) {
  window_ = open();
  ASSERT_NE(window_, nullptr);
  emit window_->page()->renderProcessTerminated(QWebEnginePage::CrashedTerminationStatus, 1);
  EXPECT_TRUE(window_->fallbackShown());
  EXPECT_FALSE(window_->fallbackText().isEmpty());
  // A web view that never showed its page did not start: the app says so as well.
  QStringList errors;
  for (Toast* t : openToasts()) errors << t->title();
  EXPECT_EQ(errors, QStringList{QStringLiteral("网页组件未能启动，代码编辑器无法显示")});
  for (Toast* t : openToasts()) t->dismiss();
  // Closing does not wait for a page that is not there.
  window_->close();
  EXPECT_TRUE(test::waitUntil([&] { return window_.isNull(); }, 5000));
}

}  // namespace
}  // namespace velkan

#include "editor_window_test.moc"
