/*
 * Builds the confirmation of one order as a two-column grid of hint-coloured labels beside their
 * values, with the split-algorithm picker as one row and an optional warning across both columns.
 * AlgoSelect shows the label of its chosen key; a click opens a centred overlay listing every
 * algorithm, and picking an entry stores its key, relabels the button, calls the callback and
 * closes the overlay. A freshly made AlgoSelect holds a default-constructed key, which matches the
 * first entry.
 */
#include "pages/create_order/order_confirmation.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <array>

#include "framework/overlay.h"
#include "pages/create_order/rules/order_entry.h"
#include "utils/format/format.h"
#include "widgets/line_icons.h"

namespace velkan {
namespace {

struct Algorithm {
  const char* key;
  const char* label;
};
// The split algorithms offered, in this order; the empty key splits nothing.
constexpr std::array kAlgorithms{Algorithm{"", "不拆单"}, Algorithm{"RandomIceberg", "随机冰山算法"}};

// A key that matches no entry shows the first entry's label, while `chosen_` keeps the key as
// given.
QString labelOf(const std::string& key) {
  for (const auto& a : kAlgorithms)
    if (key == a.key) return QString::fromUtf8(a.label);
  return QString::fromUtf8(kAlgorithms[0].label);
}

}  // namespace

AlgoSelect::AlgoSelect(std::function<void(const std::string&)> onChanged, QWidget* parent)
    : QPushButton(parent), onChanged_(std::move(onChanged)) {
  setObjectName(QStringLiteral("algoSelect"));
  setFlat(true);
  setCursor(Qt::PointingHandCursor);
  // The chevron after the text: the choice opens a list.
  setLayoutDirection(Qt::RightToLeft);
  setIcon(icons::chevronRight(QPalette::Highlight));
  showChosen();
  connect(this, &QPushButton::clicked, this, &AlgoSelect::openList);
}

void AlgoSelect::showChosen() { setText(labelOf(chosen_)); }

// The callback runs on every choice, also when the key equals the one already chosen; an empty
// callback is skipped.
void AlgoSelect::choose(const std::string& key) {
  chosen_ = key;
  showChosen();
  if (onChanged_) onChanged_(key);
}

void AlgoSelect::openList() {
  auto* list = new QWidget;
  list->setObjectName(QStringLiteral("algoList"));
  list->setMinimumWidth(240);
  auto* column = new QVBoxLayout(list);
  for (const auto& a : kAlgorithms) {
    const std::string key = a.key;
    auto* entry = new QPushButton(QString::fromUtf8(a.label));
    entry->setFlat(true);
    // The chosen one is marked by a check after its text.
    if (key == chosen_) {
      entry->setLayoutDirection(Qt::RightToLeft);
      entry->setIcon(icons::check(QPalette::Highlight));
    }
    entry->setProperty("algoKey", QString::fromStdString(key));
    column->addWidget(entry);
    // `key` is captured by value for each entry, so each button reports its own algorithm; the
    // overlay is closed only if one is found holding the list.
    connect(entry, &QPushButton::clicked, this, [this, key, list] {
      choose(key);
      if (auto* o = Overlay::of(list)) o->closeWith();
    });
  }
  new Overlay(list, Overlay::Placement::Center, true);
}

QWidget* makeOrderConfirmation(const OrderConfirmation& c) {
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("orderConfirmation"));
  auto* grid = new QGridLayout(content);
  grid->setVerticalSpacing(4);
  grid->setContentsMargins(0, 0, 0, 0);
  // Read once and shared by every label row.
  const QColor hint = hintColor(content);
  int row = 0;
  // Each call fills column 0 and column 1 of the current row and moves on, so the rows appear in
  // call order and the warning lands on the row after the last field.
  const auto add = [&](const QString& label, QWidget* value) {
    auto* l = new QLabel(label);
    l->setStyleSheet(QStringLiteral("color: %1;").arg(hint.name()));
    grid->addWidget(l, row, 0);
    grid->addWidget(value, row, 1);
    ++row;
  };
  add(QStringLiteral("合约"), new QLabel(c.instrumentName));
  add(QStringLiteral("类型"), new QLabel(c.action));
  add(QStringLiteral("数量"),
      new QLabel(QString::fromStdString(create_order::rules::decimalText(c.volume)) + QStringLiteral(" 手")));
  auto* price = new QLabel(QString::fromStdString(create_order::rules::decimalText(c.price)));
  price->setObjectName(QStringLiteral("confirmPrice"));
  add(QStringLiteral("价格"), price);
  // A new picker for each confirmation, so every confirmation starts at the first algorithm;
  // `onAlgoChanged` hears each later pick.
  add(QStringLiteral("拆单"), new AlgoSelect(c.onAlgoChanged));
  if (!c.warning.isEmpty()) {
    auto* warning = new QLabel(c.warning);
    warning->setObjectName(QStringLiteral("confirmWarning"));
    warning->setStyleSheet(QStringLiteral("color: %1;").arg(kRiseColor.name()));
    // Spans both columns, one row below the picker.
    grid->addWidget(warning, row, 0, 1, 2);
  }
  return content;
}

}  // namespace velkan
