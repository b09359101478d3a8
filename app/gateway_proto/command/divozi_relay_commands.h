#pragma once
// Command descriptors of the broker relays.

#include "command/command_enums.h"
#include "goproto/quant/divozi_relay/divozi_relay.pb.h"

namespace velkan::gateway::cmd {

namespace divozi_relay = ::goproto::quant::divozi_relay;

// Relay commands: the caller passes the relay of the account in use (kSelectorDivoziRelay
// or kSelectorGtjaRelay; for the login, the broker chosen on the login page).
inline constexpr Command<DivoziRelayCmd::DIVOZI_RELAY_LOGIN_REQ_CMD, divozi_relay::UserLoginReq,
                         divozi_relay::UserLoginRsp>
    DIVOZI_RELAY_LOGIN_REQ_CMD{};
inline constexpr Command<DivoziRelayCmd::GET_SETTLEMENT_INFO_REQ_CMD, divozi_relay::GetSettlementInfoReq,
                         divozi_relay::GetSettlementInfoRsp>
    GET_SETTLEMENT_INFO_REQ_CMD{};
inline constexpr Command<DivoziRelayCmd::GET_BANK_ACCOUNT_REGISTER_REQ_CMD, divozi_relay::GetBankAccountRegisterReq,
                         divozi_relay::GetBankAccountRegisterRsp>
    GET_BANK_ACCOUNT_REGISTER_REQ_CMD{};
inline constexpr Command<DivoziRelayCmd::BANK_TO_FUTURES_REQ_CMD, divozi_relay::BankToFuturesReq,
                         divozi_relay::BankToFuturesRsp>
    BANK_TO_FUTURES_REQ_CMD{};
// Both transfer directions share one reply type.
inline constexpr Command<DivoziRelayCmd::FUTURES_TO_BANK_REQ_CMD, divozi_relay::FuturesToBankReq,
                         divozi_relay::BankToFuturesRsp>
    FUTURES_TO_BANK_REQ_CMD{};
inline constexpr Command<DivoziRelayCmd::GET_TRANSFER_RECORD_REQ_CMD, divozi_relay::GetTransferRecordReq,
                         divozi_relay::GetTransferRecordRsp>
    GET_TRANSFER_RECORD_REQ_CMD{};
inline constexpr Command<DivoziRelayCmd::GET_BANK_AVAILABLE_AMOUNT_REQ_CMD, divozi_relay::GetBankAvailableAmountReq,
                         divozi_relay::GetBankAvailableAmountRsp>
    GET_BANK_AVAILABLE_AMOUNT_REQ_CMD{};

}  // namespace velkan::gateway::cmd
