#pragma once
// The broker relays of the local gateway. Every relay command about an account is answered
// only on the relay the account was bound through:
//
//   handlers_.on(cmd::GET_SETTLEMENT_INFO_REQ_CMD, [&book](const GetSettlementInfoReq& req, const CallInfo& call) {
//     if (auto refusal = relayRefusal(book, call, req.investorid())) return HandlerResult::error(*refusal);
//     ...
//   });

#include <optional>
#include <string>

#include "local_gateway/handler_table.h"
#include "local_gateway/service.h"

namespace velkan::local_gateway {

// Why the call may not be answered: no session, an account that is not the user's, or
// another relay than the account's ("券商通道不匹配"); nothing when it may.
std::optional<std::string> relayRefusal(sim::TradingBook& book, const CallInfo& call, const std::string& investorId);

namespace sim {
class BankTransfers;
}

// The test controls of the relays (LocalGateway::service<RelayService>()): the bank side, with
// its registrations, card balances and the day's transfer records.
class RelayService : public Service {
 public:
  virtual sim::BankTransfers& bank() = 0;
};

}  // namespace velkan::local_gateway
