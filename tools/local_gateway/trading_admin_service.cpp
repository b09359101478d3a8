// The trading side of the admin service (39): the user's trading accounts and their trading
// records, positions and orders from the broker book, account opening and business logs.
#include "command/admin_commands.h"
#include "local_gateway/services.h"
#include "local_gateway/trading_book.h"

namespace velkan::local_gateway {

namespace {
// The one error text every handler in this file returns when a call has no session.
constexpr std::string_view kNeedsLogin = "请先登录";
}

// Registers the trading handlers of the admin service. Most lambdas capture the gateway's book by
// reference, so the book must outlive the handler table. Each handler first requires a session,
// then passes call.session->userId to the book as the owner of the data asked for.
void registerTradingAdminService(LocalGateway& gateway) {
  namespace adm = goproto::quant::admin;
  namespace cmd = gateway::cmd;
  auto& handlers = gateway.handlers();
  auto& book = gateway.book();

  handlers.on(cmd::GET_USER_ACCOUNT_TRADING_INFO_REQ_CMD,
              [&book](const adm::GetUserAccountTradingInfoReq&, const CallInfo& call) {
                if (!call.session) return HandlerResult::error(std::string(kNeedsLogin));
                adm::GetUserAccountTradingInfoRsp rsp;
                // Accounts are moved into the response one by one; a user with none gets an empty
                // list, not an error.
                for (auto& a : book.accounts(call.session->userId)) *rsp.add_infolist() = std::move(a);
                return HandlerResult::ok(rsp);
              });

  handlers.on(cmd::USER_INSTRUMENT_TRADING_LIST_REQ_CMD,
              [&book](const adm::UserInstrumentTradingListReq& req, const CallInfo& call) {
                if (!call.session) return HandlerResult::error(std::string(kNeedsLogin));
                // tradingRecords has no failure path here: its result is always sent as a success.
                return HandlerResult::ok(book.tradingRecords(call.session->userId, req));
              });

  handlers.on(cmd::GET_INVESTOR_POSITION_V2_REQ_CMD,
              [&book](const adm::GetInvestorPositionV2Req& req, const CallInfo& call) {
                if (!call.session) return HandlerResult::error(std::string(kNeedsLogin));
                // positions can fail, and the book's error text is passed through unchanged.
                auto answer = book.positions(call.session->userId, req);
                return answer.ok() ? HandlerResult::ok(answer.value) : HandlerResult::error(answer.error);
              });

  handlers.on(cmd::INVESTOR_ORDER_LIST_REQ, [&book](const adm::InvestorOrderListReq& req, const CallInfo& call) {
    if (!call.session) return HandlerResult::error(std::string(kNeedsLogin));
    return HandlerResult::ok(book.orders(call.session->userId, req));
  });

  // The broker list is static on TradingBook and the same for every user, so this lambda captures
  // nothing, though it still requires a session.
  handlers.on(cmd::GET_BROKER_INFO_LIST_REQ_CMD, [](const adm::GetBrokerInfoListReq&, const CallInfo& call) {
    if (!call.session) return HandlerResult::error(std::string(kNeedsLogin));
    adm::GetBrokerInfoListRsp rsp;
    for (auto& b : TradingBook::brokers()) *rsp.add_infolist() = std::move(b);
    return HandlerResult::ok(rsp);
  });

  // The session names the user; the request's own user ID is not trusted.
  handlers.on(cmd::GET_ACCOUNT_OPEN_APPLY_LIST_REQ_CMD,
              [&book](const adm::GetAccountOpenApplyListReq&, const CallInfo& call) {
                if (!call.session) return HandlerResult::error(std::string(kNeedsLogin));
                adm::GetAccountOpenApplyListRsp rsp;
                // As with accounts, an empty list is a valid answer.
                for (auto& a : book.applications(call.session->userId)) *rsp.add_infolist() = std::move(a);
                return HandlerResult::ok(rsp);
              });

  handlers.on(
      cmd::UPDATE_ACCOUNT_OPEN_APPLY_REQ_CMD, [&book](const adm::UpdateAccountOpenApplyReq& req, const CallInfo& call) {
        if (!call.session) return HandlerResult::error(std::string(kNeedsLogin));
        // Only req.info() reaches the book; a success is answered with an empty response.
        auto answer = book.applyForAccount(call.session->userId, req.info());
        return answer.ok() ? HandlerResult::ok(adm::UpdateAccountOpenApplyRsp()) : HandlerResult::error(answer.error);
      });

  handlers.on(cmd::COMMIT_APP_BIZ_LOG_REQ_CMD, [&book](const adm::CommitAppBizLogReq& req, const CallInfo& call) {
    if (!call.session) return HandlerResult::error(std::string(kNeedsLogin));
    // commitBizLog takes the whole request, and a success is answered with an empty response.
    auto answer = book.commitBizLog(call.session->userId, req);
    return answer.ok() ? HandlerResult::ok(adm::CommitAppBizLogRsp()) : HandlerResult::error(answer.error);
  });

  handlers.on(cmd::GET_APP_BIZ_LOG_REQ_CMD, [&book](const adm::GetAppBizLogReq& req, const CallInfo& call) {
    if (!call.session) return HandlerResult::error(std::string(kNeedsLogin));
    // Entries are copied into the response only when the lookup succeeds; otherwise the book's
    // error goes back.
    auto answer = book.bizLogs(call.session->userId, req);
    if (!answer.ok()) return HandlerResult::error(answer.error);
    adm::GetAppBizLogRsp rsp;
    for (auto& entry : answer.value) *rsp.add_infolist() = std::move(entry);
    return HandlerResult::ok(rsp);
  });
}

}  // namespace velkan::local_gateway
