// The candlestick chart in the quote detail page, as the app puts it there, with the order entry
// panel beside it, against the local gateway's simulated market: the chart on screen is the one
// the page controller drives, it polls only while it is seen, the wheel belongs to the page until
// the chart is clicked, and the page's title, chart and 交易 panel always name one contract.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "command/quote_commands.h"
#include "framework/overlay.h"
#include "framework/page.h"
#include "framework/routes.h"
#include "gateway_fixture.h"
#include "local_gateway/services/market_service.h"
#include "pages/candlestick/bar_durations.h"
#include "pages/candlestick/candlestick_chart_controller.h"
#include "pages/candlestick/candlestick_widget.h"
#include "pages/candlestick/constants.h"
#include "pages/candlestick/current_info.h"
#include "pages/candlestick/indicators_config/indicators_select.h"
#include "pages/candlestick/settings.h"
#include "pages/create_order/create_order_controller.h"
#include "pages/home/page_group.h"
#include "pages/quote_detail/page_seams.h"
#include "pages/quote_detail/quote_detail_page.h"
#include "pages/quote_detail/target_instrument_info.h"
#include "qt_app.h"
#include "sim_instruments.h"
#include "user_input.h"

namespace velkan {

void plugInCandlestickPages(PageGroupPlugs& app);
void plugInCreateOrderPages(PageGroupPlugs& app);

namespace {

using goproto::quant::admin::InstrumentCodeInfo;
using goproto::quant::quote::GetBarReq;
using goproto::quant::quote_stat::TQuoteInfo;
using test::codeOf;
namespace cmd = gateway::cmd;

constexpr std::int64_t kMorningMs = 1797177600000 + 10 * 3'600'000;  // 2026-12-14 10:00 Beijing

class DetailPageTest : public test::GatewayFixture {
 protected:
  DetailPageTest() : GatewayFixture({.rootWindow = true, .marketStartMs = kMorningMs}) {}

  void SetUp() override {
    GatewayFixture::SetUp();
    if (HasFatalFailure()) return;
    logIn();
    plugInCandlestickPages(PageGroupPlugs::installed());
    plugInCreateOrderPages(PageGroupPlugs::installed());
    nav_ = std::make_unique<Navigator>();
    nav_->push(new Page);  // the page the user came from
  }
  void TearDown() override {
    nav_.reset();
    test::flushDeletes();
    // Every slot the groups filled, for the tests after these.
    routes::clear();
    quote_detail::resetSeams();
    setCurrentOptionSource({});
    CandlestickSettings::setIndicatorsSettingPage({});
    GatewayFixture::TearDown();
  }

  local_gateway::sim::Market& market() { return gateway_->service<local_gateway::MarketService>().market(); }
  // The first `n` calls on one soybean meal contract, as the option board lists them.
  std::vector<TQuoteInfo> callSide(int n) { return test::callSide(market(), "m", n); }

  QuoteDetailPage* open(const InstrumentCodeInfo& code, const std::vector<TQuoteInfo>& options, int width) {
    nav_->resize(width, 900);
    auto* page = new QuoteDetailPage(code, options);
    nav_->push(page);
    test::showExposed(nav_.get());
    EXPECT_TRUE(test::waitUntil([&] { return chartController() && !chartController()->bars().empty(); }, 20000));
    return page;
  }
  static CandlestickChartController* chartController() { return Registry::findOrNull<CandlestickChartController>(); }
  static CandlestickWidget* chartOf(QuoteDetailPage* page) { return page->findChild<CandlestickWidget*>(); }
  int barRequests() const { return received(cmd::QUOTE_GET_BAR_REQ_CMD.number); }

  // What the page names, what its chart shows and what order entry trades, in one line.
  static std::string shown(QuoteDetailPage* page) {
    const auto* c = chartController();
    const auto* order = Registry::findOrNull<CreateOrderController>();
    const CandlestickWidget* chart = chartOf(page);
    const bool driven = c && chart && c->chartController == &chart->chart()->controller();
    return "title " + page->codeLabel()->text().toStdString() + ", chart " + (c ? c->instrumentId() : "none") +
           (driven ? "" : " (not the chart on screen)") + ", order entry " +
           (order && order->instrument() ? order->instrument()->instrumentid() : "none");
  }
  // Waits until the title, the chart on screen and order entry all name `id`.
  static void expectAgreeOn(QuoteDetailPage* page, const std::string& id, const char* when) {
    const std::string all = "title " + id + ", chart " + id + ", order entry " + id;
    EXPECT_TRUE(test::waitUntil([&] { return shown(page) == all; }, 20000)) << when << ": " << shown(page);
  }

  std::unique_ptr<Navigator> nav_;
};

// 购 » then the underlying's strip and ‹: at each point one contract everywhere, and back on the
// option's page its chart is live: a duration pressed there loads the option's bars.
TEST_F(DetailPageTest, TitleChartAndOrderEntryNameOneContractAcrossStepsAndTheUnderlying) {
  const auto side = callSide(3);
  ASSERT_EQ(side.size(), 3u);
  InstrumentCodeInfo first;
  first.set_exchangeid(side[0].exchangeid());
  first.set_instrumentid(side[0].instrumentid());
  first.set_instrumentname(side[0].instrumentname());
  auto* page = open(first, side, 1280);  // wide: the 交易 panel stands beside the chart
  expectAgreeOn(page, side[0].instrumentid(), "opened");

  test::press(page->nextButton());
  expectAgreeOn(page, side[1].instrumentid(), "stepped to the next option");

  ASSERT_TRUE(test::waitUntil([&] { return page->strip() && page->strip()->isVisible(); }, 20000));
  const std::string underlying = page->strip()->underlying().instrumentid();
  test::press(page->strip());
  auto* inner = qobject_cast<QuoteDetailPage*>(nav_->top());
  ASSERT_TRUE(inner && inner != page);
  expectAgreeOn(inner, underlying, "on the underlying's page");

  inner->back();
  test::flushDeletes();
  ASSERT_EQ(nav_->top(), page);
  expectAgreeOn(page, side[1].instrumentid(), "back on the option's page");

  // The chart on screen is driven: a duration pressed on it reaches the gateway for the option.
  auto* c = chartController();
  ASSERT_TRUE(test::waitUntil([&] { return !c->loading(); }, 20000));
  const int duration = c->duration() == 900 ? 1800 : 900;
  QLabel* label = nullptr;
  for (QLabel* item : chartOf(page)->barDurations()->items())
    if (item->text() == barDurationLabel(duration)) label = item;
  ASSERT_TRUE(label);
  const int before = barRequests();
  test::press(label);
  EXPECT_TRUE(test::waitUntil(
      [&] {
        if (barRequests() == before) return false;
        const auto req = lastRequest<GetBarReq>(cmd::QUOTE_GET_BAR_REQ_CMD.number);
        return req.wantnum() == 500 && req.barduration() == duration && req.instrumentid() == side[1].instrumentid();
      },
      20000));
  EXPECT_TRUE(test::waitUntil([&] { return !c->loading() && c->duration() == duration; }, 20000));
  EXPECT_EQ(chartOf(page)->chart()->controller().count(), static_cast<int>(c->bars().size()));
}

// Covered by a page pushed over it the chart sends no bar request; seen again it refreshes.
TEST_F(DetailPageTest, ACoveredChartAsksForNoBars) {
  auto* page = open(codeOf(*market().mainContract("rb")), {}, 800);
  ASSERT_TRUE(page);
  const int loaded = barRequests();
  ASSERT_TRUE(test::waitUntil([&] { return barRequests() > loaded; }, 10000)) << "the refresh runs while seen";

  nav_->push(new Page);
  test::processPending();
  const int covered = barRequests();
  int ticks = 0;
  QTimer clock;
  QObject::connect(&clock, &QTimer::timeout, [&] { ++ticks; });
  clock.start(100);
  ASSERT_TRUE(test::waitUntil([&] { return ticks >= 25; }, 10000));  // two and a half refresh intervals
  EXPECT_EQ(barRequests(), covered) << "no bar request while covered";

  nav_->pop();
  EXPECT_TRUE(test::waitUntil([&] { return barRequests() > covered; }, 10000)) << "seen again, it refreshes";
}

// The wheel over the chart scrolls the page on to its tabs; it zooms the chart only once the
// chart was clicked, or with Ctrl held.
TEST_F(DetailPageTest, TheWheelScrollsThePageUntilTheChartIsClicked) {
  auto* page = open(codeOf(*market().mainContract("rb")), {}, 800);
  ASSERT_TRUE(page);
  CandlestickChart& chart = chartOf(page)->chart()->chart();
  CandlestickController& bars = chart.controller();
  QScrollBar* scroll = page->content()->verticalScrollBar();
  ASSERT_GT(scroll->maximum(), 0);
  const QPoint inPane = chart.paneRect(0).center().toPoint();

  for (int notch = 0; notch < 2; ++notch) {
    const int top = scroll->value();
    const double width = bars.itemWidth();
    test::wheelOver(&chart, -120, inPane);
    test::processPending();
    EXPECT_GT(scroll->value(), top) << "notch " << notch << " scrolls the page";
    EXPECT_EQ(bars.itemWidth(), width) << "notch " << notch << " leaves the zoom";
  }

  struct Case {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    bool click;
  };
  for (const Case& k : {Case{"with Ctrl held", Qt::ControlModifier, false}, Case{"once clicked", {}, true}}) {
    if (k.click) test::press(&chart, inPane);
    const int top = scroll->value();
    const double width = bars.itemWidth();
    test::wheelOver(&chart, 120, inPane, k.modifiers);
    test::processPending();
    EXPECT_GT(bars.itemWidth(), width) << k.name << ": the chart zooms in";
    EXPECT_EQ(scroll->value(), top) << k.name << ": the page stays";
  }
}

// Escape puts the chart's info window away wherever the focus is among the chart's controls: on
// the chart itself, on ⚙ once its sheet was closed with Escape, on a zoom button.
TEST_F(DetailPageTest, EscapeClosesTheInfoWindowFromTheChartsControls) {
  // In the window that holds the dialogs, as the app's pages are.
  QWidget* window = sandbox_.root();
  nav_->setParent(window);
  window->resize(1400, 900);
  auto* page = open(codeOf(*market().mainContract("rb")), {}, 1400);
  ASSERT_TRUE(page);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  CandlestickWidget* widget = chartOf(page);
  CandlestickChart& chart = widget->chart()->chart();
  QToolButton* settings = widget->formulaStrip()->settingsButton();
  struct Case {
    const char* where;
    std::function<void()> focus;
  };
  const Case cases[] = {
      {"the chart", [] {}},
      {"⚙ after its sheet closed with Escape",
       [&] {
         ASSERT_TRUE(test::tabTo(settings));
         test::keyToFocus(Qt::Key_Space);
         ASSERT_TRUE(test::waitUntil([] { return !Overlay::open().isEmpty(); }));
         test::keyToFocus(Qt::Key_Escape);
         test::processPending();
         ASSERT_TRUE(test::waitUntil([] { return Overlay::open().isEmpty(); }));
         ASSERT_EQ(QApplication::focusWidget(), settings);
       }},
      {"the zoom-in button", [&] { ASSERT_TRUE(test::tabTo(widget->zoomInButton())); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.where);
    ASSERT_TRUE(test::scrollIntoView(&chart));
    test::press(&chart, chart.paneRect(0).center().toPoint());
    ASSERT_TRUE(test::waitUntil([&] { return chart.infoWindow() && chart.infoWindow()->isVisible(); }));
    k.focus();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(chart.infoWindow() && chart.infoWindow()->isVisible());
    test::keyToFocus(Qt::Key_Escape);
    EXPECT_FALSE(chart.controller().activeIndex()) << "the cursor goes";
    EXPECT_TRUE(!chart.infoWindow() || !chart.infoWindow()->isVisible()) << "the info window closes";
  }
}

}  // namespace
}  // namespace velkan
