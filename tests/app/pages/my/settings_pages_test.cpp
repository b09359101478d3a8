/*
 * Tests the settings screens: the theme page's two switches and the number each leaves under
 * "theme-mode", the notification page's switches and their stored flags, the about page's rows
 * opening agreement and contact pages by click and by keyboard, and the contact page built from
 * stored contact settings. Each test runs inside a sandbox window. The theme and notification
 * tests clear their stored keys and put a fresh controller into the registry before they build the
 * page, so the page starts from the defaults.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <map>

#include "controllers/app_controller.h"
#include "controllers/notify_setting_controller.h"
#include "controllers/theme_controller.h"
#include "framework/storage.h"
#include "pages/agreement/agreement_page.h"
#include "pages/settings/about_page.h"
#include "pages/settings/contact_page.h"
#include "pages/settings/notify_setting_page.h"
#include "pages/settings/setting_row.h"
#include "pages/settings/theme_setting_page.h"
#include "qt_app.h"
#include "sandbox.h"
#include "user_input.h"
#include "widgets/focus_ring.h"
#include "widgets/form_field/switch.h"

namespace velkan {
namespace {

class SettingsPagesTest : public ::testing::Test {
 protected:
  test::Sandbox sandbox_{true};
};

TEST_F(SettingsPagesTest, TurningFollowSystemOffKeepsTheLookShownNow) {
  // What is stored follows the theme the app shows when the switch goes off.
  for (bool systemDark : {false, true}) {
    SCOPED_TRACE(systemDark);
    // Reset on every pass, so the second look does not meet the controller or the stored value
    // left by the first.
    test::Sandbox::resetRegistry();
    storage().remove("theme-mode");
    auto* c = Registry::put(std::make_unique<ThemeController>());
    applyThemeMode(systemDark ? ThemeMode::Dark : ThemeMode::Light);  // the look the system gives now
    c->themeMode.set(ThemeMode::System);
    ThemeSettingPage page;
    EXPECT_TRUE(page.followSystemRow()->toggle()->isChecked());
    EXPECT_TRUE(page.darkModeRow()->isHidden());
    test::press(page.followSystemRow()->toggle());
    EXPECT_EQ(storage().value("theme-mode").toInt(), systemDark ? 2 : 1);
    EXPECT_FALSE(page.darkModeRow()->isHidden());
    EXPECT_EQ(page.darkModeRow()->toggle()->isChecked(), systemDark);
    // Flips the stored value to the other look: 1 becomes 2, or 2 becomes 1.
    test::press(page.darkModeRow()->toggle());  // the other look
    EXPECT_EQ(storage().value("theme-mode").toInt(), systemDark ? 1 : 2);
    test::press(page.followSystemRow()->toggle());
    EXPECT_EQ(storage().value("theme-mode").toInt(), 0);
    EXPECT_TRUE(page.darkModeRow()->isHidden());
  }
}

TEST_F(SettingsPagesTest, NotificationSwitchesStartOnAndAreStored) {
  // Both keys are removed before the controller exists, so the switches can only show their
  // default, which is on.
  storage().remove("notify-in-app");
  storage().remove("notify-local");
  auto* c = Registry::put(std::make_unique<NotifySettingController>());
  NotifySettingPage page;
  EXPECT_TRUE(page.inAppRow()->toggle()->isChecked());
  EXPECT_TRUE(page.localRow()->toggle()->isChecked());
  // Only the local switch goes off; the in-app flag stays true in the controller.
  test::press(page.localRow()->toggle());
  EXPECT_FALSE(c->local());
  EXPECT_TRUE(c->inApp());
  EXPECT_FALSE(storage().value("notify-local").toBool());
}

TEST_F(SettingsPagesTest, AboutPageOpensItsPagesOnTheNearestNavigator) {
  auto* column = new QVBoxLayout(sandbox_.root());
  auto* nav = new Navigator;
  column->addWidget(nav);
  auto* about = new AboutPage;
  nav->push(about);
  QStringList titles;
  for (SettingRow* r : about->rows()) titles << r->title();
  EXPECT_EQ(titles, (QStringList{"当前版本", "服务协议", "免责声明", "联系我们"}));
  QStringList texts;
  for (QLabel* l : about->rows()[0]->findChildren<QLabel*>()) texts << l->text();
  // The version row shows the package version with a "v" in front.
  EXPECT_TRUE(texts.contains("v" + currentPackageInfo().version));

  about->rows()[1]->tap();
  auto* agreement = qobject_cast<AgreementPage*>(nav->top());
  ASSERT_NE(agreement, nullptr);
  // The agreement page gets the file name, while its title is the longer agreement title.
  EXPECT_EQ(agreement->file(), "服务协议.html");
  EXPECT_EQ(agreement->title(), "Orbenta用户服务协议");
  nav->pop();
  about->rows()[2]->tap();
  EXPECT_EQ(qobject_cast<AgreementPage*>(nav->top())->title(), "免责声明");
  nav->pop();
  about->rows()[3]->tap();
  EXPECT_NE(qobject_cast<ContactPage*>(nav->top()), nullptr);
}

// 关于Orbenta without the mouse: Tab comes to its four rows in order, each shows that it has the
// focus, and Return or Space on a row opens what a click opens; back from it, the focus is on
// the row again.
TEST_F(SettingsPagesTest, TheAboutPagesRowsWorkFromTheKeyboard) {
  showKeyboardFocus();
  QWidget* window = sandbox_.root();
  auto* column = new QVBoxLayout(window);
  auto* nav = new Navigator;
  column->addWidget(nav);
  auto* about = new AboutPage;
  nav->push(about);
  window->resize(600, 500);
  test::showExposed(window);
  window->activateWindow();
  // Key presses reach a widget only in the active window, so the tests below wait for it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  const QList<SettingRow*> rows = about->rows();
  ASSERT_EQ(rows.size(), 4);
  // Tab brings the focus to each, the first one too (round from the last).
  rows.last()->setFocus(Qt::OtherFocusReason);
  for (SettingRow* row : rows) {
    SCOPED_TRACE(row->title().toStdString());
    ASSERT_TRUE(test::tabTo(row, 10)) << "Tab never comes to the row";
    EXPECT_NE(focusRingOf(row), nullptr) << "the row shows no focus";
  }
  struct Open {
    int row;
    Qt::Key key;
    QString title;  // of the page the row opens
  };
  // The indexes count into rows: 1 is 服务协议, 2 is 免责声明, 3 is 联系我们. Row 1 comes twice, to show that
  // a row opens again once the focus has come back to it.
  const Open opens[] = {{1, Qt::Key_Return, "Orbenta用户服务协议"},
                        {2, Qt::Key_Space, "免责声明"},
                        {3, Qt::Key_Enter, "联系我们"},
                        {1, Qt::Key_Space, "Orbenta用户服务协议"}};
  for (const Open& open : opens) {
    SCOPED_TRACE(rows[open.row]->title().toStdString());
    ASSERT_TRUE(test::tabTo(rows[open.row], 10));
    // Key_Enter is the keypad key, so it is sent with the keypad modifier.
    test::keyToFocus(open.key, open.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    ASSERT_NE(nav->top(), about) << "nothing opened";
    QStringList texts;
    for (QLabel* l : nav->top()->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains(open.title)) << texts.join('|').toStdString();
    nav->pop();
    // The focus return after the pop is polled rather than checked at once.
    EXPECT_TRUE(test::waitUntil([&] { return QApplication::focusWidget() == rows[open.row]; }))
        << "the focus is not back on the row";
  }
}

TEST_F(SettingsPagesTest, ContactPageLinksMailAndPhones) {
  // The markup in the company name tests the escaping checked at 569.
  storage().setValue("contact-company", "示例公司 <b>");
  storage().setValue("contact-email", "service@example.com");
  storage().setValue("contact-phones", "400-000-0000, 010-00000000");
  std::vector<QUrl> opened;
  // Links are recorded here instead of being opened. The opener is cleared at 573 so that nothing
  // later writes into this test's local vector.
  ContactPage::setLinkOpener([&](const QUrl& u) { opened.push_back(u); });
  ContactPage page;
  QStringList texts;
  for (QLabel* l : page.findChildren<QLabel*>()) texts << l->text();
  EXPECT_TRUE(texts.contains("示例公司 &lt;b&gt;"));  // the setting's text, not markup
  for (QLabel* l : page.findChildren<QLabel*>())
    if (l->text().startsWith("客服电话：")) emit l->linkActivated("tel:010-00000000");
  EXPECT_EQ(opened, std::vector<QUrl>{QUrl("tel:010-00000000")});
  ContactPage::setLinkOpener(nullptr);
}

// What the deployment did not configure shows no bare label; with nothing configured the page
// says so.
TEST_F(SettingsPagesTest, ContactPageShowsOnlyWhatIsConfigured) {
  struct Case {
    const char* what;
    std::map<QString, QString> settings;
    QStringList shown;  // the texts of the page's contact lines, in order
  };
  const Case cases[] = {
      {"nothing", {}, {"未配置联系方式"}},
      {"only the e-mail address",
       {{"contact-email", "service@example.com"}},
       {"邮箱：<a href=\"mailto:service@example.com\">service@example.com</a>"}},
      {"the address and a phone",
       {{"contact-address", "上海"}, {"contact-phones", " , 400-000-0000"}},
       {"中国公司地址：上海", "客服电话：<a href=\"tel:400-000-0000\">400-000-0000</a>"}},
  };
  for (const Case& c : cases) {
    // All four keys are cleared for each case, so no value from an earlier case shows.
    for (const char* key : {"contact-company", "contact-address", "contact-email", "contact-phones"})
      storage().remove(key);
    for (const auto& [key, value] : c.settings) storage().setValue(key, value);
    ContactPage page;
    QStringList shown;
    for (QLabel* l : page.findChildren<QLabel*>())
      if (!QStringList{"联系我们", "公众号", "企业微信客服"}.contains(l->text()) && l->pixmap().isNull())
        shown << l->text();
    // The lists are joined with '|' so that a mismatch prints both of them whole.
    EXPECT_EQ(shown.join('|').toStdString(), c.shown.join('|').toStdString()) << c.what;
  }
}

}  // namespace
}  // namespace velkan
