/*
 * Builds a settings row in one of two forms: a tap row with an optional trailing widget and a
 * chevron, or a switch row. Both keep their action in onTap_, which tap() runs on a left release
 * inside the row, and hover_ drives a shade that is painted only when that action is set.
 */
#include "pages/settings/setting_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "widgets/form_field/switch.h"
#include "widgets/line_icons.h"
#include "widgets/tap_target.h"

namespace velkan {
namespace {

// Both constructors use this, so the two forms line up: at least 52 pixels high and 16 pixels in
// from each side.
QHBoxLayout* rowLayout(QWidget* row) {
  row->setMinimumHeight(52);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(16, 0, 16, 0);
  layout->setSpacing(8);
  return layout;
}

}  // namespace

SettingRow::SettingRow(const QString& title, QWidget* trailing, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), title_(new QLabel(title)), onTap_(std::move(onTap)) {
  auto* row = rowLayout(this);
  title_->setTextFormat(Qt::PlainText);
  row->addWidget(title_);
  row->addStretch();
  if (trailing) row->addWidget(trailing);
  row->addWidget(new IconLabel(icons::chevronRight(QPalette::PlaceholderText), 20));
  setCursor(Qt::PointingHandCursor);
  // A button for the keyboard as for the hand: Tab comes to it, Enter or Space opens it.
  makeTapTarget(this, [this] { tap(); });
}

SettingRow::SettingRow(const QString& title, std::function<void(bool)> onToggle, QWidget* parent)
    : QWidget(parent), title_(new QLabel(title)) {
  auto* row = rowLayout(this);
  title_->setTextFormat(Qt::PlainText);
  row->addWidget(title_);
  row->addStretch();
  switch_ = new Switch;
  row->addWidget(switch_);
  connect(switch_, &Switch::clicked, this, [onToggle = std::move(onToggle)](bool on) { onToggle(on); });
  // A tap anywhere on the row clicks the switch, so its clicked signal reaches onToggle just as a
  // click on the switch itself would.
  onTap_ = [this] { switch_->click(); };
}

QString SettingRow::title() const { return title_->text(); }

void SettingRow::tap() {
  if (onTap_) onTap_();
}

void SettingRow::mouseReleaseEvent(QMouseEvent* event) {
  // A row with a switch; one that opens something takes its releases as a tap target.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) tap();
}

void SettingRow::paintEvent(QPaintEvent*) {
  // A tap row built with an empty onTap gets no shade.
  if (!hover_ || !onTap_) return;
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Midlight));
}

void SettingRow::enterEvent(QEnterEvent*) {
  hover_ = true;
  update();
}

void SettingRow::leaveEvent(QEvent*) {
  hover_ = false;
  update();
}

}  // namespace velkan
