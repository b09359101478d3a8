// The trade report service (43): the figures and balance records of a trading account.
#include "command/trade_report_commands.h"
#include "local_gateway/services.h"
#include "local_gateway/trading_book.h"

namespace velkan::local_gateway {

void registerTradeReportService(LocalGateway& gateway) {
  namespace tr = goproto::quant::trade_report;
  namespace cmd = gateway::cmd;
  auto& handlers = gateway.handlers();
  auto& book = gateway.book();

  handlers.on(cmd::TRADE_REPORT_INVESTOR_STAT_REQ_CMD, [&book](const tr::InvestorStatReq& req, const CallInfo& call) {
    if (!call.session) return HandlerResult::error("请先登录");
    auto answer = book.investorStat(call.session->userId, req.investorid());
    if (!answer.ok()) return HandlerResult::error(answer.error);
    tr::InvestorStatRsp rsp;
    *rsp.mutable_info() = answer.value;
    return HandlerResult::ok(rsp);
  });

  handlers.on(cmd::TRADE_REPORT_INVESTOR_BALANCE_DETAIL_LIST_REQ_CMD,
              [&book](const tr::GetInvestorBalanceDetailListReq& req, const CallInfo& call) {
                if (!call.session) return HandlerResult::error("请先登录");
                auto answer = book.balanceDetails(call.session->userId, req);
                return answer.ok() ? HandlerResult::ok(answer.value) : HandlerResult::error(answer.error);
              });
}

}  // namespace velkan::local_gateway
