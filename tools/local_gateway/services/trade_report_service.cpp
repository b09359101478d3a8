// The trade report service (43): the figures and balance records of a trading account.
#include "command/trade_report_commands.h"
#include "local_gateway/services.h"
#include "local_gateway/sim/trading_book.h"

namespace velkan::local_gateway {
namespace {

namespace tr = goproto::quant::trade_report;

class TradeReports final : public Service {
 public:
  explicit TradeReports(sim::TradingBook& book) : book_(book) {
    namespace cmd = gateway::cmd;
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

  sim::TradingBook& book_;
};

}  // namespace

std::unique_ptr<Service> makeTradeReportService(const ServiceSetup& setup) {
  return std::make_unique<TradeReports>(setup.book);
}

}  // namespace velkan::local_gateway
