#pragma once
// Command descriptors of the account service.

#include "command/command_enums.h"
#include "goproto/quant/account/account.pb.h"

namespace velkan::gateway::cmd {

namespace account = ::goproto::quant::account;

inline constexpr Command<AccountCmd::ACCOUNT_REGISTER_REQ_CMD, account::AccountRegisterReq, account::AccountRegisterRsp>
    ACCOUNT_REGISTER_REQ_CMD{};
// The gateway answers with no reply type of its own; the body is read as the request type
// and ignored, so an empty or odd body is no failure.
inline constexpr Command<AccountCmd::VERIFY_CODE_SEND_REQ_CMD, account::VerifyCodeSendReq, account::VerifyCodeSendReq,
                         ReplyBody::Unread>
    VERIFY_CODE_SEND_REQ_CMD{};
inline constexpr Command<AccountCmd::PASSWORD_RESET_REQ_CMD, account::PasswordResetReq, account::PasswordResetRsp>
    PASSWORD_RESET_REQ_CMD{};
inline constexpr Command<AccountCmd::ACCOUNT_LOGIN_REQ_CMD, account::AccountLoginReq, account::AccountLoginRsp>
    ACCOUNT_LOGIN_REQ_CMD{};
inline constexpr Command<AccountCmd::ACCOUNT_IMAGE_VERIFY_CODE_REQ_CMD, account::ImageVerifyCodeReq,
                         account::ImageVerifyCodeRsp>
    ACCOUNT_IMAGE_VERIFY_CODE_REQ_CMD{};
inline constexpr Command<AccountCmd::GET_ACCOUNT_DETAIL_INFO_REQ_CMD, account::GetAccountInfoDetailReq,
                         account::GetAccountInfoDetailRsp>
    GET_ACCOUNT_DETAIL_INFO_REQ_CMD{};
inline constexpr Command<AccountCmd::ACCOUNT_UNREGISTER_REQ_CMD, account::AccountUnregisterReq,
                         account::AccountUnregisterRsp>
    ACCOUNT_UNREGISTER_REQ_CMD{};

}  // namespace velkan::gateway::cmd
