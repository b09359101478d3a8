/*
 * A broker account-opening dialog with two views in a QStackedWidget, the form and a success view,
 * switched by submitted. The form shows the logged-in user's phone with an edit button;
 * editingPhone swaps that label for an input whose text is copied into apply_ on every change.
 * submit checks the agreement, sets submitting (which puts the button in its busy state), and
 * sends the request built from the user id, the broker and the phone if one was typed; success
 * sets submitted and shows the success view, whose close button pops the dialog.
 */
#include "pages/trade/ctp_apply/apply_dialog.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "command/admin_commands.h"
#include "controllers/user_controller.h"
#include "framework/page.h"
#include "grpc/grpc_request.h"
#include "pages/agreement/agreement_row.h"
#include "pages/trade/rules/account_requests.h"
#include "utils/format/format.h"
#include "widgets/form_container.h"
#include "widgets/line_icons.h"
#include "widgets/notify.h"

namespace velkan {

namespace {

// A wrapped 12-pixel note in the placeholder colour, used under the form and in the success view.
QLabel* hintNote(const QString& text) {
  auto* note = new QLabel(text);
  note->setWordWrap(true);
  QFont f = note->font();
  f.setPixelSize(12);
  note->setFont(f);
  QPalette p = note->palette();
  p.setColor(QPalette::WindowText, p.color(QPalette::PlaceholderText));
  note->setPalette(p);
  return note;
}

// Draws a filled circle inset by 8% on each side with a white round-capped tick over it; for side
// 100 the circle spans 8 to 92 and the tick's pen is 9 wide.
QPixmap checkCircle(int side, const QColor& color) {
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawEllipse(QRectF(side * 0.08, side * 0.08, side * 0.84, side * 0.84));
  QPen tick(Qt::white, side * 0.09, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(tick);
  p.drawPolyline(QPolygonF(
      {QPointF(side * 0.3, side * 0.52), QPointF(side * 0.44, side * 0.66), QPointF(side * 0.71, side * 0.38)}));
  return pixmap;
}

}  // namespace

ApplyDialog::ApplyDialog(goproto::quant::db_model::BrokerInfo broker, QWidget* parent)
    : QWidget(parent), broker_(std::move(broker)) {
  apply_.set_brokerid(broker_.brokerid());
  apply_.set_brokername(broker_.brokername());
  const QString brokerName = QString::fromStdString(broker_.brokername());

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 20, 24, 20);
  column->setSpacing(16);
  auto* title = new QLabel(brokerName + QStringLiteral("开户"));
  QFont titleFont = title->font();
  titleFont.setPixelSize(18);
  titleFont.setWeight(QFont::Medium);
  title->setFont(titleFont);
  column->addWidget(title);
  views_ = new QStackedWidget;
  column->addWidget(views_);

  // The form.
  auto* form = new QWidget;
  auto* formColumn = new QVBoxLayout(form);
  formColumn->setContentsMargins(0, 0, 0, 0);
  formColumn->setSpacing(12);
  auto* phoneLine = new QWidget;
  auto* phoneRow = new QHBoxLayout(phoneLine);
  phoneRow->setContentsMargins(0, 0, 0, 0);
  auto* user = UserController::current();
  // With no current user or no login info the label starts empty.
  const QString accountPhone =
      user && user->loginInfo() ? QString::fromStdString(user->loginInfo()->accountinfo().phone()) : QString();
  phone_ = new QLabel(accountPhone);
  QFont phoneFont = phone_->font();
  phoneFont.setPixelSize(16);
  phoneFont.setWeight(QFont::Medium);
  phone_->setFont(phoneFont);
  editPhone_ = new QToolButton;
  editPhone_->setIcon(icons::edit());
  editPhone_->setToolTip(QStringLiteral("修改手机号"));
  editPhone_->setAutoRaise(true);
  editPhone_->setCursor(Qt::PointingHandCursor);
  phoneRow->addWidget(phone_, 1);
  phoneRow->addWidget(editPhone_);
  phoneInput_ = new QLineEdit;
  phoneInput_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
  auto* phoneField = labeled(QStringLiteral("手机号"), phoneInput_);
  formColumn->addWidget(phoneLine);
  formColumn->addWidget(phoneField);
  // agreed is the dialog's own state, handed to the row; submit reads it to refuse sending without
  // consent.
  agreement_ = new AgreementRow(
      agreed, {{QStringLiteral("隐私政策.html"), QStringLiteral("隐私政策"), QStringLiteral("《隐私政策》")}});
  formColumn->addWidget(agreement_);
  submit_ = new SubmitButton(QStringLiteral("预约开户"));
  formColumn->addWidget(submit_);
  formColumn->addWidget(hintNote(QStringLiteral("您的联系信息将提交到") + brokerName +
                                 QStringLiteral("，期货公司将为您提供一对一专享服务。")));
  views_->addWidget(form);

  // The success view.
  auto* done = new QWidget;
  auto* doneColumn = new QVBoxLayout(done);
  doneColumn->setContentsMargins(0, 0, 0, 0);
  doneColumn->setSpacing(12);
  auto* icon = new QLabel;
  icon->setPixmap(checkCircle(100, QColor(0x4C, 0xAF, 0x50)));
  icon->setAlignment(Qt::AlignCenter);
  auto* doneText = new QLabel(QStringLiteral("预约成功"));
  QFont doneFont = doneText->font();
  doneFont.setPixelSize(20);
  doneText->setFont(doneFont);
  doneText->setAlignment(Qt::AlignCenter);
  auto* doneNote = hintNote(QStringLiteral("稍后，您的期货公司经理将与您联系，并为您提供一对一专享服务。"));
  doneNote->setAlignment(Qt::AlignCenter);
  close_ = new QPushButton(QStringLiteral("关闭"));
  close_->setFixedHeight(40);
  doneColumn->addWidget(icon);
  doneColumn->addWidget(doneText);
  doneColumn->addWidget(doneNote);
  doneColumn->addWidget(close_);
  views_->addWidget(done);

  connect(editPhone_, &QToolButton::clicked, this, [this] { editingPhone.set(true); });
  connect(phoneInput_, &QLineEdit::textChanged, this,
          [this](const QString& text) { apply_.set_userphone(text.toStdString()); });
  connect(submit_, &QPushButton::clicked, this, [this] { submit(); });
  connect(close_, &QPushButton::clicked, this, [this] { pop(this); });
  watch(
      this,
      [this, phoneLine, phoneField] {
        phoneLine->setVisible(!editingPhone());
        phoneField->setVisible(editingPhone());
        // Focus moves to the input as soon as it is shown, so the user can type at once.
        if (editingPhone()) phoneInput_->setFocus();
      },
      editingPhone);
  watch(
      this, [this] { submit_->setBusy(submitting()); }, submitting);
  watch(
      this, [this] { views_->setCurrentIndex(submitted() ? 1 : 0); }, submitted);
}

void ApplyDialog::submit() {
  // A tap while a request is under way is ignored, so one dialog never sends two applications at
  // the same time.
  if (submitting()) return;
  if (!agreed()) {
    warningMessage(QStringLiteral("预约开户需接受《隐私政策》"));
    return;
  }
  submitting.set(true);
  auto* user = UserController::current();
  // With no current user, or one without an id, the request goes with user id 0.
  const qint64 userId = user && user->userId() ? *user->userId() : 0;
  // The phone goes only when the user typed one.
  std::optional<std::string> phone;
  // apply_.userphone() is the input's last text, so it is an empty string when the user opened the
  // field but typed nothing.
  if (editingPhone()) phone = apply_.userphone();
  // submitted is set only from then, after the request has succeeded; submitting is cleared in
  // finally, so the button leaves its busy state whatever the outcome and a failed request can be
  // sent again.
  gateway::grpcRequest(gateway::cmd::UPDATE_ACCOUNT_OPEN_APPLY_REQ_CMD,
                       trade::rules::accountOpenApplyRequest(userId, broker_, phone),
                       {.context = this, .userStarted = true})
      .then([this] { submitted.set(true); })
      .finally([this] { submitting.set(false); });
}

}  // namespace velkan
