#pragma once
// "添加账户": binds a real futures account at a broker to the user. Every opening starts
// with empty fields, no broker and no consent.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "framework/page.h"

namespace velkan {

class AgreementRow;
class CTPLoginController;
class SubmitButton;

class CTPLoginPage : public Page {
  Q_OBJECT
 public:
  explicit CTPLoginPage(QWidget* parent = nullptr);
  ~CTPLoginPage() override;
  CTPLoginController* controller() const { return c_; }
  QComboBox* brokerBox() const { return broker_; }
  QLineEdit* accountInput() const { return account_; }
  QLineEdit* passwordInput() const { return password_; }
  AgreementRow* agreementRow() const { return agreement_; }
  SubmitButton* loginButton() const { return submit_; }
  QPushButton* applyButton() const { return apply_; }

 private:
  CTPLoginController* c_;
  QComboBox* broker_;
  QLineEdit* account_;
  QLineEdit* password_;
  AgreementRow* agreement_;
  SubmitButton* submit_;
  QPushButton* apply_;
};

}  // namespace velkan
