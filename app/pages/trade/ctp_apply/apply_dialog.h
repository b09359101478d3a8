#pragma once
// The appointment with one broker: the contact phone (the account's, or another typed in), the
// privacy policy consent and "预约开户"; after the appointment is taken, the success view.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

#include "framework/observable.h"
#include "goproto/quant/db_model/db_model.pb.h"

namespace velkan {

class AgreementRow;
class SubmitButton;

class ApplyDialog : public QWidget {
  Q_OBJECT
 public:
  explicit ApplyDialog(goproto::quant::db_model::BrokerInfo broker, QWidget* parent = nullptr);

  Rx<bool> editingPhone{false};
  Rx<bool> agreed{false};
  Rx<bool> submitted{false};
  Rx<bool> submitting{false};
  // The application as it will be sent.
  const goproto::quant::db_model::AccountOpenApply& application() const { return apply_; }

  void submit();

  QLabel* phoneLabel() const { return phone_; }
  QToolButton* editPhoneButton() const { return editPhone_; }
  QLineEdit* phoneInput() const { return phoneInput_; }
  AgreementRow* agreementRow() const { return agreement_; }
  SubmitButton* applyButton() const { return submit_; }
  QPushButton* closeButton() const { return close_; }

 private:
  goproto::quant::db_model::BrokerInfo broker_;
  goproto::quant::db_model::AccountOpenApply apply_;
  QStackedWidget* views_;
  QLabel* phone_;
  QToolButton* editPhone_;
  QLineEdit* phoneInput_;
  AgreementRow* agreement_;
  SubmitButton* submit_;
  QPushButton* close_;
};

}  // namespace velkan
