/*
 * Two constructors fill editReq_'s template, one from a back-test through rules::templateFromTask
 * and one from a saved template. Each then lets build() lay out the form, and loadTags supplies
 * the tag choices; only the saved-template path also fetches the server's current copy. The title,
 * description and gallery edit editReq_'s template in place, so replaceInfo copies any server
 * answer into that same message and refreshes them. rebuild() regenerates the chips, buttons and
 * status line from that template and tagOptions_, and runs whenever either changes. A tag or
 * template load that fails is registered with reloads_ under its own key to be retried.
 */
#include "pages/strategy_template/request/strategy_template_request_modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "command/admin_commands.h"
#include "controllers/user_controller.h"
#include "grpc/grpc_request.h"
#include "pages/strategy_template/request/picture_gallery.h"
#include "pages/strategy_template/rules/strategy_template.h"
#include "utils/format/format.h"
#include "widgets/app_bar.h"
#include "widgets/flow_layout.h"
#include "widgets/form_field/edit_field.h"
#include "widgets/notify.h"
#include "widgets/press_hold.h"

namespace velkan::strategy_template {

namespace cmd = gateway::cmd;
namespace rules = gateway::rules::strategy_template;
namespace pb = goproto::quant::strategy_product;

namespace {

// A bold 14-pixel label, parented to the form's body.
QLabel* sectionTitle(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont f = label->font();
  f.setPixelSize(14);
  f.setBold(true);
  label->setFont(f);
  return label;
}

}  // namespace

StrategyTemplateRequestModal::StrategyTemplateRequestModal(const goproto::quant::db_model::SimulatorTaskInfoV2& task,
                                                           QWidget* parent)
    : Page(parent) {
  *editReq_.mutable_info() = rules::templateFromTask(task);
  // build() must come before loadTags: a given tag list makes loadTags call rebuild() at once,
  // which needs chipFlow_ and buttons_.
  build();
  loadTags({});
}

StrategyTemplateRequestModal::StrategyTemplateRequestModal(Template info, TagList tagMap, QWidget* parent)
    : Page(parent) {
  *editReq_.mutable_info() = std::move(info);
  build();
  // The form first shows the template it was given, then the server's copy replaces it if the
  // answer finds one for the same back-test.
  fetchStrategyTemplate();
  loadTags(tagMap);
}

// "taskInfo" is checked first; a template is read only when it is absent. Each tagMap entry must
// be a two-element list, so [[3, "A"], [5]] yields just (3, "A").
QWidget* StrategyTemplateRequestModal::fromRoute(const QVariant& argument) {
  const QVariantMap map = argument.toMap();
  if (map.contains(QStringLiteral("taskInfo"))) {
    const QByteArray bytes = map.value(QStringLiteral("taskInfo")).toByteArray();
    goproto::quant::db_model::SimulatorTaskInfoV2 task;
    if (!task.ParseFromArray(bytes.constData(), int(bytes.size()))) return nullptr;
    return new StrategyTemplateRequestModal(task);
  }
  const QByteArray bytes = map.value(QStringLiteral("templateInfo")).toByteArray();
  Template info;
  // Protobuf parses an empty array as a blank template, so an empty argument is refused before
  // parsing.
  if (bytes.isEmpty() || !info.ParseFromArray(bytes.constData(), int(bytes.size()))) return nullptr;
  TagList tags;
  for (const QVariant& pair : map.value(QStringLiteral("tagMap")).toList()) {
    const QVariantList entry = pair.toList();
    if (entry.size() == 2) tags.emplace_back(entry[0].toLongLong(), entry[1].toString().toStdString());
  }
  return new StrategyTemplateRequestModal(std::move(info), std::move(tags));
}

void StrategyTemplateRequestModal::build() {
  setObjectName(QStringLiteral("strategyTemplateRequestModal"));
  // Whoever submits or withdraws is the logged-in user, fixed for the form's life.
  if (const auto user = UserController::currentUserId()) auditReq_.mutable_info()->set_userid(*user);

  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  page->addWidget(new AppBar(QStringLiteral("申请发布到策略模板"), this));
  auto* scroll = new QScrollArea(this);
  // Resizable, so the body follows the viewport's width and only scrolls vertically.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  page->addWidget(scroll, 1);

  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(12);
  // The title, description and gallery keep this pointer; replaceInfo writes into the same
  // message, so it stays valid for the form's life.
  pb::StrategyTemplateInfo* info = editReq_.mutable_info();
  title_ = new form::EditField(info, "TemplateName", {.label = QStringLiteral("标题"), .maxLines = 1}, body);
  title_->setObjectName(QStringLiteral("TemplateName"));
  column->addWidget(title_);
  description_ = new form::EditField(info, "Description", {.label = QStringLiteral("描述"), .maxLines = 3}, body);
  description_->setObjectName(QStringLiteral("Description"));
  column->addWidget(description_);

  column->addWidget(sectionTitle(QStringLiteral("标签"), body));
  chips_ = new QWidget(body);
  chips_->setObjectName(QStringLiteral("tagChips"));
  chipFlow_ = new FlowLayout(chips_, 8, 8);
  chipFlow_->setContentsMargins(0, 0, 0, 0);
  column->addWidget(chips_);

  auto* pictureLine = new QHBoxLayout;
  pictureLine->setSpacing(4);
  pictureLine->addWidget(sectionTitle(QStringLiteral("图片"), body));
  auto* ratioHint = new QLabel(QStringLiteral("（尽可能选择宽高比 2:1 的图片）"), body);
  QFont small = ratioHint->font();
  small.setPixelSize(12);
  ratioHint->setFont(small);
  QPalette hint = ratioHint->palette();
  hint.setColor(QPalette::WindowText, hintColor(this));
  ratioHint->setPalette(hint);
  pictureLine->addWidget(ratioHint);
  pictureLine->addStretch(1);
  column->addLayout(pictureLine);
  gallery_ = new PictureGallery(info->mutable_imglist(), body);
  column->addWidget(gallery_);

  // Left empty here; rebuild() fills it with 保存 and, when offered, the audit button.
  buttons_ = new QHBoxLayout;
  buttons_->setSpacing(12);
  column->addLayout(buttons_);
  status_ = new QLabel(body);
  status_->setObjectName(QStringLiteral("auditStatusLine"));
  status_->setWordWrap(true);
  column->addWidget(status_);
  column->addStretch(1);
  scroll->setWidget(body);
  // Gives the buttons and status line before any tags arrive; the chip row stays hidden while
  // there are no options.
  rebuild();
}

// A given map is turned into TagInfo entries; otherwise the list is requested. Either way the
// options are appended to tagOptions_, and a failed request is retried with an empty map.
void StrategyTemplateRequestModal::loadTags(const TagList& tagMap) {
  if (!tagMap.empty()) {
    for (const auto& [id, name] : tagMap) {
      TagInfo tag;
      tag.set_id(id);
      tag.set_tagname(name);
      tagOptions_.push_back(std::move(tag));
    }
    rebuild();
    return;
  }
  gateway::grpcRequest(cmd::STRATEGY_TEMPLATE_TAG_LIST_REQ_CMD, rules::tagListRequest(), {.context = this})
      .then([this](const pb::StrategyTemplateTagListRsp& rsp) {
        reloads_->done("tags");
        tagOptions_.insert(tagOptions_.end(), rsp.infolist().begin(), rsp.infolist().end());
        rebuild();
      })
      .fail([this](const gateway::GatewayError&) { reloads_->failed("tags", [this] { loadTags({}); }); });
}

void StrategyTemplateRequestModal::rebuild() {
  const pb::StrategyTemplateInfo& info = editReq_.info();
  // takeAt(0) until it returns null empties the flow; chips are deleted later, not at once.
  while (QLayoutItem* item = chipFlow_->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  const auto& chosen = info.templatetagidlist();
  for (const TagInfo& tag : tagOptions_) {
    auto* chip = new QPushButton(QString::fromStdString(tag.tagname()), chips_);
    chip->setObjectName(QStringLiteral("tagChip"));
    chip->setCheckable(true);
    // A chip starts checked when its id is already in the template's tag list.
    chip->setChecked(std::find(chosen.begin(), chosen.end(), tag.id()) != chosen.end());
    chip->setCursor(Qt::PointingHandCursor);
    chip->setStyleSheet(
        QStringLiteral("QPushButton{border:1px solid palette(mid);border-radius:8px;padding:4px 12px;}"
                       "QPushButton:checked{background:palette(highlight);color:palette(highlighted-text);"
                       "border-color:palette(highlight);}"));
    // Switched in place, like a check box: a chip rebuilt under the pointer would lose the second
    // click of a double click to the guard against presses on what a click put there.
    connect(chip, &QPushButton::clicked, this, [this, chip, id = tag.id()] {
      rules::toggleTag(*editReq_.mutable_info(), id);
      const auto& now = editReq_.info().templatetagidlist();
      // The checked state is read back from the list after toggleTag, so the chip shows what the
      // template holds rather than its own toggle.
      chip->setChecked(std::find(now.begin(), now.end(), id) != now.end());
    });
    chipFlow_->addWidget(chip);
  }
  chips_->setVisible(!tagOptions_.empty());

  // Deleted later: a save answer calls replaceInfo and so this rebuild, before finally() releases
  // the very button that was pressed.
  while (QLayoutItem* item = buttons_->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  auto* save = new QPushButton(QStringLiteral("保存"));
  save->setObjectName(QStringLiteral("saveTemplate"));
  save->setFixedHeight(40);
  save->setDefault(true);
  save->setStyleSheet(
      QStringLiteral("QPushButton{background:palette(highlight);color:palette(highlighted-text);border:none;"
                     "border-radius:20px;}"));
  // Each inactive until its answer: a double click on a new template would create two.
  onPress(save, [this](PressHold hold) { submit(hold.releaser()); });
  // Stretch 1 on both buttons: with the audit button present they split the row equally.
  buttons_->addWidget(save, 1);
  // No action offered leaves only 保存. apply is captured as true for AuditAction::Apply and false
  // otherwise.
  if (const auto action = rules::auditActionOffered(info)) {
    auto* audit = new QPushButton(QString::fromUtf8(rules::auditActionLabel(*action)));
    audit->setObjectName(QStringLiteral("auditAction"));
    audit->setFixedHeight(40);
    audit->setStyleSheet(QStringLiteral("QPushButton{background:palette(midlight);border:none;border-radius:20px;}"));
    onPress(audit, [this, apply = *action == rules::AuditAction::Apply](PressHold hold) {
      this->apply(apply, hold.releaser());
    });
    buttons_->addWidget(audit, 1);
  }

  QString line;
  QColor colour = hintColor(this);
  // Only a saved template (id not 0) shows a state: rejected in the error colour, pending in the
  // hint colour. Any other case hides the line.
  if (info.id() != 0 && info.auditstatus() == rules::kAuditRejected) {
    line = QStringLiteral("审核不通过，可修改后重新提交。");
    colour = kErrorColor;
  } else if (info.id() != 0 && info.auditstatus() == rules::kAuditPending) {
    line = QStringLiteral("审核中，请耐心等待。");
  }
  status_->setText(line);
  QPalette p = status_->palette();
  p.setColor(QPalette::WindowText, colour);
  status_->setPalette(p);
  status_->setVisible(!line.isEmpty());
}

void StrategyTemplateRequestModal::replaceInfo(const Template& info) {
  // Copied into the same message, so the fields and the gallery keep editing what is shown.
  *editReq_.mutable_info() = info;
  // The editors re-read their fields from the message just overwritten; the gallery is rebuilt
  // from the new image list.
  title_->updateText();
  description_->updateText();
  gallery_->rebuild();
  rebuild();
}

void StrategyTemplateRequestModal::fetchStrategyTemplate() {
  using Templates = pb::StrategyTemplateInfoListRsp;
  // The back-test id the template came from selects which server template counts as this one.
  const std::int64_t task = editReq_.info().simulatortaskid();
  // A template of another back-test is no answer: it never takes the place of the one edited.
  auto answers =
      gateway::answering<Templates>([task](const Templates& rsp) { return rules::answersTemplateOfTask(rsp, task); });
  gateway::grpcRequest(cmd::GET_STRATEGY_TEMPLATE_INFO_LIST_REQ, rules::templateOfTaskRequest(task),
                       {.context = this, .answers = std::move(answers)})
      .then([this, task](const Templates& rsp) {
        reloads_->done("template");
        // When the answer holds no template of this back-test, the form keeps what it shows.
        if (const auto* stored = rules::templateOfTask(rsp, task)) replaceInfo(*stored);
      })
      .fail(
          [this](const gateway::GatewayError&) { reloads_->failed("template", [this] { fetchStrategyTemplate(); }); });
}

void StrategyTemplateRequestModal::submit(std::function<void()> done) {
  // An id of 0 marks a template the server has not stored yet.
  const bool isNew = editReq_.info().id() == 0;
  // With no one logged in, the user id sent is 0.
  const auto req = rules::saveRequest(UserController::currentUserId().value_or(0), editReq_.info());
  // Only a new template takes the requesting user as its owner in editReq_.
  if (isNew) editReq_.set_userid(req.userid());
  gateway::grpcRequest(cmd::STRATEGY_TEMPLATE_INFO_EDIT_REQ, req, {.context = this, .userStarted = true})
      .then([this, isNew](const pb::StrategyTemplateInfoEditRsp& rsp) {
        if (isNew) successMessage(QString::fromUtf8(rules::kCreatedText));
        // The server's copy brings the new id, so the next save is not new, and rebuild may now
        // offer an audit action.
        replaceInfo(rsp.info());
      })
      .finally(std::move(done));
}

void StrategyTemplateRequestModal::apply(bool submitForReview, std::function<void()> done) {
  const auto action = submitForReview ? rules::AuditAction::Apply : rules::AuditAction::Withdraw;
  // Rebuilt each time from the user id stored by build() and the id of the template now shown.
  auditReq_ = rules::auditRequest(auditReq_.info().userid(), editReq_.info().id(), action);
  gateway::grpcRequest(cmd::STRATEGY_TEMPLATE_AUDIT_INFO_EDIT_REQ_CMD, auditReq_,
                       {.context = this, .userStarted = true})
      .then([this](const pb::StrategyTemplateInfoEditRsp&) { fetchStrategyTemplate(); })
      .finally(std::move(done));
}

void showStrategyTemplateRequestModal(QWidget* context, const goproto::quant::db_model::SimulatorTaskInfoV2& task) {
  // The caller does not own the form; to() takes it.
  to(context, new StrategyTemplateRequestModal(task));
}

}  // namespace velkan::strategy_template
