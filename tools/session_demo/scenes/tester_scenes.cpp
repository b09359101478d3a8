// The 测试器 tab of the quote detail page with a finished quick test of the local gateway: its
// report, the charts of the report and the profit list, wide and narrow. The strategy list keeps
// the quick-test state in the app; here a state of the demo's own holds the gateway's result.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QTabBar>

#include "command/simulator_commands.h"
#include "command/trade_report_commands.h"
#include "grpc/grpc_request.h"
#include "local_gateway/local_gateway.h"
#include "local_gateway/services/market_service.h"
#include "local_gateway/services/simulator_service.h"
#include "pages/product_detail/backtest/tester_report.h"
#include "pages/quote_detail/open_quote_detail.h"
#include "pages/quote_detail/page_seams.h"
#include "pages/quote_detail/panels.h"
#include "pages/quote_detail/quote_detail_page.h"
#include "pages/quote_detail/tester_result/tester_result_page.h"
#include "pages/quotes/quotes_page.h"
#include "session_demo/demo.h"
#include "utils/fetch/record_file.h"

namespace velkan::demo {
namespace {

// The overrides do nothing, so the tab can neither start a test nor fetch one again; fillState
// gives it its result.
class DemoQuickTest : public QuickTestState {
 public:
  void startTest(const goproto::quant::db_model::AiStrategyInfo&, std::int64_t, std::int64_t) override {}
  void retryFetchTestResult() override {}
};

// A finished quick test of the main rebar contract, with its files read as the app reads them.
bool fillState(Demo& d, DemoQuickTest& state, const local_gateway::sim::Instrument& rb) {
  goproto::quant::simulator::SubmitSimulatorTaskReq req;
  // 4242 is the id of the strategy set on the state below.
  req.set_strategyid(4242);
  req.set_exchangeid(rb.exchangeId);
  req.set_instrumentid(rb.instrumentId);
  std::optional<goproto::quant::simulator::SubmitSimulatorTaskRsp> submitted;
  gateway::grpcRequest(gateway::cmd::SUBMIT_SIMULATOR_TASK_REQ_CMD, req, {.quiet = true}).then([&](const auto& r) {
    submitted = r;
  });
  if (!d.waitFor([&] { return submitted.has_value(); }, 20000, "the quick test was not submitted")) return false;
  // The local gateway's task clock moves ten seconds on between the submit and the asking for its
  // result.
  d.gateway().service<local_gateway::SimulatorService>().tasks().advanceClock(std::chrono::seconds(10));
  goproto::quant::trade_report::GetSimulatorTestResultReq ask;
  ask.set_taskid(submitted->taskid());
  std::optional<goproto::quant::trade_report::GetSimulatorTestResultRsp> result;
  gateway::grpcRequest(gateway::cmd::TRADE_REPORT_SIMULATOR_RESULT_REQ_CMD, ask, {.quiet = true})
      .then([&](const auto& r) { result = r; });
  if (!d.waitFor([&] { return result.has_value(); }, 20000, "no test result")) return false;
  int files = 0;
  // state is passed to both fetches as their context; each callback stores its records and counts
  // one file.
  fetch::fetchList<goproto::quant::db_model::Order>(QString::fromStdString(result->orderlisturl()), &state,
                                                    [&](auto r) {
                                                      state.testOrders = r.records;
                                                      ++files;
                                                    });
  fetch::fetchList<goproto::quant::trade_report::StrategyProfitItem>(
      QString::fromStdString(result->strategyprofitlisturl()), &state, [&](auto r) {
        state.testProfits = r.records;
        ++files;
      });
  // Both callbacks must have run, in either order, before the state is set.
  if (!d.waitFor([&] { return files == 2; }, 20000, "the record files did not arrive")) return false;
  goproto::quant::db_model::AiStrategyInfo strategy;
  strategy.set_id(4242);
  strategy.set_strategylabel("双均线趋势");
  strategy.set_instrumentid(rb.instrumentId);
  strategy.set_exchangeid(rb.exchangeId);
  // The test window is built from the start and end times of the submit's answer.
  auto window = std::make_shared<goproto::quant::simulator::SubmitSimulatorTaskReq>();
  window->set_starttime(submitted->starttime());
  window->set_endtime(submitted->endtime());
  // The three sets come last, after the orders and profits are already in place.
  state.testWindow.set(window);
  state.testStrategy.set(strategy);
  state.testResult.set(*result);
  return true;
}

// The first visible one, or null when there is none or no window.
QuoteDetailPage* shownPage(Demo& d) {
  if (!d.window()) return nullptr;
  for (auto* page : d.window()->findChildren<QuoteDetailPage*>())
    if (page->isVisible()) return page;
  return nullptr;
}

TesterResultPage* shownTester(Demo& d) {
  if (!d.window()) return nullptr;
  for (auto* page : d.window()->findChildren<TesterResultPage*>())
    if (page->isVisible()) return page;
  return nullptr;
}

const Scene tester{
    420, "quick test results", [](Demo& d) {
      const auto& market = d.gateway().service<local_gateway::MarketService>().market();
      // Dereferenced without a check: the scene needs the market to have a main rb contract.
      const auto& rb = *market.mainContract("rb");
      // Put in the registry and aliased, so code that asks for a QuickTestState gets this one.
      auto* state = Registry::put(std::make_unique<DemoQuickTest>());
      Registry::alias<QuickTestState>(state);
      if (!fillState(d, *state, rb)) return;
      // The 测试器 panel is built as a TesterResultPage until the factory is reset after both passes.
      quote_detail::setPanelFactory(quote_detail::Panel::tester,
                                    [](const quote_detail::PanelOptions&) { return new TesterResultPage; });
      goproto::quant::admin::InstrumentCodeInfo code;
      code.set_exchangeid(rb.exchangeId);
      code.set_instrumentid(rb.instrumentId);
      code.set_instrumentname(rb.name);
      // Two passes over the same steps, at 1400 pixels wide and at 800.
      for (const auto& [pixels, name] : {std::pair{1400, "wide"}, std::pair{800, "narrow"}}) {
        d.resize(pixels, 900);
        d.homeTab(HomeTab::Quotes);
        if (!d.waitFor([&] { return d.find<QuotesPage>() != nullptr; })) return;
        openQuoteDetail(d.find<QuotesPage>(), code, {}, 2);
        QuoteDetailPage* page = nullptr;
        d.waitFor([&] { return (page = shownPage(d)) != nullptr; }, 20000, "no detail page opened");
        if (!page) return;
        // Narrow, the 测试器 panel is not shown on the page and is opened as a sheet with the index 2
        // that openQuoteDetail got.
        if (!page->wide()) page->openPanelSheet(2);
        TesterResultPage* tab = nullptr;
        if (!d.waitFor([&] { return (tab = shownTester(d)) != nullptr; }, 10000, "the 测试器 tab is not shown")) return;
        const QString suffix = QString::fromLatin1(name);
        d.shot(QStringLiteral("tester-report-") + suffix);
        // The daily profit shot is taken only when the tab's body is a TesterReport.
        if (auto* report = qobject_cast<TesterReport*>(tab->body())) {
          report->setSegment(TesterReport::Profit);
          d.shot(QStringLiteral("tester-daily-profit-") + suffix);
        }
        // Index 2 for the profit list; set back to 0 before the page closes.
        tab->setTabIndex(2);
        d.shot(QStringLiteral("tester-profits-") + suffix);
        tab->setTabIndex(0);
        page->back();
        // Narrow, the sheet opened above takes a back of its own before the page.
        if (!page->wide()) page->back();
        d.waitFor([&] { return shownPage(d) == nullptr; }, 5000, "the detail page did not close");
        // Widgets closed with deleteLater are destroyed now, before the next pass looks for pages
        // by type.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      }
      // Resets both the factory and the registry entry that this scene set.
      quote_detail::setPanelFactory(quote_detail::Panel::tester, {});
      Registry::remove<DemoQuickTest>();
      d.resize(1400, 900);
    }};

}  // namespace
}  // namespace velkan::demo
