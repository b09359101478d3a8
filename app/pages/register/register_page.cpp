/*
 * Registration form: the page builds the inputs and binds each one to a field of
 * RegisterController. The controller's submit checks those fields and sends the register request.
 * On success it hands the reply to the current user controller's login, closes the page and shows
 * the gateway's reply text. The SmsCode row reads the same phone and user name edits when it asks
 * for a code. submitting is true while a request is in flight and drives the button's busy look.
 */
#include "pages/register/register_page.h"

#include <spdlog/spdlog.h>

#include <QLabel>

#include "command/account_commands.h"
#include "controllers/user_controller.h"
#include "grpc/grpc_request.h"
#include "pages/agreement/agreement_row.h"
#include "pages/register/sms_code.h"
#include "utils/message_rules/account.h"
#include "widgets/form_container.h"
#include "widgets/notify.h"

namespace velkan {

namespace rules = gateway::rules::account;

void RegisterController::submit() {
  // A second press or Enter while a request is in flight is dropped; submitting goes back to false
  // only in finally, after success or failure alike.
  if (submitting()) return;
  if (!agreed()) {
    warningMessage(QStringLiteral("注册需阅读并同意《Orbenta用户服务协议》和《隐私政策》以及《免责声明》"));
    return;
  }
  // Checks run in this order and stop at the first failure with its message, so an empty name is
  // reported before an empty phone; the password and its confirmation must match exactly.
  if (username().isEmpty()) return message(QStringLiteral("请输入用户名"));
  if (phone().isEmpty()) return message(QStringLiteral("请输入手机号"));
  if (password().isEmpty()) return message(QStringLiteral("请输入密码"));
  if (password() != confirmPassword()) return message(QStringLiteral("两次输入的密码不匹配"));
  if (smsCode().isEmpty()) return message(QStringLiteral("请输入验证码"));
  submitting.set(true);
  gateway::grpcRequest(gateway::cmd::ACCOUNT_REGISTER_REQ_CMD,
                       rules::registerRequest(username().toStdString(), password().toStdString(), phone().toStdString(),
                                              smsCode().toStdString(), inviteCode().toStdString()),
                       {.context = this, .userStarted = true})
      .then([this](const goproto::quant::account::AccountRegisterRsp& reply) {
        // The session is started only when a user controller exists; the page closes either way.
        if (auto* user = UserController::current()) user->login(rules::loginReplyOf(reply));
        if (close) close();
        AlertOptions options;
        auto* text = new QLabel(QString::fromStdString(reply.retmsg()));
        text->setTextFormat(Qt::PlainText);  // the gateway's text, never markup
        options.content = text;
        alert(QStringLiteral("注册成功"), std::move(options));
      })
      .fail([](const gateway::GatewayError& e) {
        // The request function has shown the gateway's own message already.
        if (!e.isEnvelope()) spdlog::error("registration failed: {}", e.describe());
      })
      .finally([this] { submitting.set(false); });
}

RegisterPage::RegisterPage(QWidget* parent) : Page(parent) {
  c_ = useController(std::make_unique<RegisterController>());
  c_->close = [this] { pop(this); };

  username_ = new QLineEdit;
  password_ = newPasswordEdit();
  confirm_ = newPasswordEdit();
  phone_ = new QLineEdit;
  phone_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
  sms_ = new QLineEdit;
  invite_ = new QLineEdit;
  // SmsCode puts sms_ into its own row and reads phone_ and username_ when sending, so the code
  // request uses exactly what the form holds.
  smsCode_ = new SmsCode(sms_, phone_, username_);
  agreement_ = new AgreementRow(c_->agreed);
  submit_ = new SubmitButton(QStringLiteral("注册"));
  toLogin_ = new QPushButton(QStringLiteral("已有账户？去登录"));
  toLogin_->setFlat(true);
  toLogin_->setCursor(Qt::PointingHandCursor);

  auto* form =
      new FormContainer({labeled(QStringLiteral("用户名"), username_), labeled(QStringLiteral("密码"), password_),
                         labeled(QStringLiteral("确认密码"), confirm_), labeled(QStringLiteral("手机号码"), phone_),
                         labeled(QStringLiteral("短信验证码"), smsCode_), labeled(QStringLiteral("邀请码"), invite_),
                         agreement_, submit_, toLogin_});
  titledScrollPage(this, QStringLiteral("注册"), form);

  bindText(username_, c_->username);
  bindText(password_, c_->password);
  bindText(confirm_, c_->confirmPassword);
  bindText(phone_, c_->phone);
  bindText(sms_, c_->smsCode);
  bindText(invite_, c_->inviteCode);
  connect(submit_, &QPushButton::clicked, this, [this] { c_->submit(); });
  // Enter in the last field registers, as the button does (once: a submission in flight ignores it).
  connect(invite_, &QLineEdit::returnPressed, this, [this] { c_->submit(); });
  connect(toLogin_, &QPushButton::clicked, this, [this] { pop(this); });
  watch(
      this, [this] { submit_->setBusy(c_->submitting()); }, c_->submitting);
}

}  // namespace velkan
