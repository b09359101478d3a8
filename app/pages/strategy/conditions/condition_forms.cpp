/*
 * Builds the editing forms for the four trigger kinds (open, close, stop loss and take profit);
 * their fields read and write the condition's info directly. ConditionForm keeps the serialized
 * info it last reported and emits changed() only when that differs. Each subclass's build() lays
 * out its rows through ConditionRows. A menu change rebuilds the whole body on the next event-loop
 * pass, because which rows exist depends on menu values. strategyConditionItem picks the form by
 * condition type.
 */
#include "pages/strategy/conditions/condition_forms.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "model/enum_value.h"
#include "pages/strategy/rules/strategy.h"
#include "utils/format/format.h"
#include "widgets/form_field/dropdown_menu_field.h"
#include "widgets/form_field/number_field.h"
#include "widgets/form_field/seconds_field.h"
#include "widgets/form_field/time_field.h"
#include "widgets/wiki_tip.h"

namespace velkan::strategy {

namespace rules = gateway::rules::strategy;
namespace velkan_pb = goproto::quant::velkan;
using form::DropdownMenuField;
using form::NumberField;
using form::NumberFieldOptions;

namespace {

// Turns rule labels into menu entries, casting each code to the enum T and converting its text
// with utf8Text.
template <class T>
std::vector<std::pair<T, QString>> items(std::span<const gateway::rules::Label> labels) {
  std::vector<std::pair<T, QString>> out;
  for (const gateway::rules::Label& l : labels) out.emplace_back(static_cast<T>(l.code), utf8Text(l.text));
  return out;
}

// Plain-text format, so that a heading is never interpreted as rich text; the object name is what
// a style sheet can select on.
QLabel* heading(const QString& s) {
  auto* label = new QLabel(s);
  label->setTextFormat(Qt::PlainText);
  label->setObjectName(QStringLiteral("conditionHeading"));
  QFont f = label->font();
  f.setBold(true);
  label->setFont(f);
  return label;
}

// Each row is appended to the column at once, so rows appear in the order the helpers are called.
QHBoxLayout* line(QVBoxLayout* column) {
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  column->addLayout(row);
  return row;
}

QLabel* tilde() {
  auto* label = new QLabel(QStringLiteral("~"));
  label->setObjectName(QStringLiteral("rangeTilde"));
  return label;
}

// Menus that stand beside a number field keep to this width.
constexpr int kNarrowMenu = 120;

}  // namespace

// The rows the four forms share, bound to one trigger's Info. Edits are told through `edited`,
// menu choices through `rebuild` (which also tells).
class ConditionRows {
 public:
  // info is held by reference, and every field made here keeps a pointer to it, so the condition
  // must outlive the fields.
  ConditionRows(ConditionForm* form, pb::Condition& info, std::function<void()> edited, std::function<void()> rebuild)
      : form_(form), info_(info), edited_(std::move(edited)), rebuild_(std::move(rebuild)) {}

  // A number field from 0 up (its − button stops there), 0 shown, decimal keys.
  template <class T = double>
  NumberField<T>* number(std::string_view field, QString label = {}, QString unit = {}, std::optional<double> min = 0) {
    // A min of nullopt gives the field no lower limit.
    NumberFieldOptions<T> o{.label = std::move(label), .suffixText = std::move(unit), .min = min, .decimal = true};
    // Captures a copy of the callback rather than this, because ConditionRows is a local of
    // build() and is gone when the field later fires.
    o.onChanged = [edited = edited_](T) { edited(); };
    return new NumberField<T>(&info_, field, std::move(o));
  }

  template <class T>
  DropdownMenuField<T>* menu(std::string_view field, std::vector<std::pair<T, QString>> entries, QString label = {}) {
    // Menu changes call rebuild instead of edited, because other rows and units depend on the
    // chosen value.
    auto* field_ = new DropdownMenuField<T>(
        &info_, field, {.label = std::move(label), .items = std::move(entries), .onChanged = [rebuild = rebuild_](T) {
                          rebuild();
                          return std::optional<bool>();
                        }});
    return field_;
  }

  QWidget* seconds(std::string_view field, QString label = {}) {
    return new form::SecondsField(
        &info_, field, {.label = std::move(label), .onChanged = [edited = edited_](std::int32_t) { edited(); }});
  }

  QWidget* time(std::string_view field, const QString& hint) {
    auto* t = new form::TimeField(&info_, field, {.hint = hint});
    // Edits are reported through the line edit's textChanged; form_ is the context, so the
    // connection ends with the form.
    QObject::connect(t->input(), &QLineEdit::textChanged, form_, [edited = edited_] { edited(); });
    return t;
  }

  // "报价类型": the price type, and the offset in ticks while it is the last price.
  void priceType(QVBoxLayout* column) {
    QHBoxLayout* row = line(column);
    auto* type = menu<pb::OrderPriceType>("OrderPriceType", items<pb::OrderPriceType>(rules::orderPriceTypeLabels()),
                                          QStringLiteral("报价类型"));
    // The offset field exists only for the last-price type; otherwise the menu takes the whole
    // row.
    if (gateway::knownEnumValue(info_.orderpricetype()) == pb::PriceType_LastPrice) {
      type->setFixedWidth(kNarrowMenu);
      row->addWidget(type, 0, Qt::AlignBottom);
      // The offset may go below the last price: no minimum.
      row->addWidget(number("OrderPriceIncreaseValue", QStringLiteral("超价"), QStringLiteral("个Tick"), std::nullopt),
                     1);
    } else {
      row->addWidget(type, 1);
    }
  }

  // The change type and its value; `kind` names the percent entry, `label` the menu.
  void change(QVBoxLayout* column, pb::ConditionType kind, const QString& label = {}) {
    std::vector<std::pair<pb::ChangeType, QString>> entries;
    // Dereferences the label lookup for each of the three change types, so every kind passed in
    // needs labels for all three.
    for (pb::ChangeType t : {pb::PRICE, pb::PERCENT, pb::Point})
      entries.emplace_back(t, utf8Text(*rules::profitTypeLabel(kind, t)));
    QHBoxLayout* row = line(column);
    auto* type = menu<pb::ChangeType>("ProfitType", std::move(entries), label);
    type->setFixedWidth(kNarrowMenu);
    row->addWidget(type, 0, Qt::AlignBottom);
    // The unit shows "%" only while the stored change type is percent; the rebuild after a menu
    // change refreshes it.
    row->addWidget(number("ProfitValue", {}, percentWhen(info_.profittype())), 1, Qt::AlignBottom);
  }

  // "数量类型" and the volume, in percent or contracts.
  void volume(QVBoxLayout* column, const QString& valueLabel) {
    QHBoxLayout* row = line(column);
    auto* type = menu<pb::OrderVolumeType>(
        "OrderVolumeType", items<pb::OrderVolumeType>(rules::orderVolumeTypeLabels()), QStringLiteral("数量类型"));
    type->setFixedWidth(kNarrowMenu);
    row->addWidget(type, 0, Qt::AlignBottom);
    // As with the change value, the "%" unit follows the volume type stored at build time.
    const bool percent = gateway::knownEnumValue(info_.ordervolumetype()) == pb::OrderVolumeType_Percent;
    row->addWidget(number("OrderVolumeValue", valueLabel, percent ? QStringLiteral("%") : QString()), 1,
                   Qt::AlignBottom);
  }

  void timeRange(QVBoxLayout* column) {
    column->addWidget(heading(QStringLiteral("时间范围")));
    QHBoxLayout* row = line(column);
    row->addWidget(time("HourRangeStart", QStringLiteral("开始时间")), 1);
    row->addWidget(tilde());
    row->addWidget(time("HourRangeEnd", QStringLiteral("结束时间")), 1);
  }

  // Waiting for a rebound before buying, or a pullback before selling; `kind` and the
  // strategy's direction tell which.
  void rebound(QVBoxLayout* column, pb::ConditionType kind, const pb::Strategy* strategy) {
    // Without a strategy, the wording is chosen as for a long direction.
    const pb::BuyDirection direction = strategy ? strategy->openbuydirection() : pb::BUY_DIRECTION_LONG;
    const rules::ReboundWording wording = rules::reboundWording(direction, kind);
    // Which wiki tip to show is decided by comparing the heading text.
    const bool buys = wording.heading == "反弹买入";
    QHBoxLayout* head = line(column);
    head->addWidget(heading(utf8Text(wording.heading)));
    head->addWidget(new WikiTip(buys ? QStringLiteral("blog/160") : QStringLiteral("blog/161")));
    head->addStretch(1);
    QHBoxLayout* row = line(column);
    // Points are not a rebound measure.
    auto* type = menu<pb::ChangeType>(
        "ReboundType", {{pb::PRICE, QStringLiteral("价格达到")}, {pb::PERCENT, utf8Text(wording.percentCaption)}});
    type->setFixedWidth(kNarrowMenu);
    row->addWidget(type, 0, Qt::AlignBottom);
    row->addWidget(number("ReboundValue", {}, percentWhen(info_.reboundtype())), 1, Qt::AlignBottom);
    column->addWidget(number("ReboundIncrementValue", utf8Text(wording.incrementCaption), QStringLiteral("%")));
  }

  // "执行次数(0为无限制)": whole numbers, truncated toward zero.
  void usageCount(QVBoxLayout* column) {
    NumberFieldOptions<std::int32_t> o{.label = QStringLiteral("执行次数(0为无限制)"), .min = 0};
    o.onChanged = [edited = edited_](std::int32_t) { edited(); };
    column->addWidget(new NumberField<std::int32_t>(&info_, "UsageCountSet", std::move(o)));
  }

 private:
  static QString percentWhen(pb::ChangeType type) {
    return gateway::knownEnumValue(type) == pb::PERCENT ? QStringLiteral("%") : QString();
  }

  ConditionForm* form_;
  pb::Condition& info_;
  std::function<void()> edited_;
  std::function<void()> rebuild_;
};

// reported_ starts as the info serialized at creation, so the first changed() comes only after a
// real change.
ConditionForm::ConditionForm(const pb::Strategy* strategy, pb::StrategyCondition* condition, QWidget* parent)
    : QWidget(parent), strategy_(strategy), condition_(condition), reported_(condition->info().SerializeAsString()) {
  // The outer layout holds only the body widget that rebuild() replaces.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // The subclass builds its rows once it exists: build() is its own.
}

void ConditionForm::rebuild() {
  // Cleared first, so that a direct call also leaves room for the next queued rebuild.
  rebuildQueued_ = false;
  if (body_) {
    // At once: menus ask for a rebuild from the event loop, never from inside their own
    // event, and the old fields must not outlive a trigger the editor may drop next.
    delete body_;
  }
  body_ = new QWidget;
  auto* column = new QVBoxLayout(body_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  build(column);
  // The fresh body is the outer layout's only widget, since the old one was deleted above.
  layout()->addWidget(body_);
}

void ConditionForm::edited() {
  // Changes are found by comparing serialized bytes. A write that leaves the message unchanged
  // emits nothing, and several edits between two checks emit a single changed().
  std::string now = condition_->info().SerializeAsString();
  if (now == reported_) return;
  reported_ = std::move(now);
  emit changed();
}

void ConditionForm::rebuildLater() {
  // The menu's new value is reported at once; only the rebuild waits.
  edited();
  // Several menu changes before the timer fires share one rebuild.
  if (rebuildQueued_) return;
  rebuildQueued_ = true;
  // After the menu that asked for it has finished with its own event.
  QTimer::singleShot(0, this, &ConditionForm::rebuild);
}

OpenStrategyConditionItem::OpenStrategyConditionItem(const pb::Strategy* strategy, pb::StrategyCondition* condition,
                                                     QWidget* parent)
    : ConditionForm(strategy, condition, parent) {
  rebuild();
}

void OpenStrategyConditionItem::build(QVBoxLayout* column) {
  // Both callbacks capture this, so they reach edited() and rebuildLater() on this form even after
  // rows is gone.
  ConditionRows rows(
      this, info(), [this] { edited(); }, [this] { rebuildLater(); });
  column->addWidget(heading(QStringLiteral("价格区间")));
  QHBoxLayout* range = line(column);
  range->addWidget(rows.number("PriceRangeStart"), 1);
  range->addWidget(tilde());
  range->addWidget(rows.number("PriceRangeEnd"), 1);
  column->addWidget(heading(QStringLiteral("开仓/加仓")));
  column->addWidget(
      rows.menu<velkan_pb::OrderType>("OrderType", items<velkan_pb::OrderType>(rules::openOrderTypeLabels())));
  rows.volume(column, QStringLiteral("数量"));
  rows.priceType(column);
  // The order type decides the extra rows: append adds the floating-profit change and the usage
  // count, and open and append each get their own interval field.
  const velkan_pb::OrderType order = gateway::knownEnumValue(info().ordertype());
  if (order == velkan_pb::ORDER_TYPE_APPEND) {
    rows.change(column, pb::OPEN_TRIGGER, QStringLiteral("浮盈类型"));
    rows.usageCount(column);
  }
  rows.timeRange(column);
  rows.rebound(column, pb::OPEN_TRIGGER, strategy());
  if (order == velkan_pb::ORDER_TYPE_OPEN) {
    column->addWidget(heading(QStringLiteral("距离上次平仓时间")));
    column->addWidget(rows.seconds("ClosePositionInterval"));
  } else if (order == velkan_pb::ORDER_TYPE_APPEND) {
    column->addWidget(heading(QStringLiteral("距离上次开(加)仓时间")));
    column->addWidget(rows.seconds("AppendPositionInterval"));
  }
}

// Profit and loss forms take no strategy; they pass nullptr and never call strategy().
ProfitStrategyConditionItem::ProfitStrategyConditionItem(pb::StrategyCondition* condition, QWidget* parent)
    : ConditionForm(nullptr, condition, parent) {
  rebuild();
}

void ProfitStrategyConditionItem::build(QVBoxLayout* column) {
  ConditionRows rows(
      this, info(), [this] { edited(); }, [this] { rebuildLater(); });
  column->addWidget(heading(QStringLiteral("利润达到")));
  rows.change(column, pb::TAKE_PROFIT_TRIGGER);
  rows.priceType(column);
  column->addWidget(heading(QStringLiteral("目标价格")));
  column->addWidget(rows.number("PriceTarget"));
  column->addWidget(heading(QStringLiteral("持仓时间")));
  column->addWidget(rows.seconds("OpenPositionInterval"));
}

CloseStrategyConditionItem::CloseStrategyConditionItem(const pb::Strategy* strategy, pb::StrategyCondition* condition,
                                                       QWidget* parent)
    : ConditionForm(strategy, condition, parent) {
  rebuild();
}

void CloseStrategyConditionItem::build(QVBoxLayout* column) {
  ConditionRows rows(
      this, info(), [this] { edited(); }, [this] { rebuildLater(); });
  column->addWidget(heading(QStringLiteral("浮盈")));
  rows.change(column, pb::CLOSE_TRIGGER);
  column->addWidget(heading(QStringLiteral("目标价格")));
  column->addWidget(rows.number("PriceTarget"));
  rows.volume(column, QStringLiteral("平仓数量"));
  rows.priceType(column);
  column->addWidget(rows.seconds("ClosePositionInterval", QStringLiteral("分批平仓间隔")));
  rows.timeRange(column);
  rows.rebound(column, pb::CLOSE_TRIGGER, strategy());
  rows.usageCount(column);
  column->addWidget(heading(QStringLiteral("持仓时间")));
  column->addWidget(rows.seconds("OpenPositionInterval"));
}

LossStrategyConditionItem::LossStrategyConditionItem(pb::StrategyCondition* condition, QWidget* parent)
    : ConditionForm(nullptr, condition, parent) {
  rebuild();
}

void LossStrategyConditionItem::build(QVBoxLayout* column) {
  ConditionRows rows(
      this, info(), [this] { edited(); }, [this] { rebuildLater(); });
  column->addWidget(heading(QStringLiteral("亏损达到")));
  rows.change(column, pb::STOP_LOSS_TRIGGER);
  rows.priceType(column);
  column->addWidget(heading(QStringLiteral("目标价格")));
  column->addWidget(rows.number("PriceTarget"));
  column->addWidget(heading(QStringLiteral("持仓时间")));
  column->addWidget(rows.seconds("OpenPositionInterval"));
}

ConditionForm* strategyConditionItem(const pb::Strategy* strategy, pb::StrategyCondition* condition, QWidget* parent) {
  // A type not listed here gives nullptr, which the caller must handle.
  switch (gateway::knownEnumValue(condition->info().conditiontype())) {
    case pb::OPEN_TRIGGER:
      return new OpenStrategyConditionItem(strategy, condition, parent);
    case pb::CLOSE_TRIGGER:
      return new CloseStrategyConditionItem(strategy, condition, parent);
    case pb::STOP_LOSS_TRIGGER:
      return new LossStrategyConditionItem(condition, parent);
    case pb::TAKE_PROFIT_TRIGGER:
      return new ProfitStrategyConditionItem(condition, parent);
    default:
      return nullptr;
  }
}

}  // namespace velkan::strategy
