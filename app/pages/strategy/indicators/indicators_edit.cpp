/*
 * A page that edits a trigger's indicators in place. rebuild() turns the condition's repeated
 * indicators into one ExpansionTile per indicator. It runs on construction and after every add or
 * remove, and it deletes the old panels before building new ones. Each panel binds its fields to
 * the indicator's message and forwards their edits as changed(). The address of the indicator
 * added last is kept in added_ so that its new panel starts expanded. Deletion is queued and finds
 * its indicator by address.
 */
#include "pages/strategy/indicators/indicators_edit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/overlay.h"
#include "model/enum_value.h"
#include "pages/strategy/indicators/delete_button.h"
#include "pages/strategy/indicators/indicator_edit_special.h"
#include "pages/strategy/rules/strategy.h"
#include "utils/format/format.h"
#include "widgets/app_bar.h"
#include "widgets/expansion_tile.h"
#include "widgets/form_field/edit_field.h"
#include "widgets/form_field/multi_select_field.h"
#include "widgets/form_field/number_field.h"
#include "widgets/form_field/switch_list_tile_field.h"
#include "widgets/line_icons.h"

namespace velkan::strategy {

namespace rules = gateway::rules::strategy;

namespace {

// Plain text, because a caption can show an indicator's user-typed label (see the title in panel)
// and must not be read as rich text.
QLabel* caption(const QString& s) {
  auto* label = new QLabel(s);
  label->setTextFormat(Qt::PlainText);
  return label;
}

// The type picker: one option per offered type; any other way out chooses nothing.
QFuture<QVariant> pickIndicatorType() {
  auto* panel = new QFrame;
  panel->setObjectName(QStringLiteral("indicatorPicker"));
  panel->setAttribute(Qt::WA_StyledBackground);
  panel->setStyleSheet(QStringLiteral("#indicatorPicker{background:palette(window);border-radius:12px;}"));
  panel->setFixedWidth(280);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 16, 0, 8);
  column->setSpacing(0);
  auto* title = caption(QStringLiteral("添加技术指标"));
  QFont f = title->font();
  f.setPixelSize(18);
  title->setFont(f);
  title->setContentsMargins(24, 0, 24, 12);
  column->addWidget(title);
  auto* overlay = new Overlay(panel, Overlay::Placement::Center, true);
  for (const gateway::rules::Label& entry : rules::indicatorTypeLabels()) {
    auto* option = new QPushButton(utf8Text(entry.text));
    option->setFlat(true);
    option->setCursor(Qt::PointingHandCursor);
    option->setStyleSheet(
        QStringLiteral("QPushButton{text-align:left;padding:10px 24px;border:none;}"
                       "QPushButton:hover{background:palette(midlight);}"));
    // The type code travels as an int inside the QVariant, and add() casts it back to
    // pb::IndicatorType.
    const int code = static_cast<int>(entry.code);
    QObject::connect(option, &QPushButton::clicked, overlay, [overlay, code] { overlay->closeWith(code); });
    column->addWidget(option);
  }
  return overlay->result();
}

}  // namespace

IndicatorsEdit::IndicatorsEdit(pb::StrategyCondition* condition, QWidget* parent)
    : Page(parent), condition_(condition) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new AppBar(QStringLiteral("添加技术指标"));
  add_ = new QToolButton;
  add_->setIcon(icons::plus());
  add_->setIconSize({24, 24});
  add_->setToolTip(QStringLiteral("添加"));
  add_->setAutoRaise(true);
  add_->setFixedSize(36, 36);
  add_->setCursor(Qt::PointingHandCursor);
  add_->setStyleSheet(
      QStringLiteral("QToolButton{border:none;border-radius:18px;}QToolButton:hover{background:palette(midlight);}"));
  connect(add_, &QToolButton::clicked, this, &IndicatorsEdit::add);
  // The add button goes at the end of the app bar's own row. The cast takes that layout to be a
  // QHBoxLayout.
  static_cast<QHBoxLayout*>(bar->layout())->addWidget(add_);
  column->addWidget(bar);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget;
  list_ = new QVBoxLayout(content);
  list_->setContentsMargins(0, 8, 0, 16);
  list_->setSpacing(8);
  scroll->setWidget(content);
  column->addWidget(scroll, 1);
  // Fills the list for the first time, with either the indicators' panels or the hint for an empty
  // list.
  rebuild();
}

void IndicatorsEdit::add() {
  // The continuation is bound to this page, so it does not run if the page is gone before the
  // picker closes.
  pickIndicatorType().then(this, [this](const QVariant& chosen) {
    // An invalid QVariant means the picker closed without a choice, so nothing is added.
    if (!chosen.isValid()) return;
    addIndicator(static_cast<pb::IndicatorType>(chosen.toInt()));
  });
}

void IndicatorsEdit::addIndicator(pb::IndicatorType type) {
  // The indicator is appended at the end, then overwritten with the rules' defaults for the type.
  pb::Indicator* added = condition_->add_indicators();
  *added = rules::newIndicator(type);
  // Only the address is kept. rebuild compares it with each indicator so that the new panel opens
  // expanded.
  added_ = added;
  rebuild();
  emit changed();
}

void IndicatorsEdit::remove(int index) {
  if (index < 0 || index >= condition_->indicators_size()) return;
  // This is cleared before the deletion so that a later indicator allocated at the same address is
  // not mistaken for the one added last.
  if (&condition_->indicators(index) == added_) added_ = nullptr;
  // The later indicators shift down one place, so any index taken before this now points
  // elsewhere. Panels therefore look their indicator up by address.
  condition_->mutable_indicators()->DeleteSubrange(index, 1);
  rebuild();
  emit changed();
}

// Tiles that have already been destroyed leave null QPointers, and those are skipped.
QList<ExpansionTile*> IndicatorsEdit::panels() const {
  QList<ExpansionTile*> out;
  for (const auto& p : panels_)
    if (p) out << p.data();
  return out;
}

void IndicatorsEdit::mousePressEvent(QMouseEvent* event) {
  // A tap outside the controls ends any typing.
  if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) focused->clearFocus();
  Page::mousePressEvent(event);
}

void IndicatorsEdit::rebuild() {
  // At once: the controls inside ask for this from the event loop (queued), and old fields
  // must not outlive the messages they are bound to.
  while (QLayoutItem* old = list_->takeAt(0)) {
    if (QWidget* w = old->widget()) {
      // Deleting the panel also deletes its fields, which are bound to indicator messages that a
      // removal may just have freed.
      delete w;
    }
    delete old;
  }
  // The stored tiles belong to the panels just deleted.
  panels_.clear();
  if (condition_->indicators_size() == 0) {
    auto* hint = caption(QStringLiteral("请点击右上角按钮添加技术指标"));
    hint->setObjectName(QStringLiteral("emptyHint"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setContentsMargins(16, 48, 16, 16);
    list_->addWidget(hint);
  } else {
    // One panel per indicator, in the order of the repeated field, so panels() matches the list
    // order.
    for (int i = 0; i < condition_->indicators_size(); ++i) list_->addWidget(panel(i));
  }
  // The stretch keeps the panels, or the hint, at the top of the scroll area.
  list_->addStretch(1);
}

QWidget* IndicatorsEdit::panel(int index) {
  // This pointer is captured by every closure below. It stays valid while the indicator is in the
  // list, and a removal rebuilds the panels at once.
  pb::Indicator* indicator = condition_->mutable_indicators(index);
  auto* header = new QWidget;
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  auto* title = caption(utf8Text(rules::indicatorTitle(*indicator)));
  title->setObjectName(QStringLiteral("indicatorTitle"));
  row->addWidget(title, 1);
  QToolButton* remove = newDeleteIconButton();
  // Queued, as the removal deletes the button; bound to the button, so that a second click
  // queued before the list was rebuilt goes with it, and to the indicator rather than to a
  // place in the list that another indicator may hold by then.
  connect(
      remove, &QToolButton::clicked, remove,
      [this, indicator] {
        // If the indicator is no longer listed, the loop ends without removing anything.
        for (int i = 0; i < condition_->indicators_size(); ++i)
          if (&condition_->indicators(i) == indicator) return this->remove(i);
      },
      Qt::QueuedConnection);
  row->addWidget(remove);

  // The tile receives a function that builds the body, rather than a ready widget. The function
  // reads the indicator each time it runs.
  auto children = [this, indicator, title]() -> QList<QWidget*> {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 0, 16, 16);
    column->setSpacing(8);
    column->addWidget(new form::EditField(
        indicator, "Label",
        {.label = QStringLiteral("标签"), .maxLines = 1, .onChanged = [this, indicator, title](const QString&) {
           // The title is rebuilt from the indicator, so that it follows the label as it is typed.
           title->setText(utf8Text(rules::indicatorTitle(*indicator)));
           emit changed();
         }}));
    auto* params = new IndicatorEditSpecial(indicator);
    connect(params, &IndicatorEditSpecial::changed, this, &IndicatorsEdit::changed);
    column->addWidget(params);
    column->addWidget(caption(QStringLiteral("K 线周期")));
    std::vector<std::pair<goproto::quant::indicator::BarDuration, QString>> durations;
    for (const gateway::rules::Label& d : rules::barDurationLabels())
      durations.emplace_back(static_cast<goproto::quant::indicator::BarDuration>(d.code), utf8Text(d.text));
    auto* periods = new form::MultiSelectField<goproto::quant::indicator::BarDuration>(
        indicator, "Period",
        {.items = std::move(durations),
         .hint = QStringLiteral("选择 K 线周期"),
         .dialogTitle = QStringLiteral("选择 K 线周期")});
    // Changes to the durations are reported through the field's line edit whenever its text
    // changes.
    connect(periods->input(), &QLineEdit::textChanged, this, &IndicatorsEdit::changed);
    column->addWidget(periods);
    // The bar position ranges from -10 to 0.
    column->addWidget(new form::NumberField<std::int32_t>(
        indicator, "BarPos",
        {.label = QStringLiteral("K线位置"), .min = -10, .max = 0, .onChanged = [this](std::int32_t) {
           emit changed();
         }}));
    // Candle indicators get no exclusion switch.
    if (gateway::knownEnumValue(indicator->type()) != pb::Candle) {
      column->addWidget(new form::SwitchListTileField(
          indicator, "Exclude", {.label = QStringLiteral("排除"), .onChanged = [this](bool) { emit changed(); }}));
    }
    return {body};
  };
  // The panel starts expanded only for the indicator that added_ points to.
  auto* tile = new ExpansionTile(header, children, {}, indicator == added_);
  panels_ << tile;
  return tile;
}

}  // namespace velkan::strategy
