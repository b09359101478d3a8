/*
 * Checks the login form and sends it to the gateway. On success it hands the reply to the current
 * user controller and clears every typed field. On a failure whose code asks for an image code, it
 * fetches a picture, which shows the code row. submit and fetchVerifyCode each refuse to start
 * while their own flag is set, and each clears that flag in finally, whatever the outcome.
 */
#include "pages/login/login_controller.h"

#include "command/account_commands.h"
#include "command/wire.h"
#include "controllers/user_controller.h"
#include "grpc/grpc_request.h"
#include "utils/message_rules/account.h"
#include "widgets/notify.h"

namespace velkan {

namespace rules = gateway::rules::account;

// identity is prefilled only when a current user exists and remembers a last user name; otherwise
// it keeps whatever it held.
void LoginController::onInit() {
  if (auto* user = UserController::current())
    if (auto last = user->lastUsername()) identity.set(*last);
}

void LoginController::submit() {
  if (submitting()) return;
  if (!agreed()) {
    warningMessage(QStringLiteral("登录需阅读并同意《Orbenta用户服务协议》和《隐私政策》以及《免责声明》"));
    return;
  }
  if (identity().isEmpty()) {
    warningMessage(QStringLiteral("请输入用户名/手机号"));
    return;
  }
  if (password().isEmpty()) {
    warningMessage(QStringLiteral("请输入密码"));
    return;
  }
  // The typed code is required only while a picture is shown; with no picture asked for, an empty
  // code passes.
  if (!imageCode().isEmpty() && imageCodeText().isEmpty()) {
    warningMessage(QStringLiteral("请输入验证码"));
    return;
  }
  // Set before the request, so a second submit returns at once until finally clears it after
  // success or failure alike.
  submitting.set(true);
  // With no picture asked for, the code goes empty even if text was typed into the field.
  const std::string code = imageCode().isEmpty() ? std::string() : imageCodeText().toStdString();
  gateway::grpcRequest(gateway::cmd::ACCOUNT_LOGIN_REQ_CMD,
                       rules::loginRequest(identity().toStdString(), password().toStdString(), loginType(), code),
                       {.context = this, .userStarted = true})
      .then([this](const goproto::quant::account::AccountLoginRsp& reply) {
        if (auto* user = UserController::current()) user->login(reply);
        // Clearing the picture hides the code row again; agreed and loginType are left as they
        // were.
        imageCode.set({});
        identity.set({});
        password.set({});
        imageCodeText.set({});
      })
      .fail([this](const gateway::GatewayError& e) {
        // The code asks for the picture, with the reply's words or without: a reply that says
        // nothing else is not read as a refusal, yet still carries its code.
        if (e.code() == gateway::kImageCodeNeededCode) fetchVerifyCode();
      })
      .finally([this] { submitting.set(false); });
}

void LoginController::fetchVerifyCode() {
  // A failed fetch only resets the flag in finally, leaving any earlier picture in place.
  if (fetchingImage()) return;
  fetchingImage.set(true);
  gateway::grpcRequest(gateway::cmd::ACCOUNT_IMAGE_VERIFY_CODE_REQ_CMD,
                       rules::imageVerifyCodeRequest(identity().toStdString()), {.context = this, .userStarted = true})
      .then([this](const goproto::quant::account::ImageVerifyCodeRsp& rsp) {
        // The new picture replaces the old one; the typed code text is not cleared.
        imageCode.set(QByteArray::fromStdString(rsp.imagecontent()));
      })
      .finally([this] { fetchingImage.set(false); });
}

}  // namespace velkan
