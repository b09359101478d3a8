// The strategy templates: the market under the strategy page's segment 模板 with its covers,
// and "我的策略模板" opened from the my page, wide and narrow.
#include <QPointer>
#include <QPushButton>

#include "framework/page.h"
#include "pages/my/menu_item.h"
#include "pages/my/my_page.h"
#include "pages/my/my_page_controller.h"
#include "pages/strategy/page/strategy_page.h"
#include "pages/strategy_template/my_strategy_template_list_page.h"
#include "pages/strategy_template/strategy_list.h"
#include "pages/strategy_template/strategy_template_item.h"
#include "session_demo/demo.h"
#include "widgets/net_image_view.h"

namespace velkan::demo {
namespace {

using strategy_template::MyStrategyTemplateListPage;
using strategy_template::StrategyList;
using strategy_template::StrategyTemplateItem;

// The cards in view have their covers (or their placeholders) and tag names.
bool cardsSettled(QWidget* list, const strategy_template::TemplateListController& c) {
  if (!c.loaded() || c.loading() || c.tagMap().empty()) return false;
  for (auto* card : list->findChildren<StrategyTemplateItem*>())
    if (card->isVisible() && card->cover()->state() == NetImageView::State::Loading) return false;
  return true;
}

void market(Demo& d) {
  d.homeTab(HomeTab::Strategy);
  if (!d.waitFor([&] { return d.newestShown<StrategyPage>() != nullptr; }, 20000, "the strategy page did not show"))
    return;
  auto* segment = d.newestShown<StrategyPage>()->findChild<QPushButton*>(QStringLiteral("segmentTemplates"));
  if (!segment) return d.fail(QStringLiteral("no segment 模板"));
  segment->click();
  if (!d.waitFor(
          [&] {
            auto* list = d.newestShown<StrategyList>();
            return list && cardsSettled(list, *list->controller());
          },
          20000, "the market did not fill"))
    return;
  d.wideAndNarrow("strategy-template-market");
  // Back to the user's strategies for the scenes after; a page rebuilt across the width limit is there already.
  if (auto* page = d.newestShown<StrategyPage>())
    if (auto* mine = page->findChild<QPushButton*>(QStringLiteral("segmentMine"))) mine->click();
}

void myTemplates(Demo& d) {
  for (const bool wide : {true, false}) {
    d.resize(wide ? 1400 : 800, 900);
    d.homeTab(HomeTab::Recommend);
    d.waitFor([&] { return d.newestShown<MyPage>() == nullptr; }, 20000, "the my page did not go");
    d.homeTab(HomeTab::My);
    if (!d.waitFor([&] { return d.newestShown<MyPage>() != nullptr; }, 20000, "the my page did not show")) return;
    MyPage* page = d.newestShown<MyPage>();
    page->controller()->activateMenuItem(nullptr);
    MenuRow* row = nullptr;
    for (MenuRow* r : page->rows())
      if (r->item()->title == QStringLiteral("我的策略模板")) row = r;
    if (!row) return d.fail(QStringLiteral("no entry 我的策略模板"));
    row->tap();
    if (!d.waitFor(
            [&] {
              auto* mine = d.newestShown<MyStrategyTemplateListPage>();
              return mine && cardsSettled(mine, *mine->controller());
            },
            20000, "my templates did not fill"))
      return;
    d.shot(wide ? QStringLiteral("my-strategy-templates-wide") : QStringLiteral("my-strategy-templates-narrow"));
    // Chosen no longer: the right pane's page would move over the narrowed window.
    if (wide) page->controller()->activateMenuItem(nullptr);
    if (!wide) {
      QPointer<QWidget> going = d.newestShown<MyStrategyTemplateListPage>();
      pop(going);
      d.waitFor([&] { return !going || !going->isVisible(); }, 5000, "my templates did not go");
    }
  }
  d.resize(1400, 900);
  if (MyPage* page = d.newestShown<MyPage>()) page->controller()->activateMenuItem(nullptr);
}

const Scene marketScene{860, "strategy template market", market};
const Scene mineScene{865, "my strategy templates", myTemplates};

}  // namespace
}  // namespace velkan::demo
