// The page controller against the local gateway on loopback, whose quote and admin commands the
// tests script: bar loads and paging, the newest-bar refresh, configuration and formula list,
// orders, minute mode, and replies that a newer request overtook.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <set>

#include "candlestick_chart/candlestick_chart.h"
#include "command/admin_commands.h"
#include "command/qgate_commands.h"
#include "command/quote_commands.h"
#include "controllers/user_controller.h"
#include "grpc/push_stream.h"
#include "grpc/reachability.h"
#include "local_gateway/local_gateway.h"
#include "local_gateway/services/chart_service.h"
#include "local_gateway/services/market_service.h"
#include "local_gateway/sim/chart_formulas.h"
#include "page_fixture.h"
#include "pages/candlestick/candlestick_widget.h"
#include "pages/candlestick/current_info.h"
#include "qt_app.h"
#include "sandbox.h"
#include "test_support.h"
#include "widgets/stale_mark.h"

namespace velkan {
namespace {

using namespace std::chrono_literals;
using goproto::quant::admin::GetTradingIndicatorReq;
using goproto::quant::admin::GetTradingIndicatorRsp;
using goproto::quant::admin::InvestorOrderListReq;
using goproto::quant::admin::InvestorOrderListRsp;
using goproto::quant::admin::KLineFormulaListReq;
using goproto::quant::admin::KLineFormulaListRsp;
using goproto::quant::admin::TradingIndicatorEditReq;
using goproto::quant::admin::TradingIndicatorEditRsp;
using goproto::quant::db_model::Order;
using goproto::quant::indicator::Indicators;
using goproto::quant::indicator::KLineFormulaInfo;
using goproto::quant::quote::BarInfo;
using goproto::quant::quote::GetBarReq;
using goproto::quant::quote::GetBarRsp;
using goproto::quant::quote::GetBatchNewestBarReq;
using goproto::quant::quote::GetBatchNewestBarRsp;
using local_gateway::CallInfo;
using local_gateway::Fault;
using local_gateway::HandlerResult;
using local_gateway::LocalGateway;
namespace cmd = gateway::cmd;

constexpr int64_t kNow = 1'715'000'400;  // a multiple of 300 and of 60
constexpr int64_t kDemoUser = 10001;

// A reply the test holds back until it lets it go.
class Gate {
 public:
  void hold() {
    std::lock_guard lock(m_);
    held_ = true;
  }
  void release() {
    {
      std::lock_guard lock(m_);
      held_ = false;
    }
    cv_.notify_all();
  }
  // On the server's thread; never longer than the tests wait.
  void pass() {
    std::unique_lock lock(m_);
    ++waiting_;
    cv_.wait_for(lock, 10s, [this] { return !held_; });
    --waiting_;
  }
  bool waiting() {
    std::lock_guard lock(m_);
    return waiting_ > 0;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool held_ = false;
  int waiting_ = 0;
};

// What the scripted gateway answers, read and written under its lock.
struct Script {
  std::mutex m;
  int64_t now = kNow;
  int depth = 2000;               // bars of history per duration
  std::optional<int> loadSize;    // a load's reply holds exactly this many bars
  std::optional<BarInfo> newest;  // the one-bar refresh's reply
  double newestClose = 2000;      // the header's bar
  std::map<int64_t, Indicators> stored;
  std::vector<Order> orders;
  Gate refreshGate;  // one-bar 4501 replies
  Gate newestGate;   // 4503 replies (of `newestHeldFor` only, when set)
  std::string newestHeldFor;
  Gate loadGate;  // 500-bar 4501 replies
  bool failLoads = false;  // 500-bar 4501 requests are refused
  int refreshesAnswered = 0;
  int newestAnswered = 0;
  int loadsAnswered = 0;
};

BarInfo barAt(const std::string& instrument, int64_t t, int64_t d) {
  BarInfo b;
  b.set_exchangeid("SHFE");
  b.set_instrumentid(instrument);
  const double close = 1000 + static_cast<double>((t / std::max<int64_t>(d, 1)) % 50);
  b.set_open(close - 1);
  b.set_close(close);
  b.set_high(close + 2);
  b.set_low(close - 3);
  b.set_volume(100);
  b.set_timestamp(t);
  b.set_presettlementprice(1000);
  b.set_todayavgprice(close * 10);
  return b;
}

KLineFormulaInfo formula(int64_t id, const char* name, goproto::quant::indicator::IndicatorPaintType paint, int order) {
  KLineFormulaInfo f;
  f.set_id(id);
  f.set_name(name);
  f.mutable_indicatorinfo()->set_name(name);
  f.mutable_indicatorinfo()->set_painttype(paint);
  f.mutable_indicatorinfo()->set_order(order);
  return f;
}

class ControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gateway_ = std::make_unique<LocalGateway>(gatewayOptions_);
    ASSERT_TRUE(gateway_->start());
    if (scripted_) script();
    host_ = std::make_shared<gateway::testing::FakeHost>();
    host_->endpointAddress = gateway_->endpoint();
    host_->token = gateway_->sessions().issue(kDemoUser, "demo");
    gateway::setGatewayHost(host_);
    auto* user = Registry::put(std::make_unique<UserController>());
    UserController::LoginReply login;
    login.mutable_accountinfo()->set_id(kDemoUser);
    user->loginInfo.set(login);

    CandlestickChartController::Options options;
    options.nowSeconds = [this] { return now_; };
    options.refreshInterval = 1h;  // ticks are driven by the tests
    page_ = Registry::put(std::make_unique<CandlestickChartController>(options));
    ChartOptions chartOptions;
    chartOptions.engine = &test::engine();
    chart_ = std::make_unique<CandlestickController>(chartOptions);
    page_->chartController = chart_.get();
  }
  void TearDown() override {
    gateway::stopGrpcStream();
    for (Gate* g : {&s_.refreshGate, &s_.newestGate, &s_.loadGate}) g->release();
    test::Sandbox::resetRegistry();
    chart_.reset();
    gateway::setGatewayHost(nullptr);
    gateway_.reset();
  }

  // Bars at aligned times up to the script's now, `depth` deep, strictly before EndTime.
  void script() {
    auto& h = gateway_->handlers();
    h.on(cmd::QUOTE_GET_BAR_REQ_CMD, [this](const GetBarReq& req, const CallInfo&) {
      if (req.wantnum() == 1)
        s_.refreshGate.pass();
      else
        s_.loadGate.pass();
      std::lock_guard lock(s_.m);
      GetBarRsp rsp;
      if (req.wantnum() == 1)
        ++s_.refreshesAnswered;
      else
        ++s_.loadsAnswered;
      if (req.wantnum() != 1 && s_.failLoads) return HandlerResult::error("模拟失败");
      if (req.wantnum() == 1 && s_.newest) {
        *rsp.add_infolist() = *s_.newest;
        return HandlerResult::ok(rsp);
      }
      const int64_t d = static_cast<int64_t>(req.barduration());
      if (d <= 0) return HandlerResult::ok(rsp);
      const int64_t newest = s_.now / d * d;
      const int64_t end = req.endtime() != 0 ? req.endtime() : newest + 1;
      const int want = s_.loadSize.value_or(req.wantnum());
      std::vector<BarInfo> bars;
      for (int64_t t = (end - 1) / d * d; t > newest - d * s_.depth && static_cast<int>(bars.size()) < want; t -= d)
        bars.push_back(barAt(req.instrumentid(), t, d));
      // With a fixed size the script repeats the oldest bar rather than run short.
      while (s_.loadSize && static_cast<int>(bars.size()) < want) bars.push_back(bars.back());
      for (auto it = bars.rbegin(); it != bars.rend(); ++it) *rsp.add_infolist() = *it;
      return HandlerResult::ok(rsp);
    });
    h.on(cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD, [this](const GetBatchNewestBarReq& req, const CallInfo&) {
      const std::string held = [this] {
        std::lock_guard lock(s_.m);
        return s_.newestHeldFor;
      }();
      if (held.empty() || (req.itemlist_size() > 0 && req.itemlist(0).instrumentid() == held)) s_.newestGate.pass();
      std::lock_guard lock(s_.m);
      ++s_.newestAnswered;
      GetBatchNewestBarRsp rsp;
      for (const auto& item : req.itemlist()) {
        BarInfo b = barAt(item.instrumentid(), s_.now, 86400);
        b.set_close(s_.newestClose);
        *rsp.add_infolist() = b;
      }
      return HandlerResult::ok(rsp);
    });
    h.on(cmd::GET_TRADING_INDICATOR_REQ_CMD, [this](const GetTradingIndicatorReq& req, const CallInfo&) {
      std::lock_guard lock(s_.m);
      GetTradingIndicatorRsp rsp;
      if (auto it = s_.stored.find(req.userid()); it != s_.stored.end()) *rsp.mutable_info() = it->second;
      return HandlerResult::ok(rsp);
    });
    h.on(cmd::TRADING_INDICATOR_EDIT_REQ_CMD, [this](const TradingIndicatorEditReq& req, const CallInfo&) {
      std::lock_guard lock(s_.m);
      s_.stored[req.userid()] = req.info();
      return HandlerResult::ok(TradingIndicatorEditRsp());
    });
    h.on(cmd::KLINE_FORMULA_LIST_REQ_CMD, [](const KLineFormulaListReq& req, const CallInfo&) {
      KLineFormulaListRsp rsp;
      using goproto::quant::indicator::IndicatorPaintType;
      if (req.indicatortype() == 1) {
        *rsp.add_infolist() = formula(1, "VOL", goproto::quant::indicator::SUB, 5);
        *rsp.add_infolist() = formula(2, "MA", goproto::quant::indicator::MAIN, 10);
        *rsp.add_infolist() = formula(3, "BOLL", goproto::quant::indicator::MAIN, 7);
        *rsp.add_infolist() = formula(4, "X", goproto::quant::indicator::PAINT_TYPE_UNKNOWN, 20);
      } else {
        *rsp.add_infolist() = formula(100, "MINE", goproto::quant::indicator::SUB, 8);
      }
      return HandlerResult::ok(rsp);
    });
    h.on(cmd::INVESTOR_ORDER_LIST_REQ, [this](const InvestorOrderListReq&, const CallInfo&) {
      std::lock_guard lock(s_.m);
      InvestorOrderListRsp rsp;
      for (const Order& o : s_.orders) *rsp.add_orderlist() = o;
      return HandlerResult::ok(rsp);
    });
  }

  template <class Req>
  std::vector<Req> sent(uint32_t number) const {
    std::vector<Req> out;
    for (const auto& m : gateway_->received()) {
      if (m.cmd() != number) continue;
      Req r;
      r.ParseFromString(m.body());
      out.push_back(r);
    }
    return out;
  }
  std::vector<GetBarReq> loads() const {
    std::vector<GetBarReq> out;
    for (const auto& r : sent<GetBarReq>(cmd::QUOTE_GET_BAR_REQ_CMD.number))
      if (r.wantnum() == 500) out.push_back(r);
    return out;
  }
  int count(uint32_t number) const { return static_cast<int>(sent<GetBarReq>(number).size()); }
  template <class C>
  void failing(C) {
    gateway_->setFault(C::defaultSelector, C::number, Fault{.innerError = std::string("模拟失败")});
  }

  // Waits for a call's outcome.
  template <class T>
  static std::optional<T> await(gateway::GatewayCall<T> call) {
    std::optional<T> value;
    bool failed = false;
    call.then([&](const T& v) { value = v; }).fail([&](const gateway::GatewayError&) { failed = true; });
    EXPECT_TRUE(test::waitUntil([&] { return value.has_value() || failed; }, 10000));
    return value;
  }
  int answered(int Script::*counter) {
    std::lock_guard lock(s_.m);
    return s_.*counter;
  }
  // One refresh tick, done when the header's reply is in: it is held until the bar's has been
  // answered, and carries a close of its own to wait for. The two calls' replies may still be
  // handled in either order, so what the bar's reply changes is waited for, not read at once.
  void tick() {
    static double close = 3000;
    {
      std::lock_guard lock(s_.m);
      s_.newestClose = ++close;
    }
    const int refreshes = answered(&Script::refreshesAnswered);
    s_.newestGate.hold();
    page_->fetchLatestBar();
    if (page_->fixedEndTime == 0) {
      ASSERT_TRUE(test::waitUntil([&] { return answered(&Script::refreshesAnswered) > refreshes; }));
    }
    s_.newestGate.release();
    ASSERT_TRUE(test::waitUntil([&] { return page_->newestBar() && page_->newestBar()->close() == close; }));
  }
  // Requests reach the gateway in the order they are sent: once a later one is in, an earlier one
  // that was ever sent is in too.
  void settle() {
    const int header = count(cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD.number);
    page_->fetchLatestBar();
    ASSERT_TRUE(test::waitUntil([&] { return count(cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD.number) > header; }));
  }
  // A round trip that changes nothing on the page: replies sent before its reply are in.
  void flush() {
    bool done = false;
    gateway::grpcRequest(cmd::GET_TRADING_INDICATOR_REQ_CMD, GetTradingIndicatorReq(), {.quiet = true}).finally([&] {
      done = true;
    });
    ASSERT_TRUE(test::waitUntil([&] { return done; }));
  }
  void init(const std::string& id = "rb2505") { ASSERT_TRUE(await(page_->init(id, "SHFE"))); }
  std::vector<int64_t> keys() const {
    std::vector<int64_t> out;
    for (const auto& b : page_->bars()) out.push_back(b.timeKey);
    return out;
  }
  void storeConfig(int64_t user, int duration) {
    std::lock_guard lock(s_.m);
    Indicators c;
    c.set_currentduration(duration);
    s_.stored[user] = c;
  }

  bool scripted_ = true;  // false: the gateway's own chart simulation answers
  local_gateway::GatewayOptions gatewayOptions_{.port = 0};
  test::Sandbox sandbox_;
  Script s_;
  std::unique_ptr<LocalGateway> gateway_;
  std::shared_ptr<gateway::testing::FakeHost> host_;
  int64_t now_ = kNow;
  CandlestickChartController* page_ = nullptr;
  std::unique_ptr<CandlestickController> chart_;
};

TEST_F(ControllerTest, InitReadsTheStoredConfigurationThenBarsThenOrders) {
  {
    std::lock_guard lock(s_.m);
    Indicators stored;
    stored.set_currentduration(300);
    stored.mutable_ma()->set_enable(true);  // a record from before BOLLPB, BOLLW, MABIAS, EMABIAS and ATR
    s_.stored[kDemoUser] = stored;
    Order o;
    o.set_ticktimestamp(kNow - 250);
    o.set_ordertradedvolume(1);
    s_.orders = {o};
  }
  EXPECT_TRUE(page_->loading());
  init();
  EXPECT_FALSE(page_->loading());
  EXPECT_EQ(page_->duration(), 300);
  const Indicators& config = page_->indicatorsConfig;
  EXPECT_TRUE(config.has_boll_pb() && config.has_boll_w() && config.has_ma_bias() && config.has_ema_bias());
  EXPECT_EQ(config.atr().item_size(), 1);
  EXPECT_EQ(config.atr().item(0).value(), 14);
  EXPECT_FALSE(config.has_kdj());  // members the record carries are its own, even when absent

  // Formulas by order, highest first; the first one drawn on the main pane becomes the main one.
  std::vector<int64_t> ids;
  for (const auto& f : page_->formulas()) ids.push_back(f.id());
  EXPECT_EQ(ids, (std::vector<int64_t>{4, 2, 100, 3, 1}));
  EXPECT_EQ(page_->formulasById().size(), 5u);
  ASSERT_EQ(config.mainindicator_size(), 1);
  EXPECT_EQ(config.mainindicator(0), 2);
  const auto lists = sent<KLineFormulaListReq>(cmd::KLINE_FORMULA_LIST_REQ_CMD.number);
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0].indicatortype(), 1);
  EXPECT_EQ(lists[0].status(), 1);
  EXPECT_EQ(lists[1].indicatortype(), 2);
  EXPECT_EQ(lists[1].userid(), kDemoUser);

  const auto l = loads();
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].barduration(), 300);
  EXPECT_EQ(l[0].bartype(), goproto::quant::quote::TIME);
  EXPECT_EQ(l[0].endtime(), 0);
  EXPECT_EQ(l[0].exchangeid(), "SHFE");
  EXPECT_EQ(page_->bars().size(), 500u);
  EXPECT_EQ(page_->bars().back().timeKey, kNow);
  EXPECT_EQ(chart_->count(), 500);
  EXPECT_EQ(page_->indicatorAnalysis().size(), 15u);

  const auto orders = sent<InvestorOrderListReq>(cmd::INVESTOR_ORDER_LIST_REQ.number);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].userid(), kDemoUser);
  EXPECT_EQ(orders[0].statustype(), 3);
  EXPECT_EQ(orders[0].instrumentid(), "rb2505");
  EXPECT_EQ(orders[0].investorid(), "");
  ASSERT_EQ(page_->orderMap().size(), 1u);
  EXPECT_EQ(page_->orderMap().begin()->first, kNow);

  EXPECT_TRUE(page_->refreshRunning());
  EXPECT_TRUE(page_->reconnectSubscribed());
  // The configuration is read once: a second start asks for bars only.
  init("hc2505");
  EXPECT_EQ(sent<GetTradingIndicatorReq>(cmd::GET_TRADING_INDICATOR_REQ_CMD.number).size(), 1u);
}

TEST_F(ControllerTest, WithoutAStoredConfigurationTheDefaultsStayAndLoadsAskForDurationZero) {
  init();
  EXPECT_EQ(page_->duration(), 0);
  EXPECT_TRUE(page_->formulas().empty());
  EXPECT_EQ(page_->indicatorsConfig.SerializeAsString(), defaultIndicatorsConfig().SerializeAsString());
  ASSERT_EQ(loads().size(), 1u);
  EXPECT_EQ(loads()[0].barduration(), 0);
  EXPECT_TRUE(page_->bars().empty());
  EXPECT_TRUE(page_->noMore());
  // Without a stored duration the next start asks again.
  init();
  EXPECT_EQ(sent<GetTradingIndicatorReq>(cmd::GET_TRADING_INDICATOR_REQ_CMD.number).size(), 2u);
}

TEST_F(ControllerTest, NoMoreFollowsTheReplySizeAndAReloadClearsIt) {
  storeConfig(kDemoUser, 60);
  init();
  EXPECT_FALSE(page_->noMore());
  const int64_t oldest = page_->bars().front().timeKey;

  // Paging asks for the bars before the oldest held one.
  page_->fetchMore();
  ASSERT_TRUE(test::waitUntil([&] { return page_->bars().size() == 1000u; }));
  EXPECT_EQ(loads().back().endtime(), oldest);
  EXPECT_EQ(keys()[499], oldest - 60);
  EXPECT_EQ(keys()[500], oldest);
  EXPECT_FALSE(page_->noMore());

  struct Case {
    int replySize;
    bool noMore;
  };
  for (const Case& c : {Case{500, false}, Case{501, true}, Case{0, true}}) {
    {
      std::lock_guard lock(s_.m);
      s_.loadSize = c.replySize;
    }
    ASSERT_TRUE(await(page_->fetchCandlestickData({.reload = true})));
    EXPECT_EQ(page_->noMore(), c.noMore) << c.replySize;
  }
  // An empty reply on a page leaves the bars; paging then stops.
  const size_t held = page_->bars().size();
  const int sentLoads = static_cast<int>(loads().size());
  page_->fetchMore();
  settle();
  EXPECT_EQ(static_cast<int>(loads().size()), sentLoads);
  EXPECT_EQ(page_->bars().size(), held);
  {
    std::lock_guard lock(s_.m);
    s_.loadSize.reset();
  }
  ASSERT_TRUE(await(page_->fetchCandlestickData({.reload = true})));
  EXPECT_FALSE(page_->noMore());
}

TEST_F(ControllerTest, ThePagesOldBarsOnlyGoInFront) {
  storeConfig(kDemoUser, 60);
  init();
  // A page that overlaps what is held (a late reply, a server that ignores the end time).
  {
    std::lock_guard lock(s_.m);
    s_.loadSize = 500;
  }
  const auto before = keys();
  ASSERT_TRUE(await(page_->fetchCandlestickData({.endTime = kNow - 100 * 60})));
  const auto after = keys();
  EXPECT_EQ(after.size(), before.size() + 101);  // kNow - 30000 down to kNow - 36000
  EXPECT_TRUE(std::is_sorted(after.begin(), after.end()));
  EXPECT_EQ(std::adjacent_find(after.begin(), after.end()), after.end());
  EXPECT_EQ(chart_->count(), static_cast<int>(after.size()));
}

TEST_F(ControllerTest, TheRefreshReplacesTheNewestBarOrAppendsANewerOne) {
  storeConfig(kDemoUser, 60);
  init();
  const BarInfo last = barAt("rb2505", kNow, 60);
  struct Case {
    const char* what;
    int64_t time;
    double close, vol;
    std::vector<int64_t> tail;  // the last keys after it
    double lastClose;
  };
  const Case cases[] = {
      {"same close and volume, newer", kNow + 60, last.close(), last.volume(), {kNow - 60, kNow}, last.close()},
      {"same time, new close", kNow, last.close() + 5, last.volume(), {kNow - 60, kNow}, last.close() + 5},
      {"newer", kNow + 60, last.close() + 6, 1, {kNow, kNow + 60}, last.close() + 6},
      {"older than the newest", kNow, last.close() + 7, 1, {kNow, kNow + 60}, last.close() + 6},
      {"another instrument", kNow + 120, 1, 1, {kNow, kNow + 60}, last.close() + 6},
  };
  for (const Case& c : cases) {
    BarInfo bar = barAt(std::string(c.what) == "another instrument" ? "hc2505" : "rb2505", c.time, 60);
    bar.set_close(c.close);
    bar.set_volume(c.vol);
    {
      std::lock_guard lock(s_.m);
      s_.newest = bar;
    }
    tick();
    const auto tail = [&] {
      const auto k = keys();
      return std::vector<int64_t>(k.end() - 2, k.end());
    };
    test::waitUntil([&] {
      return tail() == c.tail && page_->bars().back().close == c.lastClose && chart_->data().back().close == c.lastClose;
    });
    EXPECT_EQ(tail(), c.tail) << c.what;
    EXPECT_EQ(page_->bars().back().close, c.lastClose) << c.what;
    EXPECT_EQ(chart_->data().back().close, c.lastClose) << c.what;
  }
}

TEST_F(ControllerTest, APinnedChartLoadsToItsEndAndOnlyTheHeaderRefreshes) {
  storeConfig(kDemoUser, 60);
  page_->fixedEndTime = kNow - 3600;
  init();
  ASSERT_EQ(loads().size(), 1u);
  EXPECT_EQ(loads()[0].endtime(), kNow - 3600);
  EXPECT_EQ(page_->bars().back().timeKey, kNow - 3660);
  EXPECT_EQ(count(cmd::INVESTOR_ORDER_LIST_REQ.number), 0);

  // The header still moves every tick.
  tick();
  tick();
  for (const auto& r : sent<GetBarReq>(cmd::QUOTE_GET_BAR_REQ_CMD.number)) EXPECT_NE(r.wantnum(), 1);
}

TEST_F(ControllerTest, AReconnectedStreamReloadsTheBars) {
  gateway::PushStream::instance()->setTimings({.heartbeat = 200ms, .retryDelay = 300ms, .restartDelay = 50ms});
  int connections = 0;
  QObject context;
  QObject::connect(gateway::connectionStream(), &gateway::PushStream::connected, &context, [&] { ++connections; });
  ASSERT_TRUE(gateway::startGrpcStream());
  ASSERT_TRUE(test::waitUntil([&] { return connections == 1; }, 10000));
  storeConfig(kDemoUser, 60);
  init();
  const size_t before = loads().size();
  // A stream that worked (a heart-beat went out on it) and was then lost.
  ASSERT_TRUE(test::waitUntil([&] { return count(cmd::GATE_BIZ_HEARTBEAT_REQ_CMD.number) > 0; }, 10000));
  gateway_->closeStreams();
  ASSERT_TRUE(test::waitUntil([&] { return connections == 2; }, 10000));
  ASSERT_TRUE(test::waitUntil([&] { return loads().size() > before; }, 10000));
  EXPECT_EQ(loads().back().endtime(), 0);
  EXPECT_EQ(loads().back().barduration(), 60);
  gateway::PushStream::instance()->setTimings({});

  // Stopped: no more reloads on a reconnection.
  page_->stopTimer();
  EXPECT_FALSE(page_->refreshRunning());
  EXPECT_FALSE(page_->reconnectSubscribed());
}

TEST_F(ControllerTest, MinuteModeLoadsMinuteBarsEndingNowAndLeavingItReloadsTheDuration) {
  storeConfig(kDemoUser, 300);
  init();
  now_ = kNow + 30;
  ASSERT_TRUE(await(page_->toggleMinuteMode()));
  EXPECT_TRUE(page_->minuteMode());
  EXPECT_TRUE(chart_->minuteMode());
  EXPECT_EQ(loads().back().barduration(), 60);
  EXPECT_EQ(loads().back().endtime(), kNow + 30);
  EXPECT_EQ(page_->displayDuration(), 60);
  EXPECT_EQ(page_->duration(), 300);

  ASSERT_TRUE(await(page_->toggleMinuteMode()));
  EXPECT_FALSE(page_->minuteMode());
  EXPECT_FALSE(chart_->minuteMode());
  EXPECT_EQ(loads().back().barduration(), 300);
  EXPECT_EQ(loads().back().endtime(), 0);
}

TEST_F(ControllerTest, ADurationChangeLoadsAndSavesOrFailsBackToTheOldDuration) {
  storeConfig(kDemoUser, 300);
  init();
  auto ok = await(page_->changeBarDuration(900));
  ASSERT_TRUE(ok);
  EXPECT_TRUE(*ok);
  EXPECT_EQ(page_->duration(), 900);
  EXPECT_EQ(loads().back().barduration(), 900);
  ASSERT_TRUE(test::waitUntil([&] { return count(cmd::TRADING_INDICATOR_EDIT_REQ_CMD.number) == 1; }));
  EXPECT_EQ(sent<TradingIndicatorEditReq>(cmd::TRADING_INDICATOR_EDIT_REQ_CMD.number)[0].info().currentduration(), 900);

  // A failed load is a failed change: the old duration, no save, the bars as they were.
  const auto held = keys();
  failing(cmd::QUOTE_GET_BAR_REQ_CMD);
  ok = await(page_->changeBarDuration(3600));
  ASSERT_TRUE(ok);
  EXPECT_FALSE(*ok);
  EXPECT_EQ(page_->duration(), 900);
  EXPECT_FALSE(page_->loading());
  EXPECT_EQ(keys(), held);
  settle();
  EXPECT_EQ(count(cmd::TRADING_INDICATOR_EDIT_REQ_CMD.number), 1);
}

// The bars on screen stay when a mode change cannot load, and with them their mode and duration:
// a newest bar of the duration that failed is not added to them, and refreshes go on asking for
// the duration they have.
TEST_F(ControllerTest, AFailedLoadKeepsTheModeAndDurationOfTheBarsOnScreen) {
  struct Case {
    const char* what;
    bool startInMinuteMode;
    std::function<gateway::GatewayCall<gateway::Done>(CandlestickChartController&)> change;
  };
  const auto toggle = [](CandlestickChartController& c) { return c.toggleMinuteMode(); };
  const Case cases[] = {
      {"entering minute mode", false, toggle},
      {"leaving minute mode", true, toggle},
      {"choosing a duration in minute mode", true,
       [](CandlestickChartController& c) {
         gateway::GatewayPromise<gateway::Done> done(&c);
         c.changeBarDuration(900).then([done](bool) { done.resolve({}); });
         // What the bar of durations does right after starting the change.
         c.minuteMode.set(false);
         if (c.chartController) c.chartController->setMinuteMode(false);
         return done.call();
       }},
  };
  storeConfig(kDemoUser, 300);
  init();
  for (const Case& c : cases) {
    {
      std::lock_guard lock(s_.m);
      s_.failLoads = false;
    }
    if (page_->minuteMode() != c.startInMinuteMode) {
      ASSERT_TRUE(await(page_->toggleMinuteMode())) << c.what;
    }
    const auto held = keys();
    const int shown = page_->displayDuration();
    {
      std::lock_guard lock(s_.m);
      s_.failLoads = true;
    }
    s_.loadGate.hold();
    auto changing = c.change(*page_);
    ASSERT_TRUE(test::waitUntil([&] { return s_.loadGate.waiting(); })) << c.what;
    // A newest bar asked for while the load is out, in the duration being loaded.
    {
      std::lock_guard lock(s_.m);
      BarInfo newer = barAt("rb2505", kNow + 60, 60);
      newer.set_close(1);
      s_.newest = newer;
    }
    tick();
    s_.loadGate.release();
    ASSERT_TRUE(await(changing)) << c.what;

    EXPECT_EQ(page_->minuteMode(), c.startInMinuteMode) << c.what;
    EXPECT_EQ(chart_->minuteMode(), c.startInMinuteMode) << c.what;
    EXPECT_EQ(page_->duration(), 300) << c.what;
    EXPECT_EQ(page_->displayDuration(), shown) << c.what;
    EXPECT_EQ(keys(), held) << c.what;
    EXPECT_NE(page_->bars().back().close, 1) << c.what;
    {
      std::lock_guard lock(s_.m);
      s_.newest.reset();
    }
    tick();
    EXPECT_EQ(sent<GetBarReq>(cmd::QUOTE_GET_BAR_REQ_CMD.number).back().barduration(), shown) << c.what;
  }
}

// Two quick changes on a gateway that fails both (15 分, then 30 分): the first is overtaken by
// the second, and the second's failure brings back the duration of the bars on screen, so the
// highlight, the refresh and paging all stay with them.
TEST_F(ControllerTest, TwoFailedDurationChangesLeaveTheDurationOfTheBarsOnScreen) {
  storeConfig(kDemoUser, 300);
  init();
  const auto held = keys();
  {
    std::lock_guard lock(s_.m);
    s_.failLoads = true;
  }
  s_.loadGate.hold();
  const size_t before = loads().size();
  auto first = page_->changeBarDuration(900);
  auto second = page_->changeBarDuration(1800);
  ASSERT_TRUE(test::waitUntil([&] { return loads().size() == before + 2; }));
  s_.loadGate.release();
  EXPECT_EQ(await(first), false);
  EXPECT_EQ(await(second), false);
  EXPECT_EQ(page_->duration(), 300);
  EXPECT_EQ(page_->displayDuration(), 300);
  EXPECT_FALSE(page_->minuteMode());
  EXPECT_EQ(keys(), held);

  {
    std::lock_guard lock(s_.m);
    s_.failLoads = false;
    BarInfo newer = barAt("rb2505", kNow + 300, 300);
    newer.set_close(1);
    s_.newest = newer;
  }
  tick();
  EXPECT_EQ(sent<GetBarReq>(cmd::QUOTE_GET_BAR_REQ_CMD.number).back().barduration(), 300);
  EXPECT_TRUE(test::waitUntil([&] { return page_->bars().back().timeKey == kNow + 300; })) << "the refresh goes on";
  page_->fetchMore();
  ASSERT_TRUE(test::waitUntil([&] { return loads().size() == before + 3; }));
  EXPECT_EQ(loads().back().barduration(), 300) << "older bars of the same duration";
}

TEST_F(ControllerTest, ARefreshSentBeforeADurationChangeIsDropped) {
  storeConfig(kDemoUser, 300);
  init();
  BarInfo stale = barAt("rb2505", kNow + 300, 300);
  stale.set_close(1);
  {
    std::lock_guard lock(s_.m);
    s_.newest = stale;
  }
  s_.refreshGate.hold();
  page_->fetchLatestBar();
  ASSERT_TRUE(test::waitUntil([&] { return s_.refreshGate.waiting(); }));
  ASSERT_TRUE(await(page_->changeBarDuration(900)));
  const auto held = keys();
  const int answeredBefore = answered(&Script::refreshesAnswered);
  s_.refreshGate.release();
  ASSERT_TRUE(test::waitUntil([&] { return answered(&Script::refreshesAnswered) > answeredBefore; }));
  {
    std::lock_guard lock(s_.m);
    s_.newest.reset();  // the next ticks get the held newest bar again: no change
  }
  tick();
  EXPECT_EQ(keys(), held);
  EXPECT_NE(page_->bars().back().close, 1);
}

TEST_F(ControllerTest, AHeaderBarSentBeforeASwitchIsDropped) {
  init("rb2505");
  {
    std::lock_guard lock(s_.m);
    s_.newestHeldFor = "rb2505";
  }
  s_.newestGate.hold();
  page_->fetchLatestBar();
  ASSERT_TRUE(test::waitUntil([&] { return s_.newestGate.waiting(); }));
  init("hc2505");
  ASSERT_TRUE(test::waitUntil([&] { return page_->newestBar() && page_->newestBar()->instrumentid() == "hc2505"; }));
  // The old instrument's header bar arrives last.
  const int before = answered(&Script::newestAnswered);
  s_.newestGate.release();
  ASSERT_TRUE(test::waitUntil([&] { return answered(&Script::newestAnswered) > before; }));
  flush();
  EXPECT_EQ(page_->newestBar()->instrumentid(), "hc2505");
}

TEST_F(ControllerTest, APageOvertakenByAReloadIsDropped) {
  storeConfig(kDemoUser, 60);
  init();
  s_.loadGate.hold();
  const int answeredBefore = answered(&Script::loadsAnswered);
  page_->fetchMore();
  ASSERT_TRUE(test::waitUntil([&] { return s_.loadGate.waiting(); }));
  auto reload = page_->fetchCandlestickData({.reload = true});
  s_.loadGate.release();
  const auto result = await(reload);
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, CandlestickChartController::LoadResult::applied);
  ASSERT_TRUE(test::waitUntil([&] { return answered(&Script::loadsAnswered) == answeredBefore + 2; }));
  tick();
  EXPECT_EQ(page_->bars().size(), 500u);
  EXPECT_FALSE(page_->loading());
}

TEST_F(ControllerTest, AFailedOrderListLeavesTheChartLive) {
  storeConfig(kDemoUser, 60);
  Order o;
  o.set_ticktimestamp(kNow);
  o.set_ordertradedvolume(1);
  {
    std::lock_guard lock(s_.m);
    s_.orders = {o};
  }
  init();
  ASSERT_EQ(page_->chartOrders().size(), 1u);

  failing(cmd::INVESTOR_ORDER_LIST_REQ);
  init();  // the same instrument: its orders stay
  EXPECT_TRUE(page_->refreshRunning());
  EXPECT_TRUE(page_->reconnectSubscribed());
  EXPECT_FALSE(page_->loading());
  EXPECT_EQ(page_->chartOrders().size(), 1u);
  EXPECT_EQ(page_->orderMap().size(), 1u);

  // Another instrument: the old one's orders go at once and never come back.
  auto switching = page_->init("hc2505", "SHFE");
  EXPECT_TRUE(page_->chartOrders().empty());
  EXPECT_TRUE(page_->orderMap().empty());
  ASSERT_TRUE(await(switching));
  EXPECT_TRUE(page_->chartOrders().empty());
  EXPECT_TRUE(page_->refreshRunning());
}

// The header's figures stay on screen when their refresh fails, but marked old as the quote lists
// mark theirs: in the hint colour with "行情未更新" beside them, until a refresh brings new ones.
TEST_F(ControllerTest, TheHeadersFiguresAreMarkedOldWhileTheirRefreshFails) {
  storeConfig(kDemoUser, 300);
  init();
  CurrentInfo header;
  header.resize(400, 120);
  header.show();
  tick();
  const auto shownOld = [&] {
    const auto* mark = header.findChild<StaleMark*>();
    return mark && mark->isVisible() && mark->text() == staleQuotesText() &&
           header.price()->foregroundRole() == QPalette::PlaceholderText &&
           header.change()->foregroundRole() == QPalette::PlaceholderText;
  };
  const auto shownNew = [&] {
    const auto* mark = header.findChild<StaleMark*>();
    return (!mark || !mark->isVisible()) && header.price()->foregroundRole() == QPalette::WindowText &&
           header.change()->foregroundRole() == QPalette::WindowText;
  };
  ASSERT_TRUE(shownNew());
  using HeaderCmd = decltype(cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD);
  const struct {
    const char* what;
    Fault fault;
  } faults[] = {
      {"no connection", {.transportFailure = true}},
      {"an unreadable reply", {.malformedInnerBody = true}},
      {"a refusal", {.innerError = std::string("模拟失败")}},
  };
  for (const auto& f : faults) {
    SCOPED_TRACE(f.what);
    const QString price = header.price()->text();
    const auto items = header.items();
    gateway_->setFault(HeaderCmd::defaultSelector, HeaderCmd::number, f.fault);
    page_->fetchLatestBar();
    EXPECT_TRUE(test::waitUntil(shownOld, 5000)) << "the figures are not marked old";
    EXPECT_EQ(header.price()->text(), price) << "the last figures stay";
    EXPECT_EQ(header.items(), items);
    gateway_->clearFaults();
    tick();
    EXPECT_TRUE(shownNew()) << "new figures are not marked old";
    EXPECT_NE(header.price()->text(), price);
  }
}

// Another instrument's quote is never shown under the instrument switched to: the header waits
// with its placeholders until the new instrument's own quote arrives.
TEST_F(ControllerTest, ASwitchOfInstrumentLeavesNoneOfTheOldQuoteInTheHeader) {
  storeConfig(kDemoUser, 300);
  init("rb2505");
  CurrentInfo header;
  header.resize(400, 120);
  header.show();
  tick();
  ASSERT_FALSE(header.placeholders());
  using HeaderCmd = decltype(cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD);
  gateway_->setFault(HeaderCmd::defaultSelector, HeaderCmd::number, Fault{.transportFailure = true});
  init("rb2510");
  EXPECT_FALSE(page_->newestBar()) << "rb2505's quote is still held for rb2510";
  EXPECT_TRUE(header.placeholders());
  gateway_->clearFaults();
  page_->fetchLatestBar();
  ASSERT_TRUE(test::waitUntil([&] { return page_->newestBar().has_value(); }));
  EXPECT_EQ(page_->newestBar()->instrumentid(), "rb2510");
  EXPECT_FALSE(header.placeholders());
}

// A bar reply that cannot be read is no empty history: the page says the bars could not be
// loaded rather than that there are none, and shows the bars once a reply can be read again.
TEST_F(ControllerTest, AnUnreadableBarReplyShowsThatTheBarsCouldNotBeLoaded) {
  storeConfig(kDemoUser, 300);
  CandlestickWidget widget(nullptr, {}, &test::engine());
  widget.resize(800, 700);
  widget.show();
  using BarCmd = decltype(cmd::QUOTE_GET_BAR_REQ_CMD);
  gateway_->setFault(BarCmd::defaultSelector, BarCmd::number, Fault{.malformedInnerBody = true});
  init();
  EXPECT_TRUE(page_->bars().empty());
  EXPECT_TRUE(widget.emptyText()->isVisible());
  EXPECT_EQ(widget.emptyText()->text(), QStringLiteral("数据加载失败"));

  gateway_->clearFaults();
  ASSERT_TRUE(await(page_->fetchCandlestickData({.reload = true})));
  EXPECT_FALSE(page_->bars().empty());
  EXPECT_FALSE(widget.emptyText()->isVisible());
}

// New bars keep the live end on screen at every duration: the newest bar stays the rightmost one in
// view. A view the trader dragged back to older bars stays on them.
TEST_F(ControllerTest, NewBarsKeepTheLiveEndInViewAndADraggedViewWhereItIs) {
  struct Case {
    const char* what;
    int duration;
    bool minuteMode;  // 分时, whose bars are one minute long
    int zoomIns;
    bool dragged;
    bool followed;  // the newest bar ends up the rightmost in view
  };
  const Case cases[] = {
      {"3 秒 at the live end", 3, false, 0, false, true},
      {"3 秒 dragged back", 3, false, 0, true, false},
      {"1 分 at the live end", 60, false, 0, false, true},
      {"1 分 zoomed in at the live end", 60, false, 3, false, true},
      {"1 分 dragged back", 60, false, 0, true, false},
      {"日线 at the live end", 86400, false, 0, false, true},
      {"日线 dragged back", 86400, false, 0, true, false},
      {"分时", 300, true, 0, false, true},
      {"分时 zoomed in", 300, true, 2, false, true},
      {"分时 under a drag, which it does not take", 300, true, 0, true, true},
  };
  constexpr int kWidth = 320;  // 40 bars at the first zoom
  constexpr int kNewBars = 45;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    {
      std::lock_guard lock(s_.m);
      s_.now = kNow;
    }
    storeConfig(kDemoUser, k.duration);
    CandlestickChartController::Options options;
    options.nowSeconds = [this] { return now_; };
    options.refreshInterval = 1h;
    CandlestickChartController page(options);
    int64_t clockMs = 0;  // the pointer never moves over time: a drag ends without a fling
    ChartOptions chartOptions;
    chartOptions.engine = &test::engine();
    chartOptions.clock = [&clockMs] { return clockMs; };
    CandlestickChart chart(chartOptions, ChartStyle::fromPalette(QPalette(), QFont()));
    chart.resize(kWidth, 300);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    CandlestickController& c = chart.controller();
    page.chartController = &c;
    ASSERT_TRUE(await(page.init("rb2505", "SHFE")));
    if (k.minuteMode) {
      ASSERT_TRUE(await(page.toggleMinuteMode()));
      ASSERT_TRUE(c.minuteMode());
    }
    for (int i = 0; i < k.zoomIns; ++i) c.zoomIn();
    const int step = page.displayDuration();
    if (k.dragged) {
      // Dragged 200 px to the right: older bars, the newest out of view.
      QTest::mousePress(&chart, Qt::LeftButton, {}, QPoint(100, 100));
      for (int x = 120; x <= 300; x += 20) QTest::mouseMove(&chart, QPoint(x, 100));
      QTest::mouseRelease(&chart, Qt::LeftButton, {}, QPoint(300, 100));
    }
    const auto rightmost = [&c] {
      const int last = static_cast<int>(std::ceil((c.offset() + c.viewWidth()) / c.itemWidth())) - 1;
      return c.data()[static_cast<size_t>(std::clamp(last, 0, c.count() - 1))].timeKey;
    };
    const int64_t before = rightmost();
    ASSERT_EQ(before == c.data().back().timeKey, !k.dragged || k.minuteMode);
    for (int i = 1; i <= kNewBars; ++i) {
      const int64_t key = kNow / step * step + int64_t{i} * step;
      {
        std::lock_guard lock(s_.m);
        s_.now = key;
      }
      page.fetchLatestBar();
      ASSERT_TRUE(test::waitUntil([&] { return page.bars().back().timeKey == key; }));
    }
    if (k.followed) {
      EXPECT_EQ(rightmost(), c.data().back().timeKey) << "the newest bars ran off the right edge";
      EXPECT_TRUE(c.newestInView());
    } else {
      EXPECT_EQ(rightmost(), before) << "the view left the bars it was dragged to";
    }
  }
}

// A fill in the bar still forming comes after the newest bar of the order fetch: it is marked on
// the bar the refresh brings next, without a reload.
TEST_F(ControllerTest, AnOrderAfterTheNewestBarIsMarkedWhenItsBarArrives) {
  storeConfig(kDemoUser, 60);
  Order o;
  o.set_id(7);
  o.set_ticktimestamp(kNow + 30);
  o.set_ordertradedvolume(1);
  {
    std::lock_guard lock(s_.m);
    s_.orders = {o};
  }
  init();
  ASSERT_EQ(page_->chartOrders().size(), 1u);
  ASSERT_EQ(page_->bars().back().timeKey, kNow);
  EXPECT_TRUE(page_->orderMap().empty()) << "no bar holds it yet";
  {
    std::lock_guard lock(s_.m);
    s_.now = kNow + 60;
  }
  tick();
  ASSERT_TRUE(test::waitUntil([&] { return page_->bars().back().timeKey == kNow + 60; }));
  ASSERT_EQ(page_->orderMap().count(kNow + 60), 1u) << "the fill has no mark until the chart is reloaded";
  EXPECT_EQ(page_->orderMap().at(kNow + 60).front().id(), 7);
}

// Bars or orders that failed to load while the gateway could not be reached load again once it
// answers, without the page being opened again.
TEST_F(ControllerTest, WhatFailedWhileTheGatewayWasAwayLoadsWhenItAnswers) {
  storeConfig(kDemoUser, 60);
  init();
  ASSERT_TRUE(page_->chartOrders().empty());
  Order o;
  o.set_ticktimestamp(kNow);
  o.set_ordertradedvolume(1);
  {
    std::lock_guard lock(s_.m);
    s_.orders = {o};
  }
  struct Case {
    const char* what;
    std::uint32_t selector, command;
    std::function<void()> load;
    std::function<bool()> loadedAgain;
  };
  std::size_t loadsBefore = 0;
  const Case cases[] = {
      {"the orders", cmd::INVESTOR_ORDER_LIST_REQ.defaultSelector, cmd::INVESTOR_ORDER_LIST_REQ.number,
       [&] { page_->fetchOrders(); }, [&] { return page_->chartOrders().size() == 1; }},
      {"the bars", cmd::QUOTE_GET_BAR_REQ_CMD.defaultSelector, cmd::QUOTE_GET_BAR_REQ_CMD.number,
       [&] { page_->fetchCandlestickData({.reload = true}); },
       [&] { return loads().size() > loadsBefore + 1 && !page_->loading(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    loadsBefore = loads().size();
    gateway_->setFault(c.selector, c.command, Fault{.transportFailure = true});
    c.load();
    ASSERT_TRUE(test::waitUntil([&] { return gateway::reachability()->away(); }));
    ASSERT_FALSE(c.loadedAgain());
    gateway_->clearFaults();
    flush();  // an answer of any call: the gateway is back
    EXPECT_TRUE(test::waitUntil(c.loadedAgain, 5000)) << "nothing loads it again";
  }
}

TEST_F(ControllerTest, TheAverageWaitsForTheVolumeMultiple) {
  storeConfig(kDemoUser, 60);
  init();
  // No instrument information: the average is unknown rather than off by the multiple.
  EXPECT_EQ(page_->bars().back().average, 0);
}

// The controller on the gateway's own simulation, as the app meets it: the demo user's stored
// configuration, its formulas and bars up to the forming one.
class SimulationTest : public ControllerTest {
 protected:
  SimulationTest() {
    scripted_ = false;
    gatewayOptions_.marketStartMs = kNow * 1000;  // the market's clock stopped at the page's
  }
};

// More formulas of the user's than one page of the list holds: every one of them reaches the chart.
TEST_F(SimulationTest, EveryOneOfTheUsersFormulasReachesTheChart) {
  constexpr int kMade = 150;
  for (int k = 1; k <= kMade; ++k) {
    goproto::quant::admin::KLineFormulaEditReq made;
    made.mutable_info()->set_name("公式" + std::to_string(k));
    ASSERT_TRUE(await(gateway::grpcRequest(cmd::KLINE_FORMULA_EDIT_REQ_CMD, made))) << k;
  }
  init(gateway_->service<local_gateway::MarketService>().market().mainContract("rb")->instrumentId);
  EXPECT_EQ(page_->formulas().size(), local_gateway::sim::systemFormulas().size() + kMade);
  std::set<std::int64_t> ids;
  for (const auto& f : page_->formulas()) ids.insert(f.id());
  EXPECT_EQ(ids.size(), page_->formulas().size()) << "each formula once";
}

TEST_F(SimulationTest, TheDemoUserStartsOnFiveMinuteBarsWithTheStoredFormulas) {
  auto& chart = gateway_->service<local_gateway::ChartService>();
  const auto* rb = gateway_->service<local_gateway::MarketService>().market().mainContract("rb");
  ASSERT_TRUE(rb);
  init(rb->instrumentId);
  EXPECT_EQ(page_->duration(), 300);
  EXPECT_EQ(page_->formulas().size(), local_gateway::sim::systemFormulas().size());
  ASSERT_EQ(page_->indicatorsConfig.mainindicator_size(), 1);
  EXPECT_EQ(page_->indicatorsConfig.mainindicator(0), local_gateway::sim::kFormulaMa);
  EXPECT_EQ(page_->indicatorsConfig.subindicator_size(), 2);
  // Members the stored record lacks come from the defaults.
  EXPECT_TRUE(page_->indicatorsConfig.has_atr());
  ASSERT_EQ(page_->bars().size(), 500u);
  EXPECT_GT(page_->bars().back().timeKey, kNow);  // the forming bar, stamped with its end
  EXPECT_FALSE(page_->noMore());
  EXPECT_TRUE(test::waitUntil([&] { return page_->newestBar().has_value(); }));

  ASSERT_EQ(await(page_->changeBarDuration(900)), true);
  EXPECT_EQ(page_->bars().back().timeKey - page_->bars().front().timeKey, 499 * 900);
  EXPECT_TRUE(test::waitUntil([&] { return chart.storedConfiguration(kDemoUser)->currentduration() == 900; }));
}

// A gateway that sends a bar of prices and a volume below 0 among true ones: the chart takes them
// as no values. The price scale stays above 0, and the volume pane neither reaches below 0 nor
// names a negative volume; the bars beside it keep their figures.
TEST_F(SimulationTest, PricesAndVolumesBelowZeroNeitherScaleNorIndicate) {
  const auto* rb = gateway_->service<local_gateway::MarketService>().market().mainContract("rb");
  ASSERT_TRUE(rb);
  gateway_->handlers().on(cmd::QUOTE_GET_BAR_REQ_CMD, [](const GetBarReq& req, const CallInfo&) {
    GetBarRsp rsp;
    const int64_t d = std::max<int64_t>(static_cast<int64_t>(req.barduration()), 60);
    const int64_t newest = kNow / d * d;
    for (int64_t k = 59; k >= 0; --k) {
      BarInfo b = barAt(req.instrumentid(), newest - k * d, d);
      if (k == 0) {
        // The newest bar: nonsense.
        b.set_open(-2990);
        b.set_close(-2995);
        b.set_high(-2980);
        b.set_low(-3000);
        b.set_volume(-540000);
      }
      *rsp.add_infolist() = b;
    }
    return HandlerResult::ok(rsp);
  });
  CandlestickWidget widget(nullptr, {}, &test::engine());
  widget.resize(800, 700);
  widget.show();
  init(rb->instrumentId);
  ASSERT_EQ(page_->bars().size(), 60u);
  CandlestickChart& chart = widget.chart()->chart();
  ASSERT_TRUE(test::waitUntil([&] { return chart.controller().count() == 60 && chart.paneCount() >= 2; }));
  test::processPending();
  const int newest = chart.controller().count() - 1;
  const auto names = [&](int k, int index) {
    QStringList out;
    for (const LegendEntry& e : chart.pane(k).legend(index)) out << e.text;
    return out.join(QStringLiteral(" | "));
  };
  EXPECT_GE(chart.pane(0).range().min, 0) << "the price scale";
  int volumePane = -1;
  for (int k = 1; k < chart.paneCount(); ++k)
    if (names(k, newest).startsWith(QStringLiteral("VOL("))) volumePane = k;
  ASSERT_GT(volumePane, 0);
  EXPECT_GE(chart.pane(volumePane).range().min, 0);
  for (int k = 0; k < chart.paneCount(); ++k) {
    SCOPED_TRACE(names(k, newest).toStdString());
    EXPECT_FALSE(names(k, newest).contains(QRegularExpression(QStringLiteral("-\\d")))) << "a negative figure";
  }
  EXPECT_TRUE(names(volumePane, newest - 1).contains(QStringLiteral("VOLUME: 100")))
      << names(volumePane, newest - 1).toStdString();
}

}  // namespace
}  // namespace velkan
