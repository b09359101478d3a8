/*
 * Builds one checkable button per entry of shareTypeLabels, each in an exclusive group with the
 * entry's code as its id. A click goes through choose(), which writes the type into the edited
 * record, checks the segment and calls onChanged. showChosen() only reflects the record's current
 * type. The record is held by pointer, not owned, so it must outlive the switch or be replaced
 * through setRecord().
 */
#include "pages/strategy/share/share_type_switch.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

#include "pages/strategy/rules/strategy.h"

namespace velkan::share {

ShareTypeSwitch::ShareTypeSwitch(goproto::quant::strategy::StrategyShareInfo* record, bool importing,
                                 std::function<void(int)> onChanged, QWidget* parent)
    : QWidget(parent), record_(record), onChanged_(std::move(onChanged)), group_(new QButtonGroup(this)) {
  setObjectName(QStringLiteral("shareTypeSwitch"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  for (const auto& label : gateway::rules::strategy::shareTypeLabels(importing)) {
    auto* b = new QPushButton(QString::fromUtf8(label.text.data(), qsizetype(label.text.size())), this);
    b->setCheckable(true);
    b->setMinimumWidth(96);
    // The id is the share type, so group_->button(type) finds a segment from a record value.
    group_->addButton(b, int(label.code));
    row->addWidget(b);
  }
  group_->setExclusive(true);
  // The chosen segment filled in the primary colour, the other outlined, as one control.
  const QPalette p = palette();
  const QString primary = p.color(QPalette::Highlight).name();
  // %1 is the palette's highlight colour, used for every segment's border and text and for the
  // fill of the checked one. The checked segment's text takes the highlighted-text colour.
  setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; padding: 4px 12px; color: %1;"
                               " background: transparent; border-radius: 0; }"
                               "QPushButton:checked { background: %1; color: %2; }")
                    .arg(primary, p.color(QPalette::HighlightedText).name()));
  connect(group_, &QButtonGroup::idClicked, this, [this](int id) { choose(id); });
  showChosen();
}

void ShareTypeSwitch::setRecord(goproto::quant::strategy::StrategyShareInfo* record) {
  record_ = record;
  showChosen();
}

QPushButton* ShareTypeSwitch::segment(int shareType) const {
  return qobject_cast<QPushButton*>(group_->button(shareType));
}

void ShareTypeSwitch::choose(int shareType) {
  // A type without a segment is ignored: the record is not written and onChanged is not called.
  if (!group_->button(shareType)) return;
  record_->set_sharetype(shareType);
  showChosen();
  // onChanged runs even when the type was already the chosen one.
  if (onChanged_) onChanged_(shareType);
}

void ShareTypeSwitch::showChosen() {
  // A record type without a segment leaves the current check as it is.
  if (auto* b = group_->button(record_->sharetype())) b->setChecked(true);
}

}  // namespace velkan::share
