#include "widgets/shrink_label.h"

#include <QFontMetrics>
#include <QPainter>

namespace velkan {

ShrinkLabel::ShrinkLabel(const QString& text, int pixelSize, QWidget* parent)
    : QWidget(parent), text_(text), pixelSize_(pixelSize) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // The text colour, whatever the parent's background (a button's would give its own): a
  // figure shown as old switches it (widgets/stale_mark.h).
  setForegroundRole(QPalette::WindowText);
}

void ShrinkLabel::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  updateGeometry();
  update();
}

void ShrinkLabel::setAlignment(Qt::Alignment alignment) {
  alignment_ = alignment;
  update();
}

void ShrinkLabel::setPixelSize(int pixelSize) {
  pixelSize_ = pixelSize;
  updateGeometry();
  update();
}

void ShrinkLabel::setMinimumPixelSize(int pixelSize) {
  minimumPixelSize_ = pixelSize;
  update();
}

QFont ShrinkLabel::baseFont() const {
  QFont f = font();
  f.setPixelSize(pixelSize_);
  return f;
}

int ShrinkLabel::fittedPixelSize() const {
  return fittedFont(baseFont(), text_, contentsRect().width(), minimumPixelSize_).pixelSize();
}

QSize ShrinkLabel::sizeHint() const {
  const QFontMetrics m(baseFont());
  const QMargins margins = contentsMargins();
  return {m.horizontalAdvance(text_) + margins.left() + margins.right(), m.height() + margins.top() + margins.bottom()};
}

QSize ShrinkLabel::minimumSizeHint() const { return {0, sizeHint().height()}; }

QFont ShrinkLabel::fittedFont(const QFont& font, const QString& text, int width, int minimumPixelSize) {
  QFont f = font;
  int size = f.pixelSize() > 0 ? f.pixelSize() : QFontMetrics(f).height();
  f.setPixelSize(size);
  while (size > minimumPixelSize && QFontMetrics(f).horizontalAdvance(text) > width) f.setPixelSize(--size);
  return f;
}

QString ShrinkLabel::fittedText(const QFont& font, const QString& text, int width) {
  // Elision measures in fractions of a pixel and may cut a text that fits to the whole pixel.
  const QFontMetrics m(font);
  return m.horizontalAdvance(text) <= width ? text : m.elidedText(text, Qt::ElideRight, width);
}

void ShrinkLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect area = contentsRect();
  const QFont f = fittedFont(baseFont(), text_, area.width(), minimumPixelSize_);
  p.setFont(f);
  p.setPen(palette().color(foregroundRole()));
  p.drawText(area, int(alignment_), fittedText(f, text_, area.width()));
}

}  // namespace velkan
