/*
 * Builds the gateway's account protobuf requests from plain values, one function per request, and
 * leaves unset any optional field it is not given. The file also holds the login-type label table,
 * turns a registration reply into a login reply and reads whether an image code is needed.
 */
#include "utils/message_rules/account.h"

#include "utils/message_rules/admin_market.h"

namespace velkan::gateway::rules::account {

namespace {
// Labels for login-type codes 0 and 1, returned by loginTypeLabels.
constexpr Label kLoginType[] = {{0, "用户名"}, {1, "手机号"}};
}

pb::AccountRegisterReq registerRequest(std::string username, std::string password, std::string phone,
                                       std::string verifyCode, std::string inviteCode) {
  pb::AccountRegisterReq req;
  req.set_username(std::move(username));
  req.set_password(std::move(password));
  req.set_phone(std::move(phone));
  req.set_verifycode(std::move(verifyCode));
  req.set_invitecode(std::move(inviteCode));
  return req;
}

std::span<const Label> loginTypeLabels() { return kLoginType; }

pb::AccountLoginReq loginRequest(std::string account, std::string password, std::int32_t loginType,
                                 std::string verifyCode) {
  pb::AccountLoginReq req;
  // The same account text goes into both phone and username. It is copied into phone before it is
  // moved into username; reversing these two lines would send a moved-from string as the phone.
  req.set_phone(account);
  req.set_username(std::move(account));
  req.set_password(std::move(password));
  req.set_logintype(loginType);
  req.set_verifycode(std::move(verifyCode));
  return req;
}

pb::AccountLoginRsp loginReplyOf(const pb::AccountRegisterRsp& registration) {
  pb::AccountLoginRsp login;
  *login.mutable_accountinfo() = registration.accountinfo();
  login.set_token(registration.token());
  return login;
}

pb::VerifyCodeSendReq verifyCodeRequest(std::optional<std::string> signedInName, std::string typedName,
                                        std::string phone) {
  pb::VerifyCodeSendReq req;
  // A signed-in name, when present, is used instead of the typed one.
  req.set_username(signedInName ? std::move(*signedInName) : std::move(typedName));
  req.set_phone(std::move(phone));
  return req;
}

pb::PasswordResetReq passwordResetRequest(std::string username, std::string password, std::string phone,
                                          std::string verifyCode) {
  pb::PasswordResetReq req;
  req.set_username(std::move(username));
  req.set_password(std::move(password));
  req.set_phone(std::move(phone));
  req.set_verifycode(std::move(verifyCode));
  return req;
}

pb::ImageVerifyCodeReq imageVerifyCodeRequest(std::string account) {
  pb::ImageVerifyCodeReq req;
  req.set_username(std::move(account));
  return req;
}

// An empty image content means no image code is needed.
bool needsImageCode(const pb::ImageVerifyCodeRsp& rsp) { return !rsp.imagecontent().empty(); }

pb::AccountUnregisterReq unregisterRequest(std::int64_t userId, std::string password) {
  pb::AccountUnregisterReq req;
  req.set_userid(userId);
  req.set_password(std::move(password));
  return req;
}

pb::GetAccountInfoDetailReq accountDetailRequest(std::optional<std::int64_t> userId) {
  pb::GetAccountInfoDetailReq req;
  // Without a user id the field stays unset.
  if (userId) req.set_userid(*userId);
  return req;
}

goproto::quant::push::NotificationsListReq notificationsRequest(std::int32_t page) {
  goproto::quant::push::NotificationsListReq req;
  *req.mutable_page() = admin::pageInfo(page, kNotificationPageSize);
  return req;
}

goproto::quant::product::FileUploadReq fileUploadRequest(std::string content, std::optional<std::int64_t> userId,
                                                         bool gzip) {
  goproto::quant::product::FileUploadReq req;
  req.set_content(std::move(content));
  if (userId) req.set_userid(*userId);
  // The content type is set only for gzip content; otherwise the field is left unset.
  if (gzip) req.set_contenttype(std::string(kGzipContentType));
  return req;
}

}  // namespace velkan::gateway::rules::account
