// The broker relays (50, 55): broker logins bind fund accounts on the relay they came through.
#include "local_gateway/services/relay_service.h"

#include "command/divozi_relay_commands.h"
#include "local_gateway/services.h"
#include "local_gateway/sim/bank_transfers.h"
#include "local_gateway/sim/market.h"
#include "local_gateway/sim/trading_book.h"

namespace velkan::local_gateway {

// Without a session, this refuses before asking the book. Otherwise the book's checkRelay decides,
// with the call's bigcmd standing for the relay the call came through.
std::optional<std::string> relayRefusal(sim::TradingBook& book, const CallInfo& call, const std::string& investorId) {
  if (!call.session) return std::string("请先登录");
  return book.checkRelay(call.session->userId, investorId, call.inner.bigcmd());
}

namespace {

namespace relay = goproto::quant::divozi_relay;

// TradingDay as yyyymmdd; -1 for anything else.
std::int64_t statementDay(const std::string& tradingDay) {
  // Only exactly eight digits pass, so "1234567" and "1234567a" give -1. That also keeps
  // std::stoll from throwing.
  if (tradingDay.size() != 8 || tradingDay.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stoll(tradingDay);
}

class Relays final : public RelayService {
 public:
  Relays(sim::TradingBook& book, sim::Market& market)
      : book_(book), bank_(book, [&market] { return market.clock().nowMs(); }) {
    namespace cmd = gateway::cmd;
    handlers_.on(cmd::DIVOZI_RELAY_LOGIN_REQ_CMD, [this](const relay::UserLoginReq& req, const CallInfo& call) {
      if (!call.session) return HandlerResult::error("请先登录");
      // The login passes the call's bigcmd, so the book binds the accounts to this relay. Later
      // account commands check against that binding.
      return HandlerResult::ok(book_.brokerLogin(call.session->userId, req, call.inner.bigcmd()));
    });
    handlers_.on(cmd::GET_SETTLEMENT_INFO_REQ_CMD,
                 [this](const relay::GetSettlementInfoReq& req, const CallInfo& call) { return statement(req, call); });
    handlers_.on(cmd::GET_BANK_ACCOUNT_REGISTER_REQ_CMD,
                 [this](const relay::GetBankAccountRegisterReq& req, const CallInfo& call) {
                   // Every account command runs relayRefusal first. Once it passes, call.session
                   // is known to be set, so the dereference below is reached only with a session.
                   if (auto refusal = relayRefusal(book_, call, req.investorid())) return HandlerResult::error(*refusal);
                   return HandlerResult::ok(bank_.registration(call.session->userId, req.investorid()));
                 });
    handlers_.on(cmd::GET_BANK_AVAILABLE_AMOUNT_REQ_CMD,
                 [this](const relay::GetBankAvailableAmountReq& req, const CallInfo& call) {
                   if (auto refusal = relayRefusal(book_, call, req.investorid())) return HandlerResult::error(*refusal);
                   return HandlerResult::ok(bank_.bankAmount(call.session->userId, req));
                 });
    handlers_.on(cmd::BANK_TO_FUTURES_REQ_CMD, [this](const relay::BankToFuturesReq& req, const CallInfo& call) {
      if (auto refusal = relayRefusal(book_, call, req.investorid())) return HandlerResult::error(*refusal);
      return HandlerResult::ok(bank_.bankToFutures(call.session->userId, req));
    });
    handlers_.on(cmd::FUTURES_TO_BANK_REQ_CMD, [this](const relay::FuturesToBankReq& req, const CallInfo& call) {
      if (auto refusal = relayRefusal(book_, call, req.investorid())) return HandlerResult::error(*refusal);
      return HandlerResult::ok(bank_.futuresToBank(call.session->userId, req));
    });
    handlers_.on(cmd::GET_TRANSFER_RECORD_REQ_CMD,
                 [this](const relay::GetTransferRecordReq& req, const CallInfo& call) {
                   if (auto refusal = relayRefusal(book_, call, req.investorid())) return HandlerResult::error(*refusal);
                   return HandlerResult::ok(bank_.records(call.session->userId, req));
                 });
  }

  sim::BankTransfers& bank() override { return bank_; }

 private:
  // The day's statement from the book in three pieces; none for a day without activity.
  HandlerResult statement(const relay::GetSettlementInfoReq& req, const CallInfo& call) {
    if (auto refusal = relayRefusal(book_, call, req.investorid())) return HandlerResult::error(*refusal);
    relay::GetSettlementInfoRsp rsp;
    // An empty trading day becomes 0 and is handed to the book as is. A malformed one is answered
    // as an ok response carrying retcode 1 and a message, not as a handler error.
    const std::int64_t day = req.tradingday().empty() ? 0 : statementDay(req.tradingday());
    if (day < 0) {
      rsp.set_retcode(1);
      rsp.set_retmsg("交易日格式错误");
      return HandlerResult::ok(rsp);
    }
    auto pieces = book_.statement(call.session->userId, req.investorid(), day);
    // A book refusal is returned before any piece is added.
    if (!pieces.ok()) return bookRefusal(pieces);
    for (auto& piece : pieces.value) {
      auto* info = rsp.add_infolist();
      info->set_investorid(req.investorid());
      // Each piece is numbered with the list size after it is added, so three pieces get 1, 2 and
      // 3.
      info->set_sequenceno(rsp.infolist_size());
      info->set_content(std::move(piece));
    }
    return HandlerResult::ok(rsp);
  }

  sim::TradingBook& book_;
  // The service owns the bank side, and bank() hands tests a reference to this member.
  sim::BankTransfers bank_;
};

}  // namespace

// The book and market come from the shared setup, so the relays act on the same book as the
// trading and push services.
std::unique_ptr<Service> makeRelayService(const ServiceSetup& setup) { return std::make_unique<Relays>(setup.book, setup.market); }

}  // namespace velkan::local_gateway
