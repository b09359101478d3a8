#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "contrast.h"
#include "controllers/notify_setting_controller.h"
#include "controllers/theme_controller.h"
#include "controllers/user_controller.h"
#include "framework/focus_return.h"
#include "framework/overlay.h"
#include "framework/root.h"
#include "framework/route_names.h"
#include "framework/routes.h"
#include "pages/my/menu_item.h"
#include "pages/my/my_page.h"
#include "pages/my/my_page_controller.h"
#include "pages/my/user_card.h"
#include "pages/push/push_history_page.h"
#include "pages/reset_password/reset_password_page.h"
#include "pages/settings/setting_row.h"
#include "pages/settings/theme_setting_page.h"
#include "qt_app.h"
#include "sandbox.h"
#include "tap_ways.h"
#include "user_input.h"
#include "utils/format/format.h"
#include "widgets/focus_ring.h"
#include "widgets/form_field/switch.h"
#include "widgets/nested_navigator.h"
#include "widgets/notify.h"

namespace velkan {
namespace {

QStringList titles(const QList<MenuRow*>& rows) {
  QStringList out;
  for (MenuRow* r : rows) out << r->item()->title;
  return out;
}

MenuRow* rowNamed(const QList<MenuRow*>& rows, const QString& title) {
  for (MenuRow* r : rows)
    if (r->item()->title == title) return r;
  return nullptr;
}

class MyPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* column = new QVBoxLayout(sandbox_.root());
    column->setContentsMargins(0, 0, 0, 0);
    nav_ = new Navigator;
    column->addWidget(nav_);
    Registry::put(std::make_unique<ThemeController>());
    Registry::put(std::make_unique<NotifySettingController>());
    user_ = Registry::put(std::make_unique<UserController>());
    UserController::LoginReply reply;
    reply.mutable_accountinfo()->set_id(10001);
    reply.mutable_accountinfo()->set_name("demo");
    reply.mutable_accountinfo()->set_usercode("INV123");
    user_->loginInfo.set(reply);
    setRestartHandler([this] { ++restarts_; });
    // The groups that own these pages, as if they were plugged in.
    for (const char* name : {routes::kMyStrategyTemplates, routes::kDashboard})
      routes::provide(name, [name](const QVariant&) {
        auto* page = new QLabel(QString::fromLatin1(name));
        page->setObjectName(QStringLiteral("routed"));
        return page;
      });
  }
  void TearDown() override {
    setRestartHandler({});
    routes::clear();
  }

  MyPage* open(int width) {
    sandbox_.root()->resize(width, 800);
    auto* page = new MyPage;
    nav_->push(page);
    sandbox_.root()->show();
    test::processPending();
    return page;
  }
  // The rows of the page on top of `navigator`.
  static QList<MenuRow*> rowsOnTop(Navigator* navigator) {
    auto* page = qobject_cast<MenuPage*>(navigator->top());
    return page ? page->rows() : QList<MenuRow*>{};
  }

  test::Sandbox sandbox_{true};
  Navigator* nav_ = nullptr;
  UserController* user_ = nullptr;
  int restarts_ = 0;
};

TEST_F(MyPageTest, NarrowMenuOpensEachPageOverTheWindow) {
  MyPage* page = open(800);
  EXPECT_FALSE(page->wide());
  EXPECT_EQ(titles(page->rows()), (QStringList{"我的策略模板", "账户统计", "通知中心", "帮助中心", "设置"}));
  EXPECT_EQ(page->userCard()->name(), "demo");
  // 2.4 times as wide as high inside its margins, at this width too.
  EXPECT_EQ(page->userCard()->height(), page->userCard()->heightForWidth(page->userCard()->width()));
  EXPECT_GT(page->userCard()->height(), 300);

  rowNamed(page->rows(), "设置")->tap();
  const QList<MenuRow*> settings = rowsOnTop(nav_);
  EXPECT_EQ(titles(settings),
            (QStringList{"主题", "通知", "修改密码", "日志管理", "隐私与安全", "邀请码", "关于Orbenta"}));
  rowNamed(settings, "隐私与安全")->tap();
  EXPECT_EQ(titles(rowsOnTop(nav_)), (QStringList{"隐私政策", "个人信息手机清单", "第三方 SDK 目录", "账号注销"}));
  nav_->pop();
  rowNamed(settings, "主题")->tap();
  EXPECT_NE(qobject_cast<ThemeSettingPage*>(nav_->top()), nullptr);
  EXPECT_EQ(page->controller()->activeMenuItem(), nullptr);  // narrow windows never choose an entry
  EXPECT_FALSE(rowNamed(settings, "主题")->highlighted());
}

// A trader without a mouse: Tab comes to a row, Enter or Space opens it as a tap does.
TEST_F(MyPageTest, TheMenuFromTheKeyboard) {
  MyPage* page = open(800);
  sandbox_.root()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(sandbox_.root()));
  page->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(test::tabTo(rowNamed(page->rows(), "设置"))) << "Tab never comes to 设置";
  test::keyToFocus(Qt::Key_Return);
  const QList<MenuRow*> settings = rowsOnTop(nav_);
  ASSERT_FALSE(settings.isEmpty()) << "Enter did not open 设置";
  MenuRow* theme = rowNamed(settings, "主题");
  ASSERT_TRUE(test::waitUntil([&] { return theme->isVisible(); }));
  // From the start of the page that opened, as the walk with Tab does.
  sandbox_.root()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(sandbox_.root()));
  stopsIn(nav_->top()).front()->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(test::tabTo(theme)) << "Tab never comes to 主题";
  test::keyToFocus(Qt::Key_Space);
  EXPECT_NE(qobject_cast<ThemeSettingPage*>(nav_->top()), nullptr) << "Space did not open 主题";
}

TEST_F(MyPageTest, EntriesOfOtherGroupsOpenTheirNamedRoutesAndStayOutUntilProvided) {
  MyPage* page = open(800);
  rowNamed(page->rows(), "账户统计")->tap();
  auto* routed = qobject_cast<QLabel*>(nav_->top());
  ASSERT_NE(routed, nullptr);
  EXPECT_EQ(routed->text(), routes::kDashboard);
  nav_->pop();
  rowNamed(page->rows(), "我的策略模板")->tap();
  routed = qobject_cast<QLabel*>(nav_->top());
  ASSERT_NE(routed, nullptr);
  EXPECT_EQ(routed->text(), routes::kMyStrategyTemplates);
  nav_->pop();

  // The controller lives for the session: a new session builds the menu anew.
  nav_->replaceAll(new QWidget);
  test::flushDeletes();
  Registry::remove<MyPageController>();
  routes::clear();
  routes::provide(routes::kDashboard, [](const QVariant&) { return new QLabel; });
  EXPECT_EQ(titles(open(800)->rows()), (QStringList{"账户统计", "通知中心", "帮助中心", "设置"}));
  nav_->replaceAll(new QWidget);
  test::flushDeletes();
  Registry::remove<MyPageController>();
  routes::clear();
  EXPECT_EQ(titles(open(800)->rows()), (QStringList{"通知中心", "帮助中心", "设置"}));
}

TEST_F(MyPageTest, OnlyNarrowWindowsLogOutAndOnlyWhenConfirmed) {
  MyPage* wide = open(1280);
  EXPECT_EQ(wide->logoutButton(), nullptr);
  nav_->pop();
  nav_->replaceAll(new QWidget);
  sandbox_.root()->resize(800, 800);
  MyPage* page = open(800);
  ASSERT_NE(page->logoutButton(), nullptr);
  EXPECT_EQ(page->logoutButton()->height(), 40);
  for (const char* answer : {"取消", "确定"}) {
    SCOPED_TRACE(answer);
    test::press(page->logoutButton());
    ASSERT_EQ(Overlay::open().size(), 1);
    QStringList texts;
    for (QLabel* l : Overlay::open()[0]->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains("确定退出登录？"));
    // Found before the press: the dialog and its buttons go while the press's event loop runs.
    QPushButton* button = nullptr;
    for (QPushButton* b : Overlay::open()[0]->findChildren<QPushButton*>())
      if (b->text() == answer) button = b;
    ASSERT_NE(button, nullptr);
    test::press(button);
    ASSERT_TRUE(test::waitUntil([] { return Overlay::open().isEmpty(); }));
    test::processPending();
    if (QString(answer) == "取消") {
      EXPECT_TRUE(user_->loginInfo().has_value());
    }
  }
  EXPECT_FALSE(user_->loginInfo().has_value());
  ASSERT_TRUE(test::waitUntil([&] { return restarts_ == 1; }));
}

TEST_F(MyPageTest, WideWindowShowsTheChosenEntryBesideTheMenu) {
  MyPage* page = open(1280);
  ASSERT_TRUE(page->wide());
  EXPECT_EQ(page->leftPane()->width(), 300);
  EXPECT_EQ(page->rightPane(), nullptr);  // nothing chosen: the right pane is empty

  MenuRow* centre = rowNamed(page->rows(), "通知中心");
  centre->tap();
  ASSERT_NE(page->rightPane(), nullptr);
  EXPECT_NE(qobject_cast<PushHistoryPage*>(page->rightPane()->navigator()->top()), nullptr);
  EXPECT_TRUE(centre->highlighted());
  EXPECT_TRUE(centre->selected());

  // A group opens in the left pane; its entry shows on the right, and both rows are highlighted.
  MenuRow* settingsRow = rowNamed(page->rows(), "设置");
  settingsRow->tap();
  EXPECT_EQ(page->leftPane()->navigator()->depth(), 2);
  MenuRow* theme = rowNamed(rowsOnTop(page->leftPane()->navigator()), "主题");
  theme->tap();
  EXPECT_NE(qobject_cast<ThemeSettingPage*>(page->rightPane()->navigator()->top()), nullptr);
  EXPECT_TRUE(theme->highlighted());
  EXPECT_TRUE(settingsRow->highlighted());
  EXPECT_FALSE(centre->highlighted());
  EXPECT_NE(theme->textColor(), centre->textColor());

  // Pages opened inside the right pane go when another entry is chosen.
  to(page->rightPane()->navigator()->top(), new QWidget);
  EXPECT_EQ(page->rightPane()->navigator()->depth(), 2);
  rowNamed(rowsOnTop(page->leftPane()->navigator()), "通知")->tap();
  EXPECT_EQ(page->rightPane()->navigator()->depth(), 1);

  // The help centre opens a window of its own and chooses nothing.
  MenuItem* before = page->controller()->activeMenuItem();
  rowNamed(page->rows(), "帮助中心")->tap();
  EXPECT_EQ(page->controller()->activeMenuItem(), before);

  // A tap on the user card clears the choice.
  QTest::mouseClick(page->userCard(), Qt::LeftButton);
  EXPECT_EQ(page->controller()->activeMenuItem(), nullptr);
  EXPECT_EQ(page->rightPane(), nullptr);
}

// On a wide window the user card clears the shown entry for the keyboard as for the hand: Tab
// comes to it and shows it, Return or Space clears as a click does. On a narrow window, where a
// tap on it does nothing, Tab passes it by.
TEST_F(MyPageTest, TheUserCardClearsTheChoiceFromTheKeyboardToo) {
  showKeyboardFocus();
  MyPage* page = open(1280);
  test::showExposed(sandbox_.root());
  sandbox_.root()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(sandbox_.root()));
  ASSERT_TRUE(page->wide());
  UserCard* card = page->userCard();
  for (const auto& way : test::kTapWays) {
    SCOPED_TRACE(way.how);
    MenuRow* centre = rowNamed(page->rows(), "通知中心");
    centre->tap();
    ASSERT_NE(page->rightPane(), nullptr);
    centre->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(way.tap(card, {}));
    EXPECT_EQ(page->controller()->activeMenuItem(), nullptr);
    EXPECT_EQ(page->rightPane(), nullptr);
  }
  sandbox_.root()->resize(800, 800);
  ASSERT_TRUE(test::waitUntil([&] { return !page->wide(); }));
  EXPECT_FALSE(isTabStop(page->userCard())) << "a stop that does nothing";
}

// 我的 → 设置 → 主题 beside the menu: switching the theme there repaints the pane and its texts,
// and the menu's rows beside it, at once, to dark and back, without choosing another entry.
TEST_F(MyPageTest, TheChosenEntryFollowsAThemeChange) {
  Registry::find<ThemeController>().updateDarkMode(false);
  MyPage* page = open(1280);
  test::showExposed(sandbox_.root());
  rowNamed(page->rows(), "设置")->tap();
  rowNamed(rowsOnTop(page->leftPane()->navigator()), "主题")->tap();
  auto* themePage = qobject_cast<ThemeSettingPage*>(page->rightPane()->navigator()->top());
  ASSERT_NE(themePage, nullptr);
  const auto labelled = [&](const QString& text) -> QLabel* {
    for (QLabel* l : themePage->findChildren<QLabel*>())
      if (l->text() == text) return l;
    return nullptr;
  };
  for (const bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "to dark" : "back to light");
    test::press(themePage->darkModeRow()->toggle());
    ASSERT_TRUE(test::waitUntil([&] { return appIsDark() == dark; }));
    test::processPending();
    const QImage pane = page->rightPane()->grab().toImage();
    const QColor background = pane.pixelColor(2, pane.height() - 3);
    EXPECT_EQ(background, containerColor(dark));
    for (const QString title : {"主题", "跟随系统", "深色模式"}) {
      QLabel* label = labelled(title);
      ASSERT_NE(label, nullptr) << title.toStdString();
      EXPECT_GE(test::contrastRatio(label->palette().color(label->foregroundRole()), background), 4.5)
          << title.toStdString();
    }
    // The rows of 设置 in the menu, the chosen one on its pill.
    const QImage menu = page->leftPane()->grab().toImage();
    for (MenuRow* row : rowsOnTop(page->leftPane()->navigator())) {
      const QString title = row->item()->title;
      QLabel* text = nullptr;
      for (QLabel* l : row->findChildren<QLabel*>())
        if (!l->text().isEmpty() && title.startsWith(l->text().remove(QChar(0x2026)))) text = l;
      ASSERT_NE(text, nullptr) << title.toStdString();
      const QPoint under = row->mapTo(page->leftPane(), QPoint(row->width() / 2, 3));
      EXPECT_GE(test::contrastRatio(text->palette().color(QPalette::WindowText), menu.pixelColor(under)), 4.5)
          << title.toStdString();
    }
  }
  applyThemeMode(ThemeMode::Light);
}

TEST_F(MyPageTest, CrossingTheWidthLimitSwitchesTheLayout) {
  MyPage* page = open(1280);
  rowNamed(page->rows(), "通知中心")->tap();
  sandbox_.root()->resize(800, 800);
  ASSERT_TRUE(test::waitUntil([&] { return !page->wide(); }));
  EXPECT_NE(page->logoutButton(), nullptr);
  EXPECT_EQ(page->rightPane(), nullptr);
  sandbox_.root()->resize(1280, 800);
  ASSERT_TRUE(test::waitUntil([&] { return page->wide(); }));
  ASSERT_NE(page->rightPane(), nullptr);  // the chosen entry shows again
  EXPECT_NE(qobject_cast<PushHistoryPage*>(page->rightPane()->navigator()->top()), nullptr);
}

// The input under a form field's caption.
QLineEdit* fieldCaptioned(QWidget* page, const QString& caption) {
  for (QLabel* label : page->findChildren<QLabel*>(QStringLiteral("fieldLabel")))
    if (label->text() == caption) return label->parentWidget()->findChild<QLineEdit*>();
  return nullptr;
}

// An entry's page goes on with what was typed into it while the window crosses the width limit
// both ways, whichever width it was opened at: over the whole window above its group's list when
// narrow, in the right pane beside the group's list when wide. The page sits in its tab's area as
// the home page shows it.
TEST_F(MyPageTest, AnEntrysPageKeepsWhatWasTypedAcrossTheWidthLimit) {
  for (const int openedAt : {1280, 800}) {
    SCOPED_TRACE(openedAt);
    sandbox_.root()->resize(openedAt, 800);
    auto* home = new Page;
    auto* column = new QVBoxLayout(home);
    column->setContentsMargins(0, 0, 0, 0);
    auto* page = new MyPage;
    column->addWidget(new RootNestedNavigator(page));
    nav_->push(home);
    test::showExposed(sandbox_.root());
    test::processPending();
    test::press(rowNamed(page->rows(), "设置"));
    Navigator* menus = page->wide() ? page->leftPane()->navigator() : nav_;
    test::press(rowNamed(rowsOnTop(menus), "修改密码"));
    QPointer<ResetPasswordPage> reset =
        qobject_cast<ResetPasswordPage*>(page->wide() ? page->rightPane()->navigator()->top() : nav_->top());
    ASSERT_TRUE(reset);
    QTest::keyClicks(fieldCaptioned(reset, "手机号码"), "13800138000");

    const auto placed = [&](bool wide) {
      if (reset.isNull() || !reset->isVisible()) return false;
      if (wide)
        return page->wide() && nav_->top() == home && page->isVisible() && page->rightPane() &&
               page->rightPane()->navigator()->top() == reset &&
               titles(rowsOnTop(page->leftPane()->navigator())).contains("修改密码");
      return !page->wide() && nav_->top() == reset && qobject_cast<MenuPage*>(nav_->widget(nav_->depth() - 2));
    };
    for (const int width : {openedAt == 800 ? 1280 : 800, openedAt}) {
      SCOPED_TRACE(width);
      sandbox_.root()->resize(width, 800);
      test::processPending();
      EXPECT_TRUE(placed(width > 1024));
      ASSERT_FALSE(reset.isNull());
      EXPECT_EQ(fieldCaptioned(reset, "手机号码")->text(), "13800138000");
    }
    nav_->replaceAll(new QWidget);
    test::flushDeletes();
    Registry::remove<MyPageController>();
  }
}

TEST_F(MyPageTest, TheChosenEntrySurvivesSwitchingTabs) {
  MyPage* page = open(1280);
  rowNamed(page->rows(), "通知中心")->tap();
  MyPageController* controller = page->controller();
  nav_->replaceAll(new QWidget);  // another tab
  test::flushDeletes();
  MyPage* again = open(1280);
  EXPECT_EQ(again->controller(), controller);
  ASSERT_NE(again->rightPane(), nullptr);
  EXPECT_EQ(again->controller()->activeMenuItem()->title, "通知中心");
}

TEST_F(MyPageTest, InviteCodeIsCopiedAndFollowsTheSession) {
  MyPage* page = open(800);
  rowNamed(page->rows(), "设置")->tap();
  MenuRow* invite = rowNamed(rowsOnTop(nav_), "邀请码");
  auto* code = invite->findChild<QLabel*>("inviteCode");
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->text(), "INV123");
  invite->tap();
  EXPECT_EQ(QApplication::clipboard()->text(), "INV123");
  ASSERT_FALSE(openToasts().isEmpty());
  EXPECT_EQ(openToasts().last()->title(), "已复制");

  auto reply = *user_->loginInfo();
  reply.mutable_accountinfo()->set_usercode("NEW456");
  user_->loginInfo.set(reply);
  EXPECT_EQ(code->text(), "NEW456");
}

}  // namespace
}  // namespace velkan
