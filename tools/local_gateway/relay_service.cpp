// The broker relays (50, 55): broker logins bind fund accounts on the relay they came through.
#include "local_gateway/relay_service.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>

#include "command/divozi_relay_commands.h"
#include "local_gateway/services.h"
#include "local_gateway/sim/bank_transfers.h"
#include "local_gateway/trading_book.h"

namespace velkan::local_gateway {

// The relay is the inner envelope's bigcmd, the selector the call came through; the book compares
// it with the relay the account was bound on.
std::optional<std::string> relayRefusal(const CallInfo& call, const std::string& investorId) {
  if (!call.session) return std::string("请先登录");
  return call.gateway.book().checkRelay(call.session->userId, investorId, call.inner.bigcmd());
}

namespace {

std::mutex banksMutex;
// One bank per gateway, keyed by the gateway's address, so that the handlers and the tests of the
// same gateway share it.
std::map<const LocalGateway*, std::unique_ptr<BankTransfers>> banks;

// The bank is timed by the wall clock, not by the market's clock.
std::int64_t wallClockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Only exactly eight digits pass: for example, 20250101 becomes 20250101 and 2025-01-01 gives -1.
std::int64_t statementDay(const std::string& tradingDay) {
  if (tradingDay.size() != 8 || tradingDay.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stoll(tradingDay);
}

}  // namespace

BankTransfers& bankTransfers(LocalGateway& gateway) {
  std::lock_guard lock(banksMutex);
  // Throws std::out_of_range for a gateway whose relay service was never registered; the lock
  // guards only the lookup.
  return *banks.at(&gateway);
}

void registerRelayService(LocalGateway& gateway) {
  namespace relay = goproto::quant::divozi_relay;
  namespace cmd = gateway::cmd;
  auto& book = gateway.book();
  BankTransfers* made = nullptr;
  {
    // A gateway built where an earlier one stood gets a bank of its own.
    std::lock_guard lock(banksMutex);
    auto& slot = banks[&gateway];
    // Replacing the slot destroys the bank of any gateway that stood at the same address before;
    // the handlers below capture the new one.
    slot = std::make_unique<BankTransfers>(book, wallClockMs);
    made = slot.get();
  }
  auto& bank = *made;
  auto& handlers = gateway.handlers();

  handlers.on(cmd::GET_SETTLEMENT_INFO_REQ_CMD, [&book](const relay::GetSettlementInfoReq& req, const CallInfo& call) {
    if (auto refusal = relayRefusal(call, req.investorid())) return HandlerResult::error(*refusal);
    relay::GetSettlementInfoRsp rsp;
    // An empty day means 0 and is passed on to the book; statementDay itself would refuse the
    // empty text.
    const std::int64_t day = req.tradingday().empty() ? 0 : statementDay(req.tradingday());
    // A malformed day is an ok reply carrying retcode 1, while the book's own refusals below
    // become error replies.
    if (day < 0) {
      rsp.set_retcode(1);
      rsp.set_retmsg("交易日格式错误");
      return HandlerResult::ok(rsp);
    }
    auto statement = book.statement(call.session->userId, req.investorid(), day);
    if (!statement.ok()) return HandlerResult::error(statement.error);
    for (auto& piece : statement.value) {
      auto* info = rsp.add_infolist();
      info->set_investorid(req.investorid());
      info->set_content(std::move(piece));
      // Numbered from 1, because the size is read after the entry is added.
      info->set_sequenceno(rsp.infolist_size());
    }
    return HandlerResult::ok(rsp);
  });
  handlers.on(cmd::GET_BANK_ACCOUNT_REGISTER_REQ_CMD,
              [&bank](const relay::GetBankAccountRegisterReq& req, const CallInfo& call) {
                // Every bank command passes relayRefusal before the bank is read, so call.session
                // is non-null beyond it.
                if (auto refusal = relayRefusal(call, req.investorid())) return HandlerResult::error(*refusal);
                return HandlerResult::ok(bank.registration(call.session->userId, req.investorid()));
              });
  handlers.on(cmd::GET_BANK_AVAILABLE_AMOUNT_REQ_CMD,
              [&bank](const relay::GetBankAvailableAmountReq& req, const CallInfo& call) {
                if (auto refusal = relayRefusal(call, req.investorid())) return HandlerResult::error(*refusal);
                return HandlerResult::ok(bank.bankAmount(call.session->userId, req));
              });
  handlers.on(cmd::BANK_TO_FUTURES_REQ_CMD, [&bank](const relay::BankToFuturesReq& req, const CallInfo& call) {
    if (auto refusal = relayRefusal(call, req.investorid())) return HandlerResult::error(*refusal);
    return HandlerResult::ok(bank.bankToFutures(call.session->userId, req));
  });
  handlers.on(cmd::FUTURES_TO_BANK_REQ_CMD, [&bank](const relay::FuturesToBankReq& req, const CallInfo& call) {
    if (auto refusal = relayRefusal(call, req.investorid())) return HandlerResult::error(*refusal);
    return HandlerResult::ok(bank.futuresToBank(call.session->userId, req));
  });
  handlers.on(cmd::GET_TRANSFER_RECORD_REQ_CMD, [&bank](const relay::GetTransferRecordReq& req, const CallInfo& call) {
    if (auto refusal = relayRefusal(call, req.investorid())) return HandlerResult::error(*refusal);
    return HandlerResult::ok(bank.records(call.session->userId, req));
  });

  // Login needs a session but no relay check, because the binding is made here: the bigcmd records
  // which relay the accounts come through.
  gateway.handlers().on(gateway::cmd::DIVOZI_RELAY_LOGIN_REQ_CMD,
                        [&book](const relay::UserLoginReq& req, const CallInfo& call) {
                          if (!call.session) return HandlerResult::error("请先登录");
                          return HandlerResult::ok(book.brokerLogin(call.session->userId, req, call.inner.bigcmd()));
                        });
}

}  // namespace velkan::local_gateway
