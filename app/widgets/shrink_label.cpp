#include "widgets/shrink_label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <algorithm>

namespace velkan {
namespace {

// `text` broken into the lines it takes in `width` with `font`, between words where it can.
QStringList wrapped(const QFont& font, const QString& text, int width) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  QStringList lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(std::max(1, width));
    lines << text.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  return lines;
}

}  // namespace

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

void ShrinkLabel::setMaximumLines(int lines) {
  maximumLines_ = std::max(1, lines);
  updateGeometry();
  update();
}

QFont ShrinkLabel::baseFont() const {
  QFont f = font();
  f.setPixelSize(pixelSize_);
  return f;
}

int ShrinkLabel::fittedPixelSize() const { return fitted(contentsRect().width()).pixelSize(); }

QFont ShrinkLabel::fitted(int width, QStringList* lines) const {
  if (maximumLines_ == 1) {
    const QFont f = fittedFont(baseFont(), text_, width, minimumPixelSize_);
    if (lines) *lines = QStringList{fittedText(f, text_, width)};
    return f;
  }
  QFont f = baseFont();
  QStringList taken = wrapped(f, text_, width);
  for (int size = pixelSize_; size > minimumPixelSize_ && taken.size() > maximumLines_;) {
    f.setPixelSize(--size);
    taken = wrapped(f, text_, width);
  }
  if (taken.size() > maximumLines_) {
    // What the last line cannot hold ends it with an ellipsis.
    const QString rest = taken.mid(maximumLines_ - 1).join(QString());
    taken = taken.mid(0, maximumLines_ - 1);
    taken << QFontMetrics(f).elidedText(rest, Qt::ElideRight, width);
  }
  if (lines) *lines = taken;
  return f;
}

QSize ShrinkLabel::sizeHint() const {
  const QFontMetrics m(baseFont());
  const QMargins margins = contentsMargins();
  return {m.horizontalAdvance(text_) + margins.left() + margins.right(),
          m.height() * maximumLines_ + margins.top() + margins.bottom()};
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
  QStringList lines;
  const QFont f = fitted(area.width(), &lines);
  p.setFont(f);
  p.setPen(palette().color(foregroundRole()));
  // The lines as one block, placed by the vertical alignment; each line by the horizontal one.
  const int lineHeight = QFontMetrics(f).height();
  const QRect block = QStyle::alignedRect(layoutDirection(), alignment_ & Qt::AlignVertical_Mask,
                                          QSize(area.width(), lineHeight * int(lines.size())), area);
  for (qsizetype i = 0; i < lines.size(); ++i)
    p.drawText(QRect(block.left(), block.top() + int(i) * lineHeight, block.width(), lineHeight),
               int((alignment_ & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter), lines[i]);
}

}  // namespace velkan
