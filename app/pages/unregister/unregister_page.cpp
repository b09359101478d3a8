/*
 * Fills the read-only name with the logged-in account's name, or the last username when there is
 * no login info, and sends the unregister request only after a non-empty password and the trader's
 * confirmation. The submitting flag blocks a second request while one runs and makes the page's
 * button busy. On success the user controller's unregister() follows.
 */
#include "pages/unregister/unregister_page.h"

#include "command/account_commands.h"
#include "controllers/user_controller.h"
#include "grpc/grpc_request.h"
#include "utils/message_rules/account.h"
#include "widgets/form_container.h"
#include "widgets/notify.h"

namespace velkan {

void UnregisterController::onInit() {
  // The confirmation must name the account that is really deleted: the logged-in one.
  auto* user = UserController::current();
  if (user && user->loginInfo())
    username.set(QString::fromStdString(user->loginInfo()->accountinfo().name()));
  else if (user && user->lastUsername())
    username.set(*user->lastUsername());
}

void UnregisterController::submit() {
  // A second press, or Return in the password field, while a request runs does nothing.
  if (submitting()) return;
  if (password().isEmpty()) {
    warningMessage(QStringLiteral("请输入密码"));
    return;
  }
  confirm({.title = QStringLiteral("确定注销账号“") + username() + QStringLiteral("”？")}).then(this, [this](bool ok) {
    if (!ok) return;
    auto* user = UserController::current();
    // Without a user or an id, an accepted confirmation sends nothing and the form stays usable.
    auto id = user ? user->userId() : std::nullopt;
    if (!id) return;
    // Set only after the confirmation, so cancelling never leaves the button busy.
    submitting.set(true);
    gateway::grpcRequest(gateway::cmd::ACCOUNT_UNREGISTER_REQ_CMD,
                         gateway::rules::account::unregisterRequest(*id, password().toStdString()),
                         {.context = this, .userStarted = true})
        .then([] {
          if (auto* u = UserController::current()) u->unregister();
        })
        .finally([this] { submitting.set(false); });
  });
}

UnregisterPage::UnregisterPage(QWidget* parent) : Page(parent) {
  c_ = useController(std::make_unique<UnregisterController>());
  username_ = new QLineEdit;
  username_->setReadOnly(true);
  password_ = newPasswordEdit();
  submit_ = new SubmitButton(QStringLiteral("注销"));
  auto* form = new FormContainer({username_, labeled(QStringLiteral("密码"), password_), submit_});
  titledScrollPage(this, QStringLiteral("注销账号"), form);

  bindText(username_, c_->username);
  bindText(password_, c_->password);
  connect(password_, &QLineEdit::returnPressed, this, [this] { c_->submit(); });
  connect(submit_, &QPushButton::clicked, this, [this] { c_->submit(); });
  watch(
      this, [this] { submit_->setBusy(c_->submitting()); }, c_->submitting);
}

}  // namespace velkan
