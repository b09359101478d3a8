/*
 * Shows a title and a value as two labels side by side in a fixed-size row, over a rounded
 * rectangle filled with the palette's highlight colour. The label text takes the highlighted-text
 * colour so it reads on that fill; restyle runs once in the constructor and again on every palette
 * change, while paintEvent reads the fill colour each time it paints.
 */
#include "pages/recommend/ai_general_stat_item.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace velkan {

AiGeneralStatItem::AiGeneralStatItem(const QString& title, const QString& value, QWidget* parent)
    : QWidget(parent), title_(new QLabel(title, this)), value_(new QLabel(value, this)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(10, 6, 10, 6);
  row->setSpacing(4);
  QFont small = font();
  small.setPixelSize(12);
  title_->setFont(small);
  // The value font is the title font made bold, so both keep the 12-pixel size.
  small.setWeight(QFont::Bold);
  value_->setFont(small);
  row->addWidget(title_);
  row->addWidget(value_);
  restyle();
}

void AiGeneralStatItem::restyle() {
  // The theme has no primary container colour: the chip wears the primary colour.
  QPalette p = palette();
  for (QLabel* label : {title_, value_}) {
    QPalette lp = label->palette();
    lp.setColor(QPalette::WindowText, p.color(QPalette::HighlightedText));
    label->setPalette(lp);
  }
}

void AiGeneralStatItem::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(palette().color(QPalette::Highlight));
  p.drawRoundedRect(QRectF(rect()), 8, 8);
}

void AiGeneralStatItem::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) restyle();
}

}  // namespace velkan
