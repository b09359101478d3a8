// The editor window on a real display (xvfb-run), with the web view's renderer.
#include <gtest/gtest.h>

#include <Qsci/qsciscintilla.h>

#include <QDesktopServices>
#include <QImage>
#include <QSet>
#include <QTcpServer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "code_editor.h"
#include "code_editor_controller.h"
#include "editor_window.h"
#include "qt_app.h"
#include "sandbox.h"
#include "screenshot.h"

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
    return openEditorWindow(
        strategy_,
        [this](const QString& text) {
          updates_ << text;
          if (inApp_) inApp_->setStrategy(strategy_);
        },
        0);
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

  test::Sandbox sandbox_;
  sm::Strategy strategy_;
  QPointer<EditorWindow> window_;
  std::unique_ptr<CodeEditor> inApp_;
  QStringList updates_;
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

  // A second window cannot take the port while this one holds it.
  EXPECT_EQ(openEditorWindow(strategy_, {}, port), nullptr);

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
  // Closing does not wait for a page that is not there.
  window_->close();
  EXPECT_TRUE(test::waitUntil([&] { return window_.isNull(); }, 5000));
}

}  // namespace
}  // namespace velkan

#include "editor_window_test.moc"
