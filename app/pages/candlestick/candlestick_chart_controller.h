#pragma once
// The candlestick page's controller: the bars of one instrument by bar duration, the newest
// bar polled every second while a chart that holds the controller is on screen, the user's
// chart configuration and formula list, and the trading account's orders bucketed by bar. The
// quote detail page registers it; the page's components, the analysis panel and the
// configuration pages find it by type.
//
//   auto& c = Registry::find<CandlestickChartController>();
//   c.init("rb2505", "SHFE").then([] { ... });          // config, 500 bars, orders, refresh
//   c.changeBarDuration(900).then([](bool ok) { ... });  // false: the old duration stays
//   velkan::watch(view, [&] { ... }, c.bars, c.loading);
//   velkan::hold(chartView, &c);                         // the refresh runs while it shows
//
// Replies that a newer request overtook are dropped: every init, reload, duration change and
// minute-mode toggle starts a new generation of bar requests, and replies of an older one (a
// page of bars, a one-bar refresh) change nothing.
//
// The user's chart configuration is read at the first start (and at later ones while it names no
// duration); until a read succeeds it is unknown, not the defaults: nothing is saved over it, and
// a chart without a duration says its load failed rather than that there are no bars. A live
// chart whose configuration, formula list, last reload of the bars or last fetch of the orders
// failed loads them again when the gateway answers again (framework/gateway_return.h), and ends
// as a good first start would have. A new bar places the
// orders that no bar held yet (a fill in the bar still forming), so their marks never wait for a
// reload.

#include <QPointer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "candlestick_chart/candlestick_data.h"
#include "candlestick_chart/controller.h"
#include "candlestick_chart/main_chart.h"
#include "framework/gateway_return.h"
#include "framework/observable.h"
#include "framework/poll.h"
#include "framework/registry.h"
#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/indicator/indicator.pb.h"
#include "goproto/quant/quote/quote.pb.h"
#include "grpc/gateway_call.h"
#include "pages/candlestick/indicator_analysis.h"
#include "pages/candlestick/indicator_rules.h"
#include "pages/candlestick/order_buckets.h"

namespace velkan {

// The chart configuration of a user who never stored one.
inline const goproto::quant::indicator::Indicators& defaultIndicatorsConfig() {
  return gateway::rules::indicator::defaultIndicators();
}

// What a bar load asks for.
struct ChartFetchArgs {
  std::optional<int> barDuration = std::nullopt;       // the display duration when absent
  std::optional<std::int64_t> endTime = std::nullopt;  // seconds since the epoch
  bool reload = false;
};

class CandlestickChartController : public Controller {
  Q_OBJECT
 public:
  using BarInfo = goproto::quant::quote::BarInfo;
  using Order = goproto::quant::db_model::Order;
  using Indicators = goproto::quant::indicator::Indicators;
  using KLineFormulaInfo = goproto::quant::indicator::KLineFormulaInfo;
  using Analyzer = std::function<std::vector<IndicatorAnalysisItem>(const IndicatorBars&)>;

  static constexpr int kMinuteDuration = 60;
  static constexpr int kDayDuration = 86400;

  struct Options {
    std::function<std::int64_t()> nowSeconds;  // the system clock when empty
    std::chrono::milliseconds refreshInterval{1000};
    // The indicator summary of the loaded bars; without one the summary is left alone.
    Analyzer analyze = [](const IndicatorBars& bars) { return analyzeIndicators(bars); };
    // The instrument's volume multiple, none while unknown; without a source, the quote detail
    // controller's instrument information.
    std::function<std::optional<double>()> volumeMultiple;
  };

  // How a bar load ended when it did not fail.
  enum class LoadResult {
    applied,     // the bars were taken
    skipped,     // no chart to load into
    superseded,  // a newer load or a switch of instrument overtook it; nothing changed
  };

  using FetchArgs = ChartFetchArgs;

  CandlestickChartController();
  explicit CandlestickChartController(Options options);
  ~CandlestickChartController() override;

  const std::string& instrumentId() const { return instrumentId_; }
  const std::string& exchangeId() const { return exchangeId_; }

  Rx<std::optional<BarInfo>> newestBar;
  // The last refresh of newestBar failed: what it holds is the last that arrived, not the market's
  // now. Cleared by the next refresh that brings the bar.
  Rx<bool> newestBarStale{false};
  Rx<std::vector<CandlestickData>> bars;  // oldest first: the page's copy of the chart's bars
  Rx<bool> loading{true};
  // The last load of bars failed (no connection, an unreadable reply): the chart says so rather
  // than that there are no bars.
  Rx<bool> loadFailed{false};
  Rx<bool> noMore{false};
  Rx<std::vector<Order>> chartOrders;
  Rx<OrderMap> orderMap;
  // The controller of the chart on screen; set by the page's chart when it is made and whenever
  // it shows again (a chart of a page opened over it may have taken the bars meanwhile).
  QPointer<CandlestickController> chartController;
  Rx<bool> minuteMode{false};
  Rx<int> duration{0};  // seconds; 0 until a stored configuration names one (or the user picks one)
  Rx<std::vector<int>> favoriteDurations{std::vector<int>{60, 300, 900, 1800, 3600, 86400}};
  Indicators indicatorsConfig = defaultIndicatorsConfig();  // edited in place by the configuration pages
  Rx<MainChartType> mainChartType{MainChartType::candle};
  Rx<std::vector<IndicatorAnalysisItem>> indicatorAnalysis;
  Rx<bool> showTradePoints{true};
  // 0: a live chart. Otherwise reloads end at this time (seconds), and neither the one-bar
  // refresh nor the order fetch runs; the strategy pages set and clear it.
  std::int64_t fixedEndTime = 0;
  Rx<std::vector<KLineFormulaInfo>> formulas;  // by IndicatorConfig.Order, highest first
  Rx<std::map<std::int64_t, KLineFormulaInfo>> formulasById;

  // The duration of the bars on screen: one minute in minute mode, else `duration`.
  int displayDuration() const { return minuteMode() ? kMinuteDuration : duration(); }

  // Starts the chart on an instrument: configuration (once), 500 bars, the orders of a live
  // chart, then the refresh. Switching instrument drops the old instrument's orders at once.
  gateway::GatewayCall<gateway::Done> init(std::string instrumentId, std::string exchangeId);
  // Loads 500 bars: with `reload` the bars ending at `endTime`, `fixedEndTime` or now replace
  // the held ones; without it the bars before the oldest held one go in front. Fails when the
  // gateway call fails (the request routine has shown why); bars and chart stay as they were.
  gateway::GatewayCall<LoadResult> fetchCandlestickData(FetchArgs args = {});
  // The next older page, unless a load runs or the history has ended.
  void fetchMore();

  // The refresh: one tick at once, then every second while a view that holds the controller is
  // visible (framework/page.h); stopped, it sends nothing.
  void startTimer();
  void stopTimer();
  void onClose() override;
  // Started and not stopped: it ticks while a chart shows.
  bool refreshRunning() const { return live_; }
  bool reconnectSubscribed() const { return static_cast<bool>(reconnect_); }

  // One tick of the refresh: the newest bar of the display duration (live charts only) and
  // the instrument's newest quote bar for the header.
  void fetchLatestBar();
  void updateCandlestickData(const CandlestickData& bar);

  gateway::GatewayCall<gateway::Done> fetchOrders();
  void updateOrders(std::vector<Order> orders);
  void updateOrderMap();
  void updateIndicators();

  // Reads the stored configuration unless one naming a duration was read already; fails when the
  // read fails.
  gateway::GatewayCall<gateway::Done> initIndicatorsConfig();
  // The stored configuration has been read (the user may have none): it may be saved.
  bool configurationKnown() const { return configKnown_; }
  // The formulas of the indicator panes, top to bottom, that the chart lays out: the
  // configuration's once it is read; until then those it had when this profile last read or saved
  // it, or the defaults' (none) on a profile that never did, so that the chart stands in its final
  // layout from the start. Only the layout follows them: nothing else takes them for the user's
  // configuration.
  std::vector<std::int64_t> indicatorPanes() const;
  // Which panes the user has is known: the configuration has been read, or this profile read or
  // saved it before.
  bool panesKnown() const { return configKnown_ || lastPanes_.has_value(); }
  // The formula list has been read: a pane whose formula it lacks has no record (a deleted
  // formula), rather than one still on its way.
  bool formulasKnown() const { return formulasKnown_; }
  gateway::GatewayCall<gateway::Done> fetchIndicators();
  // Saves the configuration with the duration; nothing while the stored one is unknown.
  void saveIndicatorsConfig();
  // True once the bars of the new duration are shown and the configuration is being saved;
  // false when the load failed (the duration and minute mode of the bars on screen are back,
  // nothing is saved) or was overtaken.
  gateway::GatewayCall<bool> changeBarDuration(int seconds);
  // Enters or leaves minute mode; when the load fails, the mode (and duration) of the bars on
  // screen stay.
  gateway::GatewayCall<gateway::Done> toggleMinuteMode();

  // The components built on the controller as a whole rebuild on this.
  Notifier* listeners() const { return &listeners_; }
  void notifyListeners() { emit listeners_.changed(); }

 private:
  std::int64_t nowSeconds() const;
  std::optional<double> averageDivisor() const;
  CandlestickData toChartBar(const BarInfo& bar) const;
  void apply(std::vector<CandlestickData> list, bool reload);
  // Whether the chart's newest bar is the bar of one of chartOrders.
  bool newestBarTakesOrders() const;
  // Minute mode for the controller and the chart at once.
  void setShownMinuteMode(bool on);
  // What the bars on screen were loaded for: after a failed change the choice comes back to them.
  struct HeldChoice {
    int duration;
    bool minuteMode;
  };
  void restoreHeldChoice(HeldChoice fallback);
  // The bars again: a whole start while the configuration, and so the duration, is unknown.
  void reload();
  // The formula list failed: it is asked again at the gateway's return.
  void formulasFailed();
  // Keeps the panes of the configuration as read or saved, for the next chart of this user.
  void rememberPanes() const;

  Options options_;
  std::string instrumentId_;
  std::string exchangeId_;
  Poll* refresh_;
  bool live_ = false;  // the refresh is started
  QMetaObject::Connection reconnect_;
  std::uint64_t initGeneration_ = 0;  // bumped by init
  std::uint64_t headerAsked_ = 0;     // newest-bar refreshes sent
  std::uint64_t headerAnswered_ = 0;  // the latest of them that brought the bar
  std::uint64_t loadGeneration_ = 0;  // bumped by init and by every reload
  int heldDuration_ = 0;              // the duration of the bars the last reload brought
  bool configKnown_ = false;          // the stored configuration has been read
  bool formulasKnown_ = false;        // the formula list has been read
  // The indicator panes when this profile last knew the configuration; none when it never did.
  std::optional<std::vector<std::int64_t>> lastPanes_;
  Reloads* reloads_;                  // what failed to load, asked again at the gateway's return
  std::optional<HeldChoice> heldChoice_;
  mutable Notifier listeners_;
};

}  // namespace velkan
