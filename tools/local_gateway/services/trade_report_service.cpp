// The trade report service: the account overview's statistics and its daily and accumulated
// profits of the last 60 trading days, per trade mode; and the figures and balance records of a
// trading account, from the broker book.
#include "local_gateway/services/trade_report_service.h"

#include <atomic>

#include "command/trade_report_commands.h"
#include <ctime>

#include "local_gateway/services.h"
#include "local_gateway/sim/interval_stats.h"
#include "local_gateway/sim/market.h"
#include "local_gateway/sim/trade_reports.h"
#include "local_gateway/sim/trading_book.h"

namespace velkan::local_gateway {
namespace {

namespace pb = goproto::quant::trade_report;

constexpr std::int32_t kRealMode = 2;

class TradeReportServiceImpl final : public TradeReportService {
 public:
  TradeReportServiceImpl(const sim::Market& market, sim::TradingBook& book) : market_(market), book_(book) {
    handlers_.on(gateway::cmd::TRADE_REPORT_INVESTOR_INTERVAL_STAT_REQ_CMD,
                 [this](const pb::InvestorIntervalStatReq& req, const CallInfo& call) { return intervalStat(req, call); });
    handlers_.on(gateway::cmd::TRADE_REPORT_INVESTOR_STAT_REQ_CMD,
                 [this](const pb::InvestorStatReq& req, const CallInfo& call) { return stat(req, call); });
    handlers_.on(gateway::cmd::TRADE_REPORT_INVESTOR_BALANCE_DETAIL_LIST_REQ_CMD,
                 [this](const pb::GetInvestorBalanceDetailListReq& req, const CallInfo& call) {
                   if (!call.session) return HandlerResult::error("请先登录");
                   auto answer = book_.balanceDetails(call.session->userId, req);
                   return answer.ok() ? HandlerResult::ok(answer.value) : HandlerResult::error(answer.error);
                 });
    handlers_.on(gateway::cmd::TRADE_REPORT_USER_INVEST_ACCOUNT_STAT_REQ_CMD,
                 [this](const pb::UserAccountInvestStatReq& req, const CallInfo&) {
                   if (fails(req.trademode())) return failure();
                   pb::UserAccountInvestStatRsp rsp;
                   *rsp.mutable_info() = sim::accountStats(req.trademode());
                   return HandlerResult::ok(rsp);
                 });
    handlers_.on(gateway::cmd::TRADE_REPORT_USER_DAILY_PROFIT_REQ_CMD,
                 [this](const pb::UserDailyProfitReq& req, const CallInfo&) {
                   if (fails(req.trademode())) return failure();
                   pb::UserDailyProfitRsp rsp;
                   for (auto& day : sim::dailyProfits(req.trademode(), today(), {.epochDates = epochDates_.load()}))
                     *rsp.add_infolist() = std::move(day);
                   return HandlerResult::ok(rsp);
                 });
    handlers_.on(
        gateway::cmd::TRADE_REPORT_USER_ACCUMULATE_PROFIT_LIST_REQ_CMD,
        [this](const pb::UserAccumulateProfitListReq& req, const CallInfo&) {
          if (fails(req.trademode())) return failure();
          pb::UserAccumulateProfitListRsp rsp;
          for (auto& day : sim::accumulatedProfits(req.trademode(), today(), {.epochDates = epochDates_.load()}))
            *rsp.add_infolist() = std::move(day);
          return HandlerResult::ok(rsp);
        });
  }

  void setEpochDates(bool on) override { epochDates_ = on; }
  void setFailRealMode(bool on) override { failRealMode_ = on; }
  void setToday(int ymd) override { today_ = ymd; }

 private:
  bool fails(std::int32_t mode) const { return failRealMode_ && mode == kRealMode; }
  static HandlerResult failure() { return HandlerResult::error("统计失败"); }
  HandlerResult stat(const pb::InvestorStatReq& req, const CallInfo& call) {
    if (!call.session) return HandlerResult::error("请先登录");
    auto answer = book_.investorStat(call.session->userId, req.investorid());
    if (!answer.ok()) return HandlerResult::error(answer.error);
    pb::InvestorStatRsp rsp;
    *rsp.mutable_info() = answer.value;
    return HandlerResult::ok(rsp);
  }
  int today() const {
    if (const int set = today_.load()) return set;
    return sim::tradingDay(market_.clock().nowMs());
  }

  // A deterministic history ending today, cut to the asked period; only the user's own accounts.
  HandlerResult intervalStat(const pb::InvestorIntervalStatReq& req, const CallInfo& call) {
    if (!call.session) return HandlerResult::error("请先登录");
    auto account = book_.investorStat(call.session->userId, req.investorid());
    if (!account.ok()) return HandlerResult::error(account.error);
    const std::time_t now = static_cast<std::time_t>(market_.clock().nowMs() / 1000);
    std::tm tm{};
    localtime_r(&now, &tm);
    const std::int64_t calendarDay = (tm.tm_year + 1900) * 10000LL + (tm.tm_mon + 1) * 100LL + tm.tm_mday;
    return HandlerResult::ok(sim::intervalStats(req.begindate(), req.enddate(), calendarDay));
  }

  const sim::Market& market_;
  sim::TradingBook& book_;
  // Set by tests on their thread, read on gRPC's.
  std::atomic<bool> epochDates_{false};
  std::atomic<bool> failRealMode_{false};
  std::atomic<int> today_{0};
};

}  // namespace

std::unique_ptr<Service> makeTradeReportService(const ServiceSetup& setup) {
  return std::make_unique<TradeReportServiceImpl>(setup.market, setup.book);
}

}  // namespace velkan::local_gateway
