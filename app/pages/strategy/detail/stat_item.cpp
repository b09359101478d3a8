/*
 * Stacks a small label above a larger value in a tight left-aligned column, and keeps the label's
 * text in the hint colour by applying it again whenever the widget's palette changes.
 */
#include "pages/strategy/detail/stat_item.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "utils/format/format.h"

namespace velkan::strategy {

StatItem::StatItem(const QString& label, const QString& value, QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  label_ = new QLabel(label, this);
  label_->setTextFormat(Qt::PlainText);
  QFont small = label_->font();
  small.setPixelSize(12);
  label_->setFont(small);
  value_ = new QLabel(value, this);
  value_->setTextFormat(Qt::PlainText);
  QFont big = value_->font();
  big.setPixelSize(16);
  big.setWeight(QFont::Medium);
  value_->setFont(big);
  column->addWidget(label_, 0, Qt::AlignLeft);
  column->addWidget(value_, 0, Qt::AlignLeft);
  followHint();
}

void StatItem::setValue(const QString& value) { value_->setText(value); }

void StatItem::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A palette change, such as a theme switch, can change the hint colour, so it is read again from
  // this widget.
  if (event->type() == QEvent::PaletteChange) followHint();
}

void StatItem::followHint() {
  QPalette p = label_->palette();
  const QColor hint = velkan::hintColor(this);
  // Leaves the label's palette untouched when its text already has the hint colour.
  if (p.color(QPalette::WindowText) == hint) return;
  p.setColor(QPalette::WindowText, hint);
  label_->setPalette(p);
}

}  // namespace velkan::strategy
