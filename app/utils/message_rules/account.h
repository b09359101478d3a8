#pragma once
// Requests of the account service, the notification list and the file upload, with the
// fields each caller sets and the login reply the app builds after a registration.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "goproto/quant/account/account.pb.h"
#include "goproto/quant/product/product.pb.h"
#include "goproto/quant/push/push.pb.h"
#include "utils/message_rules/labels.h"

namespace velkan::gateway::rules::account {

namespace pb = goproto::quant::account;

pb::AccountRegisterReq registerRequest(std::string username, std::string password, std::string phone,
                                       std::string verifyCode, std::string inviteCode);

// LoginType: 0 the account text is a user name, 1 a phone number.
std::span<const Label> loginTypeLabels();
// The account text goes into Username and Phone alike.
pb::AccountLoginReq loginRequest(std::string account, std::string password, std::int32_t loginType,
                                 std::string verifyCode);

// A registration logs the user in: its reply becomes the session's login reply,
// holding only the user's record and the token.
pb::AccountLoginRsp loginReplyOf(const pb::AccountRegisterRsp& registration);

// The signed-in user's name when there is one, else the name typed on the page.
pb::VerifyCodeSendReq verifyCodeRequest(std::optional<std::string> signedInName, std::string typedName,
                                        std::string phone);
pb::PasswordResetReq passwordResetRequest(std::string username, std::string password, std::string phone,
                                          std::string verifyCode);
pb::ImageVerifyCodeReq imageVerifyCodeRequest(std::string account);
// A login needs the typed image code while an image is shown.
bool needsImageCode(const pb::ImageVerifyCodeRsp& rsp);
pb::AccountUnregisterReq unregisterRequest(std::int64_t userId, std::string password);
pb::GetAccountInfoDetailReq accountDetailRequest(std::optional<std::int64_t> userId);

inline constexpr std::int32_t kNotificationPageSize = 20;
goproto::quant::push::NotificationsListReq notificationsRequest(std::int32_t page);

inline constexpr std::string_view kGzipContentType = "application/gzip";
// An image goes as read, without a content type; the log upload is gzip.
goproto::quant::product::FileUploadReq fileUploadRequest(std::string content, std::optional<std::int64_t> userId,
                                                         bool gzip);

}  // namespace velkan::gateway::rules::account
