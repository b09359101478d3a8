/*
 * Builds the login form over a LoginController held in the Registry, so its values survive a
 * rebuild of the page. Widgets write into the controller through bindText and the button signals.
 * The watch callbacks read its Rx values back to set the segmented choice, the identity label and
 * its input hints, the image code row and its picture, and the busy state of the login button.
 * Return in the password or code field, and the login button, all go through the controller's
 * submit, which does the checking.
 */
#include "pages/login/login_page.h"

#include <QHBoxLayout>
#include <QPixmap>
#include <QPushButton>

#include "pages/agreement/agreement_row.h"
#include "pages/login/login_controller.h"
#include "pages/register/register_page.h"
#include "pages/reset_password/reset_password_page.h"
#include "widgets/focus_ring.h"
#include "widgets/form_container.h"
#include "widgets/nested_navigator.h"
#include "widgets/tap_target.h"

namespace velkan {

LoginPage::LoginPage(QWidget* parent) : Page(parent) {
  // Kept after the page goes: a rebuilt root page finds what was typed.
  c_ = Registry::put(std::make_unique<LoginController>());
  attach(c_);

  auto* choice = new QWidget;
  auto* choiceRow = new QHBoxLayout(choice);
  choiceRow->setContentsMargins(0, 0, 0, 0);
  choiceRow->setSpacing(0);
  loginType_ = new QButtonGroup(this);
  // Ids 0 and 1 follow the labels' order and match loginType (0 user name, 1 phone number), so
  // idClicked can store the id unchanged.
  int index = 0;
  for (const QString& label : {QStringLiteral("用户名"), QStringLiteral("手机号")}) {
    auto* b = new QPushButton(label);
    b->setCheckable(true);
    b->setObjectName(QStringLiteral("segment"));
    loginType_->addButton(b, index++);
    choiceRow->addWidget(b);
  }
  choice->setStyleSheet(QStringLiteral(
      "QPushButton#segment{border:1px solid palette(mid);padding:6px;background:palette(base);border-radius:0;}"
      "QPushButton#segment:checked{background:palette(highlight);color:palette(highlighted-text);}"));
  connect(loginType_, &QButtonGroup::idClicked, this, [this](int id) { c_->loginType.set(id); });

  identity_ = new QLineEdit;
  identityLabel_ = new QLabel;
  auto* identityBox = new QWidget;
  auto* identityColumn = new QVBoxLayout(identityBox);
  identityColumn->setContentsMargins(0, 0, 0, 0);
  identityColumn->setSpacing(4);
  identityColumn->addWidget(identityLabel_);
  identityColumn->addWidget(identity_);

  password_ = newPasswordEdit();

  imageCode_ = new QLineEdit;
  imageCode_->setInputMethodHints(Qt::ImhDigitsOnly);
  picture_ = new QLabel;
  picture_->setCursor(Qt::PointingHandCursor);
  picture_->setToolTip(QStringLiteral("看不清？换一张"));
  picture_->setAccessibleName(picture_->toolTip());
  // The code's characters clear of the ring that marks the picture when the keyboard comes to it.
  picture_->setContentsMargins(kFocusRingWidth, kFocusRingWidth, kFocusRingWidth, kFocusRingWidth);
  // Each tap asks for a new picture; taps while one is loading are ignored by fetchVerifyCode.
  makeTapTarget(picture_, [this] { c_->fetchVerifyCode(); });
  auto* imageInputs = new QWidget;
  auto* imageLine = new QHBoxLayout(imageInputs);
  imageLine->setContentsMargins(0, 0, 0, 0);
  imageLine->addWidget(imageCode_, 1);
  imageLine->addWidget(picture_);
  // The whole labeled row is what the imageCode watch shows and hides, not just the inputs.
  imageRow_ = labeled(QStringLiteral("验证码"), imageInputs);

  agreement_ = new AgreementRow(c_->agreed);
  submit_ = new SubmitButton(QStringLiteral("登录"));

  auto* links = new QWidget;
  auto* linkRow = new QHBoxLayout(links);
  linkRow->setContentsMargins(0, 0, 0, 0);
  forgot_ = new QPushButton(QStringLiteral("忘记密码"));
  register_ = new QPushButton(QStringLiteral("没有账户？去注册"));
  for (QPushButton* b : {forgot_, register_}) {
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
  }
  linkRow->addWidget(forgot_);
  linkRow->addStretch();
  linkRow->addWidget(register_);

  form_ = new FormContainer(
      {choice, identityBox, labeled(QStringLiteral("密码"), password_), imageRow_, agreement_, submit_, links});
  titledScrollPage(this, QStringLiteral("登录"), form_);

  bindText(identity_, c_->identity);
  bindText(password_, c_->password);
  bindText(imageCode_, c_->imageCodeText);

  // Return in the identity field moves on to the password instead of submitting.
  connect(identity_, &QLineEdit::returnPressed, this, [this] { password_->setFocus(); });
  connect(password_, &QLineEdit::returnPressed, this, [this] { c_->submit(); });
  connect(imageCode_, &QLineEdit::returnPressed, this, [this] { c_->submit(); });
  connect(submit_, &QPushButton::clicked, this, [this] { c_->submit(); });
  connect(forgot_, &QPushButton::clicked, this, [this] { toRoot(this, new ResetPasswordPage); });
  connect(register_, &QPushButton::clicked, this, [this] { toRoot(this, new RegisterPage); });

  watch(
      this,
      [this] {
        // Any loginType other than 1 counts as user name, so button 0 is checked for it.
        const bool phone = c_->loginType() == 1;
        // Setting the check here also brings the buttons in line with a controller that already
        // held phone mode when the page was rebuilt.
        loginType_->button(phone ? 1 : 0)->setChecked(true);
        identityLabel_->setText(phone ? QStringLiteral("手机号") : QStringLiteral("用户名"));
        identity_->setInputMethodHints(phone ? Qt::ImhDialableCharactersOnly : Qt::ImhNone);
      },
      c_->loginType);
  watch(
      this,
      [this] {
        const QByteArray& bytes = c_->imageCode();
        // The row stays hidden while no picture is asked for, and is hidden again after a
        // successful login clears the bytes.
        imageRow_->setVisible(!bytes.isEmpty());
        QPixmap pixmap;
        // Bytes that fail to decode leave the pixmap null, and the label is then cleared while the
        // row stays visible.
        if (!bytes.isEmpty()) pixmap.loadFromData(bytes);
        // Scaled to 36 pixels high, keeping the picture's aspect ratio.
        picture_->setPixmap(pixmap.isNull() ? QPixmap() : pixmap.scaledToHeight(36, Qt::SmoothTransformation));
      },
      c_->imageCode);
  watch(
      this, [this] { submit_->setBusy(c_->submitting()); }, c_->submitting);
}

void LoginPage::showEvent(QShowEvent* event) {
  Page::showEvent(event);
  // Typing can start at once: in the identity field, or the password when a name is filled in.
  (identity_->text().isEmpty() ? identity_ : password_)->setFocus();
}

}  // namespace velkan
