#pragma once
// A text that shrinks its font, a pixel at a time, until it fits its width, on one line or on as
// many as it is given; below the smallest size its last line is elided. Its height is that of its
// lines at its own size, whatever it is drawn at.
//
//   auto* name = new velkan::ShrinkLabel("沪深300股指2612", 12);   // 12 px, down to 8
//   name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
//   name->setMaximumLines(2);                                     // wraps once before it shrinks
//   QFont f = velkan::ShrinkLabel::fittedFont(font, text, cellWidth);  // the one-line rule for delegates

#include <QFont>
#include <QString>
#include <QWidget>

namespace velkan {

class ShrinkLabel : public QWidget {
  Q_OBJECT
 public:
  explicit ShrinkLabel(const QString& text = {}, int pixelSize = 14, QWidget* parent = nullptr);

  void setText(const QString& text);
  const QString& text() const { return text_; }
  void setAlignment(Qt::Alignment alignment);
  Qt::Alignment alignment() const { return alignment_; }
  void setPixelSize(int pixelSize);
  void setMinimumPixelSize(int pixelSize);
  void setMaximumLines(int lines);
  // The size the text is drawn at in the current width.
  int fittedPixelSize() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // `font` at the largest pixel size from its own down to `minimumPixelSize` at which `text`
  // fits in `width`; the smallest when none does.
  static QFont fittedFont(const QFont& font, const QString& text, int width, int minimumPixelSize = 8);
  // The text as drawn in `width` with `font`: whole, or elided when even that font is too wide.
  static QString fittedText(const QFont& font, const QString& text, int width);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QFont baseFont() const;
  // The font the text is drawn with in `width`, and its lines there (the last one elided when the
  // text does not fit even the smallest size).
  QFont fitted(int width, QStringList* lines = nullptr) const;
  QString text_;
  Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
  int pixelSize_;
  int minimumPixelSize_ = 8;
  int maximumLines_ = 1;
};

}  // namespace velkan
