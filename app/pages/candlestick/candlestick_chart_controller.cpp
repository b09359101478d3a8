#include "pages/candlestick/candlestick_chart_controller.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "command/admin_commands.h"
#include "command/quote_commands.h"
#include "controllers/user_controller.h"
#include "framework/gateway_return.h"
#include "framework/storage.h"
#include "grpc/grpc_request.h"
#include "grpc/push_stream.h"
#include "pages/candlestick/bar_rules.h"
#include "pages/candlestick/chart_order_context.h"
#include "utils/fetch/all_pages.h"
#include "utils/fetch/fetch.h"
#include "utils/message_rules/admin_session.h"
#include "utils/message_rules/quote.h"

namespace velkan {

namespace {

namespace cmd = gateway::cmd;
namespace quote = gateway::rules::quote;
using gateway::Done;
using gateway::GatewayCall;
using gateway::GatewayError;
using gateway::GatewayPromise;

// Rx fields of types without a usable == take whole new values through update().
template <class T>
void assign(Rx<T>& field, T value) {
  field.update([&](T& held) { held = std::move(value); });
}

std::int64_t sessionUserId() {
  const UserController* user = UserController::current();
  return user ? user->userId().value_or(0) : 0;
}

// Where the indicator panes of the user's configuration are kept between charts and starts.
QString panesKey() { return QStringLiteral("chart-panes/%1").arg(sessionUserId()); }

}  // namespace

CandlestickChartController::CandlestickChartController() : CandlestickChartController(Options{}) {}

CandlestickChartController::CandlestickChartController(Options options) : options_(std::move(options)) {
  // A covered chart asks for nothing: the poll runs while a chart holding the controller shows.
  refresh_ = every(static_cast<int>(options_.refreshInterval.count()), [this] {
    if (live_) fetchLatestBar();
  });
  // What failed to load while the gateway was away, or answered what could not be read, a live
  // chart loads again once it answers.
  reloads_ = new Reloads(this);
  if (storage().contains(panesKey())) {
    lastPanes_.emplace();
    for (const QString& id : storage().value(panesKey()).toStringList()) {
      bool ok = false;
      const std::int64_t formula = id.toLongLong(&ok);
      if (ok) lastPanes_->push_back(formula);
    }
  }
}

std::vector<std::int64_t> CandlestickChartController::indicatorPanes() const {
  if (!configKnown_ && lastPanes_) return *lastPanes_;
  const auto& ids = indicatorsConfig.subindicator();
  return {ids.begin(), ids.end()};
}

void CandlestickChartController::rememberPanes() const {
  QStringList ids;
  for (std::int64_t id : indicatorsConfig.subindicator()) ids << QString::number(id);
  if (!storage().contains(panesKey()) || storage().value(panesKey()).toStringList() != ids)
    storage().setValue(panesKey(), ids);
}

CandlestickChartController::~CandlestickChartController() { stopTimer(); }

std::int64_t CandlestickChartController::nowSeconds() const {
  if (options_.nowSeconds) return options_.nowSeconds();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::optional<double> CandlestickChartController::averageDivisor() const {
  const std::optional<double> multiple = options_.volumeMultiple ? options_.volumeMultiple() : std::nullopt;
  return velkan::averageDivisor(exchangeId_, multiple);
}

CandlestickData CandlestickChartController::toChartBar(const BarInfo& bar) const {
  return toCandlestickData(bar, averageDivisor());
}

GatewayCall<Done> CandlestickChartController::init(std::string instrumentId, std::string exchangeId) {
  const bool switched = instrumentId != instrumentId_ || exchangeId != exchangeId_;
  instrumentId_ = std::move(instrumentId);
  exchangeId_ = std::move(exchangeId);
  const std::uint64_t generation = ++initGeneration_;
  // Replies still on their way belong to the previous start.
  ++loadGeneration_;
  if (switched) {
    // One instrument's orders must never be drawn on another's bars, nor its quote stand in the
    // header under the other's name: the header waits for the new quote with its placeholders.
    assign(chartOrders, {});
    assign(orderMap, {});
    newestBar.set(std::nullopt);
    newestBarStale.set(false);
  }
  stopTimer();
  // This start loads all of it again.
  for (const char* part : {"configuration", "bars", "orders"}) reloads_->done(part);

  GatewayPromise<Done> promise(this);
  const auto current = [this, generation] { return generation == initGeneration_; };
  const auto finish = [this, promise, current] {
    if (current()) {
      startTimer();
      loading.set(false);
    }
    promise.resolve({});
  };
  initIndicatorsConfig().finally([this, promise, current, finish] {
    if (!current()) return promise.resolve({});
    // Without its configuration the chart has no duration to ask for: bars of duration 0 would
    // look like an instrument without bars. It says the load failed, and goes live, so that its
    // refresh notices the gateway's return.
    if (!configKnown_ && displayDuration() == 0) {
      loadFailed.set(true);
      return finish();
    }
    // A failed load has shown its message; the chart still goes live.
    fetchCandlestickData({.reload = true}).finally([this, promise, current, finish] {
      if (!current()) return promise.resolve({});
      if (fixedEndTime != 0) return finish();
      // A failed order list keeps the old marks; the refresh runs regardless.
      fetchOrders().finally(finish);
    });
  });
  return promise.call();
}

GatewayCall<CandlestickChartController::LoadResult> CandlestickChartController::fetchCandlestickData(FetchArgs args) {
  GatewayPromise<LoadResult> promise(this);
  if (!chartController) {
    promise.resolve(LoadResult::skipped);
    return promise.call();
  }
  if (args.reload) {
    noMore.set(false);
    ++loadGeneration_;
  }
  loading.set(true);
  const std::uint64_t generation = loadGeneration_;

  std::optional<std::int64_t> endTime = args.endTime;
  if (!endTime) {
    if (args.reload) {
      if (fixedEndTime != 0) endTime = fixedEndTime;
    } else if (!chartController->data().empty()) {
      endTime =
          std::chrono::floor<std::chrono::seconds>(chartController->data().front().time).time_since_epoch().count();
    }
  }
  const int barDuration = args.barDuration.value_or(displayDuration());
  const bool reload = args.reload;
  gateway::grpcRequest(cmd::QUOTE_GET_BAR_REQ_CMD,
                       quote::barRequest(exchangeId_, instrumentId_, barDuration, quote::kHistoryBars, endTime),
                       {.context = this})
      .then([this, promise, generation, reload, barDuration](const goproto::quant::quote::GetBarRsp& rsp) {
        if (generation != loadGeneration_) return promise.resolve(LoadResult::superseded);
        std::vector<CandlestickData> list;
        list.reserve(static_cast<size_t>(rsp.infolist_size()));
        const std::optional<double> divisor = averageDivisor();
        for (const BarInfo& info : rsp.infolist()) list.push_back(toCandlestickData(info, divisor));
        if (endsHistory(rsp.infolist_size())) noMore.set(true);
        if (reload) {
          heldDuration_ = barDuration;
          heldChoice_ = HeldChoice{duration(), minuteMode()};
          reloads_->done("bars");
        }
        apply(std::move(list), reload);
        loadFailed.set(false);
        loading.set(false);
        promise.resolve(LoadResult::applied);
      })
      .fail([this, promise, generation, reload](const GatewayError& e) {
        if (generation != loadGeneration_) return promise.resolve(LoadResult::superseded);
        loadFailed.set(true);
        if (reload)
          reloads_->failed("bars", [this] {
            if (!closed()) this->reload();
          });
        loading.set(false);
        promise.reject(e);
      });
  return promise.call();
}

void CandlestickChartController::apply(std::vector<CandlestickData> list, bool reload) {
  if (reload) {
    assign(bars, list);
    // The chart empties itself and puts the newest bar at its right margin.
    if (chartController) chartController->assignAll(std::move(list));
  } else {
    // A page that arrives after newer bars came in front must not repeat or interleave them.
    list = olderThan(std::move(list), bars().empty() ? nullptr : &bars().front());
    if (!list.empty()) {
      bars.update([&](std::vector<CandlestickData>& held) { held.insert(held.begin(), list.begin(), list.end()); });
      if (chartController) chartController->addAll(std::move(list));
    }
  }
  updateIndicators();
  updateOrderMap();
}

void CandlestickChartController::fetchMore() {
  if (loading() || noMore()) return;
  fetchCandlestickData();
}

void CandlestickChartController::startTimer() {
  if (closed()) return;
  live_ = true;
  fetchLatestBar();
  // The next tick an interval after this one, when a chart shows.
  if (pollAskers() > 0) {
    refresh_->resume();
    refresh_->restart();
  }
  if (!reconnect_) {
    reconnect_ = connect(gateway::connectionStream(), &gateway::PushStream::connected, this, [this] { reload(); });
  }
}

void CandlestickChartController::reload() {
  if (!configKnown_ && displayDuration() == 0) {
    init(instrumentId_, exchangeId_);
    return;
  }
  fetchCandlestickData({.reload = true});
}

void CandlestickChartController::stopTimer() {
  if (reconnect_) disconnect(reconnect_);
  reconnect_ = {};
  live_ = false;
  refresh_->pause();
}

void CandlestickChartController::onClose() { stopTimer(); }

void CandlestickChartController::fetchLatestBar() {
  const std::uint64_t generation = loadGeneration_;
  if (fixedEndTime == 0) {
    const int asked = displayDuration();
    gateway::grpcRequest(cmd::QUOTE_GET_BAR_REQ_CMD,
                         quote::barRequest(exchangeId_, instrumentId_, asked, quote::kNewestBar),
                         {.context = this, .quiet = true})
        .then([this, generation, asked](const goproto::quant::quote::GetBarRsp& rsp) {
          // A reply sent before a reload, a duration change or a switch belongs to other bars; so
          // does one of a duration that a load is still bringing, or failed to bring.
          if (generation != loadGeneration_ || rsp.infolist().empty()) return;
          if (!bars().empty() && asked != heldDuration_) return;
          const BarInfo& last = *rsp.infolist().rbegin();
          if (last.instrumentid() != instrumentId_) return;
          updateCandlestickData(toChartBar(last));
        });
  }
  const auto item = quote::instrumentItem(exchangeId_, instrumentId_);
  const std::uint64_t asked = ++headerAsked_;
  gateway::grpcRequest(cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD, quote::newestBarsRequest({&item, 1}),
                       {.context = this, .quiet = true})
      .then([this, asked](const goproto::quant::quote::GetBatchNewestBarRsp& rsp) {
        if (rsp.infolist().empty()) return;
        const BarInfo& last = *rsp.infolist().rbegin();
        // The header must not show another instrument's quote after a switch.
        if (last.instrumentid() != instrumentId_) return;
        headerAnswered_ = std::max(headerAnswered_, asked);
        newestBar.set(last);
        newestBarStale.set(false);
      })
      .fail([this, asked](const GatewayError&) {
        // Old, unless a later refresh brought the bar meanwhile.
        if (asked > headerAnswered_) newestBarStale.set(true);
      });
}

void CandlestickChartController::updateCandlestickData(const CandlestickData& bar) {
  switch (refreshAction(bars(), bar)) {
    case RefreshAction::ignore:
      return;
    case RefreshAction::replace:
      bars.update([&](std::vector<CandlestickData>& held) { held.back() = bar; });
      if (chartController) chartController->update(bar);
      break;
    case RefreshAction::append:
      bars.update([&](std::vector<CandlestickData>& held) { held.push_back(bar); });
      if (chartController) chartController->insert(bar);
      // An order that came after the newest bar of its fetch (a fill in the bar then forming)
      // was on no bar: the new bar may be its own.
      if (newestBarTakesOrders()) updateOrderMap();
      break;
  }
  updateIndicators();
}

bool CandlestickChartController::newestBarTakesOrders() const {
  if (!chartController || chartController->data().empty()) return false;
  const std::vector<CandlestickData>& data = chartController->data();
  const int newest = static_cast<int>(data.size()) - 1;
  return std::any_of(chartOrders().begin(), chartOrders().end(), [&](const Order& o) {
    return barIndexOfOrder(data, o.ticktimestamp(), displayDuration()) == newest;
  });
}

GatewayCall<Done> CandlestickChartController::fetchOrders() {
  GatewayPromise<Done> promise(this);
  const std::string instrument = instrumentId_;
  const std::string exchange = exchangeId_;
  const fetch::OrderListQuery query =
      chartOrderQuery(UserController::current() ? UserController::current()->userId() : std::nullopt,
                      chartOrderContext(), exchange, instrument);
  fetch::fetchOrderList(query, this)
      .then([this, promise, instrument, exchange](const std::vector<Order>& orders) {
        // Orders asked for before a switch belong to the other instrument.
        if (instrument == instrumentId_ && exchange == exchangeId_) {
          reloads_->done("orders");
          updateOrders(orders);
        }
        promise.resolve({});
      })
      .fail([this, promise, instrument, exchange](const GatewayError& e) {
        if (instrument == instrumentId_ && exchange == exchangeId_)
          reloads_->failed("orders", [this] {
            if (!closed() && fixedEndTime == 0) fetchOrders();
          });
        promise.reject(e);
      });
  return promise.call();
}

void CandlestickChartController::updateOrders(std::vector<Order> orders) {
  assign(chartOrders, std::move(orders));
  updateOrderMap();
}

void CandlestickChartController::updateOrderMap() {
  if (!chartController) return;
  assign(orderMap, bucketOrders(chartController->data(), chartOrders(), displayDuration()));
  notifyListeners();
}

void CandlestickChartController::updateIndicators() {
  if (!chartController || !options_.analyze) return;
  const std::vector<CandlestickData>& data = chartController->data();
  if (data.empty()) {
    assign(indicatorAnalysis, {});
    return;
  }
  IndicatorBars series;
  for (auto* s : {&series.open, &series.high, &series.low, &series.close}) s->reserve(data.size());
  for (const CandlestickData& bar : data) {
    series.open.push_back(bar.open);
    series.high.push_back(bar.high);
    series.low.push_back(bar.low);
    series.close.push_back(bar.close);
  }
  assign(indicatorAnalysis, options_.analyze(series));
}

GatewayCall<Done> CandlestickChartController::initIndicatorsConfig() {
  GatewayPromise<Done> promise(this);
  // Read until it names a duration: a user without one may store one meanwhile.
  if (configKnown_ && duration() != 0) {
    promise.resolve({});
    return promise.call();
  }
  gateway::grpcRequest(cmd::GET_TRADING_INDICATOR_REQ_CMD,
                       gateway::rules::admin::tradingIndicatorRequest(sessionUserId()),
                       {.context = this, .quiet = true})
      .then([this, promise](const goproto::quant::admin::GetTradingIndicatorRsp& rsp) {
        configKnown_ = true;
        auto stored = gateway::rules::indicator::takeStoredConfiguration(rsp.info());
        // Without a stored duration the defaults stay and no formula is listed; the chart drops
        // the panes it laid out meanwhile.
        if (!stored) {
          rememberPanes();
          notifyListeners();
          return promise.resolve({});
        }
        indicatorsConfig = std::move(*stored);
        rememberPanes();
        duration.set(indicatorsConfig.currentduration());
        fetchIndicators().finally([this, promise] {
          notifyListeners();
          promise.resolve({});
        });
      })
      .fail([this, promise](const GatewayError& e) {
        // Unknown, not the defaults: read again once the gateway answers, and then the start runs
        // again on what it holds.
        if (!configKnown_)
          reloads_->failed("configuration", [this] {
            if (!closed()) initIndicatorsConfig().then([this] { init(instrumentId_, exchangeId_); });
          });
        promise.reject(e);
      });
  return promise.call();
}

GatewayCall<Done> CandlestickChartController::fetchIndicators() {
  namespace admin = gateway::rules::admin;
  GatewayPromise<Done> promise(this);
  assign(formulas, {});
  // Each list whole, page after page.
  const auto wholeList = [this](admin::FormulaList which, std::int64_t userId) {
    return fetch::fetchAllPages(
        cmd::KLINE_FORMULA_LIST_REQ_CMD, admin::kFormulaListLimit,
        [which, userId](std::int32_t offset) { return admin::formulaListRequest(which, userId, offset); },
        [](const goproto::quant::admin::KLineFormulaListRsp& rsp) -> const auto& { return rsp.infolist(); },
        {.context = this});
  };
  wholeList(admin::FormulaList::System, 0)
      .then([this, promise, wholeList](const std::vector<KLineFormulaInfo>& system) {
        wholeList(admin::FormulaList::User, sessionUserId())
            .then([this, promise, system](const std::vector<KLineFormulaInfo>& user) {
              // Both lists go in together, so that overlapping fetches never list a formula twice.
              std::vector<KLineFormulaInfo> list = system;
              list.insert(list.end(), user.begin(), user.end());
              gateway::rules::indicator::sortForListing(list);
              formulasById.update([&](std::map<std::int64_t, KLineFormulaInfo>& byId) {
                for (const KLineFormulaInfo& f : list) byId[f.id()] = f;
              });
              if (indicatorsConfig.mainindicator().empty()) {
                for (const KLineFormulaInfo& f : list) {
                  if (gateway::rules::indicator::drawsOnMainPane(f.indicatorinfo())) {
                    indicatorsConfig.add_mainindicator(f.id());
                    break;
                  }
                }
              }
              formulasKnown_ = true;
              assign(formulas, std::move(list));
              reloads_->done("formulas");
              promise.resolve({});
            })
            .fail([this, promise](const GatewayError& e) {
              formulasFailed();
              promise.reject(e);
            });
      })
      .fail([this, promise](const GatewayError& e) {
        formulasFailed();
        promise.reject(e);
      });
  return promise.call();
}

void CandlestickChartController::formulasFailed() {
  reloads_->failed("formulas", [this] {
    if (!closed()) fetchIndicators().then([this] { notifyListeners(); });
  });
}

void CandlestickChartController::saveIndicatorsConfig() {
  indicatorsConfig.set_currentduration(duration());
  notifyListeners();
  // What is held of a configuration that could not be read is the defaults: saved, they would
  // take the place of the user's own.
  if (!configKnown_) return;
  rememberPanes();
  gateway::grpcRequest(cmd::TRADING_INDICATOR_EDIT_REQ_CMD,
                       gateway::rules::admin::tradingIndicatorEditRequest(sessionUserId(), indicatorsConfig),
                       {.context = this, .quiet = true});
}

GatewayCall<bool> CandlestickChartController::changeBarDuration(int seconds) {
  GatewayPromise<bool> promise(this);
  const int old = duration();
  // Choosing a duration also leaves minute mode (the caller does it right after this call); a
  // failed load brings back both, so that the mode matches the bars still on screen.
  const bool oldMinuteMode = minuteMode();
  duration.set(seconds);
  fetchCandlestickData({.barDuration = seconds, .reload = true})
      .then([this, promise](LoadResult result) {
        // An overtaking load decides what is shown; this change neither stands nor is undone.
        if (result == LoadResult::superseded) return promise.resolve(false);
        updateOrderMap();
        saveIndicatorsConfig();
        promise.resolve(true);
      })
      .fail([this, promise, old, oldMinuteMode](const GatewayError&) {
        loading.set(false);
        restoreHeldChoice({old, oldMinuteMode});
        promise.resolve(false);
      });
  return promise.call();
}

void CandlestickChartController::setShownMinuteMode(bool on) {
  minuteMode.set(on);
  if (chartController) chartController->setMinuteMode(on);
}

void CandlestickChartController::restoreHeldChoice(HeldChoice fallback) {
  // The bars on screen decide, not the choice before this change: an earlier change may have
  // been overtaken by this one before it could bring its bars, or put back.
  const HeldChoice held = heldChoice_.value_or(fallback);
  duration.set(held.duration);
  setShownMinuteMode(held.minuteMode);
}

GatewayCall<Done> CandlestickChartController::toggleMinuteMode() {
  GatewayPromise<Done> promise(this);
  const bool old = minuteMode();
  minuteMode.set(!old);
  FetchArgs args{.reload = true};
  if (minuteMode()) {
    args.barDuration = kMinuteDuration;
    args.endTime = nowSeconds();
  }
  fetchCandlestickData(args)
      .then([this, promise](LoadResult) {
        if (chartController) chartController->setMinuteMode(minuteMode());
        promise.resolve({});
      })
      .fail([this, promise, old](const GatewayError&) {
        // The old bars stay on screen, so their mode and duration do too: refreshes and pages keep
        // asking for the duration of the bars held.
        restoreHeldChoice({duration(), old});
        promise.resolve({});
      });
  return promise.call();
}

}  // namespace velkan
