// The recommendations tab with the AI sections shown to the demo user, its globe at two turns,
// and the account overview in both trade modes.
#include <QAbstractButton>
#include <QTest>

#include "framework/page.h"
#include "framework/route_names.h"
#include "framework/routes.h"
#include "framework/storage.h"
#include "globe_view/globe_view.h"
#include "local_gateway/local_gateway.h"
#include "local_gateway/services/account_service.h"
#include "pages/dashboard/controller.h"
#include "pages/dashboard/dashboard_page.h"
#include "pages/home/home_page.h"
#include "pages/recommend/prediction_stat.h"
#include "pages/recommend/recommend_controller.h"
#include "pages/recommend/recommend_list_item.h"
#include "pages/recommend/recommend_page.h"
#include "session_demo/demo.h"

namespace velkan::demo {
namespace {

void showRecommendations(Demo& d) {
  // The AI sections are for the account the setting names: the demo user here. The tab's page
  // decides as it is built, so it is built anew after the setting (by way of a tab whose page
  // no other scene looks for).
  const auto& options = d.gateway().options();
  const auto demoId = d.gateway().service<local_gateway::AccountService>().userId(options.demoUser);
  if (!demoId) return d.fail(QStringLiteral("the demo user has no ID"));
  storage().setValue(kAiSectionAccountIdKey, qint64(*demoId));
  d.homeTab(HomeTab::Strategy);
  d.homeTab(HomeTab::Recommend);
  // The tab's new page; the one it replaced may linger until the event loop deletes it.
  auto* home = d.find<HomePage>();
  auto shown = [&]() -> RecommendPage* {
    return home && home->current() ? home->current()->findChild<RecommendPage*>() : nullptr;
  };
  if (!d.waitFor([&] { return shown() && shown()->predictionStat(); }, 20000,
                 QStringLiteral("the recommendations with the AI sections did not show")))
    return;
  RecommendPage* page = shown();
  d.waitFor([&] { return page->cards().size() > 0 && page->predictionStat()->entries().size() > 0; }, 20000,
            QStringLiteral("the recommendations did not arrive"));
  d.wideAndNarrow("recommend");
  page->globe()->rotate(1.2, 0.6);
  d.shot("recommend-globe-turned");
  // Further down: the cards and the prediction history.
  page->scrollArea()->ensureWidgetVisible(page->predictionStat());
  d.shot("recommend-history");
  page->scrollArea()->ensureVisible(0, 0);
}

void showOverview(Demo& d) {
  // What the my page's entry 账户统计 opens.
  d.homeTab(HomeTab::My);
  auto* home = d.find<HomePage>();
  if (!d.waitFor([&] { return home->current() && home->current()->findChild<Page*>(); }, 20000,
                 QStringLiteral("the my tab did not show")))
    return;
  QWidget* page = routes::build(routes::kDashboard);
  if (!page) return d.fail(QStringLiteral("no page for the account overview"));
  to(home->current()->findChild<Page*>(), page);
  auto* overview = static_cast<DashboardPage*>(page);
  DashboardController* c = overview->controller();
  if (!d.waitFor([&] { return c->realStats() && c->simStats() && c->simAccuProfit(); }, 20000,
                 QStringLiteral("the overview's figures did not arrive")))
    return;
  d.wideAndNarrow("dashboard-real");
  for (QAbstractButton* b : overview->modeButtons())
    if (b->text() == QStringLiteral("模拟盘")) QTest::mouseClick(b, Qt::LeftButton);
  d.waitFor([&] { return c->mode() == 1; }, 5000, QStringLiteral("模拟盘 was not chosen"));
  d.wideAndNarrow("dashboard-simulated");
  pop(overview);
  d.homeTab(HomeTab::Recommend);
}

// Last: the scenes before look for their pages among the window's children, which these leave behind.
const Scene recommend{900, "recommend", showRecommendations};
const Scene dashboard{910, "dashboard", showOverview};

}  // namespace
}  // namespace velkan::demo
