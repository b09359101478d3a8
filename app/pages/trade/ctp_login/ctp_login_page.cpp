/*
 * Builds the "添加账户" form around a controller owned by this page alone: the broker box, the account
 * and password fields, the risk disclosure consent, the login button and a link to the account
 * opening list. The fields reach the controller as pointers it reads at submit time. The
 * controller's broker and submitting values are mirrored back into the box and the button through
 * watch.
 */
#include "pages/trade/ctp_login/ctp_login_page.h"

#include "pages/agreement/agreement_row.h"
#include "pages/trade/ctp_apply/apply_list_page.h"
#include "pages/trade/ctp_login/ctp_login_controller.h"
#include "widgets/form_container.h"

namespace velkan {

CTPLoginPage::CTPLoginPage(QWidget* parent) : Page(parent) {
  // A controller of this page alone: a new opening starts from nothing.
  c_ = useController(std::make_unique<CTPLoginController>());
  // context lets the controller close this page after a successful login.
  c_->context = this;

  broker_ = new QComboBox;
  broker_->setPlaceholderText(QStringLiteral("请选择"));
  for (const auto& b : brokerChoices()) broker_->addItem(b.name, b.selector);
  // activated fires only on a user's choice, so the watch below setting the current index does not
  // write the broker back again.
  connect(broker_, &QComboBox::activated, this,
          [this](int index) { c_->broker.set(broker_->itemData(index).toUInt()); });
  watch(
      this, [this] { broker_->setCurrentIndex(broker_->findData(c_->broker())); }, c_->broker);

  account_ = new QLineEdit;
  password_ = newPasswordEdit();
  password_->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));  // "•"
  c_->accountField = account_;
  c_->passwordField = password_;

  agreement_ =
      new AgreementRow(c_->agreed, {{QStringLiteral("电子交易风险揭示书.html"), QStringLiteral("电子交易风险揭示书"),
                                     QStringLiteral("《电子交易风险揭示书》")}});
  submit_ = new SubmitButton(QStringLiteral("登录"));
  apply_ = new QPushButton(QStringLiteral("没有账户？极速开户"));
  apply_->setFlat(true);
  apply_->setCursor(Qt::PointingHandCursor);

  auto* form =
      new FormContainer({labeled(QStringLiteral("开户机构"), broker_), labeled(QStringLiteral("资金账户"), account_),
                         labeled(QStringLiteral("交易密码"), password_), agreement_, submit_, apply_});
  titledScrollPage(this, QStringLiteral("添加账户"), form);

  // Enter in the account field moves on to the password instead of submitting.
  connect(account_, &QLineEdit::returnPressed, this, [this] { password_->setFocus(); });
  // Enter reaches submit even while the button is disabled; submit itself refuses a second run.
  connect(password_, &QLineEdit::returnPressed, this, [this] { c_->submit(); });
  connect(submit_, &QPushButton::clicked, this, [this] { c_->submit(); });
  connect(apply_, &QPushButton::clicked, this, [this] { to(this, new ApplyListPage); });
  watch(
      this, [this] { submit_->setBusy(c_->submitting()); }, c_->submitting);
}

CTPLoginPage::~CTPLoginPage() {
  // What was typed does not outlive the page.
  password_->clear();
  account_->clear();
}

}  // namespace velkan
