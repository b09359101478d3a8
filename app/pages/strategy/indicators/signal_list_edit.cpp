/*
 * Edits one indicator's signal list, writing straight into the protobuf message. rebuild() deletes
 * and recreates one row per signal after each add and remove, with dividers between rows. A
 * value-type change runs it later from the event loop. A row is either a formula field for formula
 * signals, or two dropdowns plus one or two number fields that depend on the value type. Delete
 * buttons are queued and find their item by address.
 */
#include "pages/strategy/indicators/signal_list_edit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "model/enum_value.h"
#include "pages/strategy/indicators/delete_button.h"
#include "pages/strategy/rules/strategy.h"
#include "widgets/form_field/dropdown_menu_field.h"
#include "widgets/form_field/edit_field.h"
#include "widgets/form_field/flow_row.h"
#include "widgets/form_field/number_field.h"
#include "widgets/line_icons.h"
#include "widgets/wiki_tip.h"

namespace velkan::strategy {

namespace rules = gateway::rules::strategy;
using form::DropdownMenuField;
using form::EditField;
using form::NumberField;

namespace {

// Value cells stand beside the choices on a wide page and below them on a narrow one.
constexpr int kCellMaxWidth = 600;
// Every cell keeps at least this height, including a narrow one.
constexpr int kCellHeight = 40;

// Turns rule labels into dropdown items by casting each code to the enum T and decoding each text
// as UTF-8.
template <class T>
std::vector<std::pair<T, QString>> items(std::span<const gateway::rules::Label> labels) {
  std::vector<std::pair<T, QString>> out;
  for (const gateway::rules::Label& l : labels)
    out.emplace_back(static_cast<T>(l.code), QString::fromUtf8(l.text.data(), static_cast<int>(l.text.size())));
  return out;
}

// If any offered signal is the formula type, the add button's wording changes and a usage tip
// appears.
bool offersFormula(std::span<const gateway::rules::Label> types) {
  return std::any_of(types.begin(), types.end(),
                     [](const gateway::rules::Label& l) { return l.code == pb::Signal_Candle_Formula; });
}

// The cell's layout loses its margins so that cells line up inside the flow row. The width cap
// lets the flow row put the values below the choices when space is short.
QWidget* cell(QLayout* content) {
  auto* box = new QWidget;
  box->setMaximumWidth(kCellMaxWidth);
  box->setMinimumHeight(kCellHeight);
  content->setContentsMargins(0, 0, 0, 0);
  box->setLayout(content);
  return box;
}

QFrame* divider() {
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Plain);
  line->setObjectName(QStringLiteral("signalDivider"));
  return line;
}

}  // namespace

SignalListEdit::SignalListEdit(pb::Indicator* indicator, std::span<const gateway::rules::Label> signalTypes,
                               QWidget* parent)
    : QWidget(parent), indicator_(indicator), types_(signalTypes) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  const bool formula = offersFormula(types_);
  auto* top = new QHBoxLayout;
  add_ = new QPushButton(icons::plus(),
                         QStringLiteral("添加") + (formula ? QStringLiteral("公式") : QStringLiteral("指标条件")));
  add_->setCursor(Qt::PointingHandCursor);
  add_->setObjectName(QStringLiteral("addSignal"));
  connect(add_, &QPushButton::clicked, this, &SignalListEdit::add);
  top->addWidget(add_);
  top->addStretch(1);
  if (formula) {
    top->addWidget(new QLabel(QStringLiteral("公式用法说明")));
    top->addWidget(new WikiTip(QStringLiteral("category/40/65")));
  }
  column->addLayout(top);
  rows_ = new QVBoxLayout;
  rows_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(rows_);
  rebuild();
}

void SignalListEdit::add() {
  // Adding stops silently once kMaxSignals signals are listed. Lists that already exceed the limit
  // are left as they are.
  if (indicator_->signallist_size() >= kMaxSignals) return;
  pb::SignalItem* item = indicator_->add_signallist();
  // A new row takes the first offered type. With no offered types, the item keeps its protobuf
  // default.
  if (!types_.empty()) item->set_signaltype(static_cast<pb::SignalType>(types_.front().code));
  rebuild();
  emit changed();
}

void SignalListEdit::remove(int index) {
  // Indexes out of range are ignored. The delete buttons always pass an index found by address.
  if (index < 0 || index >= indicator_->signallist_size()) return;
  indicator_->mutable_signallist()->DeleteSubrange(index, 1);
  rebuild();
  emit changed();
}

void SignalListEdit::rebuild() {
  // At once: the controls inside ask for this from the event loop (queued), and old fields
  // must not outlive the messages they are bound to.
  while (QLayoutItem* old = rows_->takeAt(0)) {
    if (QWidget* w = old->widget()) {
      delete w;
    }
    delete old;
  }
  for (int i = 0; i < indicator_->signallist_size(); ++i) {
    // Dividers go only between rows, never before the first or after the last.
    if (i > 0) rows_->addWidget(divider());
    rows_->addWidget(row(i));
  }
}

QWidget* SignalListEdit::row(int index) {
  // The row's fields and delete button keep this pointer. A removal rebuilds the rows at once,
  // before it can dangle.
  pb::SignalItem* item = indicator_->mutable_signallist(index);
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("signalRow"));
  auto* line = new QHBoxLayout(box);
  line->setContentsMargins(0, 4, 0, 4);
  // The generic lambda reports any number edit and ignores the new value.
  auto report = [this](auto) { emit changed(); };
  if (gateway::knownEnumValue(item->signaltype()) == pb::Signal_Candle_Formula) {
    line->addWidget(
        new EditField(
            item, "Formula",
            {.label = QStringLiteral("公式"), .maxLines = 1, .onChanged = [this](const QString&) { emit changed(); }}),
        1);
  } else {
    auto* cells = new QWidget;
    // The choices and values cells flow with a spacing of 8 and wrap when the row is narrow.
    auto* flow = new form::FlowRow(cells, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    auto* choices = new QHBoxLayout;
    choices->addWidget(
        new DropdownMenuField<pb::SignalType>(item, "SignalType",
                                              {.label = QStringLiteral("值类型"),
                                               .items = items<pb::SignalType>(types_),
                                               .onChanged = [this](pb::SignalType) -> std::optional<bool> {
                                                 emit changed();
                                                 return std::nullopt;
                                               }}));
    choices->addWidget(
        new DropdownMenuField<pb::ValueType>(item, "ValueType",
                                             {.label = QStringLiteral("条件"),
                                              .items = items<pb::ValueType>(rules::valueTypeLabels()),
                                              .onChanged = [this, item](pb::ValueType type) -> std::optional<bool> {
                                                // Called before and after the write; acts once the choice is stored.
                                                if (item->valuetype() != type) return std::nullopt;
                                                // The rules adjust the item for the stored value
                                                // type before the row is redrawn.
                                                rules::setValueType(*item, type);
                                                // Deferred because rebuild deletes this dropdown
                                                // while its callback is still running. The timer is
                                                // bound to the editor, so it is dropped if the
                                                // editor goes first.
                                                QTimer::singleShot(0, this, &SignalListEdit::rebuild);
                                                emit changed();
                                                return std::nullopt;
                                              }}));
    flow->addWidget(cell(choices));
    auto* values = new QHBoxLayout;
    // Each field copies these shared options and adds its own label and handler.
    const form::NumberFieldOptions<double> real{.decimal = true};
    // A range (RG) needs a start and an end value; every other value type has a single value.
    if (gateway::knownEnumValue(item->valuetype()) == pb::RG) {
      auto start = real;
      start.label = QStringLiteral("开始范围");
      start.onChanged = report;
      values->addWidget(new NumberField<double>(item, "Value1", start), 1);
      auto* tilde = new QLabel(QStringLiteral("~"));
      tilde->setContentsMargins(0, 0, 0, 10);  // level with the inputs below their labels
      values->addWidget(tilde, 0, Qt::AlignBottom);
      auto end = real;
      end.label = QStringLiteral("结束范围");
      end.onChanged = report;
      values->addWidget(new NumberField<double>(item, "Value2", end), 1);
    } else {
      auto value = real;
      value.label = QStringLiteral("数值");
      value.onChanged = report;
      values->addWidget(new NumberField<double>(item, "Value1", value), 1);
    }
    flow->addWidget(cell(values));
    line->addWidget(cells, 1);
  }
  QToolButton* remove = newDeleteIconButton();
  // Queued, as the removal deletes the button; bound to the button and to the item, like the
  // indicators' delete icons: a double click removes the row pressed and no other.
  connect(
      remove, &QToolButton::clicked, remove,
      [this, item] {
        // If the item is already gone, for example after a queued second click, nothing is
        // removed.
        for (int i = 0; i < indicator_->signallist_size(); ++i)
          if (&indicator_->signallist(i) == item) return this->remove(i);
      },
      Qt::QueuedConnection);
  line->addWidget(remove, 0, Qt::AlignVCenter);
  return box;
}

}  // namespace velkan::strategy
