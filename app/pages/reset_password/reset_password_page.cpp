/*
 * Password reset: ResetPasswordController checks the fields and sends the reset request.
 * ResetPasswordPage lays them out in one of two ways, fixed when it is built by whether a user is
 * logged in at that moment. With a session the user name comes from the account in onInit and has
 * no visible input; without one it is typed.
 */
#include "pages/reset_password/reset_password_page.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "command/account_commands.h"
#include "controllers/user_controller.h"
#include "grpc/grpc_request.h"
#include "pages/register/sms_code.h"
#include "utils/message_rules/account.h"
#include "widgets/form_container.h"
#include "widgets/notify.h"
#include "widgets/press_hold.h"

namespace velkan {

namespace {

bool signedIn() {
  auto* user = UserController::current();
  return user && user->loginInfo();
}

}  // namespace

void ResetPasswordController::onInit() {
  auto* user = UserController::current();
  // Without a session the name starts empty and is typed by the user.
  username.set(user && user->loginInfo() ? QString::fromStdString(user->loginInfo()->accountinfo().name()) : QString());
}

void ResetPasswordController::submit(std::function<void()> done) {
  // Checks run in order and stop at the first failure with its message.
  if (username().isEmpty()) return message(QStringLiteral("请输入用户名"));
  if (phone().isEmpty()) return message(QStringLiteral("请输入手机号"));
  if (password().isEmpty()) return message(QStringLiteral("请输入新密码"));
  if (password() != confirmPassword()) return message(QStringLiteral("两次输入的密码不匹配"));
  if (smsCode().isEmpty()) return message(QStringLiteral("请输入验证码"));
  gateway::grpcRequest(gateway::cmd::PASSWORD_RESET_REQ_CMD,
                       gateway::rules::account::passwordResetRequest(username().toStdString(), password().toStdString(),
                                                                     phone().toStdString(), smsCode().toStdString()),
                       {.context = this, .userStarted = true})
      .then([this] {
        // Cleared first: closing the page lets go of this controller.
        phone.set({});
        // The user name is kept; only the phone, both passwords and the code are cleared.
        password.set({});
        confirmPassword.set({});
        smsCode.set({});
        message(QStringLiteral("密码修改成功"));
        if (close) close();
      })
      .finally(std::move(done));
}

ResetPasswordPage::ResetPasswordPage(QWidget* parent) : Page(parent) {
  c_ = useController(std::make_unique<ResetPasswordController>());
  c_->close = [this] { pop(this); };
  const bool session = signedIn();

  password_ = newPasswordEdit();
  confirm_ = newPasswordEdit();
  phone_ = new QLineEdit;
  phone_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
  sms_ = new QLineEdit;
  // Without a session the name is typed; with one the SMS goes to the logged-in user.
  QLineEdit* nameSource = new QLineEdit(this);
  // With a session this hidden edit, owned by the page, is what SmsCode reads as the typed name
  // and what the controller's username is bound to.
  nameSource->hide();
  if (!session) {
    // Without a session the placeholder is dropped, and the visible username_ edit takes its place
    // for both the binding and SmsCode.
    delete nameSource;
    username_ = new QLineEdit;
    nameSource = username_;
  }
  bindText(nameSource, c_->username);
  smsCode_ = new SmsCode(sms_, phone_, nameSource);
  submit_ = new SubmitButton(QStringLiteral("提交"));

  QList<QWidget*> rows;
  // The user name row appears only when username_ was created, that is, without a session.
  if (username_) rows << labeled(QStringLiteral("用户名"), username_);
  rows << labeled(QStringLiteral("新密码"), password_) << labeled(QStringLiteral("确认密码"), confirm_)
       << labeled(QStringLiteral("手机号码"), phone_) << labeled(QStringLiteral("短信验证码"), smsCode_) << submit_;

  QWidget* body;
  if (!session) {
    body = new FormContainer(rows);
  } else {
    // A session gets a plain column at most 480 wide, centred at the top, in place of the form
    // container.
    body = new QWidget;
    auto* outer = new QHBoxLayout(body);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget;
    column->setMaximumWidth(480);
    auto* list = new QVBoxLayout(column);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(16);
    for (QWidget* w : rows) list->addWidget(w);
    outer->addWidget(column, 1, Qt::AlignTop | Qt::AlignHCenter);
  }
  titledScrollPage(this, QStringLiteral("修改密码"), body);

  bindText(password_, c_->password);
  bindText(confirm_, c_->confirmPassword);
  bindText(phone_, c_->phone);
  bindText(sms_, c_->smsCode);
  // Inactive until the gateway answered: a second press would change the password again and
  // answer with an error next to the success.
  onPress(submit_, [this](PressHold hold) { c_->submit(hold.releaser()); });
}

}  // namespace velkan
