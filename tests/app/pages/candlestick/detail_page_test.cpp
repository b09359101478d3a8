// The candlestick chart in the quote detail page, as the app puts it there, with the order entry
// panel beside it, against the local gateway's simulated market: the chart on screen is the one
// the page controller drives, it polls only while it is seen, the wheel belongs to the page until
// the chart is clicked, and the page's title, chart and 交易 panel always name one contract. A
// page opened while the gateway cannot be reached, stalls or answers what cannot be read comes
// back whole once it answers, and never saves over the user's chart configuration meanwhile.
#include <gtest/gtest.h>

#include <google/protobuf/util/message_differencer.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "command/admin_commands.h"
#include "command/invest_recommend_commands.h"
#include "command/quote_commands.h"
#include "controllers/theme_controller.h"
#include "framework/overlay.h"
#include "framework/page.h"
#include "framework/routes.h"
#include "framework/storage.h"
#include "gateway_fixture.h"
#include "grpc/channel.h"
#include "grpc/grpc_request.h"
#include "grpc/reachability.h"
#include "local_gateway/services/chart_service.h"
#include "local_gateway/services/market_service.h"
#include "local_gateway/sim/chart_formulas.h"
#include "pages/candlestick/bar_durations.h"
#include "pages/candlestick/candlestick_chart_controller.h"
#include "pages/candlestick/candlestick_widget.h"
#include "pages/candlestick/constants.h"
#include "pages/candlestick/current_info.h"
#include "pages/candlestick/indicators_config/indicators_select.h"
#include "pages/candlestick/modal_bar.h"
#include "pages/candlestick/settings.h"
#include "pages/create_order/create_order_controller.h"
#include "pages/create_order/create_order_form.h"
#include "pages/create_order/create_order_page.h"
#include "pages/create_order/instrument_select.h"
#include "pages/create_order/positions/position_list.h"
#include "pages/create_order/positions/positions_controller.h"
#include "pages/home/page_group.h"
#include "pages/quote_detail/analysis.h"
#include "pages/quote_detail/analysis_controller.h"
#include "pages/quote_detail/page_seams.h"
#include "pages/quote_detail/panels.h"
#include "pages/quote_detail/quote_detail_controller.h"
#include "pages/quote_detail/quote_detail_page.h"
#include "pages/quote_detail/target_instrument_info.h"
#include "pages/quotes/quotes_controller.h"
#include "qt_app.h"
#include "quote_detail_page_fixture.h"
#include "sim_instruments.h"
#include "test_support.h"
#include "user_input.h"
#include "utils/message_rules/admin_session.h"
#include "widgets/busy_button.h"
#include "widgets/skeleton.h"

namespace velkan {

namespace {

using namespace std::chrono_literals;
using goproto::quant::admin::InstrumentCodeInfo;
using goproto::quant::admin::UpdateUserPortfolioReq;
using goproto::quant::indicator::Indicators;
using goproto::quant::quote::GetBarReq;
using goproto::quant::quote_stat::TQuoteInfo;
using test::codeOf;
namespace cmd = gateway::cmd;

// Records each frame the window flushes, with what `read` says of it.
template <class Shot>
class FrameLog : public QObject {
 public:
  FrameLog(QWidget* window, std::function<Shot(const QImage&)> read) : window_(window), read_(std::move(read)) {
    window_->installEventFilter(this);
  }
  std::vector<Shot> frames;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_ || event->type() != QEvent::UpdateRequest || drawing_) return false;
    drawing_ = true;
    static_cast<QObject*>(window_)->event(event);  // draws the frame and puts it on screen
    drawing_ = false;
    frames.push_back(read_(window_->screen()->grabWindow(window_->winId()).toImage()));
    return true;
  }

 private:
  QWidget* window_;
  std::function<Shot(const QImage&)> read_;
  bool drawing_ = false;
};

class DetailPageTest : public test::QuoteDetailPageFixture {
 protected:
  local_gateway::sim::Market& market() { return gateway_->service<local_gateway::MarketService>().market(); }
  // The first `n` calls on one soybean meal contract, as the option board lists them.
  std::vector<TQuoteInfo> callSide(int n) { return test::callSide(market(), "m", n); }

  QuoteDetailPage* open(const InstrumentCodeInfo& code, const std::vector<TQuoteInfo>& options, int width,
                        int height = 900) {
    auto* page = show(code, options, width, height);
    EXPECT_TRUE(test::waitUntil([&] { return chartController() && !chartController()->bars().empty(); }, 20000));
    return page;
  }
  // The page on screen, whatever its loads bring.
  QuoteDetailPage* show(const InstrumentCodeInfo& code, const std::vector<TQuoteInfo>& options, int width,
                        int height = 900) {
    nav_->resize(width, height);
    auto* page = new QuoteDetailPage(code, options);
    nav_->push(page);
    test::showExposed(nav_.get());
    return page;
  }
  void closeTop() {
    nav_->pop();
    test::flushDeletes();
  }
  // The duration label of the chart on screen.
  static QLabel* durationLabel(QuoteDetailPage* page, int seconds) {
    for (QLabel* item : chartOf(page)->barDurations()->items())
      if (item->text() == barDurationLabel(seconds)) return item;
    return nullptr;
  }
  local_gateway::ChartService& charts() { return gateway_->service<local_gateway::ChartService>(); }
  std::int64_t demoUser() const { return gateway_->sessions().demoUserId(); }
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

  // The answers to what the page loads and polls, all alike.
  void faultPageCommands(const local_gateway::Fault& fault) {
    const auto on = [&](auto command) { gateway_->setFault(command.defaultSelector, command.number, fault); };
    on(cmd::INSTRUMENTINFO_LIST_REQ);
    on(cmd::GET_INSTRUMENT_DETAIL_REQ_CMD);
    on(cmd::GET_INVESTOR_MARGIN_RATE_REQ_CMD);
    on(cmd::GET_TRADING_INDICATOR_REQ_CMD);
    on(cmd::KLINE_FORMULA_LIST_REQ_CMD);
    on(cmd::GET_INSTRUMENT_PREDICT_SCORE_REQ_CMD);
    on(cmd::GET_MAIN_INSTRUMENT_REQ_CMD);
    on(cmd::GET_USER_PORTFOLIO_REQ_CMD);
    on(cmd::INVESTOR_ORDER_LIST_REQ);
    on(cmd::QUOTE_GET_BAR_REQ_CMD);
    on(cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD);
    on(cmd::TICK_REQ_CMD);
    on(cmd::TICKS_LAST_REQ_CMD);
  }

  // What a good start shows and the page does not show yet: the chart on the demo user's stored
  // five-minute bars with the formula list, the instrument's records, the 交易 panel on the
  // page's contract with its figures, and the analysis tab's ranks.
  static std::vector<std::string> missing(QuoteDetailPage* page, const std::string& id) {
    std::vector<std::string> out;
    const auto* c = chartController();
    const CandlestickWidget* chart = chartOf(page);
    if (!c || c->duration() != 300) out.emplace_back("the stored duration");
    if (!c || c->loading() || c->bars().empty() || c->loadFailed() || !chart || chart->emptyText()->isVisible())
      out.emplace_back("the bars");
    if (!c || c->formulas().empty()) out.emplace_back("the formulas");
    const auto* detail = Registry::findOrNull<QuoteDetailController>();
    if (!detail || !detail->instrumentInfo() || !detail->detail()) out.emplace_back("the records");
    if (!detail || !detail->marginRate()) out.emplace_back("the margin rate");
    const auto* order = Registry::findOrNull<CreateOrderController>();
    const auto* form = page->findChild<CreateOrderForm*>();
    if (!order || !order->instrument() || order->instrument()->instrumentid() != id || !form ||
        form->instrumentSelect()->field()->text().isEmpty())
      out.emplace_back("the 交易 panel's contract");
    if (!order || !order->instrumentInfo() || !order->marginRate() || !order->mainInstrument() || !order->tick())
      out.emplace_back("the 交易 panel's figures");
    const auto* analysis = page->findChild<Analysis*>();
    if (!analysis || !analysis->controller() || analysis->controller()->failed() || analysis->rankRows().isEmpty())
      out.emplace_back("the ranks");
    return out;
  }
  static std::string listed(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& p : parts) text += (text.empty() ? "" : ", ") + p;
    return text.empty() ? "nothing" : text;
  }

  // The panes of the stored configuration are the demo user's own.
  void expectStoredPanes(const char* when) {
    const std::optional<Indicators> stored = charts().storedConfiguration(demoUser());
    ASSERT_TRUE(stored.has_value()) << when;
    const Indicators own = local_gateway::sim::demoChartConfiguration();
    EXPECT_EQ(std::vector<std::int64_t>(stored->subindicator().begin(), stored->subindicator().end()),
              std::vector<std::int64_t>(own.subindicator().begin(), own.subindicator().end()))
        << when << ": the VOL and MACD panes";
    EXPECT_EQ(std::vector<std::int64_t>(stored->mainindicator().begin(), stored->mainindicator().end()),
              std::vector<std::int64_t>(own.mainindicator().begin(), own.mainindicator().end()))
        << when;
    EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(stored->vol(), own.vol())) << when;
    EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(stored->macd(), own.macd())) << when;
  }

  // A page with a button that opens the detail page of `code`, as a row of a quotes list does.
  QPushButton* pageOpening(const InstrumentCodeInfo& code) {
    auto* from = new Page;
    auto* button = new QPushButton(QString::fromStdString(code.instrumentid()), from);
    button->setGeometry(20, 20, 200, 40);
    QObject::connect(button, &QPushButton::clicked, from, [button, code] { openQuoteDetailPage(button, code, {}, 0); });
    nav_->push(from);
    return button;
  }

  // Opens the page of `code` by a press, with the chart configuration, the formula list and the
  // bars answered late, and gives what `read` said of each frame the window put on screen from the
  // press until everything came, and one frame after. The page stays on top.
  template <class Shot>
  std::vector<Shot> framesOfALateOpening(const InstrumentCodeInfo& code, std::function<Shot(const QImage&)> read) {
    QPushButton* row = pageOpening(code);
    test::processPending();
    const auto late = [&](auto command) {
      gateway_->setFault(command.defaultSelector, command.number, {.delay = 300ms});
    };
    late(cmd::GET_TRADING_INDICATOR_REQ_CMD);
    late(cmd::KLINE_FORMULA_LIST_REQ_CMD);
    late(cmd::QUOTE_GET_BAR_REQ_CMD);
    FrameLog<Shot> log(nav_.get(), std::move(read));
    test::press(row);
    // What has not come yet, for the failure's message.
    const auto missing = [&] {
      const auto* c = chartController();
      std::vector<std::string> out;
      if (!c || !qobject_cast<QuoteDetailPage*>(nav_->top())) return std::string("the page");
      if (!c->configurationKnown()) out.emplace_back("the configuration");
      if (c->formulas().empty()) out.emplace_back("the formulas");
      if (c->loading() || c->bars().empty()) out.emplace_back("the bars");
      if (c->indicatorAnalysis().empty()) out.emplace_back("the chart's verdicts");
      return listed(out);
    };
    EXPECT_TRUE(test::waitUntil([&] { return missing() == "nothing"; }, 20000)) << "still on its way: " << missing();
    gateway_->clearFaults();
    test::processPending();
    const std::size_t before = log.frames.size();
    nav_->update();
    EXPECT_TRUE(test::waitUntil([&] { return log.frames.size() > before; }, 10000)) << "a frame after everything came";
    return log.frames;
  }

};

// Whether a placeholder is drawn over `w` now.
bool underPlaceholder(const QWidget* w) {
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (auto* skeleton = qobject_cast<const Skeleton*>(p); skeleton && skeleton->loading()) return true;
  return false;
}

// What the page showed in one frame the window put on screen, read as the frame was drawn.
struct Frame {
  bool page = false;
  int sideTabBarY = -1;       // the side pane's tab bar, within the pane (-1: no side pane)
  double sideDiffers = 0;     // the share of the side pane's pixels on screen that its widgets do not draw
  bool figuresShown = false;  // the 概览's AI figures without their placeholder
  bool scored = false;        // the scores are in
  bool gaugeShown = false;    // the 技术指标 gauge without a placeholder
  bool barsIn = false;        // the chart's bars are in, and with them its verdicts
};

// The share of the pixels of `drawn` that differ from the same place of `screen`.
double differing(const QImage& screen, const QImage& drawn, QPoint at) {
  const QImage a = screen.copy(QRect(at, drawn.size())).convertToFormat(QImage::Format_RGB32);
  const QImage b = drawn.convertToFormat(QImage::Format_RGB32);
  if (a.size() != b.size() || b.isNull()) return 1;
  qint64 differ = 0;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) differ += a.pixel(x, y) != b.pixel(x, y);
  return double(differ) / (double(b.width()) * b.height());
}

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

  // The strip keeps its place from the first frame; a press opens the underlying once the option's
  // record has named it.
  ASSERT_TRUE(test::waitUntil(
      [&] {
        const auto* c = page->controller();
        return page->strip() && page->strip()->isVisible() && c && c->underlyingKnown() && c->underlying();
      },
      20000));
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

// Opened while the gateway cannot be reached, or answers only after the deadline, or answers what
// cannot be read, the page comes back whole once the gateway answers well: the chart on the stored
// duration with its formulas, the records, the 交易 panel on the page's contract and the ranks,
// as after a good start (the first row), without the page being opened again.
TEST_F(DetailPageTest, APageOpenedDuringAnOutageComesBackWholeWhenTheGatewayAnswersAgain) {
  const auto& rb = *market().mainContract("rb");
  const std::string refusing = gateway::testing::refusingEndpoint();
  ASSERT_FALSE(refusing.empty());
  struct Outage {
    const char* what;
    std::function<void()> begin, end;
  };
  const Outage outages[] = {
      {"no outage", [] {}, [] {}},
      {"the gateway cannot be reached", [&] { host_->endpointAddress = refusing; },
       [&] { host_->endpointAddress = gateway_->endpoint(); }},
      {"every answer comes after the deadline",
       [&] {
         gateway::setTransportSettings({.unaryDeadline = 500ms});
         faultPageCommands({.delay = 2000ms});
       },
       [&] { gateway_->clearFaults(); }},
      {"every answer cannot be read", [&] { faultPageCommands({.malformedInnerBody = true}); },
       [&] { gateway_->clearFaults(); }},
  };
  for (const Outage& o : outages) {
    SCOPED_TRACE(o.what);
    o.begin();
    auto* page = show(codeOf(rb), {}, 1280);  // wide: the 交易 panel stands beside the chart
    if (std::string(o.what) != "no outage") {
      ASSERT_TRUE(test::waitUntil(
          [&] {
            const auto* analysis = page->findChild<Analysis*>();
            return gateway::reachability()->away() && chartController() && !chartController()->loading() && analysis &&
                   analysis->controller() && analysis->controller()->failed();
          },
          20000));
      EXPECT_NE(listed(missing(page, rb.instrumentId)), "nothing") << "the outage left the page as it was";
    }
    o.end();
    EXPECT_TRUE(test::waitUntil([&] { return missing(page, rb.instrumentId).empty(); }, 30000))
        << "still missing: " << listed(missing(page, rb.instrumentId));
    closeTop();
  }
  gateway::setTransportSettings({});
}

// The chart configuration whose read failed is unknown, not the app's defaults: nothing is saved
// over the stored one, and a chart without a duration says its load failed. Once the gateway
// answers the configuration is read, and a duration chosen then is saved with the user's panes.
TEST_F(DetailPageTest, AChartConfigurationThatCouldNotBeReadIsNeverSavedOver) {
  const auto& rb = *market().mainContract("rb");
  using Edit = decltype(cmd::TRADING_INDICATOR_EDIT_REQ_CMD);
  using Read = decltype(cmd::GET_TRADING_INDICATOR_REQ_CMD);
  const std::string refusing = gateway::testing::refusingEndpoint();
  ASSERT_FALSE(refusing.empty());
  expectStoredPanes("at the start");

  // Opened while the gateway cannot be reached; 1分 once it answers again.
  host_->endpointAddress = refusing;
  auto* page = show(codeOf(rb), {}, 800);
  ASSERT_TRUE(test::waitUntil(
      [&] { return gateway::reachability()->away() && chartController() && !chartController()->loading(); }, 20000));
  host_->endpointAddress = gateway_->endpoint();
  auto* c = chartController();
  // Whatever the page brings back, the choice comes once the chart shows bars again or has had
  // its time to.
  test::waitUntil([&] { return !c->loading() && !c->bars().empty(); }, 20000);
  QLabel* minute = durationLabel(page, 60);
  ASSERT_TRUE(minute);
  test::press(minute);
  ASSERT_TRUE(test::waitUntil(
      [&] {
        const auto stored = charts().storedConfiguration(demoUser());
        return stored && stored->currentduration() == 60;
      },
      20000))
      << "1分 is saved";
  expectStoredPanes("after 1分 was chosen on a page opened during the outage");
  closeTop();

  // Only the configuration cannot be read: bars come, a duration can be chosen, nothing is saved.
  const int edits = received(Edit::number);
  gateway_->setFault(Read::defaultSelector, Read::number, {.malformedInnerBody = true});
  page = show(codeOf(rb), {}, 800);
  c = chartController();
  ASSERT_TRUE(test::waitUntil([&] { return c && received(Read::number) > 0 && !c->loading(); }, 20000));
  ASSERT_TRUE(test::waitUntil([&] { return chartOf(page)->emptyText()->isVisible(); }, 20000));
  EXPECT_EQ(chartOf(page)->emptyText()->text(), QStringLiteral("数据加载失败")) << "not that there are no bars";
  QLabel* quarter = durationLabel(page, 900);
  ASSERT_TRUE(quarter);
  test::press(quarter);
  ASSERT_TRUE(test::waitUntil([&] { return c->duration() == 900 && !c->loading() && !c->bars().empty(); }, 20000));
  // A save would have left with the bars' arrival; the newest-bar polls that follow it arrive
  // after it.
  const int polls = received(cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD.number);
  ASSERT_TRUE(
      test::waitUntil([&] { return received(cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD.number) >= polls + 2; }, 10000));
  EXPECT_EQ(received(Edit::number), edits) << "nothing is saved over the configuration that could not be read";
  expectStoredPanes("while the configuration could not be read");

  // Readable again: the page takes the stored configuration (1分, saved above), as a good start
  // would.
  gateway_->clearFaults();
  const auto minuteBars = [&] {
    const auto& bars = c->bars();
    return bars.size() > 1 && bars[bars.size() - 1].timeKey - bars[bars.size() - 2].timeKey == 60;
  };
  EXPECT_TRUE(test::waitUntil(
      [&] { return c->duration() == 60 && !c->loading() && minuteBars() && !c->formulas().empty(); }, 20000))
      << "the chart shows " << c->duration() << " s bars and " << c->formulas().size() << " formulas";
  expectStoredPanes("once it was read");
  closeTop();
}

// The star shows the favourites as read and acts on them: on a page opened before any quotes
// list was shown (from 策略), the demo user's rb is a favourite and one press takes it off.
// While the favourites cannot be read the star is inactive and a press sends nothing; it comes
// back once the gateway answers.
TEST_F(DetailPageTest, TheStarActsOnlyOnFavouritesItHasRead) {
  const auto& rb = *market().mainContract("rb");  // one of the demo user's favourites
  using Portfolio = decltype(cmd::GET_USER_PORTFOLIO_REQ_CMD);
  const std::uint32_t update = cmd::UPDATE_USER_PORTFOLIO_REQ_CMD.number;
  struct Case {
    const char* what;
    bool storeAtLogin;  // the home page registered the quote store, which read the favourites
    bool unreadableAtFirst;
  };
  const Case cases[] = {
      {"no quote store yet", false, false},
      {"the quote store read them at the login", true, false},
      {"they could not be read at first", true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Registry::remove<QuotesController>();
    if (k.unreadableAtFirst)
      gateway_->setFault(Portfolio::defaultSelector, Portfolio::number, {.malformedInnerBody = true});
    if (k.storeAtLogin) {
      const int asked = received(Portfolio::number);
      auto* store = Registry::put(std::make_unique<QuotesController>());
      ASSERT_TRUE(test::waitUntil(
          [&] {
            return k.unreadableAtFirst ? gateway::reachability()->away() && received(Portfolio::number) > asked
                                       : store->portfolioData.has_value();
          },
          10000));
    }
    auto* page = show(codeOf(rb), {}, 800);
    QToolButton* star = page->favoriteButton();
    if (k.unreadableAtFirst) {
      EXPECT_FALSE(star->isEnabled()) << "favourites not read";
      const int updates = received(update);
      test::press(star);
      test::processPending();
      EXPECT_EQ(received(update), updates) << "a press sends nothing";
      gateway_->clearFaults();
    }
    ASSERT_TRUE(test::waitUntil([&] { return star->isEnabled() && star->property("favourite").toBool(); }, 20000))
        << "the star shows the favourite";
    int updates = received(update);
    test::press(star);
    ASSERT_TRUE(test::waitUntil([&] { return received(update) > updates && !isBusy(star); }, 10000));
    const auto sent = lastRequest<UpdateUserPortfolioReq>(update);
    EXPECT_TRUE(std::none_of(sent.info().infolist().begin(), sent.info().infolist().end(), [&](const auto& p) {
      return p.instrumentid() == rb.instrumentId;
    })) << "one press takes the favourite off";
    EXPECT_TRUE(test::waitUntil([&] { return !star->property("favourite").toBool(); }, 10000));
    // Back on the list for the next case.
    updates = received(update);
    test::press(star);
    ASSERT_TRUE(test::waitUntil(
        [&] { return received(update) > updates && !isBusy(star) && star->property("favourite").toBool(); }, 10000));
    closeTop();
  }
}

// Opened by a press, the page's first frame is its final layout with placeholders, and nothing
// moves after: the side pane's tab bar stands at its top, the 交易 panel appears whole, the 概览's
// figures show once they are in and stay, and the indicator gauge waits for the chart's bars.
TEST_F(DetailPageTest, EveryFrameOfTheOpeningIsTheFinalLayoutWithPlaceholders) {
  // The app's look, whose style sheet polishes each part as it shows; the program's other tests go
  // on without it.
  const QString sheet = qApp->styleSheet();
  const QPalette palette = QApplication::palette();
  const auto restore = qScopeGuard([&] {
    qApp->setStyleSheet(sheet);
    QApplication::setPalette(palette);
  });
  applyThemeMode(ThemeMode::Light);
  nav_->resize(1400, 900);  // wide: the panels stand beside the chart
  QPushButton* row = pageOpening(codeOf(*market().mainContract("rb")));
  test::showExposed(nav_.get());
  const auto read = [this](const QImage& screen) {
    Frame f;
    auto* page = qobject_cast<QuoteDetailPage*>(nav_->top());
    if (!page || !page->isVisible()) return f;
    f.page = true;
    if (Panels* side = page->sidePanels(); side && side->isVisible()) {
      f.sideTabBarY = side->tabBar()->y();
      f.sideDiffers = differing(screen, side->grab().toImage(), side->mapTo(nav_.get(), QPoint(0, 0)));
    }
    if (auto* analysis = page->findChild<Analysis*>()) {
      f.figuresShown = analysis->scoreBar()->isVisible() && !underPlaceholder(analysis->scoreBar());
      f.scored = analysis->controller() && analysis->controller()->score().has_value();
      f.gaugeShown = analysis->gauge()->isVisible() && !underPlaceholder(analysis->gauge());
    }
    f.barsIn = chartController() && !chartController()->bars().empty();
    return f;
  };
  FrameLog<Frame> log(nav_.get(), read);
  test::press(row);
  ASSERT_TRUE(test::waitUntil(
      [&] {
        auto* page = qobject_cast<QuoteDetailPage*>(nav_->top());
        auto* entry = page ? page->findChild<CreateOrderPage*>() : nullptr;
        auto* positions = entry ? entry->findChild<create_order::PositionList*>() : nullptr;
        return positions && positions->isVisible() && positions->controller()->loaded() && !log.frames.empty() &&
               log.frames.back().gaugeShown && log.frames.back().figuresShown;
      },
      20000));
  test::processPending();

  bool figuresWereShown = false;
  for (std::size_t i = 0; i < log.frames.size(); ++i) {
    const Frame& f = log.frames[i];
    if (!f.page) continue;
    SCOPED_TRACE("frame " + std::to_string(i) + " of " + std::to_string(log.frames.size()));
    EXPECT_EQ(f.sideTabBarY, 0) << "the side pane's tab bar stands at its top";
    EXPECT_LT(f.sideDiffers, 0.02) << "the side pane on screen is what its widgets draw, not a part of it";
    EXPECT_TRUE(!f.figuresShown || f.scored) << "the 概览's figures show only once they are in";
    EXPECT_TRUE(f.figuresShown || !figuresWereShown) << "the 概览's figures went back to their placeholders";
    EXPECT_TRUE(!f.gaugeShown || f.barsIn) << "the gauge shows counts before the chart's verdicts";
    figuresWereShown = figuresWereShown || f.figuresShown;
  }
}

// The first quote page a fresh profile opens, on a window tall enough for the whole chart, stands
// its content tabs where they stay from its first frame on, while the chart configuration, the
// formula list and the bars are on their way and once they came: for the demo user's VOL and MACD
// panes, and for a user whose configuration has no pane under the main one.
TEST_F(DetailPageTest, OnAFreshProfileTheContentTabsStandWhereTheyStayFromTheFirstFrame) {
  struct Case {
    const char* user;
    bool storesNoPane;  // the user's configuration is stored without the demo user's panes
    int paneCount;      // the chart's panes once everything came
  };
  const Case cases[] = {
      {"the demo user's VOL and MACD under the main pane", false, 3},
      {"no pane under the main one", true, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.user);
    if (k.storesNoPane) {
      Indicators stored = local_gateway::sim::demoChartConfiguration();
      stored.clear_subindicator();
      gateway::grpcRequest(cmd::TRADING_INDICATOR_EDIT_REQ_CMD,
                           gateway::rules::admin::tradingIndicatorEditRequest(demoUser(), stored), {});
      ASSERT_TRUE(test::waitUntil(
          [&] {
            const auto now = charts().storedConfiguration(demoUser());
            return now && now->subindicator_size() == 0;
          },
          20000));
    }
    // The next case opens on a profile that never read the configuration again: what the page
    // kept goes with it.
    const QStringList keptBefore = storage().allKeys();
    const auto freshAgain = qScopeGuard([&] {
      closeTop();  // the quote page
      closeTop();  // the page it was opened from
      for (const QString& key : storage().allKeys())
        if (!keptBefore.contains(key)) storage().remove(key);
    });
    nav_->resize(1400, 1300);
    test::showExposed(nav_.get());
    // Where the tab bar stood in the window in each frame of the page.
    const auto frames = framesOfALateOpening<std::optional<int>>(
        codeOf(*market().mainContract("rb")), [this](const QImage&) -> std::optional<int> {
          auto* page = qobject_cast<QuoteDetailPage*>(nav_->top());
          if (!page || !page->isVisible() || !page->contentTabs()->isVisible()) return std::nullopt;
          return page->contentTabs()->mapTo(nav_.get(), QPoint(0, 0)).y();
        });
    if (HasFailure()) return;
    ASSERT_EQ(chartOf(qobject_cast<QuoteDetailPage*>(nav_->top()))->chart()->chart().paneCount(), k.paneCount);
    std::vector<int> places;
    for (const auto& y : frames)
      if (y && (places.empty() || places.back() != *y)) places.push_back(*y);
    ASSERT_FALSE(places.empty());
    EXPECT_EQ(places.size(), 1u) << "the tab bar moved from y " << places.front() << " to " << places.back()
                                 << " in " << places.size() << " steps";
  }
}

// Escape puts the chart's info window away wherever the focus is on the quote page: on the chart
// itself, on ⚙ once its sheet was closed with Escape, on a zoom button, wherever a click on ⚙ and
// its sheet's back arrow left it, on the content tabs under the chart.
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
      {"after ⚙ was clicked and its sheet closed with its back arrow",
       [&] {
         ASSERT_TRUE(test::scrollIntoView(settings));
         test::press(settings);
         ASSERT_TRUE(test::waitUntil([] { return !Overlay::open().isEmpty(); }));
         auto* bar = Overlay::open().last()->findChild<ModalBar*>();
         ASSERT_TRUE(bar);
         test::press(bar->backButton());
         test::processPending();
         ASSERT_TRUE(test::waitUntil([] { return Overlay::open().isEmpty(); }));
       }},
      {"the content tabs (概览)", [&] { ASSERT_TRUE(test::tabTo(page->contentTabs())); }},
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

// On a wide window the content tabs stand whole in the page's first screen, under the chart: on
// an option's page, whose underlying strip stands over the chart, as on a future's, and on a
// window shorter than the usual 900 pixels too, where the chart gives up height for them. A press
// on each tab there shows its view.
TEST_F(DetailPageTest, TheContentTabsStandWholeInTheFirstScreen) {
  const QString sheet = qApp->styleSheet();
  const QPalette palette = QApplication::palette();
  const auto restore = qScopeGuard([&] {
    qApp->setStyleSheet(sheet);
    QApplication::setPalette(palette);
  });
  applyThemeMode(ThemeMode::Light);  // the app's look: its scroll bars take no room
  const auto side = callSide(3);
  ASSERT_FALSE(side.empty());
  InstrumentCodeInfo option;
  option.set_exchangeid(side[0].exchangeid());
  option.set_instrumentid(side[0].instrumentid());
  option.set_instrumentname(side[0].instrumentname());
  struct Case {
    const char* what;
    InstrumentCodeInfo code;
    std::vector<TQuoteInfo> options;
    int height;
  };
  const Case cases[] = {{"a future", codeOf(*market().mainContract("rb")), {}, 900},
                        {"an option", option, side, 900},
                        {"a future on a shorter window", codeOf(*market().mainContract("rb")), {}, 800}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto* page = open(k.code, k.options, 1400, k.height);
    if (!k.options.empty())
      ASSERT_TRUE(test::waitUntil([&] { return page->strip() && page->strip()->isVisible(); }, 20000));
    test::processPending();
    QTabBar* tabs = page->contentTabs();
    QWidget* viewport = page->content()->viewport();
    const QRect shown(tabs->mapTo(viewport, QPoint(0, 0)), tabs->size());
    EXPECT_TRUE(viewport->rect().contains(shown))
        << "the tab bar at " << shown.y() << ".." << shown.bottom() << " of a view " << viewport->height() << " high";
    for (int i = tabs->count() - 1; i >= 0; --i) {
      test::press(tabs, tabs->tabRect(i).center());
      EXPECT_EQ(tabs->currentIndex(), i) << "the press on " << tabs->tabText(i).toStdString() << " missed";
    }
    closeTop();
  }
}

// Where the chart and each of its panes stood in the window in one frame.
struct PaneLayout {
  QRect chart;               // the panes and the time axis
  std::vector<QRect> panes;  // the main pane, then each indicator pane, each below its legend row
  bool operator==(const PaneLayout&) const = default;
};

std::string describe(const std::vector<PaneLayout>& layouts) {
  std::string text;
  for (const PaneLayout& l : layouts) {
    text += "\n  chart " + std::to_string(l.chart.y()) + "+" + std::to_string(l.chart.height()) + ", panes";
    for (const QRect& p : l.panes) text += " " + std::to_string(p.y()) + "+" + std::to_string(p.height());
  }
  return text;
}

// From the page's first frame the chart's panes stand where they end: while the configuration,
// the formula list and the bars are on their way, the panes of the configuration this profile
// last read are laid out, empty, and neither the configuration, the formulas, the bars nor their
// legends move or resize a pane or the chart. A profile that never read one lays out the default
// panes' place (two under the main pane); a configuration changed elsewhere meanwhile is laid out
// once it is read, in one step.
TEST_F(DetailPageTest, TheChartsPanesStandWhereTheyEndFromTheFirstFrame) {
  const auto code = codeOf(*market().mainContract("rb"));
  nav_->resize(1400, 900);  // wide, where the page caps the chart to its first screen
  test::showExposed(nav_.get());
  const auto layoutNow = [this]() -> std::optional<PaneLayout> {
    auto* page = qobject_cast<QuoteDetailPage*>(nav_->top());
    CandlestickWidget* widget = page ? chartOf(page) : nullptr;
    if (!widget || !widget->isVisible()) return std::nullopt;
    CandlestickChart& chart = widget->chart()->chart();
    PaneLayout l;
    l.chart = QRect(chart.mapTo(nav_.get(), QPoint(0, 0)), chart.size());
    for (int k = 0; k < chart.paneCount(); ++k)
      l.panes.push_back(chart.paneRect(k).toRect().translated(l.chart.topLeft()));
    return l;
  };
  // Opens the page by a press with the configuration, the formula list and the bars answered
  // late, runs `then` on it once everything came, and gives the layouts its frames showed, one
  // entry for each change.
  const auto opening = [&](const std::function<void(QuoteDetailPage*)>& then) {
    const auto frames =
        framesOfALateOpening<std::optional<PaneLayout>>(code, [&](const QImage&) { return layoutNow(); });
    std::vector<PaneLayout> layouts;
    for (const auto& frame : frames)
      if (frame && (layouts.empty() || !(layouts.back() == *frame))) layouts.push_back(*frame);
    if (auto* shown = qobject_cast<QuoteDetailPage*>(nav_->top())) then(shown);
    closeTop();
    closeTop();
    return layouts;
  };
  const auto paneCounts = [](const std::vector<PaneLayout>& layouts) {
    std::vector<std::size_t> out;
    for (const PaneLayout& l : layouts) out.push_back(l.panes.size());
    return out;
  };
  using Counts = std::vector<std::size_t>;

  // Never read on this profile: the default panes' place, which the demo user's VOL and MACD take.
  auto layouts = opening([](QuoteDetailPage*) {});
  EXPECT_EQ(paneCounts(layouts), (Counts{3})) << describe(layouts);

  // Read before: the VOL and MACD panes from the first frame, and nothing moves. There the user
  // takes VOL off.
  layouts = opening([&](QuoteDetailPage* page) {
    const auto items = chartOf(page)->formulaStrip()->items();
    const auto vol = std::find_if(items.begin(), items.end(), [](auto* item) { return item->text() == "VOL"; });
    ASSERT_NE(vol, items.end());
    test::press(*vol);
    ASSERT_TRUE(test::waitUntil(
        [&] {
          const auto stored = charts().storedConfiguration(demoUser());
          return stored && stored->subindicator_size() == 1;
        },
        20000));
  });
  EXPECT_EQ(paneCounts(layouts), (Counts{3})) << describe(layouts);

  // The panes the user chose here: MACD alone from the first frame.
  layouts = opening([](QuoteDetailPage*) {});
  EXPECT_EQ(paneCounts(layouts), (Counts{2})) << describe(layouts);

  // Changed elsewhere to VOL, MACD and KDJ: the MACD pane of the last read, then the new panes
  // once read, in one step.
  Indicators elsewhere = *charts().storedConfiguration(demoUser());
  elsewhere.clear_subindicator();
  for (std::int64_t id : {local_gateway::sim::kFormulaVol, local_gateway::sim::kFormulaMacd, std::int64_t{106}})
    elsewhere.add_subindicator(id);
  gateway::grpcRequest(cmd::TRADING_INDICATOR_EDIT_REQ_CMD,
                       gateway::rules::admin::tradingIndicatorEditRequest(demoUser(), elsewhere), {});
  ASSERT_TRUE(test::waitUntil(
      [&] {
        const auto stored = charts().storedConfiguration(demoUser());
        return stored && stored->subindicator_size() == 3;
      },
      20000));
  layouts = opening([](QuoteDetailPage*) {});
  EXPECT_EQ(paneCounts(layouts), (Counts{2, 4})) << describe(layouts);
}

}  // namespace
}  // namespace velkan
