// The trade report service (43): the figures and balance records of a trading account.
#include "command/trade_report_commands.h"
#include <ctime>

#include "local_gateway/services.h"
#include "local_gateway/sim/interval_stats.h"
#include "local_gateway/sim/market.h"
#include "local_gateway/sim/trading_book.h"

namespace velkan::local_gateway {
namespace {

namespace tr = goproto::quant::trade_report;

class TradeReports final : public Service {
 public:
  TradeReports(sim::TradingBook& book, sim::Market& market) : book_(book), market_(market) {
    namespace cmd = gateway::cmd;
    handlers_.on(cmd::TRADE_REPORT_INVESTOR_INTERVAL_STAT_REQ_CMD,
                 [this](const tr::InvestorIntervalStatReq& req, const CallInfo& call) { return intervalStat(req, call); });
    handlers_.on(cmd::TRADE_REPORT_INVESTOR_STAT_REQ_CMD,
                 [this](const tr::InvestorStatReq& req, const CallInfo& call) { return stat(req, call); });
    handlers_.on(cmd::TRADE_REPORT_INVESTOR_BALANCE_DETAIL_LIST_REQ_CMD,
                 [this](const tr::GetInvestorBalanceDetailListReq& req, const CallInfo& call) {
                   if (!call.session) return HandlerResult::error("请先登录");
                   auto answer = book_.balanceDetails(call.session->userId, req);
                   return answer.ok() ? HandlerResult::ok(answer.value) : HandlerResult::error(answer.error);
                 });
  }

 private:
  HandlerResult stat(const tr::InvestorStatReq& req, const CallInfo& call) {
    if (!call.session) return HandlerResult::error("请先登录");
    auto answer = book_.investorStat(call.session->userId, req.investorid());
    if (!answer.ok()) return HandlerResult::error(answer.error);
    tr::InvestorStatRsp rsp;
    *rsp.mutable_info() = answer.value;
    return HandlerResult::ok(rsp);
  }

  // A deterministic history ending today, cut to the asked period; only the user's own accounts.
  HandlerResult intervalStat(const tr::InvestorIntervalStatReq& req, const CallInfo& call) {
    if (!call.session) return HandlerResult::error("请先登录");
    auto account = book_.investorStat(call.session->userId, req.investorid());
    if (!account.ok()) return HandlerResult::error(account.error);
    const std::time_t now = static_cast<std::time_t>(market_.clock().nowMs() / 1000);
    std::tm tm{};
    localtime_r(&now, &tm);
    const std::int64_t today = (tm.tm_year + 1900) * 10000LL + (tm.tm_mon + 1) * 100LL + tm.tm_mday;
    return HandlerResult::ok(sim::intervalStats(req.begindate(), req.enddate(), today));
  }

  sim::TradingBook& book_;
  sim::Market& market_;
};

}  // namespace

std::unique_ptr<Service> makeTradeReportService(const ServiceSetup& setup) {
  return std::make_unique<TradeReports>(setup.book, setup.market);
}

}  // namespace velkan::local_gateway
