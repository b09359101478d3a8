#pragma once
// Registration: user name, password twice, phone number with its SMS code, an optional
// invitation code and the agreements. A new account is logged in at once.

#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "framework/observable.h"
#include "framework/page.h"

namespace velkan {

class SubmitButton;
class SmsCode;
class AgreementRow;

class RegisterController : public Controller {
  Q_OBJECT
 public:
  Rx<QString> username;
  Rx<QString> phone;
  Rx<QString> password;
  Rx<QString> confirmPassword;
  Rx<QString> smsCode;
  Rx<QString> inviteCode;
  Rx<bool> submitting{false};
  Rx<bool> agreed{false};
  // Closes the page once the account exists.
  std::function<void()> close;

  void submit();
};

class RegisterPage : public Page {
  Q_OBJECT
 public:
  explicit RegisterPage(QWidget* parent = nullptr);
  RegisterController* controller() const { return c_; }
  QLineEdit* usernameInput() const { return username_; }
  QLineEdit* passwordInput() const { return password_; }
  QLineEdit* confirmInput() const { return confirm_; }
  QLineEdit* phoneInput() const { return phone_; }
  QLineEdit* smsInput() const { return sms_; }
  QLineEdit* inviteInput() const { return invite_; }
  SmsCode* smsCode() const { return smsCode_; }
  AgreementRow* agreementRow() const { return agreement_; }
  SubmitButton* registerButton() const { return submit_; }
  QPushButton* toLoginButton() const { return toLogin_; }

 private:
  RegisterController* c_;
  QLineEdit* username_;
  QLineEdit* password_;
  QLineEdit* confirm_;
  QLineEdit* phone_;
  QLineEdit* sms_;
  QLineEdit* invite_;
  SmsCode* smsCode_;
  AgreementRow* agreement_;
  SubmitButton* submit_;
  QPushButton* toLogin_;
};

}  // namespace velkan
