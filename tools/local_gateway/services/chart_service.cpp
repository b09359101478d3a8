// The chart service: bars, chart configurations and chart formulas.
#include "local_gateway/services/chart_service.h"

#include <chrono>
#include <map>
#include <mutex>

#include "command/admin_commands.h"
#include "command/quote_commands.h"
#include "local_gateway/services.h"
#include "local_gateway/sim/chart_formulas.h"
#include "local_gateway/sim/instruments.h"

namespace velkan::local_gateway {
namespace {

using goproto::quant::indicator::Indicators;
namespace admin = goproto::quant::admin;
namespace quote = goproto::quant::quote;

// Contract sizes of the simulated instruments, by product.
double volumeMultiple(const sim::Instrument& i) {
  static const std::map<std::string, double> byProduct = {{"rb", 10},  {"au", 1000}, {"cu", 5},  {"m", 10},
                                                          {"i", 100},  {"SR", 10},   {"MA", 10}, {"IF", 300},
                                                          {"IO", 100}, {"sc", 1000}};
  std::string product;
  for (char ch : i.instrumentId) {
    if (ch >= '0' && ch <= '9') break;
    product += ch;
  }
  auto it = byProduct.find(product);
  return it == byProduct.end() ? 1 : it->second;
}

class ChartServiceImpl final : public ChartService {
 public:
  explicit ChartServiceImpl(const ServiceSetup& setup) {
    stored_[setup.sessions.demoUserId()] = sim::demoChartConfiguration();
    handlers_.on(gateway::cmd::QUOTE_GET_BAR_REQ_CMD,
                 [this](const quote::GetBarReq& req, const CallInfo&) { return bars(req); });
    handlers_.on(
        gateway::cmd::GET_TRADING_INDICATOR_REQ_CMD,
        [this](const admin::GetTradingIndicatorReq& req, const CallInfo& call) { return configuration(req, call); });
    handlers_.on(gateway::cmd::TRADING_INDICATOR_EDIT_REQ_CMD,
                 [this](const admin::TradingIndicatorEditReq& req, const CallInfo& call) { return store(req, call); });
    handlers_.on(gateway::cmd::KLINE_FORMULA_LIST_REQ_CMD,
                 [](const admin::KLineFormulaListReq& req, const CallInfo& call) { return formulas(req, call); });
  }

  std::int64_t now() const override {
    std::lock_guard lock(mutex_);
    if (stoppedAt_) return *stoppedAt_;
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
  void setNow(std::optional<std::int64_t> seconds) override {
    std::lock_guard lock(mutex_);
    stoppedAt_ = seconds;
  }

  std::optional<sim::BarPath> barPath(const std::string& exchangeId, const std::string& instrumentId) const override {
    const sim::Instrument* i = sim::findInstrument(exchangeId, instrumentId);
    if (!i) return std::nullopt;
    return sim::BarPath{.exchangeId = i->exchangeId,
                        .instrumentId = i->instrumentId,
                        .volumeMultiple = volumeMultiple(*i),
                        .lotsPerSecond = 2,
                        .priceAt = [i](std::int64_t t) { return sim::priceAt(*i, t); }};
  }

  std::optional<Indicators> storedConfiguration(std::int64_t userId) const override {
    std::lock_guard lock(mutex_);
    auto it = stored_.find(userId);
    if (it == stored_.end()) return std::nullopt;
    return it->second;
  }

 private:
  HandlerResult bars(const quote::GetBarReq& req) const {
    quote::GetBarRsp rsp;
    auto path = barPath(req.exchangeid(), req.instrumentid());
    const auto duration = static_cast<std::int64_t>(req.barduration());
    if (path && duration > 0) {
      std::optional<std::int64_t> end;
      if (req.endtime() != 0) end = req.endtime();
      for (auto& bar : sim::chartBars(*path, duration, now(), end, req.wantnum())) *rsp.add_infolist() = std::move(bar);
    }
    return HandlerResult::ok(rsp);
  }

  HandlerResult configuration(const admin::GetTradingIndicatorReq& req, const CallInfo& call) const {
    if (!call.session) return HandlerResult::error("请先登录");
    if (req.userid() != call.session->userId) return HandlerResult::error("无权查看");
    admin::GetTradingIndicatorRsp rsp;
    // A user who never stored one gets an empty record (no bar duration).
    if (auto stored = storedConfiguration(req.userid())) *rsp.mutable_info() = *stored;
    return HandlerResult::ok(rsp);
  }

  HandlerResult store(const admin::TradingIndicatorEditReq& req, const CallInfo& call) {
    if (!call.session) return HandlerResult::error("请先登录");
    // Only the session's own configuration can be written.
    if (req.userid() != call.session->userId) return HandlerResult::error("无权修改");
    std::lock_guard lock(mutex_);
    if (req.isdelete())
      stored_.erase(req.userid());
    else
      stored_[req.userid()] = req.info();
    return HandlerResult::ok(admin::TradingIndicatorEditRsp{});
  }

  static HandlerResult formulas(const admin::KLineFormulaListReq& req, const CallInfo& call) {
    if (!call.session) return HandlerResult::error("请先登录");
    admin::KLineFormulaListRsp rsp;
    // Users have no formulas of their own here; the system list is everyone's.
    if (req.indicatortype() == goproto::quant::indicator::SYSTEM) {
      const auto& list = sim::systemFormulas();
      const int want = req.wantnum() > 0 ? req.wantnum() : 20;
      for (std::size_t k = std::size_t(std::max(0, req.offset())); k < list.size() && rsp.infolist_size() < want; ++k)
        if (req.status() == 0 || list[k].status() == req.status()) *rsp.add_infolist() = list[k];
      rsp.set_total(std::int64_t(list.size()));
    }
    return HandlerResult::ok(rsp);
  }

  mutable std::mutex mutex_;
  std::optional<std::int64_t> stoppedAt_;
  std::map<std::int64_t, Indicators> stored_;
};

}  // namespace

std::unique_ptr<Service> makeChartService(const ServiceSetup& setup) {
  return std::make_unique<ChartServiceImpl>(setup);
}

}  // namespace velkan::local_gateway
