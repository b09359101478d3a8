/*
 * Builds the my page's menu tree once, in the constructor, out of leaf entries with a page
 * builder, entries with an action, and groups that own further entries. The tree lives in
 * menuItems_ and owns its items, so the MenuItem pointers that rows and activeMenuItem hold stay
 * valid while the controller lives. find walks the tree by title. The invite code is read from the
 * session's login info, both for copying and for the label at the end of its row.
 */
#include "pages/my/my_page_controller.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QVBoxLayout>

#include "controllers/app_controller.h"
#include "controllers/user_controller.h"
#include "framework/route_names.h"
#include "framework/routes.h"
#include "pages/agreement/agreement_page.h"
#include "pages/push/push_history_page.h"
#include "pages/reset_password/reset_password_page.h"
#include "pages/settings/about_page.h"
#include "pages/settings/logs_setting_page.h"
#include "pages/settings/notify_setting_page.h"
#include "pages/settings/theme_setting_page.h"
#include "pages/unregister/unregister_page.h"
#include "widgets/notify.h"
#include "widgets/wiki_tip.h"

namespace velkan {
namespace {

// Builds a leaf. An empty `page` leaves it disabled unless the caller then sets an action, as the
// help and invite entries do.
std::unique_ptr<MenuItem> entry(MenuIcon icon, const QString& title, std::function<QWidget*()> page) {
  auto item = std::make_unique<MenuItem>();
  item->icon = icon;
  item->title = title;
  item->page = std::move(page);
  return item;
}

// A group has no page builder. It is enabled only through its children, so a group given an empty
// vector would ignore taps.
std::unique_ptr<MenuItem> group(MenuIcon icon, const QString& title, std::vector<std::unique_ptr<MenuItem>> children) {
  auto item = std::make_unique<MenuItem>();
  item->icon = icon;
  item->title = title;
  item->children = std::move(children);
  return item;
}

// Captures file and title by value, so the builder can run any number of times and makes a new
// AgreementPage on each run.
std::function<QWidget*()> agreement(const QString& file, const QString& title) {
  return [file, title] { return new AgreementPage(file, title); };
}

// Resolves the route by name on each run rather than once, converting the name from Latin-1.
std::function<QWidget*()> namedRoute(const char* name) {
  return [name] { return routes::build(QString::fromLatin1(name)); };
}

// Each run makes a new P. The right pane, which starts afresh on another entry, therefore never
// reuses an old page.
template <class P>
std::function<QWidget*()> pageOf() {
  return [] { return new P; };
}

// Depth-first and pre-order: an item is checked before its children, and the first match in tree
// order wins. For example, "主题" is only reached after the top-level entries that come before "设置",
// and then as that group's first child. An empty vector or no match gives nullptr.
MenuItem* findIn(const std::vector<std::unique_ptr<MenuItem>>& items, const QString& title) {
  for (const auto& item : items) {
    if (item->title == title) return item.get();
    if (MenuItem* found = findIn(item->children, title)) return found;
  }
  return nullptr;
}

}  // namespace

// appController_ may be null, since it comes from findOrNull. The order of push_back calls below
// is the order of the top-level rows.
MyPageController::MyPageController()
    : appController_(Registry::findOrNull<AppController>()), userController_(UserController::current()) {
  // Pages of other groups: their entries stay out until the group that owns them is plugged in.
  if (routes::provided(routes::kMyStrategyTemplates))
    menuItems_.push_back(
        entry(MenuIcon::Category, QStringLiteral("我的策略模板"), namedRoute(routes::kMyStrategyTemplates)));
  if (routes::provided(routes::kDashboard))
    menuItems_.push_back(entry(MenuIcon::Analytics, QStringLiteral("账户统计"), namedRoute(routes::kDashboard)));
  menuItems_.push_back(entry(MenuIcon::Notifications, QStringLiteral("通知中心"), pageOf<PushHistoryPage>()));
  // The help entry passes no page builder. Its action makes it enabled, and MenuRow::tap runs an
  // action in place of opening a page.
  auto help = entry(MenuIcon::Help, QStringLiteral("帮助中心"), {});
  help->action = [](QWidget*) { showHelpCentre(); };
  menuItems_.push_back(std::move(help));

  // Filled before it is moved into the "隐私与安全" group further down, which takes ownership of these
  // entries.
  std::vector<std::unique_ptr<MenuItem>> privacy;
  privacy.push_back(entry(MenuIcon::None, QStringLiteral("隐私政策"),
                          agreement(QStringLiteral("隐私政策.html"), QStringLiteral("隐私政策"))));
  privacy.push_back(entry(MenuIcon::None, QStringLiteral("个人信息手机清单"),
                          agreement(QStringLiteral("个人信息收集清单.html"), QStringLiteral("个人信息收集清单"))));
  privacy.push_back(entry(MenuIcon::None, QStringLiteral("第三方 SDK 目录"),
                          agreement(QStringLiteral("第三方 SDK 目录.html"), QStringLiteral("第三方 SDK 目录"))));
  privacy.push_back(entry(MenuIcon::None, QStringLiteral("账号注销"), pageOf<UnregisterPage>()));

  std::vector<std::unique_ptr<MenuItem>> settings;
  settings.push_back(entry(MenuIcon::Contrast, QStringLiteral("主题"), pageOf<ThemeSettingPage>()));
  settings.push_back(entry(MenuIcon::Notifications, QStringLiteral("通知"), pageOf<NotifySettingPage>()));
  settings.push_back(entry(MenuIcon::Lock, QStringLiteral("修改密码"), pageOf<ResetPasswordPage>()));
  settings.push_back(entry(MenuIcon::Description, QStringLiteral("日志管理"), pageOf<LogsSettingPage>()));
  // A group nested inside a group: tapping it opens a MenuPage with these entries as a further
  // level.
  settings.push_back(group(MenuIcon::Security, QStringLiteral("隐私与安全"), std::move(privacy)));
  auto invite = entry(MenuIcon::PersonAdd, QStringLiteral("邀请码"), {});
  // Both lambdas capture this. The tree that holds them is owned by this controller.
  invite->action = [this](QWidget*) { copyInviteCode(); };
  // Runs once for each MenuRow built for this entry, so each row gets its own label.
  invite->trailing = [this]() -> QWidget* {
    auto* code = new QLabel;
    // Plain text, so the code shows exactly as stored.
    code->setTextFormat(Qt::PlainText);
    code->setObjectName(QStringLiteral("inviteCode"));
    // Follows the session.
    if (userController_)
      watch(
          code, [this, code] { code->setText(inviteCode()); }, userController_->loginInfo);
    // Without a user controller at construction, no watch is set, and the label stays empty.
    return code;
  };
  settings.push_back(std::move(invite));
  settings.push_back(entry(MenuIcon::Info, QStringLiteral("关于Orbenta"), pageOf<AboutPage>()));
  menuItems_.push_back(group(MenuIcon::Settings, QStringLiteral("设置"), std::move(settings)));
}

MenuItem* MyPageController::find(const QString& title) const { return findIn(menuItems_, title); }

// Gives an empty string when there is no user controller or no login info. The UserCode field is
// read as UTF-8.
QString MyPageController::inviteCode() const {
  if (!userController_ || !userController_->loginInfo()) return {};
  return QString::fromStdString(userController_->loginInfo()->accountinfo().usercode());
}

// Copies whatever inviteCode returns, then shows a short "已复制" message.
void MyPageController::copyInviteCode() {
  QApplication::clipboard()->setText(inviteCode());
  message(QStringLiteral("已复制"));
}

}  // namespace velkan
