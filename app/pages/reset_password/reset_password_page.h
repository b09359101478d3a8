#pragma once
// Password reset after an SMS verification, for a logged-out user and as the password change
// of a logged-in one.

#include <QLineEdit>
#include <functional>

#include "framework/observable.h"
#include "framework/page.h"

namespace velkan {

class SubmitButton;
class SmsCode;

class ResetPasswordController : public Controller {
  Q_OBJECT
 public:
  Rx<QString> username;
  Rx<QString> phone;
  Rx<QString> password;
  Rx<QString> confirmPassword;
  Rx<QString> smsCode;
  std::function<void()> close;

  void onInit() override;
  // `done` runs when the answer or the failure is in; when nothing is sent it is dropped unrun.
  void submit(std::function<void()> done = {});
};

class ResetPasswordPage : public Page {
  Q_OBJECT
 public:
  explicit ResetPasswordPage(QWidget* parent = nullptr);
  ResetPasswordController* controller() const { return c_; }
  // Absent while a user is logged in.
  QLineEdit* usernameInput() const { return username_; }
  QLineEdit* passwordInput() const { return password_; }
  QLineEdit* confirmInput() const { return confirm_; }
  QLineEdit* phoneInput() const { return phone_; }
  QLineEdit* smsInput() const { return sms_; }
  SmsCode* smsCode() const { return smsCode_; }
  SubmitButton* submitButton() const { return submit_; }

 private:
  ResetPasswordController* c_;
  QLineEdit* username_ = nullptr;
  QLineEdit* password_;
  QLineEdit* confirm_;
  QLineEdit* phone_;
  QLineEdit* sms_;
  SmsCode* smsCode_;
  SubmitButton* submit_;
};

}  // namespace velkan
