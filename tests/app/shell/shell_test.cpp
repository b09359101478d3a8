#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "framework/overlay.h"
#include "framework/poll.h"
#include "framework/root.h"
#include "framework/storage.h"
#include "qt_app.h"
#include "sandbox.h"
#include "shell/app_window.h"
#include "shell/page_groups.h"
#include "shell/startup.h"
#include "user_input.h"
#include "utils/log/log.h"
#include "widgets/help_window/help_window.h"
#include "widgets/notify.h"
#include "widgets/tap_target.h"
#include "widgets/wiki_tip.h"

namespace velkan {
namespace {

TEST(StartupTest, WebViewTitleBarNeedsTheMarkerAndAnIntegerWindowId) {
  struct Case {
    QStringList args;
    bool titleBar;
  } cases[] = {
      {{}, false},
      {{"web_view_title_bar"}, false},
      {{"web_view_title_bar", "12"}, true},
      {{"web_view_title_bar", "-3", "more"}, true},
      {{"web_view_title_bar", "abc"}, false},  // starts the app normally
      {{"other", "12"}, false},
      {{"12", "web_view_title_bar"}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(isWebViewTitleBar(c.args), c.titleBar) << c.args.join(' ').toStdString();
}

// The toolkit's own texts (the menu of every text field, the standard buttons) in Chinese.
TEST(StartupTest, ToolkitTextsAreChinese) {
  test::app();
  ASSERT_TRUE(installToolkitTranslations(QLocale(QLocale::Chinese, QLocale::China)));
  QLineEdit edit;
  std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  QStringList texts;
  for (QAction* a : menu->actions()) texts << a->text().section('\t', 0, 0);
  EXPECT_TRUE(texts.contains("复制(&C)")) << texts.join(',').toStdString();
  EXPECT_TRUE(texts.contains("粘贴(&P)")) << texts.join(',').toStdString();
  QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  texts.clear();
  for (QAbstractButton* b : box.buttons()) texts << b->text();
  texts.sort();
  EXPECT_EQ(texts, (QStringList{"取消", "确定"}));
  // The kinds of the file dialog's entries, which the catalogue keeps under the dialog's texts.
  QTemporaryDir dir;
  EXPECT_EQ(QFileIconProvider().type(QFileInfo(dir.path())).toStdString(), "文件夹");
}

TEST(StartupTest, ScreenTable) {
  using S = Home::Screen;
  struct Case {
    bool inited, loading, signedIn;
    S screen;
  } cases[] = {
      {false, true, true, S::Splash}, {false, false, false, S::Splash}, {true, true, false, S::Empty},
      {true, true, true, S::Empty},   {true, false, false, S::Login},   {true, false, true, S::Home},
  };
  for (const auto& c : cases) EXPECT_EQ(Home::screenFor(c.inited, c.loading, c.signedIn), c.screen);
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override { installPageGroups(); }
  void TearDown() override { window_.reset(); }
  test::Sandbox sandbox_;
  std::unique_ptr<AppWindow> window_;
};

// A help tip or the help centre that cannot open the help wiki says why.
TEST(HelpTest, HelpThatCannotOpenSaysWhy) {
  test::Sandbox sandbox(true);
  installPageGroups();
  struct Case {
    const char* base;
    bool opens;  // what the help window answers
    const char* toast;
  };
  const Case cases[] = {
      {"", true, "帮助中心地址未配置"},
      {"file:///etc/", true, "帮助中心地址不是网页地址"},
      {"https://wiki.example/", false, "无法打开帮助中心"},
  };
  std::vector<QUrl> opened;
  for (const Case& c : cases) {
    setWikiBaseUrl(QString::fromUtf8(c.base));
    setWikiOpener([&opened, opens = c.opens](const QUrl& url) {
      opened.push_back(url);
      return opens;
    });
    // The tip as a page shows it, inside the root window where its toast appears.
    const auto pressTip = [&sandbox] {
      WikiTip tip(QStringLiteral("blog/13"), sandbox.root());
      tip.show();
      test::press(&tip);
    };
    for (const auto& open : std::vector<std::function<void()>>{pressTip, [] { showHelpCentre(); }}) {
      for (Toast* t : openToasts()) t->dismiss();
      open();
      QStringList titles;
      for (Toast* t : openToasts()) titles << t->title();
      EXPECT_EQ(titles, QStringList{QString::fromUtf8(c.toast)}) << c.base;
    }
  }
  EXPECT_EQ(opened.size(), 2u) << "only a web address is handed to the help window";
  setWikiBaseUrl({});
  installHelpWindow();
}

// The main window opens whole on the screen's free area: at the app's usual size where that fits,
// as large as the area on a small screen (a netbook's 1024 × 600, a panel along an edge), its
// frame included, centred in it.
TEST(OpeningGeometry, WholeOnTheFreeAreaCentred) {
  struct Case {
    QRect available;
    QMargins frame;
    QRect opened;
  } cases[] = {
      {{0, 0, 1920, 1080}, {}, {320, 140, 1280, 800}},
      {{0, 0, 1280, 800}, {}, {0, 0, 1280, 800}},
      {{0, 0, 1024, 600}, {}, {0, 0, 1024, 600}},
      {{0, 0, 1024, 600}, {2, 30, 2, 2}, {2, 30, 1020, 568}},  // a title bar above, thin borders
      {{0, 27, 1366, 741}, {}, {43, 27, 1280, 741}},           // a panel at the top
      {{1920, 0, 1024, 768}, {}, {1920, 0, 1024, 768}},        // a second screen to the right
  };
  for (const Case& c : cases) {
    const QRect opened = openingGeometry(c.available, c.frame);
    EXPECT_EQ(opened, c.opened) << c.available.width() << "x" << c.available.height() << " at " << c.available.x()
                                << "," << c.available.y();
    EXPECT_TRUE(c.available.contains(opened.marginsAdded(c.frame)));
  }
}

// Shown on a screen smaller than the app's usual size (the offscreen screen; a 1024 × 600 one in
// ctest's shell_small_screen_test), the window lies on it whole, its frame too.
TEST_F(ShellTest, TheWindowOpensWholeOnTheScreen) {
  window_ = std::make_unique<AppWindow>();
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  test::processPending();
  const QRect available = window_->screen()->availableGeometry();
  ASSERT_FALSE(available.contains(QRect(available.topLeft(), QSize(1280, 800))))
      << "the test's screen holds the window's usual size";
  const QRect frame = window_->frameGeometry();
  EXPECT_TRUE(available.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                         << frame.height() << " on " << available.width() << "x" << available.height();
}

TEST_F(ShellTest, ShowsLoginWithoutSessionAndRestartsWithFreshControllers) {
  window_ = std::make_unique<AppWindow>();
  window_->show();
  ASSERT_NE(window_->home(), nullptr);
  EXPECT_EQ(window_->home()->screen(), Home::Screen::Login);  // wide window: no splash
  QPointer<AppController> first = window_->home()->appController();
  int ticks = 0;
  first->every(5, [&] { ++ticks; })->resume();  // running, as while a page that asked for it shows

  auto* dialog = new Overlay(new QWidget, Overlay::Placement::Center, true);
  QFuture<QVariant> dialogResult = dialog->result();
  restartApp();  // what the session's logout asks for
  EXPECT_EQ(Registry::size(), 0);
  EXPECT_TRUE(dialogResult.isFinished());  // no dialog of the old session stays open
  EXPECT_TRUE(Overlay::open().isEmpty());
  EXPECT_FALSE(first->timersRunning());
  ASSERT_TRUE(test::waitUntil([&] { return window_->home() != nullptr; }));
  test::flushDeletes();
  EXPECT_TRUE(first.isNull());
  EXPECT_NE(window_->home()->appController(), nullptr);
  EXPECT_EQ(window_->home()->screen(), Home::Screen::Login);
  EXPECT_TRUE(Registry::isRegistered<AppController>());
}

TEST_F(ShellTest, SplashTapConfirmsTheFirstStart) {
  window_ = std::make_unique<AppWindow>();
  window_->resize(600, 800);
  window_->update();  // a narrow start
  window_->show();
  // The controller was made on the wide default size; a narrow start decides anew.
  restartApp();
  ASSERT_TRUE(test::waitUntil([&] { return window_->home() != nullptr; }));
  ASSERT_EQ(window_->home()->screen(), Home::Screen::Splash);
  QPointer<Splash> splash = window_->home()->findChild<Splash*>();
  ASSERT_NE(splash, nullptr);
  QTest::mouseClick(splash, Qt::LeftButton);
  EXPECT_EQ(window_->home()->screen(), Home::Screen::Login);
  // The old screen leaves at once; it must not share the window with the new one meanwhile.
  ASSERT_FALSE(splash.isNull());
  EXPECT_FALSE(splash->isVisible());
  EXPECT_EQ(window_->home()->layout()->count(), 1);
  EXPECT_TRUE(storage().value("inited").toBool());
}

TEST_F(ShellTest, TapOnEmptySpaceRemovesTheTextCursor) {
  window_ = std::make_unique<AppWindow>();
  auto* edit = new QLineEdit(window_->home());
  window_->show();
  window_->activateWindow();
  edit->setFocus();
  ASSERT_TRUE(test::waitUntil([&] { return edit->hasFocus(); }, 1000));
  QTest::mouseClick(window_->home(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(edit->hasFocus());
}

// A text that acts as a button ignores the press, which goes on up to views that take no focus:
// the click gave it the focus all the same, and it keeps it, so Tab goes on from there.
TEST_F(ShellTest, AClickOnATextThatActsAsAButtonLeavesItTheFocus) {
  window_ = std::make_unique<AppWindow>();
  auto* edit = new QLineEdit(window_->home());
  edit->setGeometry(10, 10, 200, 30);
  auto* row = new QWidget(window_->home());
  row->setGeometry(10, 60, 200, 30);
  auto* name = new QLabel(QStringLiteral("30 分"), row);
  name->setGeometry(0, 0, 60, 30);
  int taps = 0;
  makeTapTarget(name, [&] { ++taps; });
  window_->show();
  window_->activateWindow();
  ASSERT_TRUE(test::waitUntil([&] { return window_->isActiveWindow(); }, 1000));
  edit->setFocus();
  test::press(name);
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(name->hasFocus()) << "the focus went from the text the click gave it to";
  // A tap on empty space still takes the focus from it, as from a field.
  QTest::mouseClick(window_->home(), Qt::LeftButton, {}, QPoint(300, 300));
  EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

TEST_F(ShellTest, TheWheelChangesNoValueOfAnInputWithoutTheFocus) {
  window_ = std::make_unique<AppWindow>();
  auto* menu = new QComboBox(window_->home());
  menu->addItems({QStringLiteral("零代码"), QStringLiteral("Python")});
  menu->setGeometry(10, 10, 200, 30);
  window_->show();
  test::wheelOver(menu, -120);
  EXPECT_EQ(menu->currentIndex(), 0) << "the app's windows leave the wheel to the page";
}

TEST_F(ShellTest, ClickIntoAMultiLineEditorKeepsItsCursor) {
  window_ = std::make_unique<AppWindow>();
  // Editors of several lines take clicks on an inner area that itself takes no focus.
  auto* editor = new QPlainTextEdit(window_->home());
  editor->setGeometry(10, 10, 300, 200);
  window_->show();
  window_->activateWindow();
  ASSERT_TRUE(test::waitUntil([&] { return window_->isActiveWindow(); }, 1000));
  QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_TRUE(editor->hasFocus());
}

}  // namespace
}  // namespace velkan
