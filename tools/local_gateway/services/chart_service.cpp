// The chart service: bars, chart configurations and chart formulas. What users store of the last
// two is kept (KeptStore) before it is answered.
#include "local_gateway/services/chart_service.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <mutex>

#include "command/admin_commands.h"
#include "command/quote_commands.h"
#include "local_gateway/request_bounds.h"
#include "local_gateway/services.h"
#include "local_gateway/sim/chart_formulas.h"
#include "local_gateway/sim/kept_state.pb.h"
#include "local_gateway/sim/kept_store.h"
#include "local_gateway/sim/market.h"
#include "local_gateway/sim/paging.h"

namespace velkan::local_gateway {
namespace {

using goproto::quant::indicator::Indicators;
using goproto::quant::indicator::KLineFormulaInfo;
namespace admin = goproto::quant::admin;
namespace quote = goproto::quant::quote;

// stored_ and userFormulas_ mirror the chart and formula parts of the KeptStore state. Every write
// first keeps a change record and only then updates the maps, all under KeptAccess. Bar requests
// read only the market and take no lock.
class ChartServiceImpl final : public ChartService {
 public:
  // The demo configuration is seeded first, so kept state overrides it, and a kept removal erases
  // it.
  explicit ChartServiceImpl(const ServiceSetup& setup) : market_(setup.market), kept_(setup.kept) {
    stored_[setup.sessions.demoUserId()] = sim::demoChartConfiguration();
    const auto& state = kept_.state();
    for (const auto& [userId, configuration] : state.chart_configurations()) {
      if (configuration.removed())
        stored_.erase(userId);
      else
        stored_[userId] = configuration.info();
    }
    // The maps are still empty here, so every kept formula is taken.
    userFormulas_.insert(state.formulas().begin(), state.formulas().end());
    // The counter never drops below its default of 100001, even when the kept state holds a lower
    // or zero value.
    nextFormulaId_ = std::max(nextFormulaId_, state.next_formula_id());
    handlers_.on(gateway::cmd::QUOTE_GET_BAR_REQ_CMD,
                 [this](const quote::GetBarReq& req, const CallInfo&) { return bars(req); });
    handlers_.on(
        gateway::cmd::GET_TRADING_INDICATOR_REQ_CMD,
        [this](const admin::GetTradingIndicatorReq& req, const CallInfo& call) { return configuration(req, call); });
    handlers_.on(gateway::cmd::TRADING_INDICATOR_EDIT_REQ_CMD,
                 [this](const admin::TradingIndicatorEditReq& req, const CallInfo& call) { return store(req, call); });
    handlers_.on(gateway::cmd::KLINE_FORMULA_LIST_REQ_CMD,
                 [this](const admin::KLineFormulaListReq& req, const CallInfo& call) { return formulas(req, call); });
    handlers_.on(gateway::cmd::KLINE_FORMULA_EDIT_REQ_CMD,
                 [this](const admin::KLineFormulaEditReq& req, const CallInfo& call) { return editFormula(req, call); });
  }

  // The lambdas capture the market by reference and the instrument by pointer, so the returned
  // path is usable only while market_ lives.
  std::optional<sim::BarPath> barPath(const std::string& exchangeId, const std::string& instrumentId) const override {
    const sim::Instrument* i = market_.find(exchangeId, instrumentId);
    if (!i) return std::nullopt;
    const sim::Market& market = market_;
    // What the quote of the moment says: the mean price of the day's trades up to the second's
    // last tick, and the day's previous settlement.
    auto dayAverageAt = [&market, i](std::int64_t t) {
      // The bar starts at the day's start and lasts t - dayStart + 1 seconds, so it includes
      // second t. Example: t = dayStart + 59 gives a 60-second bar.
      const std::int64_t dayStart = sim::chartBarStart(t, 86400);
      const sim::Bar day = market.bar(*i, dayStart, t - dayStart + 1);
      // Zero volume gives 0 rather than a division by zero. Example: turnover 3,700,000, volume
      // 100 and multiple 10 give 3700.
      return day.volume > 0 ? day.turnover / day.volume / i->volumeMultiple : 0;
    };
    auto preSettlementAt = [&market, i](std::int64_t t) {
      // The quote is taken at the day's start, converted to milliseconds.
      return market.quote(*i, sim::chartBarStart(t, 86400) * 1000).preSettlement;
    };
    auto tradedIn = [&market, i](std::int64_t from, std::int64_t to) {
      // Covers from through to inclusive; from equal to to gives a single second.
      const sim::Bar traded = market.bar(*i, from, to - from + 1);
      return sim::Traded{.volume = traded.volume, .turnover = traded.turnover, .openInterest = traded.openInterest};
    };
    auto closingOpenInterestAt = [&market, i](std::int64_t t) { return market.closingOpenInterest(*i, t); };
    return sim::BarPath{.exchangeId = i->exchangeId,
                        .instrumentId = i->instrumentId,
                        .volumeMultiple = i->volumeMultiple,
                        .lotsPerSecond = std::max(0.1, i->volumePerSecond),
                        .priceAt = [&market, i](std::int64_t t) { return market.priceAt(*i, t); },
                        .dayAverageAt = dayAverageAt,
                        .preSettlementAt = preSettlementAt,
                        .tradedIn = tradedIn,
                        .closingOpenInterestAt = closingOpenInterestAt};
  }

  std::optional<Indicators> storedConfiguration(std::int64_t userId) const override {
    std::lock_guard lock(mutex_);
    auto it = stored_.find(userId);
    if (it == stored_.end()) return std::nullopt;
    return it->second;
  }

  // Scans every user formula in ID order and copies those belonging to the user.
  std::vector<KLineFormulaInfo> userFormulas(std::int64_t userId) const override {
    std::lock_guard lock(mutex_);
    std::vector<KLineFormulaInfo> out;
    for (const auto& [id, f] : userFormulas_)
      if (f.userid() == userId) out.push_back(f);
    return out;
  }

 private:
  // The negated comparison also rejects a NaN duration, since every comparison with NaN is false.
  HandlerResult bars(const quote::GetBarReq& req) const {
    // A duration or an end that no bar can have (not a number among them) is refused.
    if (!(req.barduration() >= 0 && req.barduration() <= double(kLatestRequestSeconds)) ||
        (req.endtime() != 0 && !requestSeconds(req.endtime())))
      return timeRefusal();
    quote::GetBarRsp rsp;
    const sim::Instrument* i = market_.find(req.exchangeid(), req.instrumentid());
    // A fractional duration is truncated. Example: 60.5 becomes 60, while 0.5 becomes 0 and gets
    // the empty reply below.
    const auto duration = static_cast<std::int64_t>(req.barduration());
    // An unknown instrument or a duration under one second gives an empty successful reply, not an
    // error.
    if (!i || duration <= 0) return HandlerResult::ok(rsp);
    const std::int64_t now = market_.clock().nowSeconds();
    std::optional<std::int64_t> end;
    if (req.endtime() != 0) end = req.endtime();
    // The instrument was just found, so barPath returns a value and dereferencing it is valid.
    const auto path = barPath(i->exchangeId, i->instrumentId);
    auto list = sim::chartBars(*path, duration, now, end, req.wantnum());
    if (!list.empty()) {
      // Today's bars carry the day's previous settlement, and the forming one ends on the quote
      // the quote lists show.
      const sim::Quote q = market_.quote(*i);
      const std::int64_t today = sim::chartBarStart(now, 86400);
      const std::int64_t forming = sim::chartBarStart(now, duration);
      // Bars shorter than a day are stamped at their end and longer ones at their start. Example:
      // a 60-second bar stamped 10:01:00 started at 10:00:00.
      const auto startOf = [duration](const quote::BarInfo& bar) {
        return duration < 86400 ? bar.timestamp() - duration : bar.timestamp();
      };
      for (auto& bar : list)
        if (startOf(bar) >= today || startOf(bar) == forming) bar.set_presettlementprice(q.preSettlement);
      quote::BarInfo& last = list.back();
      // Only a last bar that is still forming is overwritten. Its high and low are widened so that
      // they contain the quote's last price.
      if (startOf(last) == forming) {
        last.set_close(q.last);
        last.set_high(std::max(last.high(), q.last));
        last.set_low(std::min(last.low(), q.last));
        // The day's average is set only after the quote has traded volume.
        if (q.volume > 0) last.set_todayavgprice(q.averagePrice() * sim::averagePriceScale(*path));
      }
    }
    for (auto& bar : list) *rsp.add_infolist() = std::move(bar);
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

  // If keep fails, memory is left as it was. The map is updated only after the change is kept.
  HandlerResult store(const admin::TradingIndicatorEditReq& req, const CallInfo& call) {
    if (!call.session) return HandlerResult::error("请先登录");
    // Only the session's own configuration can be written.
    if (req.userid() != call.session->userId) return HandlerResult::error("无权修改");
    sim::KeptAccess lock(mutex_, kept_);
    kept::State change;
    // The map's operator[] creates this user's entry in the change record.
    auto& configuration = (*change.mutable_chart_configurations())[req.userid()];
    if (req.isdelete())
      configuration.set_removed(true);
    else
      *configuration.mutable_info() = req.info();
    if (!kept_.keep(change)) return bookRefusal(sim::notKeptRefusal());
    if (req.isdelete())
      stored_.erase(req.userid());
    else
      stored_[req.userid()] = req.info();
    if (!lock.release()) return bookRefusal(sim::notKeptRefusal());
    return HandlerResult::ok(admin::TradingIndicatorEditRsp{});
  }

  // An indicator type that is neither USER nor SYSTEM gives an empty list and a total of 0. total
  // counts the whole list before paging.
  HandlerResult formulas(const admin::KLineFormulaListReq& req, const CallInfo& call) const {
    if (!call.session) return HandlerResult::error("请先登录");
    // The system list is everyone's; the user list holds the session's own formulas only.
    std::vector<KLineFormulaInfo> list;
    if (req.indicatortype() == goproto::quant::indicator::USER) list = userFormulas(call.session->userId);
    if (req.indicatortype() == goproto::quant::indicator::SYSTEM)
      std::copy_if(sim::systemFormulas().begin(), sim::systemFormulas().end(), std::back_inserter(list),
                   [&](const KLineFormulaInfo& f) { return req.status() == 0 || f.status() == req.status(); });
    admin::KLineFormulaListRsp rsp;
    // wantnum defaults to 20 when it is zero or negative.
    for (auto& f : sim::page(list, req.offset(), req.wantnum() > 0 ? req.wantnum() : 20))
      *rsp.add_infolist() = std::move(f);
    rsp.set_total(std::int64_t(list.size()));
    return HandlerResult::ok(rsp);
  }

  // ID 0 makes a new formula of the session's user; an existing ID must be one of that user's.
  HandlerResult editFormula(const admin::KLineFormulaEditReq& req, const CallInfo& call) {
    if (!call.session) return HandlerResult::error("请先登录");
    KLineFormulaInfo info = req.info();
    sim::KeptAccess lock(mutex_, kept_);
    // The counter is advanced on a local copy, so nextFormulaId_ moves only once the change is
    // kept.
    std::int64_t nextId = nextFormulaId_;
    if (info.id() != 0) {
      auto it = userFormulas_.find(info.id());
      if (it == userFormulas_.end() || it->second.userid() != call.session->userId)
        return HandlerResult::error("无权修改该指标");
      // The original creation time is kept, whatever the request sends.
      info.set_createtime(it->second.createtime());
    } else {
      info.set_id(nextId++);
      info.set_createtime(market_.clock().nowSeconds());
    }
    // Owner, type, status and update time are set here regardless of what the request carries.
    info.set_userid(call.session->userId);
    info.set_indicatortype(goproto::quant::indicator::USER);
    info.mutable_indicatorinfo()->set_type(goproto::quant::indicator::USER);
    info.set_status(1);
    info.set_updatetime(market_.clock().nowSeconds());
    kept::State change;
    (*change.mutable_formulas())[info.id()] = info;
    // Sent on edits too, where the value is unchanged.
    change.set_next_formula_id(nextId);
    if (!kept_.keep(change)) return bookRefusal(sim::notKeptRefusal());
    nextFormulaId_ = nextId;
    userFormulas_[info.id()] = info;
    if (!lock.release()) return bookRefusal(sim::notKeptRefusal());
    admin::KLineFormulaEditRsp rsp;
    *rsp.mutable_info() = info;
    return HandlerResult::ok(rsp);
  }

  const sim::Market& market_;
  sim::KeptStore& kept_;
  mutable std::mutex mutex_;
  // Chart configurations, keyed by user ID.
  std::map<std::int64_t, Indicators> stored_;
  // Every user's formulas, keyed by formula ID.
  std::map<std::int64_t, KLineFormulaInfo> userFormulas_;
  std::int64_t nextFormulaId_ = 100001;  // above every system formula's
};

}  // namespace

std::unique_ptr<Service> makeChartService(const ServiceSetup& setup) {
  return std::make_unique<ChartServiceImpl>(setup);
}

}  // namespace velkan::local_gateway
