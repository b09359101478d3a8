// The "我的" tab: the my page, the notification centre down to its second page (or its end), the
// theme and about pages, wide and narrow, and the version dialog with its download under way.
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include "framework/page.h"
#include "local_gateway/local_gateway.h"
#include "local_gateway/services/upgrade_service.h"
#include "pages/my/menu_item.h"
#include "pages/my/my_page.h"
#include "pages/my/my_page_controller.h"
#include "pages/push/push_history_page.h"
#include "pages/settings/about_page.h"
#include "pages/settings/setting_row.h"
#include "pages/settings/theme_setting_page.h"
#include "session_demo/demo.h"
#include "widgets/nested_navigator.h"
#include "widgets/version_info/version_info.h"

namespace velkan::demo {
namespace {

// The shown widget of type W; pages hidden under others in a navigator do not count.
MenuRow* rowTitled(const QList<MenuRow*>& rows, const QString& title) {
  for (MenuRow* r : rows)
    if (r->item()->title == title) return r;
  return nullptr;
}

// The my page as a fresh tap on its tab shows it, nothing chosen.
MyPage* openMyPage(Demo& d) {
  // Another tab first: choosing the tab that shows already keeps its page as it is.
  d.homeTab(HomeTab::Recommend);
  if (!d.waitFor([&] { return d.newestShown<MyPage>() == nullptr; }, 20000, "the my page did not go")) return nullptr;
  d.homeTab(HomeTab::My);
  if (!d.waitFor([&] { return d.newestShown<MyPage>() != nullptr; }, 20000, "the my page did not show")) return nullptr;
  MyPage* page = d.newestShown<MyPage>();
  page->controller()->activateMenuItem(nullptr);
  return page;
}

bool tapRow(Demo& d, const QList<MenuRow*>& rows, const QString& title) {
  MenuRow* row = rowTitled(rows, title);
  if (!row) {
    d.fail(QStringLiteral("no entry ") + title);
    return false;
  }
  row->tap();
  return true;
}

// Opens the entry `title` of the group "设置" in the layout the window's width gives.
bool openSetting(Demo& d, const QString& title) {
  MyPage* page = openMyPage(d);
  if (!page || !tapRow(d, page->rows(), QStringLiteral("设置"))) return false;
  if (!d.waitFor([&] { return d.newestShown<MenuPage>() != nullptr; }, 5000, "the settings menu did not open"))
    return false;
  return tapRow(d, d.newestShown<MenuPage>()->rows(), title);
}

// Narrow windows: what the my page opened goes again, the settings menu under it too.
void backToMyPage(Demo& d, QWidget* top) {
  for (int i = 0; i < 3 && top && !d.newestShown<MyPage>(); ++i) {
    QPointer<QWidget> going = top;
    pop(top);
    d.waitFor([&] { return !going || !going->isVisible(); }, 5000, QStringLiteral("a page did not go"));
    top = d.newestShown<MenuPage>();
  }
  d.waitFor([&] { return d.newestShown<MyPage>() != nullptr; }, 5000, QStringLiteral("the my page did not come back"));
}

// Wide windows: the left pane back at the menu and no entry chosen, so that nothing the panes
// hold moves over the window when it narrows.
void leavePanes(Demo& d) {
  MyPage* page = d.newestShown<MyPage>();
  if (!page) return;
  page->controller()->activateMenuItem(nullptr);
  if (NestedNavigator* left = page->leftPane())
    while (left->navigator()->pop()) {
    }
}

// The wide and the narrow shot of a page that `open` brings up; `ready` gives the page once it
// shows what the shot is for. Narrow windows show it over the window, and it goes after its shot.
void bothWidths(Demo& d, const QString& name, const std::function<bool()>& open,
                const std::function<QWidget*()>& ready) {
  for (const bool wide : {true, false}) {
    d.resize(wide ? 1400 : 800, 900);
    if (!open() || !d.waitFor([&] { return ready() != nullptr; }, 20000, name + QStringLiteral(" did not show")))
      continue;
    d.shot(name + (wide ? QStringLiteral("-wide") : QStringLiteral("-narrow")));
    if (wide)
      leavePanes(d);
    else
      backToMyPage(d, ready());
  }
  d.resize(1400, 900);
  if (MyPage* page = d.newestShown<MyPage>()) page->controller()->activateMenuItem(nullptr);
}

void myPage(Demo& d) {
  if (openMyPage(d)) d.wideAndNarrow("my");
}

void notificationCentre(Demo& d) {
  const auto open = [&] {
    MyPage* page = openMyPage(d);
    return page && tapRow(d, page->rows(), QStringLiteral("通知中心"));
  };
  const auto twoPages = [&]() -> QWidget* {
    // The first page, then the one a scroll to the end asks for, when the history has one.
    PushHistoryPage* page = d.newestShown<PushHistoryPage>();
    if (!page) return nullptr;
    auto* c = page->grid()->controller();
    if (!c->loading() && !c->noMore() && c->itemCount() == c->pageSize()) page->grid()->scrollToEnd();
    const bool shown = c->itemCount() >= 2 * c->pageSize() || (c->itemCount() > 0 && c->noMore());
    return !c->loading() && shown ? page : nullptr;
  };
  bothWidths(d, "notifications", open, twoPages);
}

void themePage(Demo& d) {
  bothWidths(
      d, "theme", [&] { return openSetting(d, QStringLiteral("主题")); },
      [&]() -> QWidget* { return d.newestShown<ThemeSettingPage>(); });
}

void aboutPage(Demo& d) {
  bothWidths(
      d, "about", [&] { return openSetting(d, QStringLiteral("关于Orbenta")); },
      [&]() -> QWidget* { return d.newestShown<AboutPage>(); });
}

// "当前版本" on the about page with a newer release offered; the installer comes slowly, so that
// the bar shows mid-way, and "下次再说" stops it.
void versionDialog(Demo& d) {
  using local_gateway::UpgradeOffer;
  auto& upgrade = d.gateway().service<local_gateway::UpgradeService>();
  upgrade.offer({.kind = UpgradeOffer::Kind::Normal,
                 .chunks = std::vector<std::size_t>(32, 32 * 1024),
                 .pace = std::chrono::milliseconds(150)});
  d.resize(1400, 900);
  SettingRow* version = nullptr;
  if (openSetting(d, QStringLiteral("关于Orbenta")) &&
      d.waitFor([&] { return d.newestShown<AboutPage>() != nullptr; }, 20000, "the about page did not show")) {
    for (SettingRow* row : d.newestShown<AboutPage>()->rows())
      if (row->title() == QStringLiteral("当前版本")) version = row;
    if (!version) d.fail(QStringLiteral("no row 当前版本"));
  }
  if (version) {
    version->tap();
    if (d.waitFor([] { return VersionInfo::current() != nullptr; }, 20000, "the version dialog did not open")) {
      d.shot("version-dialog");
      VersionInfo::current()->installButton()->click();
      const auto underWay = [] {
        QProgressBar* bar = VersionInfo::current() ? VersionInfo::current()->progressBar() : nullptr;
        return bar && bar->isVisible() && bar->value() >= 25;
      };
      if (d.waitFor(underWay, 20000, "the download did not move")) d.shot("version-dialog-download");
      if (VersionInfo::current()) VersionInfo::current()->laterButton()->click();
      d.waitFor([] { return VersionInfo::current() == nullptr; }, 5000, "the version dialog did not close");
    }
  }
  upgrade.offer({});
  leavePanes(d);
}

const Scene my{500, "my", myPage};
const Scene notifications{510, "notifications", notificationCentre};
const Scene theme{520, "theme", themePage};
const Scene about{530, "about", aboutPage};
const Scene version{540, "version-dialog", versionDialog};

}  // namespace
}  // namespace velkan::demo
