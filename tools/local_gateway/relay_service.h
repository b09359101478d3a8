#pragma once
// The broker relays of the local gateway. Every relay command about an account is answered
// only on the relay the account was bound through:
//
//   handlers.on(cmd::GET_SETTLEMENT_INFO_REQ_CMD, [](const GetSettlementInfoReq& req, const CallInfo& call) {
//     if (auto refusal = relayRefusal(call, req.investorid())) return HandlerResult::error(*refusal);
//     ...
//   });

#include <optional>
#include <string>

#include "local_gateway/handler_table.h"

namespace velkan::local_gateway {

// Why the call may not be answered: no session, an account that is not the user's, or
// another relay than the account's ("券商通道不匹配"); nothing when it may.
std::optional<std::string> relayRefusal(const CallInfo& call, const std::string& investorId);

class BankTransfers;
// The bank side of a gateway's relays, with its test knobs.
BankTransfers& bankTransfers(LocalGateway& gateway);

void registerRelayService(LocalGateway& gateway);

}  // namespace velkan::local_gateway
