/*
 * Builds the import form: a share-type switch toggles between the share-code row and the file rows
 * (open button, chosen file name, password), followed by the risk-statement agreement and the
 * 取消/导入 buttons. shareInfo_ is the record that the switch and both edit fields write to. Its
 * sharetype (1 code, 2 file) decides which rows show and what submit() sends. open() keeps
 * fileName_ and fileRecord_ in step, submit() checks the input and then sends the import request,
 * and openEditor() closes the overlay and pushes the copy editor onto a navigator.
 */
#include "pages/strategy/share/import_modal.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "command/admin_commands.h"
#include "framework/overlay.h"
#include "framework/page.h"
#include "framework/route_names.h"
#include "framework/routes.h"
#include "grpc/grpc_request.h"
#include "pages/agreement/agreement_page.h"
#include "pages/agreement/agreement_row.h"
#include "pages/strategy/rules/strategy.h"
#include "pages/strategy/share/file_chooser.h"
#include "pages/strategy/share/scan_view.h"
#include "pages/strategy/share/share_icons.h"
#include "pages/strategy/share/share_type_switch.h"
#include "utils/format/format.h"
#include "widgets/form_field/edit_field.h"
#include "widgets/form_field/text_controller.h"
#include "widgets/nested_navigator.h"
#include "widgets/notify.h"
#include "widgets/press_hold.h"

namespace velkan {
namespace {

namespace rules = gateway::rules::strategy;

// File, title and bracketed name of the statement; the link opens the same file and title as a
// modal.
const LegalDocument kRiskStatement{QStringLiteral("导入外部策略的风险声明.html"),
                                   QStringLiteral("导入外部策略的风险声明"),
                                   QStringLiteral("《导入外部策略的风险声明》")};

}  // namespace

ImportModal::ImportModal(QWidget* pageContext, QWidget* parent)
    : QWidget(parent),
      pageContext_(pageContext),
      code_(new form::TextController(this)),
      password_(new form::TextController(this)) {
  setObjectName(QStringLiteral("importModal"));
  setFixedWidth(340);
  // Code sharing is the first choice; showShareType() at the end of the constructor shows the code
  // row to match.
  shareInfo_.set_sharetype(1);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  // true is the importing flag; the switch writes sharetype before calling back, so
  // showShareType() sees the new type.
  column->addWidget(new share::ShareTypeSwitch(&shareInfo_, true, [this](int) { showShareType(); }), 0, Qt::AlignLeft);

  codeRow_ = new QWidget;
  auto* scanButton = new QToolButton;
  scanButton->setObjectName(QStringLiteral("scanButton"));
  scanButton->setAutoRaise(true);
  scanButton->setToolTip(QStringLiteral("扫码导入"));
  scanButton->setIcon(share::scanIcon(palette().color(QPalette::WindowText)));
  connect(scanButton, &QToolButton::clicked, this, &ImportModal::scan);
  auto* codeField = new form::EditField(
      &shareInfo_, "ShareCode",
      {.hint = QStringLiteral("请输入分享码"), .controller = code_, .maxLines = 1, .suffixIcon = scanButton});
  codeField->setObjectName(QStringLiteral("codeField"));
  auto* codeColumn = new QVBoxLayout(codeRow_);
  codeColumn->setContentsMargins(0, 0, 0, 0);
  codeColumn->addWidget(codeField);
  column->addWidget(codeRow_);

  fileRows_ = new QWidget;
  auto* fileColumn = new QVBoxLayout(fileRows_);
  fileColumn->setContentsMargins(0, 0, 0, 0);
  auto* openButton = new QPushButton(style()->standardIcon(QStyle::SP_FileIcon), QStringLiteral("打开文件"));
  openButton->setObjectName(QStringLiteral("openFile"));
  connect(openButton, &QPushButton::clicked, this, &ImportModal::open);
  fileColumn->addWidget(openButton);
  fileLabel_ = new QLabel;
  fileLabel_->setObjectName(QStringLiteral("fileName"));
  QFont small = fileLabel_->font();
  small.setPixelSize(12);
  fileLabel_->setFont(small);
  QPalette hint = fileLabel_->palette();
  hint.setColor(QPalette::WindowText, hintColor(this));
  fileLabel_->setPalette(hint);
  fileColumn->addWidget(fileLabel_);
  // The field keeps its text across files; what it shows is what 导入 sends.
  auto* passwordField = new form::EditField(&shareInfo_, "Password",
                                            {.hint = QStringLiteral("请输入导入密码（可选）"),
                                             .controller = password_,
                                             .maxLines = 1,
                                             .keyboardType = form::EditKeyboard::VisiblePassword});
  passwordField->setObjectName(QStringLiteral("passwordField"));
  fileColumn->addWidget(passwordField);
  column->addWidget(fileRows_);

  // The row is given accepted, the value submit() checks before anything else.
  agreement_ = new AgreementRow(accepted, {kRiskStatement});
  // Inside a dialog the statement opens over it rather than on a page beneath.
  disconnect(agreement_->text(), &QLabel::linkActivated, agreement_, nullptr);
  connect(agreement_->text(), &QLabel::linkActivated, this,
          [] { showModal(new AgreementPage(kRiskStatement.file, kRiskStatement.title)); });
  column->addWidget(agreement_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("取消"));
  cancel->setObjectName(QStringLiteral("cancelButton"));
  cancel->setFlat(true);
  auto* submitButton = new QPushButton(QStringLiteral("导入"));
  submitButton->setObjectName(QStringLiteral("importButton"));
  submitButton->setFlat(true);
  buttons->addWidget(cancel);
  buttons->addWidget(submitButton);
  column->addLayout(buttons);
  connect(cancel, &QPushButton::clicked, this, [this] { pop(this); });
  // Inactive until the gateway answered: a second press would import the strategy twice.
  onPress(submitButton, [this](PressHold hold) { submit(hold.releaser()); });
  // Enter in the last field of either form imports, as the button does, and is held with it.
  for (form::EditField* last : {codeField, passwordField})
    if (auto* line = qobject_cast<QLineEdit*>(last->input()))
      connect(line, &QLineEdit::returnPressed, submitButton, &QPushButton::click);

  // Initial state: no file name, so the label is hidden, and with type 1 only the code row shows.
  showFileName();
  showShareType();
}

// Goes through the switch so the record, the checked segment and the visible rows change together;
// a type with no segment is ignored.
void ImportModal::setShareType(int shareType) { findChild<share::ShareTypeSwitch*>()->choose(shareType); }

// A sharetype other than 1 or 2 hides both groups of rows.
void ImportModal::showShareType() {
  codeRow_->setVisible(shareInfo_.sharetype() == 1);
  fileRows_->setVisible(shareInfo_.sharetype() == 2);
}

void ImportModal::showFileName() {
  fileLabel_->setText(fileName_);
  // An empty name hides the label rather than leaving a blank line.
  fileLabel_->setVisible(!fileName_.isEmpty());
}

void ImportModal::open() {
  share::chooseOpenPath(this, [this](const QString& path) {
    // The path is converted through UTF-16 so that non-ASCII file names such as Chinese ones are
    // kept intact.
    auto record = rules::readShareRecordFile(std::filesystem::path(path.toStdU16String()));
    // A rejected file clears both the name and the record, so submit() asks for a file instead of
    // sending the one before.
    if (!record) {
      fileName_.clear();
      fileRecord_.reset();
      showFileName();
      warningMessage(QString::fromStdString(record.warning()));
      return;
    }
    // Only the base name is shown; the record is what gets sent.
    fileName_ = QFileInfo(path).fileName();
    fileRecord_ = std::move(record).value();
    showFileName();
  });
}

void ImportModal::scan() {
  // The alert's result is the text the scan view closed it with; a dismissed dialog gives an empty
  // string and leaves the code field unchanged.
  alert(QStringLiteral("扫码导入"), {.content = new share::ScanView, .actions = QList<QPushButton*>{}})
      .then(this, [this](const QVariant& result) {
        const QString code = result.toString();
        if (!code.isEmpty()) code_->setText(code);
      });
}

void ImportModal::submit(std::function<void()> done) {
  // Checks run in order: agreement first, then the input the chosen type needs. The first check
  // that fails shows its warning, and nothing is sent.
  if (!accepted()) return warningMessage(QStringLiteral("需阅读并同意《导入外部策略的风险声明》"));
  // Trimmed, so a field holding only spaces counts as empty.
  const std::string code = code_->text().trimmed().toStdString();
  if (shareInfo_.sharetype() == 1 && code.empty()) return warningMessage(QStringLiteral("请输入分享码"));
  if (shareInfo_.sharetype() == 2 && (fileName_.isEmpty() || !fileRecord_))
    return warningMessage(QStringLiteral("请选择文件"));
  // Only a file share carries an import password; it is the field's text as it stands.
  const auto req = shareInfo_.sharetype() == 1 ? rules::importByCode(code, {})
                                               : rules::importFromRecord(*fileRecord_, password_->text().toStdString());
  // On the reply, the new strategy's id goes to openEditor. done runs through finally after either
  // outcome.
  gateway::grpcRequest(gateway::cmd::STRATEGY_IMPORT_REQ_CMD, req, {.context = this, .userStarted = true})
      .then([this](const goproto::quant::strategy::StrategyImportRsp& rsp) { openEditor(rsp.strategyid()); })
      .finally(std::move(done));
}

void ImportModal::openEditor(std::int64_t strategyId) {
  // Copied to a local before the overlay closes; after closeWith() only locals are used, as the
  // modal may be gone by then.
  QPointer<QWidget> context = pageContext_;
  if (auto* o = Overlay::of(this)) o->closeWith();
  // Nothing opens if the page is gone or no editor route is registered.
  if (!context || !routes::provided(routes::kStrategyEdit)) return;
  // The editor is built from a copy request for the imported id, serialized as the route's
  // argument.
  const auto req = rules::copyRequest(strategyId);
  QWidget* editor = routes::build(routes::kStrategyEdit, QByteArray::fromStdString(req.SerializeAsString()));
  if (!editor) return;
  // Wide: beside the strategy list, on the page's navigator; else over the whole window.
  Navigator* navigator = lg(context) ? Navigator::of(context) : nullptr;
  // Fallbacks are the root navigator, then the nearest one. With neither, the built editor is
  // deleted because nothing would hold it.
  if (!navigator) navigator = rootNavigatorOf(context);
  if (!navigator) navigator = Navigator::of(context);
  if (!navigator) {
    delete editor;
    return;
  }
  navigator->push(editor);
}

void showImportDialog(QWidget* pageContext) {
  // The form is the alert's whole content, with no action buttons; its own buttons close it.
  alert(QStringLiteral("策略导入"), {.content = new ImportModal(pageContext), .actions = QList<QPushButton*>{}});
}

}  // namespace velkan
