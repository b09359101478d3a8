#include "idle_check/walk.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <optional>

#include "framework/page.h"
#include "local_gateway/local_gateway.h"
#include "local_gateway/services/market_service.h"
#include "local_gateway/services/simulator_service.h"
#include "local_gateway/sim/simulator_tasks.h"
#include "pages/home/home_page.h"
#include "pages/my/my_page.h"
#include "pages/my/my_page_controller.h"
#include "pages/quote_detail/deep_test/deep_test_list_page.h"
#include "pages/quote_detail/deep_test/deep_test_result_page.h"
#include "pages/quote_detail/open_quote_detail.h"
#include "pages/quote_detail/panels.h"
#include "pages/quote_detail/quote_detail_page.h"
#include "pages/quote_detail/tick_list.h"
#include "pages/quotes/option/options_home.h"
#include "pages/quotes/quotes_page.h"
#include "pages/recommend/recommend_list_item.h"
#include "pages/recommend/recommend_page.h"
#include "pages/strategy/list/my_strategy_list.h"
#include "pages/strategy/list/my_strategy_list_controller.h"
#include "session_demo/demo.h"

namespace velkan::idle_check {
namespace {

using demo::Demo;

constexpr HomeTab kTabs[] = {HomeTab::Recommend, HomeTab::Quotes, HomeTab::Trade, HomeTab::Strategy, HomeTab::My};
constexpr int kPanelTrade = 0;
constexpr int kPanelStrategy = 1;
constexpr int kPanelDeepTest = 3;

// Chooses a home tab and waits for its freshly built page to show.
bool showTab(Demo& d, HomeTab tab) {
  auto* home = d.find<HomePage>();
  if (!home) {
    d.fail(QStringLiteral("the home page is not shown"));
    return false;
  }
  if (home->controller()->index() == static_cast<int>(tab) && home->current() && home->current()->isVisible())
    return true;
  const QPointer<QWidget> before = home->current();
  d.homeTab(tab);
  return d.waitFor([&] { return home->current() && home->current() != before && home->current()->isVisible(); }, 20000,
                   QStringLiteral("home tab %1 did not show").arg(static_cast<int>(tab)));
}

// The page of type P once it shows (a tab's page may show a moment after the tab's area).
template <class P>
P* waitShown(Demo& d, const QString& what) {
  P* page = nullptr;
  d.waitFor([&] { return (page = d.shown<P>()) != nullptr; }, 20000, what + QStringLiteral(" did not show"));
  return page;
}

// Closes the shown quote detail page (its sheet first, when one is open) and lets the deletions
// that the close posted happen: the walk runs inside one event of the loop, which holds them back.
void closeDetail(Demo& d) {
  for (int i = 0; i < 2; ++i)
    if (auto* page = d.shown<QuoteDetailPage>()) page->back();
  d.waitFor([&] { return d.shown<QuoteDetailPage>() == nullptr; }, 5000, "the quote detail page did not close");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Shows a panel of the detail page as a tap on its tab does; true once its view is built.
bool showPanel(Demo& d, QuoteDetailPage* page, int index) {
  Panels* panels = page->sidePanels();
  if (!panels) {
    d.fail(QStringLiteral("the detail page shows no side panels (the window is too narrow)"));
    return false;
  }
  panels->tabBar()->setCurrentIndex(index);
  return d.waitFor([&] { return panels->currentIndex() == index && panels->currentView(); }, 20000,
                   QStringLiteral("panel %1 did not show").arg(index));
}

goproto::quant::admin::InstrumentCodeInfo mostTraded(Demo& d) {
  const auto& market = d.gateway().service<local_gateway::MarketService>().market();
  goproto::quant::admin::InstrumentCodeInfo code;
  if (const auto* rb = market.mainContract("rb")) {
    code.set_exchangeid(rb->exchangeId);
    code.set_instrumentid(rb->instrumentId);
    code.set_instrumentname(rb->name);
  }
  return code;
}

// Opens the instrument from the quotes list as a tap on its row does.
QuoteDetailPage* openDetail(Demo& d, const goproto::quant::admin::InstrumentCodeInfo& code) {
  QuotesPage* quotes =
      showTab(d, HomeTab::Quotes) ? waitShown<QuotesPage>(d, QStringLiteral("the quotes page")) : nullptr;
  if (!quotes) return nullptr;
  openQuoteDetail(quotes, code, {}, kPanelTrade);
  QuoteDetailPage* page = nullptr;
  if (!d.waitFor([&] { return (page = d.shown<QuoteDetailPage>()) != nullptr; }, 20000, "no detail page opened"))
    return nullptr;
  d.waitFor([&] { return page->controller()->detail().has_value(); }, 20000, "the detail record did not load");
  return page;
}

// Opened from 智选 as a tap on its first card does: the page borrows the quote store there too.
void quoteDetail(Demo& d, int dwellMs) {
  if (!showTab(d, HomeTab::Recommend)) return;
  RecommendPage* recommend = nullptr;
  if (!d.waitFor([&] { return (recommend = d.shown<RecommendPage>()) && !recommend->cards().isEmpty(); }, 20000,
                 "智选 lists no recommendation"))
    return;
  emit recommend->cards().front()->tapped();
  QuoteDetailPage* page = nullptr;
  if (!d.waitFor([&] { return (page = d.shown<QuoteDetailPage>()) != nullptr; }, 20000, "no detail page opened"))
    return;
  for (int panel : {kPanelTrade, kPanelStrategy}) {
    if (!showPanel(d, page, panel)) break;
    QTest::qWait(dwellMs);
  }
  closeDetail(d);
}

void optionBoard(Demo& d, int dwellMs) {
  QuotesPage* quotes =
      showTab(d, HomeTab::Quotes) ? waitShown<QuotesPage>(d, QStringLiteral("the quotes page")) : nullptr;
  if (!quotes) return;
  if (!d.waitFor([&] { return quotes->tabBar()->count() > 1; }, 20000, "the quotes page has no tabs")) return;
  const int optionTab = quotes->tabBar()->count() - 1;
  if (quotes->tabBar()->tabText(optionTab) != QStringLiteral("期权")) return d.fail(QStringLiteral("no 期权 tab"));
  quotes->tabBar()->setCurrentIndex(optionTab);
  if (!d.waitFor([&] { return d.shown<options::OptionsHome>() != nullptr; }, 20000, "the option board did not show"))
    return;
  QTest::qWait(dwellMs);
  quotes->tabBar()->setCurrentIndex(0);
}

// A finished deep back-test of a strategy of the list, opened from the detail page's 深度测试
// panel, then closed with the detail page.
void deepTestResult(Demo& d, int dwellMs) {
  if (!showTab(d, HomeTab::Strategy)) return;
  MyStrategyList* list = nullptr;
  if (!d.waitFor(
          [&] {
            list = d.shown<MyStrategyList>();
            return list && !list->controller().strategies().empty();
          },
          20000, "the strategy list did not fill"))
    return;
  const auto strategy = list->controller().strategies().front();
  auto& tasks = d.gateway().service<local_gateway::SimulatorService>().tasks();
  if (!tasks.submit({.owner = d.gateway().sessions().demoUserId(),
                     .strategyId = strategy.id(),
                     .deep = true,
                     .exchangeId = strategy.exchangeid(),
                     .instrumentId = strategy.instrumentid(),
                     .label = "空闲检查",
                     .finishedAlready = true}))
    return d.fail(QStringLiteral("the deep back-test was not taken"));
  list->controller().toQuoteDetailPage(strategy, kPanelDeepTest);
  std::optional<DeepTestListPage::Task> finished;
  DeepTestListPage* tests = nullptr;
  if (!d.waitFor(
          [&] {
            if (!(tests = d.shown<DeepTestListPage>())) return false;
            for (const auto& task : tests->grid()->controller()->items())
              if (task.taskstatus() == local_gateway::sim::kTaskFinished) finished = task;
            return finished.has_value();
          },
          20000, "the 深度测试 list shows no finished test"))
    return closeDetail(d);
  tests->open(*finished);
  QPointer<DeepTestResultPage> result;
  if (d.waitFor([&] { return (result = d.shown<DeepTestResultPage>()) && !result->polling(); }, 20000,
                "the deep back-test result did not load")) {
    QTest::qWait(dwellMs);
    if (result) pop(result);
    d.waitFor([&] { return !result || !result->isVisible(); }, 5000, "the deep back-test result did not close");
  }
  closeDetail(d);
}

}  // namespace

void walkPollingPages(Demo& d, int dwellMs) {
  for (HomeTab tab : kTabs)
    if (showTab(d, tab)) QTest::qWait(dwellMs);
  optionBoard(d, dwellMs);
  deepTestResult(d, dwellMs);
  // Last: the quotes page stops the quote store's poll when it goes, which would hide a poll
  // that the detail page leaves running.
  quoteDetail(d, dwellMs);
  // 我的 afresh (the walk ends on another tab), nothing chosen in its menu.
  if (showTab(d, HomeTab::My))
    if (auto* my = waitShown<MyPage>(d, QStringLiteral("the my page"))) my->controller()->activateMenuItem(nullptr);
}

QWidget* openTickList(Demo& d) {
  QuoteDetailPage* page = openDetail(d, mostTraded(d));
  if (!page) return nullptr;
  for (int i = 0; i < page->contentTabs()->count(); ++i)
    if (page->contentTabs()->tabText(i) == QStringLiteral("成交")) page->contentTabs()->setCurrentIndex(i);
  TickList* ticks = nullptr;
  if (!d.waitFor([&] { return (ticks = d.shown<TickList>()) && ticks->view()->model()->rowCount() > 0; }, 20000,
                 "no ticks were listed"))
    return nullptr;
  return ticks->view();
}

}  // namespace velkan::idle_check
