/*
 * Builds the body of the strategy export dialog and swaps it between two steps inside one column
 * layout. The constructor seeds a share record from rules::newShareInfo with the strategy's ID and
 * the current user's ID. buildStep1 then binds form fields directly to that record's fields by
 * name. Pressing generate sends the record to the gateway, whose reply replaces it, and
 * buildResult shows either the code with its QR view and copy button or a file export button.
 * replaceBody deletes the previous body each time, so only one step's widgets exist at once.
 */
#include "pages/strategy/share/export_modal.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "command/admin_commands.h"
#include "controllers/user_controller.h"
#include "framework/overlay.h"
#include "framework/registry.h"
#include "grpc/grpc_request.h"
#include "pages/strategy/rules/strategy.h"
#include "pages/strategy/share/file_chooser.h"
#include "pages/strategy/share/qr_code_view.h"
#include "pages/strategy/share/share_icons.h"
#include "pages/strategy/share/share_type_switch.h"
#include "utils/format/format.h"
#include "widgets/form_field/dropdown_menu_field.h"
#include "widgets/form_field/edit_field.h"
#include "widgets/form_field/radio_field.h"
#include "widgets/notify.h"
#include "widgets/press_hold.h"

namespace velkan {
namespace {

namespace rules = gateway::rules::strategy;

// The colour comes from hintColor for the context widget and is set as WindowText, the role QLabel
// draws its text with.
QLabel* hintLabel(const QString& caption, QWidget* context) {
  auto* label = new QLabel(caption);
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, hintColor(context));
  label->setPalette(p);
  return label;
}

// Falls back to 0 when no UserController is registered or it holds no user ID; the share record
// then carries user 0.
std::int64_t currentUserId() {
  auto* user = Registry::findOrNull<UserController>();
  return user ? user->userId().value_or(0) : 0;
}

}  // namespace

ExportModal::ExportModal(Info info, QWidget* parent)
    : QWidget(parent), info_(std::move(info)), shareInfo_(rules::newShareInfo()), column_(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("exportModal"));
  setFixedWidth(320);
  column_->setContentsMargins(0, 0, 0, 0);
  shareInfo_.set_strategyid(info_.id());
  shareInfo_.set_userid(currentUserId());
  buildStep1();
}

// Deleting the old body removes its widgets, including the step 0 fields bound to shareInfo_,
// before the new body is added. On the first call body_ is nullptr and the delete does nothing.
void ExportModal::replaceBody(QWidget* body) {
  delete body_;
  body_ = body;
  column_->addWidget(body_);
}

void ExportModal::buildStep1() {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  column->addWidget(hintLabel(QStringLiteral("选项"), this));
  column->addWidget(new form::RadioField<bool>(
      &shareInfo_, "IsEncrypt", {.options = {{false, QStringLiteral("明文")}, {true, QStringLiteral("加密")}}}));
  std::vector<std::pair<std::int64_t, QString>> expiries;
  for (const auto& label : rules::shareExpiryLabels()) expiries.emplace_back(label.code, utf8Text(label.text));
  column->addWidget(new form::DropdownMenuField<std::int64_t>(
      &shareInfo_, "ExpireTime", {.label = QStringLiteral("有效期"), .items = std::move(expiries)}));

  auto* passwordRow = new QWidget;
  passwordRow->setObjectName(QStringLiteral("passwordRow"));
  auto* passwordColumn = new QVBoxLayout(passwordRow);
  passwordColumn->setContentsMargins(0, 0, 0, 0);
  passwordColumn->addWidget(new QLabel(QStringLiteral("密码")));
  passwordColumn->addWidget(new form::EditField(
      &shareInfo_, "Password",
      {.hint = QStringLiteral("设置导入密码"), .maxLines = 1, .keyboardType = form::EditKeyboard::VisiblePassword}));
  auto* generate = new QPushButton;
  generate->setObjectName(QStringLiteral("generateButton"));
  generate->setFlat(true);
  // Type 2 is the file share, the only one that shows the import password; type 1 is the share
  // code. The button caption follows the type, e.g. "生成分享码" for 1.
  const auto showType = [this, passwordRow, generate](int type) {
    passwordRow->setVisible(type == 2);
    generate->setText(QStringLiteral("生成") + (type == 1 ? QStringLiteral("分享码") : QStringLiteral("文件")));
  };
  column->addWidget(new share::ShareTypeSwitch(&shareInfo_, false, showType), 0, Qt::AlignLeft);
  column->addWidget(passwordRow);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(generate);
  column->addLayout(buttons);
  // Inactive until the gateway answered: a second press would make a second share.
  onPress(generate, [this](PressHold hold) { toStep2(hold.releaser()); });
  // Runs once with the starting type so that the password row and caption match newShareInfo's
  // ShareType 1 before the user touches the switch.
  showType(shareInfo_.sharetype());
  replaceBody(body);
}

void ExportModal::toStep2(std::function<void()> done) {
  // The request carries the record as edited; its user and strategy IDs were set in the
  // constructor.
  const auto req = rules::shareRequest(shareInfo_.userid(), shareInfo_.strategyid(), shareInfo_);
  gateway::grpcRequest(gateway::cmd::STRATEGY_SHARE_REQ_CMD, req, {.context = this, .userStarted = true})
      .then([this](const goproto::quant::strategy::StrategyShareRsp& rsp) {
        // The gateway's record replaces the edited options, so step 1 shows what the gateway
        // issued. On a failure this branch is skipped and step_ stays 0, while finally still runs
        // done to release the button.
        shareInfo_ = rsp.info();
        step_ = 1;
        buildResult();
      })
      .finally(std::move(done));
}

void ExportModal::buildResult() {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  // Any other share type leaves the step 1 body empty.
  if (shareInfo_.sharetype() == 1) {
    const QString code = QString::fromStdString(shareInfo_.sharecode());
    column->addWidget(new QrCodeView(code), 0, Qt::AlignHCenter);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* label = new QLabel(code);
    label->setObjectName(QStringLiteral("shareCode"));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(label);
    auto* copy = new QToolButton;
    copy->setObjectName(QStringLiteral("copyCode"));
    copy->setAutoRaise(true);
    copy->setToolTip(QStringLiteral("复制"));
    copy->setIcon(share::copyIcon(palette().color(QPalette::Highlight)));
    // The lambda captures the code by value, so copying never reads shareInfo_ again.
    connect(copy, &QToolButton::clicked, this, [code] {
      QApplication::clipboard()->setText(code);
      message(QStringLiteral("已复制"));
    });
    row->addWidget(copy);
    row->addStretch(1);
    column->addLayout(row);
  } else if (shareInfo_.sharetype() == 2) {
    auto* save = new QPushButton(style()->standardIcon(QStyle::SP_FileIcon), QStringLiteral("导出文件"));
    save->setObjectName(QStringLiteral("exportFile"));
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, &ExportModal::exportToFile);
    column->addWidget(save);
  }
  replaceBody(body);
}

void ExportModal::exportToFile() {
  share::chooseSavePath(this, QString::fromStdString(info_.strategylabel()), [this](const QString& path) {
    // A refusal shows its warning and keeps the dialog open, so the user can choose another path.
    if (auto refusal = rules::writeShareRecordFile(std::filesystem::path(path.toStdU16String()), shareInfo_)) {
      warningMessage(QString::fromStdString(refusal->warning));
      return;
    }
    // Closes the enclosing overlay only when there is one; the success message shows either way.
    if (auto* o = Overlay::of(this)) o->closeWith();
    successMessage(QStringLiteral("导出成功"));
  });
}

// Both lookups find their widgets only while the step 1 body of a code share exists; otherwise
// they return null.
QrCodeView* ExportModal::qrCode() const { return findChild<QrCodeView*>(); }
QLabel* ExportModal::codeLabel() const { return findChild<QLabel*>(QStringLiteral("shareCode")); }

void showExportDialog(const ExportModal::Info& info) {
  // An empty action list gives the dialog no buttons of its own; only the modal's contents act.
  alert(QStringLiteral("策略导出"), {.content = new ExportModal(info), .actions = QList<QPushButton*>{}});
}

}  // namespace velkan
