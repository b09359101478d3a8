#pragma once
// Deletion of the logged-in user's account after the password and a confirmation.

#include <QLineEdit>

#include "framework/observable.h"
#include "framework/page.h"

namespace velkan {

class SubmitButton;

class UnregisterController : public Controller {
  Q_OBJECT
 public:
  Rx<QString> username;  // shown read-only: the account that is deleted
  Rx<QString> password;
  Rx<bool> submitting{false};

  void onInit() override;
  void submit();
};

class UnregisterPage : public Page {
  Q_OBJECT
 public:
  explicit UnregisterPage(QWidget* parent = nullptr);
  UnregisterController* controller() const { return c_; }
  QLineEdit* usernameInput() const { return username_; }
  QLineEdit* passwordInput() const { return password_; }
  SubmitButton* submitButton() const { return submit_; }

 private:
  UnregisterController* c_;
  QLineEdit* username_;
  QLineEdit* password_;
  SubmitButton* submit_;
};

}  // namespace velkan
