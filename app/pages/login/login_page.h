/*
 * Declares the login page. Its accessors hand out the controller and each form widget, so other
 * code can read or drive the form without knowing the page's layout. The page creates all of these
 * widgets in its constructor and keeps them in the fields below.
 */
#pragma once
// The login page: user name or phone number, password, the image code when asked for, the
// agreements, and the ways to registration and password reset.

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "framework/page.h"

namespace velkan {

class LoginController;
class SubmitButton;
class AgreementRow;
class FormContainer;

class LoginPage : public Page {
  Q_OBJECT
 public:
  explicit LoginPage(QWidget* parent = nullptr);
  // The controller is put in the Registry, so it stays after the page goes; it is not freed with
  // the page.
  LoginController* controller() const { return c_; }

  QLineEdit* identityInput() const { return identity_; }
  QLabel* identityLabel() const { return identityLabel_; }
  QLineEdit* passwordInput() const { return password_; }
  // Hidden while no image code is asked for.
  QWidget* imageCodeRow() const { return imageRow_; }
  QLineEdit* imageCodeInput() const { return imageCode_; }
  QLabel* imageCodePicture() const { return picture_; }
  // Its button ids, 0 and 1, are the values of the controller's loginType.
  QButtonGroup* loginTypeChoice() const { return loginType_; }
  AgreementRow* agreementRow() const { return agreement_; }
  SubmitButton* loginButton() const { return submit_; }
  QPushButton* forgotButton() const { return forgot_; }
  QPushButton* registerButton() const { return register_; }
  FormContainer* form() const { return form_; }

 protected:
  // Moves focus to the first field that still needs typing each time the page is shown.
  void showEvent(QShowEvent* event) override;

 private:
  LoginController* c_;
  QButtonGroup* loginType_;
  QLabel* identityLabel_;
  QLineEdit* identity_;
  QLineEdit* password_;
  QWidget* imageRow_;
  QLineEdit* imageCode_;
  QLabel* picture_;
  AgreementRow* agreement_;
  SubmitButton* submit_;
  QPushButton* forgot_;
  QPushButton* register_;
  FormContainer* form_;
};

}  // namespace velkan
