#pragma once
// An SMS verification code input with its send button and the 60-second wait before the
// next send.
//
//   auto* sms = new velkan::SmsCode(codeInput, phoneInput, nameInput);
//   // "发送" asks the gateway for a code; then "60s", "59s", ... until "发送" returns.

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace velkan {

class SmsCode : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWaitSeconds = 60;

  // Shows `code`; reads `phone` and `username` when sending. None of them is owned.
  SmsCode(QLineEdit* code, QLineEdit* phone, QLineEdit* username, QWidget* parent = nullptr);

  int countdown() const { return countdown_; }
  QPushButton* sendButton() const { return send_; }
  QLabel* countdownLabel() const { return seconds_; }
  QTimer* timer() const { return timer_; }

  // Asks the gateway to send a code to the phone number; the wait starts once it accepted.
  // `done` runs when the answer or the failure is in.
  void send(std::function<void()> done = {});
  // One second of the wait (what the timer does).
  void tick();

 private:
  void startCountdown();
  void redraw();

  QPointer<QLineEdit> code_;
  QPointer<QLineEdit> phone_;
  QPointer<QLineEdit> username_;
  QPushButton* send_;
  QLabel* seconds_;
  QTimer* timer_;
  int countdown_ = 0;
};

}  // namespace velkan
