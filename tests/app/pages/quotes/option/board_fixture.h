#pragma once
// The option board's tests over the local gateway: a gateway that answers the board's four
// requests from small fixtures the tests set (varieties, underlyings by product, boards and
// closes by underlying; the first three held until released), and a controller started on it
// with a fixed clock.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "command/quote_commands.h"
#include "command/quote_stat_commands.h"
#include "local_gateway/local_gateway.h"
#include "pages/quotes/option/options_controller.h"
#include "qt_app.h"
#include "test_support.h"
#include "utils/option_price_cal/exact_pricing.h"
#include "utils/option_price_cal/expiry_time.h"

namespace velkan::options::fixture {

using namespace std::chrono_literals;
using goproto::quant::quote::GetBatchNewestBarReq;
using goproto::quant::quote::GetBatchNewestBarRsp;
using local_gateway::CallInfo;
using local_gateway::HandlerResult;
using std::chrono::hours;
using std::chrono::March;
using std::chrono::sys_days;
using std::chrono::sys_seconds;
using std::chrono::system_clock;
using test::waitUntil;
namespace opc = option_price_cal;

// 2025-03-03 10:00 at UTC+8; the fixtures' options expire 30 days on.
inline const sys_seconds kNow = sys_days(2025y / March / 3) + hours(2);
constexpr std::int64_t kExpiry = 20250402;

inline db::InstrumentVarietyInfo variety(int id, const char* exchange, const char* exchangeName, const char* product,
                                         const char* name) {
  db::InstrumentVarietyInfo v;
  v.set_id(id);
  v.set_exchangeid(exchange);
  v.set_exchangename(exchangeName);
  v.set_productid(product);
  v.set_productclass("2");
  v.set_varietyname(name);
  return v;
}

inline pb::UnderlyingInstrument underlying(const char* exchange, const char* id, const char* product) {
  pb::UnderlyingInstrument u;
  u.set_exchangeid(exchange);
  u.set_instrumentid(id);
  u.set_instrumentname(std::string(id) + " name");
  u.set_productid(product);
  u.set_productclass("2");
  u.set_tagname(id);
  u.set_underlyinginstrumentid(id);
  u.set_expiredate(std::to_string(kExpiry));
  return u;
}

// One option priced by the model at S and sigma, with the gateway's own numbers in the fields
// the board computes.
inline pb::TQuoteInfo option(const std::string& underlyingId, bool call, double strike, double S, double sigma = 0.25) {
  pb::TQuoteInfo q;
  q.set_exchangeid("DCE");
  q.set_instrumentid(underlyingId + (call ? "-C-" : "-P-") + std::to_string(static_cast<int>(strike)));
  q.set_instrumentname(q.instrumentid());
  q.set_underlyinginstrumentid(underlyingId);
  q.set_strikeprice(strike);
  q.set_expiredate(kExpiry);
  q.set_close(opc::exact::blackScholes(call ? "call" : "put", S, strike, opc::yearsToExpiry(kExpiry, kNow), sigma));
  q.set_presettlementprice(q.close() - 1);
  q.set_volume(100);
  for (int field = 19; field <= 30; ++field)
    q.GetReflection()->SetDouble(&q, q.GetDescriptor()->FindFieldByNumber(field), 777);
  return q;
}

// Calls and puts of `strikes`, calls listed from the top strike down and puts shuffled.
inline pb::GetTQuoteRsp chain(const std::string& underlyingId, const std::vector<double>& strikes, double S) {
  pb::GetTQuoteRsp rsp;
  for (auto k = strikes.rbegin(); k != strikes.rend(); ++k) *rsp.add_calllist() = option(underlyingId, true, *k, S);
  std::vector<double> shuffled = strikes;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  for (double k : shuffled) *rsp.add_putlist() = option(underlyingId, false, k, S);
  return rsp;
}

inline std::vector<double> strikesOf(const Side& side) {
  std::vector<double> out;
  for (const auto& q : side) out.push_back(q.strikeprice());
  return out;
}

// The name under which a test holds the variety list; the underlyings are held by product, the
// boards by underlying.
inline constexpr const char* kVarietiesHold = "varieties";

// What the gateway answers: varieties, underlyings by product, boards and closes by
// underlying. Handlers run on the server's threads, so every access holds the lock.
struct Market {
  std::mutex mutex;
  std::condition_variable released;
  std::vector<db::InstrumentVarietyInfo> varieties;
  std::map<std::string, std::vector<pb::UnderlyingInstrument>> underlyings;
  std::map<std::string, pb::GetTQuoteRsp> boards;
  std::map<std::string, double> closes;
  // Boards of these underlyings wait until released.
  std::map<std::string, bool> held;
  std::map<std::string, int> boardsAnswered;

  void hold(const std::string& id) {
    std::lock_guard lock(mutex);
    held[id] = true;
  }
  void release(const std::string& id) {
    {
      std::lock_guard lock(mutex);
      held[id] = false;
    }
    released.notify_all();
  }
  int answered(const std::string& id) {
    std::lock_guard lock(mutex);
    return boardsAnswered[id];
  }
};

class BoardFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    test::app();
    Registry::reset();
    installMarket();
    ASSERT_TRUE(gateway_.start());
    host_ = std::make_shared<gateway::testing::FakeHost>();
    host_->endpointAddress = gateway_.endpoint();
    host_->token = gateway_.sessions().issue(10001, "demo");
    gateway::setGatewayHost(host_);

    market_->varieties = {variety(1, "DCE", "大商所", "m_o", "豆粕"), variety(2, "SHFE", "上期所", "cu_o", "沪铜"),
                          variety(3, "DCE", "大商所", "i_o", "铁矿石")};
    market_->underlyings["m_o"] = {underlying("DCE", "m2505", "m_o"), underlying("DCE", "m2509", "m_o")};
    market_->underlyings["i_o"] = {underlying("DCE", "i2505", "i_o")};
    market_->boards["m2505"] = chain("m2505", {3000, 3100, 3200}, 3150);
    market_->boards["m2509"] = chain("m2509", {2800, 2900}, 2850);
    market_->boards["i2505"] = chain("i2505", {700, 750, 800}, 760);
    market_->closes = {{"m2505", 3150}, {"m2509", 2850}, {"i2505", 760}};
  }

  void TearDown() override {
    // A board held by a test that failed early must not keep a server thread waiting.
    for (const char* id : {"m2505", "m2509", "i2505", "m_o", "i_o", kVarietiesHold}) market_->release(id);
    Registry::reset();
    gateway_.stop();
    gateway::setGatewayHost(nullptr);
  }

  void installMarket() {
    auto& h = gateway_.handlers();
    std::shared_ptr<Market> m = market_;
    h.on(gateway::cmd::QUOTE_STAT_INSTRUMENT_VARIETY_LIST_REQ_CMD,
         [m](const pb::GetInstrumentVarietyListReq&, const CallInfo&) {
           std::unique_lock lock(m->mutex);
           m->released.wait(lock, [&] { return !m->held[kVarietiesHold]; });
           pb::GetInstrumentVarietyListRsp rsp;
           for (const auto& v : m->varieties) *rsp.add_infolist() = v;
           return HandlerResult::ok(rsp);
         });
    h.on(gateway::cmd::QUOTE_STAT_GET_UNDERLYING_INSTRUMENT_REQ_CMD,
         [m](const pb::GetUnderlyingInstrumentReq& req, const CallInfo&) {
           std::unique_lock lock(m->mutex);
           m->released.wait(lock, [&] { return !m->held[req.productid()]; });
           pb::GetUnderlyingInstrumentRsp rsp;
           for (const auto& u : m->underlyings[req.productid()]) *rsp.add_infolist() = u;
           return HandlerResult::ok(rsp);
         });
    h.on(gateway::cmd::QUOTE_STAT_GET_T_QUOTE_REQ_CMD, [m](const pb::GetTQuoteReq& req, const CallInfo&) {
      std::unique_lock lock(m->mutex);
      m->released.wait(lock, [&] { return !m->held[req.instrumentid()]; });
      ++m->boardsAnswered[req.instrumentid()];
      return HandlerResult::ok(m->boards[req.instrumentid()]);
    });
    h.on(gateway::cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD, [m](const GetBatchNewestBarReq& req, const CallInfo&) {
      std::lock_guard lock(m->mutex);
      GetBatchNewestBarRsp rsp;
      for (const auto& item : req.itemlist()) {
        auto found = m->closes.find(item.instrumentid());
        if (found == m->closes.end()) continue;
        auto* bar = rsp.add_infolist();
        bar->set_exchangeid(item.exchangeid());
        bar->set_instrumentid(item.instrumentid());
        bar->set_close(found->second);
        bar->set_presettlementprice(found->second - 10);
      }
      return HandlerResult::ok(rsp);
    });
  }

  OptionsController* start(int refreshMs = 60'000) {
    auto* c = Registry::put(std::make_unique<OptionsController>(
        OptionsSettings{.refreshMs = refreshMs, .clock = [] { return system_clock::time_point(kNow); }}));
    scrolls_ = std::make_unique<QSignalSpy>(c, &OptionsController::scrollRequested);
    return c;
  }

  // The board of `underlyingId` is shown, priced at its close, with the call at the money found
  // and the jump to it asked for.
  bool settledOn(OptionsController* c, const std::string& underlyingId) {
    return waitUntil([&] {
      return c->currentUnderlying().instrumentid() == underlyingId && !c->loading() && !c->board().rows.empty() &&
             c->board().quote.calllist(0).underlyinginstrumentid() == underlyingId &&
             c->pricedAt() == c->barInfo().close() && !scrolls_->isEmpty();
    });
  }

  std::vector<std::uint32_t> commandsSent() const {
    std::vector<std::uint32_t> out;
    for (const auto& m : gateway_.received()) out.push_back(m.cmd());
    return out;
  }

  std::shared_ptr<Market> market_ = std::make_shared<Market>();
  local_gateway::LocalGateway gateway_{{.port = 0}};
  std::shared_ptr<gateway::testing::FakeHost> host_;
  std::unique_ptr<QSignalSpy> scrolls_;
};

}  // namespace velkan::options::fixture
