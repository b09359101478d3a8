// The back-tests: the quote detail page's 测试器 tab with a quick test of a strategy of the list,
// finished on the local gateway's simulator (its report, daily profit charts and profit list),
// the 深度测试 list with a finished and a queued task, a deep back-test's result, and a running
// strategy's detail page (statistics and orders); wide and narrow.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>

#include "framework/page.h"
#include "local_gateway/local_gateway.h"
#include "local_gateway/services/simulator_service.h"
#include "local_gateway/sim/simulator_tasks.h"
#include "pages/product_detail/backtest/tester_report.h"
#include "pages/quote_detail/deep_test/deep_test_list_page.h"
#include "pages/quote_detail/deep_test/deep_test_result_page.h"
#include "pages/quote_detail/quote_detail_page.h"
#include "pages/quote_detail/tester_result/tester_result_page.h"
#include "pages/strategy/detail/strategy_detail_page.h"
#include "pages/strategy/detail/strategy_stat.h"
#include "pages/strategy/list/my_strategy_list.h"
#include "pages/strategy/list/my_strategy_list_controller.h"
#include "session_demo/demo.h"
#include "widgets/notify.h"

namespace velkan::demo {
namespace {

namespace spb = goproto::quant::strategy;

// The simulator's task queue behind the local gateway; the scenes submit back-tests to it and
// speed up or step its clock.
local_gateway::sim::SimulatorTasks& tasks(Demo& d) {
  return d.gateway().service<local_gateway::SimulatorService>().tasks();
}

// Shows the charts at the end of a report.
void scrollToEnd(TesterReport* report) {
  // Lets pending events run first, so that the scroll bar's maximum reflects the segment just
  // chosen and not the layout before it.
  QCoreApplication::processEvents();
  // A report with no scroll area is left as it is.
  if (auto* scroll = report->findChild<QScrollArea*>())
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
}

// The strategy list of the 策略 tab, filled.
MyStrategyList* strategyList(Demo& d) {
  // Switching to the 策略 tab makes the list the shown page that the poll below looks for.
  d.homeTab(HomeTab::Strategy);
  MyStrategyList* list = nullptr;
  d.waitFor(
      [&] {
        // Each poll takes the shown list afresh, so the pointer returned is the last one seen;
        // callers treat null as failure.
        list = d.shown<MyStrategyList>();
        return list && !list->controller().strategies().empty();
      },
      20000, "the strategy list did not fill");
  return list;
}

// The first strategy in list order whose mode is ZeroCode, or nullopt when the list has none.
std::optional<strategy::StrategyInfo> zeroCodeStrategy(MyStrategyList* list) {
  for (const auto& s : list->controller().strategies())
    if (s.strategymode() == spb::ZeroCode) return s;
  return std::nullopt;
}

// Back from the quote detail page (its panel sheet first when narrow) to the strategy tab.
void closeDetail(Demo& d) {
  // At most two backs, each only while a detail page is still shown: a narrow page needs one for
  // its sheet and one for itself.
  for (int i = 0; i < 2; ++i)
    if (auto* page = d.shown<QuoteDetailPage>()) page->back();
  d.waitFor([&] { return d.shown<QuoteDetailPage>() == nullptr; }, 5000, "the quote detail page did not close");
  // Runs the pending deferred deletions now, so the closed page is destroyed before the next step
  // looks among the widgets again.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The quote detail page on a panel tab: the one open (a quick test opens it by itself), else the
// one the list opens for the strategy's instrument; narrow windows show the panel as a sheet.
QuoteDetailPage* openDetail(Demo& d, const strategy::StrategyInfo& s, int panel) {
  // The list is only asked to open a page when none is shown; a page already open is used whatever
  // instrument it shows.
  if (!d.shown<QuoteDetailPage>()) {
    auto* list = strategyList(d);
    if (!list) return nullptr;
    list->controller().toQuoteDetailPage(s, panel);
  }
  QuoteDetailPage* page = nullptr;
  // Waits up to 20 s; on timeout the failure is recorded by waitFor and null goes back to the
  // caller.
  if (!d.waitFor([&] { return (page = d.shown<QuoteDetailPage>()) != nullptr; }, 20000, "no quote detail page"))
    return nullptr;
  // A wide page shows the panel beside the chart; a narrow one must also open the sheet on the
  // same panel index.
  if (!page->wide()) page->openPanelSheet(panel);
  return page;
}

// Runs a quick test of the first zero-code strategy, then for each of 1400 and 800 px widths opens
// the detail page on panel 2 and shoots the report, its daily profit charts and the profit list
// before closing it again.
const Scene tester{830, "quick test results", [](Demo& d) {
                     auto* list = strategyList(d);
                     if (!list) return;
                     auto& c = list->controller();
                     const auto strategy = zeroCodeStrategy(list);
                     if (!strategy) return d.fail(QStringLiteral("no zero-code strategy"));
                     // Forty times the clock lets the simulated test end within the 30 s wait; the
                     // scale goes back to 1 once it has.
                     tasks(d).setClockScale(40);
                     // As 测试 does, without its dialog: the quote detail page opens on 测试器 and follows the test.
                     c.startTest(*strategy, {.confirmText = {}});
                     // All three must hold in the same poll: the controller has stopped testing,
                     // keeps a result, and that result's status is 2.
                     if (!d.waitFor([&] { return !c.testing() && c.testResult() && c.testResult()->taskstatus() == 2; },
                                    30000, "the quick test did not finish"))
                       return;
                     tasks(d).setClockScale(1);
                     // Each pass resizes, opens, shoots and closes, so the narrow pass reopens the
                     // detail page through the list at its new width.
                     for (const auto& [pixels, name] : {std::pair{1400, "wide"}, std::pair{800, "narrow"}}) {
                       d.resize(pixels, 900);
                       const QString suffix = QString::fromLatin1(name);
                       if (!openDetail(d, *strategy, 2)) return;
                       // The panel may build its tabs again while the window settles: each
                       // step takes the tab on screen afresh.
                       const auto tab = [&]() -> TesterResultPage* {
                         TesterResultPage* t = nullptr;
                         d.waitFor([&] { return (t = d.shown<TesterResultPage>()) && t->tabs(); }, 10000,
                                   "the 测试器 tab shows no finished test");
                         return t;
                       };
                       // Tab 0 holds the report, which the first shot shows.
                       if (auto* t = tab()) t->setTabIndex(0);
                       d.shot(QStringLiteral("tester-report-") + suffix);
                       // The body must be a TesterReport; otherwise the failure is recorded and
                       // the remaining shots still run.
                       if (auto* report = tab() ? qobject_cast<TesterReport*>(tab()->body()) : nullptr) {
                         // The Profit segment puts the daily profit charts at the report's end,
                         // which scrollToEnd brings into view.
                         report->setSegment(TesterReport::Profit);
                         scrollToEnd(report);
                         d.shot(QStringLiteral("tester-daily-profit-") + suffix);
                       } else {
                         d.fail(QStringLiteral("the 测试器 tab shows no report"));
                       }
                       if (auto* t = tab()) t->setTabIndex(2);
                       d.shot(QStringLiteral("tester-profits-") + suffix);
                       // Tab 0 is chosen again before the page closes.
                       if (auto* t = tab()) t->setTabIndex(0);
                       closeDetail(d);
                     }
                     // Leaves the window at its wide size for the scenes that follow.
                     d.resize(1400, 900);
                   }};

// Queues two deep back-tests for the zero-code strategy, then for each width opens panel 3, shoots
// the list, opens the finished task's result and shoots its tabs.
const Scene deepTests{835, "deep back-tests", [](Demo& d) {
                        auto* list = strategyList(d);
                        if (!list) return;
                        const auto strategy = zeroCodeStrategy(list);
                        if (!strategy) return d.fail(QStringLiteral("no zero-code strategy"));
                        // Both requests carry the demo session's user as their owner.
                        const std::int64_t owner = d.gateway().sessions().demoUserId();
                        // One finished over the last five weekdays, one still queued.
                        local_gateway::sim::TaskRequest req{.owner = owner,
                                                            .strategyId = strategy->id(),
                                                            .deep = true,
                                                            .exchangeId = strategy->exchangeid(),
                                                            .instrumentId = strategy->instrumentid(),
                                                            .label = "五日回测"};
                        // Only the first submission is checked; without it there is nothing
                        // finished to open, so the scene ends.
                        if (!tasks(d).submit(req)) return d.fail(QStringLiteral("the deep back-test was not taken"));
                        // The clock moves five minutes ahead before the second request, which
                        // reuses every field of the first but its label.
                        tasks(d).advanceClock(std::chrono::minutes(5));
                        req.label = "排队测试";
                        tasks(d).submit(req);
                        for (const auto& [pixels, name] : {std::pair{1400, "wide"}, std::pair{800, "narrow"}}) {
                          d.resize(pixels, 900);
                          const QString suffix = QString::fromLatin1(name);
                          if (!openDetail(d, *strategy, 3)) return;
                          // The panel may build its tabs again while the window settles: each step takes the
                          // list on screen afresh.
                          std::optional<DeepTestListPage::Task> finished;
                          const auto listed = [&]() -> DeepTestListPage* {
                            DeepTestListPage* tab = nullptr;
                            d.waitFor(
                                [&] {
                                  tab = d.shown<DeepTestListPage>();
                                  if (!tab) return false;
                                  for (const auto& task : tab->grid()->controller()->items())
                                    if (task.taskstatus() == local_gateway::sim::kTaskFinished) finished = task;
                                  // Ready when the grid holds at least the two tasks and one of
                                  // them has finished.
                                  return tab->grid()->controller()->itemCount() >= 2 && finished.has_value();
                                },
                                20000, "the 深度测试 list did not fill");
                            return tab;
                          };
                          if (!listed()) return;
                          d.shot(QStringLiteral("deep-test-list-") + suffix);
                          // The list is taken again after the shot, since the panel may have
                          // rebuilt it meanwhile.
                          auto* tab = listed();
                          if (!tab) return;
                          tab->open(*finished);
                          // A QPointer turns null if the result page is deleted, which the checks
                          // after each shot rely on.
                          QPointer<DeepTestResultPage> result;
                          // The result counts as loaded once the page is shown and no longer
                          // polling.
                          if (!d.waitFor([&] { return (result = d.shown<DeepTestResultPage>()) && !result->polling(); },
                                         20000, "the deep back-test result did not load"))
                            return;
                          d.shot(QStringLiteral("deep-test-result-") + suffix);
                          if (!result) return d.fail(QStringLiteral("the deep back-test result went away"));
                          // Tab 1 of the result page is shot as its orders.
                          result->setTabIndex(1);
                          d.shot(QStringLiteral("deep-test-orders-") + suffix);
                          // The result page is popped first, then the detail page under it closes.
                          if (result) pop(result);
                          closeDetail(d);
                        }
                        d.resize(1400, 900);
                      }};

// For each width, opens the detail page of a running strategy from the list, shoots its
// statistics, their profit charts and its orders, then pops it.
const Scene runningStrategy{840, "running strategy detail", [](Demo& d) {
                              // The deep back-test's notices are not this page's.
                              for (Toast* t : openToasts()) t->dismiss();
                              for (const auto& [pixels, name] : {std::pair{1400, "wide"}, std::pair{800, "narrow"}}) {
                                d.resize(pixels, 900);
                                const QString suffix = QString::fromLatin1(name);
                                // The list is looked up again on each pass because the resize may
                                // lay the tab out anew.
                                auto* list = strategyList(d);
                                if (!list) return;
                                std::optional<strategy::StrategyInfo> running;
                                for (const auto& s : list->controller().strategies())
                                  if (s.tradingstatus() == 1) running = s;
                                if (!running) return d.fail(QStringLiteral("no running strategy"));
                                // As 详情 does.
                                QPointer<StrategyDetailPage> page = new StrategyDetailPage(*running);
                                to(list, page);
                                if (!d.waitFor(
                                        [&] {
                                          // Waits until tab 0 is a StrategyStat holding fund info
                                          // and the page has its detail.
                                          auto* stat = page ? qobject_cast<StrategyStat*>(page->tabView(0)) : nullptr;
                                          return stat && stat->stat().has_fundinfo() && page->detail().has_value();
                                        },
                                        20000, "the strategy's figures did not load"))
                                  return;
                                d.shot(QStringLiteral("strategy-detail-") + suffix);
                                if (auto* stat = page ? qobject_cast<StrategyStat*>(page->tabView(0)) : nullptr) {
                                  // The statistics reuse a TesterReport, so the same Profit
                                  // segment and scroll to the end show the daily profit charts.
                                  stat->report()->setSegment(TesterReport::Profit);
                                  scrollToEnd(stat->report());
                                  d.shot(QStringLiteral("strategy-detail-profit-") + suffix);
                                }
                                if (!page) return d.fail(QStringLiteral("the strategy detail page went away"));
                                // Tab 1 is shot as the orders.
                                page->tabs()->setCurrentIndex(1);
                                d.shot(QStringLiteral("strategy-detail-orders-") + suffix);
                                if (page) pop(page);
                                // Done when the page is deleted or hidden; the deferred deletions
                                // run next so it is gone before the next width.
                                d.waitFor([&] { return page.isNull() || !page->isVisible(); }, 5000,
                                          "the detail page did not close");
                                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                              }
                              // Back to the wide size for later scenes.
                              d.resize(1400, 900);
                            }};

}  // namespace
}  // namespace velkan::demo
