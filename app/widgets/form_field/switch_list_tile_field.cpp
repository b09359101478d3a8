#include "widgets/form_field/switch_list_tile_field.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "widgets/form_field/switch.h"
#include "widgets/tip.h"
#include "widgets/wiki_tip.h"

namespace velkan::form {

SwitchListTileField::SwitchListTileField(google::protobuf::Message* message, std::string_view field, Options options,
                                         QWidget* parent)
    : QWidget(parent), bound_(message, field), options_(std::move(options)) {
  setMinimumHeight(48);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 0, 16, 0);
  row->setSpacing(0);
  auto* title = new QLabel(options_.label);
  title->setTextFormat(Qt::PlainText);
  row->addWidget(title);
  if (!options_.tip.isEmpty()) row->addWidget(new Tip(options_.tip, QMargins(4, 0, 0, 0)));
  if (!options_.wikiKey.isEmpty()) row->addWidget(new WikiTip(options_.wikiKey));
  row->addStretch();
  switch_ = new Switch;
  switch_->installEventFilter(this);
  row->addWidget(switch_);
  // Written the moment the switch flips, not on `clicked`: a press or Space repaints the switch
  // between the flip and the click, and that repaint shows what the message holds, which must
  // be the new value by then.
  connect(switch_, &Switch::toggled, this, [this](bool on) {
    if (following_) return;  // showing the message's value, not the user's toggle
    bound_.write(on);
    if (options_.onChanged) options_.onChanged(on);
  });
  refresh();
}

void SwitchListTileField::setMessage(google::protobuf::Message* message) {
  bound_.setMessage(message);
  refresh();
}

void SwitchListTileField::refresh() {
  const FieldValue v = bound_.read();
  const bool on = std::holds_alternative<bool>(v) && std::get<bool>(v);
  if (switch_->isChecked() == on) return;
  following_ = true;
  switch_->setChecked(on);
  following_ = false;
}

bool SwitchListTileField::eventFilter(QObject* watched, QEvent* event) {
  // Drawn again: show what the message holds now.
  if (watched == switch_ && event->type() == QEvent::Paint) refresh();
  return QWidget::eventFilter(watched, event);
}

void SwitchListTileField::paintEvent(QPaintEvent*) {
  if (!options_.color) return;
  QPainter p(this);
  p.fillRect(rect(), *options_.color);
}

}  // namespace velkan::form
