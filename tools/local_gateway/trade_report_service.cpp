// The trade report service (43): the figures and balance records of a trading account.
#include <ctime>
#include "command/trade_report_commands.h"

#include "local_gateway/services.h"
#include "local_gateway/sim/interval_stats.h"
#include "local_gateway/trading_book.h"

namespace velkan::local_gateway {

// Registers three handlers that read from the gateway's book; each lambda captures the book by
// reference, so the book must outlive the handler table. Each handler returns an error when the
// call carries no session, and it names the owner to the book by the session's user ID.
void registerTradeReportService(LocalGateway& gateway) {
  namespace tr = goproto::quant::trade_report;
  namespace cmd = gateway::cmd;
  auto& handlers = gateway.handlers();
  auto& book = gateway.book();

  handlers.on(cmd::TRADE_REPORT_INVESTOR_STAT_REQ_CMD, [&book](const tr::InvestorStatReq& req, const CallInfo& call) {
    if (!call.session) return HandlerResult::error("请先登录");
    // investorStat both checks that the investor account belongs to the user and yields its
    // figures; its error text goes back unchanged.
    auto answer = book.investorStat(call.session->userId, req.investorid());
    if (!answer.ok()) return HandlerResult::error(answer.error);
    tr::InvestorStatRsp rsp;
    *rsp.mutable_info() = answer.value;
    return HandlerResult::ok(rsp);
  });

  handlers.on(cmd::TRADE_REPORT_INVESTOR_INTERVAL_STAT_REQ_CMD,
              [&book](const tr::InvestorIntervalStatReq& req, const CallInfo& call) {
                if (!call.session) return HandlerResult::error("请先登录");
                // Only the user's own accounts have statistics.
                if (!book.investorStat(call.session->userId, req.investorid()).ok())
                  return HandlerResult::error(std::string(book_text::kNoAccount));
                // Today comes from the host's local clock, packed as yyyymmdd, and bounds the
                // interval figures.
                const std::time_t now = std::time(nullptr);
                std::tm tm{};
                localtime_r(&now, &tm);
                const std::int64_t today = (tm.tm_year + 1900) * 10000LL + (tm.tm_mon + 1) * 100LL + tm.tm_mday;
                return HandlerResult::ok(intervalStats(req.begindate(), req.enddate(), today));
              });

  handlers.on(cmd::TRADE_REPORT_INVESTOR_BALANCE_DETAIL_LIST_REQ_CMD,
              [&book](const tr::GetInvestorBalanceDetailListReq& req, const CallInfo& call) {
                if (!call.session) return HandlerResult::error("请先登录");
                // The whole request goes to the book, which does its own filtering and can fail.
                auto answer = book.balanceDetails(call.session->userId, req);
                return answer.ok() ? HandlerResult::ok(answer.value) : HandlerResult::error(answer.error);
              });
}

}  // namespace velkan::local_gateway
