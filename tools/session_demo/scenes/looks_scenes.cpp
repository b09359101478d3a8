// The look of each page group in both themes at 800, 1400 and 1920 px, the theme switched while
// the page is on screen (looks-<page>-<width>-<light|dark>.png): the recommendations (top and
// end), quotes and option board, the trade tab, the strategy tab and the quote detail page's 策略
// panel with an action bar open, the editor of a new strategy with its 模式 list open, and
// 我的 → 设置 → 主题.
#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>
#include <QScrollBar>
#include <QTabBar>

#include "framework/page.h"
#include "local_gateway/local_gateway.h"
#include "local_gateway/services/market_service.h"
#include "pages/home/home_page.h"
#include "pages/my/menu_item.h"
#include "pages/my/my_page.h"
#include "pages/my/my_page_controller.h"
#include "pages/quote_detail/open_quote_detail.h"
#include "pages/quote_detail/quote_detail_page.h"
#include "pages/quotes/option/options_home.h"
#include "pages/quotes/quotes_page.h"
#include "pages/recommend/recommend_list_item.h"
#include "pages/recommend/recommend_page.h"
#include "pages/settings/theme_setting_page.h"
#include "pages/strategy/editor/strategy_edit_page.h"
#include "pages/strategy/list/my_strategy_list.h"
#include "pages/strategy/list/my_strategy_list_controller.h"
#include "pages/strategy/page/strategy_page.h"
#include "pages/trade/home/trade_home_page.h"
#include "pages/trade/trade_home_controller.h"
#include "session_demo/demo.h"
#include "widgets/form_field/dropdown_menu_field.h"

namespace velkan::demo {
namespace {

// Opens the action bar of a strategy with a position in `list`, so that every button shows.
bool looksOpenActionBar(Demo& d, MyStrategyList* list) {
  auto& c = list->controller();
  if (!d.waitFor([&] { return !c.strategies().empty(); }, 20000, "the strategy list did not fill")) return false;
  for (const auto& s : c.strategies())
    if (s.position() > 0) {
      if (!c.activeStrategy() || c.activeStrategy()->id() != s.id()) c.activate(s);
      return d.waitFor([&] { return list->actionBar() && list->actionBar()->isVisible(); }, 5000,
                       "the action bar did not open");
    }
  d.fail(QStringLiteral("no strategy with a position"));
  return false;
}

// The quote detail page on screen (a closed one may linger until its deletion is delivered).
QuoteDetailPage* looksShownDetail(Demo& d) {
  if (!d.window()) return nullptr;
  for (auto* page : d.window()->findChildren<QuoteDetailPage*>())
    if (page->isVisible()) return page;
  return nullptr;
}

void looksCloseDetail(Demo& d) {
  if (QuoteDetailPage* page = looksShownDetail(d)) {
    page->back();
    if (page->sheet()) page->back();  // the sheet first, then the page
    d.waitFor([&] { return looksShownDetail(d) == nullptr; }, 5000, "the detail page did not close");
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool looksRecommend(Demo& d) {
  // Another tab first, so that the tab's page is built afresh.
  d.homeTab(HomeTab::Strategy);
  d.homeTab(HomeTab::Recommend);
  return d.waitFor(
      [&] {
        auto* page = d.newestShown<RecommendPage>();
        return page && !page->cards().isEmpty();
      },
      20000, "the recommendations did not show");
}

bool looksQuotes(Demo& d, bool optionBoard) {
  d.homeTab(HomeTab::Quotes);
  QuotesPage* page = nullptr;
  if (!d.waitFor([&] { return (page = d.newestShown<QuotesPage>()) && page->tabBar()->count() > 1; }, 20000,
                 "the quotes page did not show"))
    return false;
  page->tabBar()->setCurrentIndex(optionBoard ? page->tabBar()->count() - 1 : 0);
  if (!optionBoard) return true;
  return d.waitFor(
      [&] {
        auto* home = d.newestShown<options::OptionsHome>();
        return home && !home->controller()->loading() && !home->controller()->board().rows.empty();
      },
      30000, "the option board did not show");
}

bool looksTrade(Demo& d) {
  d.homeTab(HomeTab::Trade);
  return d.waitFor(
      [&] {
        auto* page = d.newestShown<TradeHomePage>();
        return page && page->dashboard() && page->body() == page->dashboard() && page->controller()->assetsInfo();
      },
      20000, "the trade tab did not show");
}

bool looksStrategyTab(Demo& d) {
  d.homeTab(HomeTab::Strategy);
  MyStrategyList* list = nullptr;
  if (!d.waitFor([&] { return (list = d.newestShown<MyStrategyList>()) != nullptr; }, 20000,
                 "the strategy tab did not show"))
    return false;
  return looksOpenActionBar(d, list);
}

// The detail page of the main rebar contract on its 策略 panel: beside the chart on a wide window,
// in the sheet over the page on a narrow one.
bool looksStrategyPanel(Demo& d) {
  looksCloseDetail(d);
  d.homeTab(HomeTab::Quotes);
  if (!d.waitFor([&] { return d.newestShown<QuotesPage>() != nullptr; }, 20000, "the quotes page did not show"))
    return false;
  const auto& market = d.gateway().service<local_gateway::MarketService>().market();
  const auto* rb = market.mainContract("rb");
  goproto::quant::admin::InstrumentCodeInfo code;
  code.set_exchangeid(rb->exchangeId);
  code.set_instrumentid(rb->instrumentId);
  code.set_instrumentname(rb->name);
  openQuoteDetail(d.newestShown<QuotesPage>(), code, {}, 1);
  QuoteDetailPage* page = nullptr;
  if (!d.waitFor([&] { return (page = looksShownDetail(d)) != nullptr; }, 20000, "no detail page opened")) return false;
  if (d.window()->width() <= 1024) {
    page->openPanelSheet(1);
    if (!d.waitFor([&] { return page->sheet() != nullptr; }, 5000, "the panel sheet did not open")) return false;
  }
  MyStrategyList* list = nullptr;
  if (!d.waitFor([&] { return (list = d.newestShown<MyStrategyList>()) != nullptr; }, 20000,
                 "the 策略 panel did not show"))
    return false;
  return looksOpenActionBar(d, list);
}

// The editor of a new strategy with its 模式 list open on 零代码.
QPointer<StrategyEditPage> looksEditorPage;

void looksCloseEditor() {
  if (!looksEditorPage) return;
  if (QWidget* form = looksEditorPage->form())
    for (auto* field : form->findChildren<form::DropdownMenuFieldBase*>()) field->menu()->hidePopup();
  looksEditorPage->back();
}

bool looksStrategyEditor(Demo& d) {
  looksCloseEditor();
  d.homeTab(HomeTab::Strategy);
  StrategyPage* tab = nullptr;
  if (!d.waitFor([&] { return (tab = d.newestShown<StrategyPage>()) != nullptr; }, 20000,
                 "the strategy tab did not show"))
    return false;
  // 手动创建: a new strategy starts as 零代码.
  tab->createManually();
  if (!d.waitFor(
          [&] {
            looksEditorPage = d.newestShown<StrategyEditPage>();
            return looksEditorPage && !looksEditorPage->controller().loading() && looksEditorPage->form();
          },
          20000, "the editor did not load"))
    return false;
  QWidget* row = looksEditorPage->form()->findChild<QWidget*>(QStringLiteral("mode"));
  auto* mode = row ? row->findChild<form::DropdownMenuFieldBase*>() : nullptr;
  if (!mode && row) mode = qobject_cast<form::DropdownMenuFieldBase*>(row);
  if (!mode) {
    d.fail(QStringLiteral("no 模式 field"));
    return false;
  }
  mode->menu()->showPopup();
  return d.waitFor([&] { return mode->menu()->view()->isVisible(); }, 5000, "the 模式 list did not open");
}

// 我的 → 设置 → 主题: beside the menu on a wide window, over it on a narrow one.
bool looksThemeSetting(Demo& d) {
  d.homeTab(HomeTab::Recommend);
  d.homeTab(HomeTab::My);
  MyPage* page = nullptr;
  if (!d.waitFor([&] { return (page = d.newestShown<MyPage>()) != nullptr; }, 20000, "the my page did not show"))
    return false;
  page->controller()->activateMenuItem(nullptr);
  const auto tap = [&](const QList<MenuRow*>& rows, const QString& title) {
    for (MenuRow* r : rows)
      if (r->item()->title == title) {
        r->tap();
        return true;
      }
    d.fail(QStringLiteral("no entry ") + title);
    return false;
  };
  if (!tap(page->rows(), QStringLiteral("设置"))) return false;
  if (!d.waitFor([&] { return d.newestShown<MenuPage>() != nullptr; }, 5000, "the settings menu did not open"))
    return false;
  if (!tap(d.newestShown<MenuPage>()->rows(), QStringLiteral("主题"))) return false;
  return d.waitFor([&] { return d.newestShown<ThemeSettingPage>() != nullptr; }, 5000, "主题 did not open");
}

// Narrow windows: the pages that 设置 and 主题 opened over the my page go again.
void looksLeaveThemeSetting(Demo& d) {
  for (int i = 0; i < 3; ++i) {
    QWidget* top = d.newestShown<ThemeSettingPage>();
    if (!top) top = d.newestShown<MenuPage>();
    if (!top || !Navigator::of(top) || Navigator::of(top)->depth() < 2) break;
    QPointer<QWidget> going = top;
    pop(top);
    d.waitFor([&] { return !going || !going->isVisible(); }, 5000, QStringLiteral("a page did not go"));
  }
  if (MyPage* page = d.newestShown<MyPage>()) page->controller()->activateMenuItem(nullptr);
}

void looksAll(Demo& d) {
  d.themesAndWidths("looks-recommend", [&] { return looksRecommend(d); });
  // Its end: the cards and what follows them, with nothing but the page's margin below.
  d.themesAndWidths("looks-recommend-end", [&] {
    if (!looksRecommend(d)) return false;
    QScrollBar* bar = d.newestShown<RecommendPage>()->scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    return true;
  });
  d.themesAndWidths("looks-quotes", [&] { return looksQuotes(d, false); });
  d.themesAndWidths("looks-option-board", [&] { return looksQuotes(d, true); });
  if (QuotesPage* page = d.newestShown<QuotesPage>()) page->tabBar()->setCurrentIndex(0);
  d.themesAndWidths("looks-trade", [&] { return looksTrade(d); });
  d.themesAndWidths("looks-strategy", [&] { return looksStrategyTab(d); });
  d.themesAndWidths("looks-strategy-panel", [&] { return looksStrategyPanel(d); });
  looksCloseDetail(d);
  d.themesAndWidths("looks-strategy-editor", [&] { return looksStrategyEditor(d); });
  looksCloseEditor();
  d.themesAndWidths("looks-theme-setting", [&] {
    looksLeaveThemeSetting(d);
    return looksThemeSetting(d);
  });
  looksLeaveThemeSetting(d);
  d.homeTab(HomeTab::Recommend);
}

// After every other scene: the scenes before look for their pages among the window's children,
// which these leave behind.
const Scene looksScene{950, "looks", looksAll};

}  // namespace
}  // namespace velkan::demo
