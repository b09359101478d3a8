/*
 * An SMS code row: the code edit sits beside a send button, and while a wait runs the button is
 * swapped for a label counting seconds. send asks the gateway for a code, and only a success
 * starts the countdown. The one-second timer lowers the countdown through tick, and redraw picks
 * the button or the label from countdown_ alone.
 */
#include "pages/register/sms_code.h"

#include <QHBoxLayout>

#include "command/account_commands.h"
#include "controllers/user_controller.h"
#include "grpc/grpc_request.h"
#include "utils/message_rules/account.h"
#include "widgets/notify.h"
#include "widgets/press_hold.h"

namespace velkan {

SmsCode::SmsCode(QLineEdit* code, QLineEdit* phone, QLineEdit* username, QWidget* parent)
    : QWidget(parent),
      code_(code),
      phone_(phone),
      username_(username),
      send_(new QPushButton(QStringLiteral("发送"))),
      seconds_(new QLabel),
      timer_(new QTimer(this)) {
  code->setPlaceholderText(QStringLiteral("短信验证码"));
  code->setInputMethodHints(Qt::ImhDigitsOnly);
  send_->setFlat(true);
  send_->setCursor(Qt::PointingHandCursor);
  // Button and label share one width so the row does not shift when one replaces the other.
  send_->setFixedWidth(56);
  seconds_->setFixedWidth(56);
  seconds_->setAlignment(Qt::AlignCenter);
  QPalette muted = seconds_->palette();
  muted.setColor(QPalette::WindowText, muted.color(QPalette::PlaceholderText));
  seconds_->setPalette(muted);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(code, 1);
  row->addWidget(send_);
  row->addWidget(seconds_);

  timer_->setInterval(1000);
  connect(timer_, &QTimer::timeout, this, &SmsCode::tick);
  // Inactive until the gateway answered: a second press would send a second code.
  onPress(send_, [this](PressHold hold) { send(hold.releaser()); });
  redraw();
}

void SmsCode::send(std::function<void()> done) {
  std::optional<std::string> signedInName;
  // The name of a logged-in account is passed alongside the typed one; both go with the phone to
  // verifyCodeRequest.
  if (auto* user = UserController::current(); user && user->loginInfo() && user->loginInfo()->has_accountinfo())
    signedInName = user->loginInfo()->accountinfo().name();
  // An input already destroyed reads as an empty string.
  const std::string typed = username_ ? username_->text().toStdString() : std::string();
  const std::string phone = phone_ ? phone_->text().toStdString() : std::string();
  gateway::grpcRequest(gateway::cmd::VERIFY_CODE_SEND_REQ_CMD,
                       gateway::rules::account::verifyCodeRequest(signedInName, typed, phone),
                       {.context = this, .userStarted = true})
      .then([this] {
        message(QStringLiteral("短信验证码发送成功，请注意查收"));
        startCountdown();
      })
      .finally(std::move(done));
}

void SmsCode::startCountdown() {
  countdown_ = kWaitSeconds;
  timer_->start();
  redraw();
}

void SmsCode::tick() {
  // Starting from 60, sixty ticks bring the count to 0, where the timer stops and redraw shows the
  // send button again; a stray tick at 0 keeps it at 0.
  if (countdown_ > 0) --countdown_;
  if (countdown_ <= 0) timer_->stop();
  redraw();
}

void SmsCode::redraw() {
  const bool ready = countdown_ < 1;
  send_->setVisible(ready);
  seconds_->setVisible(!ready);
  seconds_->setText(QString::number(countdown_) + QStringLiteral("s"));
}

}  // namespace velkan
