/*
 * Builds one template card and carries out its actions. The constructor copies the template and
 * stacks the cover, the tag chips and the name. The user's own saved cards also get an action row,
 * and every non-placeholder card becomes a tap target. Tag chips take their names from the list
 * controller's tag map and are refilled each time that map changes, showing numbers for IDs not
 * yet named. Edit, delete and release open routes or send requests, and reload the user's template
 * list afterwards; open passes the serialized template to the detail route.
 */
#include "pages/strategy_template/strategy_template_item.h"

#include <QApplication>
#include <QByteArray>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantList>

#include "command/admin_commands.h"
#include "framework/observable.h"
#include "framework/page.h"
#include "framework/route_names.h"
#include "framework/routes.h"
#include "grpc/grpc_request.h"
#include "pages/strategy/list/quote_detail_link.h"
#include "pages/strategy_template/rules/strategy_template.h"
#include "utils/message_rules/labels.h"
#include "widgets/nested_navigator.h"
#include "widgets/net_image_view.h"
#include "widgets/notify.h"
#include "widgets/paint_helpers.h"
#include "widgets/press_hold.h"
#include "widgets/tap_target.h"

namespace velkan::strategy_template {
namespace {

namespace rules = gateway::rules::strategy_template;
namespace spb = goproto::quant::strategy_product;

QLabel* chip(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QStringLiteral("templateTag"));
  // The fill blends the palette's base colour with the accent. HexArgb keeps the blend's alpha in
  // the style sheet.
  const QColor fill = paint::mix(parent->palette().color(QPalette::Base), paint::secondary(parent), 0.18);
  label->setStyleSheet(QStringLiteral("QLabel{font-size:11px;padding:1px 6px;border-radius:8px;background:%1;}")
                           .arg(fill.name(QColor::HexArgb)));
  label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return label;
}

QPushButton* smallButton(const QString& text, const char* name, bool filled, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QLatin1String(name));
  // A filled button takes the default look; the others are marked tonal for the style.
  if (filled)
    b->setDefault(true);
  else
    b->setProperty("tonal", true);
  // Not auto-default, so a focused button is not promoted to the default button.
  b->setAutoDefault(false);
  // Four pixels shorter than the action row, so 28 px high.
  b->setFixedHeight(StrategyTemplateItem::kActionRowHeight - 4);
  b->setStyleSheet(QStringLiteral("QPushButton{padding:2px 12px;border-radius:14px;}"));
  return b;
}

QString statusText(std::int32_t auditStatus) {
  // Example: code 4 gives 审核通过. The loop returns at the first matching code.
  for (const auto& label : rules::auditStatusLabels())
    if (label.code == auditStatus) return QString::fromUtf8(label.text.data(), qsizetype(label.text.size()));
  // A state this app does not know yet.
  return QString::number(auditStatus);
}

}  // namespace

StrategyTemplateItem::StrategyTemplateItem(const TemplateInfo* info, bool isMine, const TemplateListController* tags,
                                           QWidget* parent)
    : QWidget(parent), isMine_(isMine) {
  setObjectName(QStringLiteral("strategyTemplateItem"));
  // The template is copied, so the card keeps its own data after the caller's object changes or
  // goes away.
  if (info) info_ = *info;
  auto* face = new QWidget;
  auto* column = new QVBoxLayout(face);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  // The cover gets the first image URL; with no images or no template it gets an empty string.
  cover_ = new NetImageView(info_ && info_->imglist_size() > 0 ? QString::fromStdString(info_->imglist(0)) : QString(),
                            face);
  cover_->setObjectName(QStringLiteral("templateCover"));
  cover_->setMinimumHeight(40);
  column->addWidget(cover_, 1);
  column->addWidget(buildTags(tags));
  auto* name = name_ = new QLabel(face);
  name->setObjectName(QStringLiteral("templateName"));
  QFont bold = name->font();
  bold.setBold(true);
  name->setFont(bold);
  name->setTextFormat(Qt::PlainText);
  // One line, cut with an ellipsis once the card knows its width.
  const QString full = info_ ? QString::fromStdString(info_->templatename()) : QStringLiteral("策略模板名称");
  fullName_ = full;
  name->setText(full);
  name->setToolTip(full);
  name->setMinimumWidth(1);
  // An ignored width lets the layout shrink the name below its text's length; resizeEvent then
  // elides the text to fit.
  name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  column->addWidget(name);
  // Only the user's own saved cards get edit, delete and release buttons; placeholders never do.
  if (isMine_ && info_) column->addWidget(buildActions());

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(face);
  // A placeholder is drawn as a skeleton by the grid, which also keeps taps from it; nor is it a
  // stop of Tab.
  if (!info_) return;
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(full);
  makeTapTarget(this, [this] { open(); });
}

QWidget* StrategyTemplateItem::buildTags(const TemplateListController* tags) {
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("templateTags"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFixedHeight(kTagRowHeight);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidgetResizable(true);
  scroll->viewport()->setAutoFillBackground(false);
  auto* row = new QWidget;
  row->setAutoFillBackground(false);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  scroll->setWidget(row);
  // The tag list may answer after the page of templates: the chips follow the names as they come.
  if (tags)
    watch(
        row,
        [this, tags, row, layout] {
          // tags_ keeps a copy of the names, which edit also passes to the form.
          tags_ = tags->tagMap();
          fillTags(row, layout);
        },
        tags->tagMap);
  else
    fillTags(row, layout);
  return scroll;
}

void StrategyTemplateItem::fillTags(QWidget* row, QHBoxLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    // Chips are deleted at once here, and each layout item is deleted separately.
    delete item->widget();
    delete item;
  }
  if (info_) {
    for (const std::int64_t id : info_->templatetagidlist()) {
      // A tag the list lacks (or not loaded yet) shows its number.
      QString text = QString::number(id);
      // A linear scan in which a repeated ID takes the last name. Example: ID 12 with no entry
      // shows "12".
      for (const auto& [known, name] : tags_)
        if (known == id) text = QString::fromStdString(name);
      layout->addWidget(chip(text, row));
    }
  } else {
    // A placeholder card shows one generic chip.
    layout->addWidget(chip(QStringLiteral("标签"), row));
  }
  layout->addStretch(1);
}

QWidget* StrategyTemplateItem::buildActions() {
  auto* row = new QWidget(this);
  row->setObjectName(QStringLiteral("templateActions"));
  row->setFixedHeight(kActionRowHeight);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  auto* editButton = smallButton(QStringLiteral("编辑"), "editTemplate", true, row);
  connect(editButton, &QPushButton::clicked, this, &StrategyTemplateItem::edit);
  layout->addWidget(editButton);
  auto* removeButton = smallButton(QStringLiteral("删除"), "removeTemplate", false, row);
  connect(removeButton, &QPushButton::clicked, this, &StrategyTemplateItem::remove);
  layout->addWidget(removeButton);
  // releaseActionOffered returns nothing unless the template is approved, so unapproved cards get
  // no release button.
  if (const auto action = rules::releaseActionOffered(*info_)) {
    const bool online = *action == rules::ReleaseAction::Online;
    // The Online button is filled and named releaseTemplate; the Offline button is tonal and named
    // unreleaseTemplate.
    auto* b = smallButton(QString::fromUtf8(rules::releaseActionLabel(*action).data()),
                          online ? "releaseTemplate" : "unreleaseTemplate", online, row);
    // Inactive until the answer: a second press would send the change again.
    onPress(b, [this, online](PressHold hold) { online ? release(hold.releaser()) : unrelease(hold.releaser()); });
    layout->addWidget(b);
  }
  layout->addStretch(1);
  // Unknown audit codes show as their number, through statusText.
  auto* status = new QLabel(statusText(info_->auditstatus()), row);
  status->setObjectName(QStringLiteral("templateStatus"));
  QPalette hint = status->palette();
  // The status is drawn in the placeholder-text colour, at 85% of the font size.
  hint.setColor(QPalette::WindowText, status->palette().color(QPalette::PlaceholderText));
  status->setPalette(hint);
  status->setFont(paint::scaledFont(status->font(), 0.85));
  layout->addWidget(status);
  return row;
}

void StrategyTemplateItem::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Elides from the full name each time, so widening the card brings back text cut earlier. A
  // width of 0 is raised to 1.
  name_->setText(name_->fontMetrics().elidedText(fullName_, Qt::ElideRight, std::max(1, width())));
}

void StrategyTemplateItem::open() {
  // Does nothing for a placeholder or when no detail route is registered.
  if (!info_ || !routes::provided(routes::kStrategyTemplateDetail)) return;
  // The detail page gets the template as serialized protobuf bytes, plus whether it is the user's
  // own.
  QVariantMap argument{{QStringLiteral("info"), QByteArray::fromStdString(info_->SerializeAsString())},
                       {QStringLiteral("isMine"), isMine_}};
  QWidget* page = routes::build(routes::kStrategyTemplateDetail, argument);
  if (!page) return;
  // Wide, or inside a quote detail page's panel: next to the list; else over the whole window.
  if (lg(this) || strategy::quoteDetailOpen())
    to(this, page);
  else
    toRoot(this, page);
}

void StrategyTemplateItem::edit() {
  if (!info_ || !routes::provided(routes::kStrategyTemplateRequest)) return;
  QVariantList tags;
  // Each tag is sent as an [ID, name] pair built from tags_.
  for (const auto& [id, name] : tags_)
    tags.push_back(QVariantList{QVariant::fromValue<qint64>(id), QString::fromStdString(name)});
  QVariantMap argument{{QStringLiteral("templateInfo"), QByteArray::fromStdString(info_->SerializeAsString())},
                       {QStringLiteral("tagMap"), tags}};
  QWidget* form = routes::build(routes::kStrategyTemplateRequest, argument);
  if (!form) return;
  // When the form returns, the user's template list reloads whatever the result.
  to(this, form, [](const QVariant&) { reloadMyTemplates(); });
}

void StrategyTemplateItem::remove() {
  if (!info_) return;
  const std::int64_t id = info_->id();
  // The callback captures only the ID and uses qApp as its context, so it never touches the card,
  // which a reload may already have replaced.
  confirm({.title = QString::fromUtf8(rules::kDeleteQuestion.data(), qsizetype(rules::kDeleteQuestion.size()))})
      .then(qApp, [id](bool ok) {
        if (!ok) return;
        gateway::grpcRequest(gateway::cmd::STRATEGY_TEMPLATE_INFO_DELETE_REQ, rules::deleteRequest(id),
                             {.userStarted = true})
            .then([] { reloadMyTemplates(); });
      });
}

void StrategyTemplateItem::release(std::function<void()> done) {
  updateStatus(spb::STRATEGY_TEMPLATE_STATUS_RELEASE, std::move(done));
}
void StrategyTemplateItem::unrelease(std::function<void()> done) {
  updateStatus(spb::STRATEGY_TEMPLATE_STATUS_UNRELEASE, std::move(done));
}

void StrategyTemplateItem::updateStatus(std::int32_t status, std::function<void()> done) {
  if (!info_) return;
  // Any status other than RELEASE is sent as Offline.
  const auto action =
      status == spb::STRATEGY_TEMPLATE_STATUS_RELEASE ? rules::ReleaseAction::Online : rules::ReleaseAction::Offline;
  gateway::grpcRequest(gateway::cmd::STRATEGY_TEMPLATE_STATUS_UPDATE_REQ_CMD,
                       rules::releaseRequest(info_->id(), action), {.userStarted = true})
      .then([] { reloadMyTemplates(); })
      .finally(std::move(done));
}

}  // namespace velkan::strategy_template
