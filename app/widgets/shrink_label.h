#pragma once
// A one-line text that shrinks its font, a pixel at a time, until it fits its width; below the
// smallest size it is elided.
//
//   auto* name = new velkan::ShrinkLabel("沪深300股指2612", 12);   // 12 px, down to 8
//   name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
//   QFont f = velkan::ShrinkLabel::fittedFont(font, text, cellWidth);  // the same rule for delegates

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
  void setPixelSize(int pixelSize);
  void setMinimumPixelSize(int pixelSize);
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
  QString text_;
  Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
  int pixelSize_;
  int minimumPixelSize_ = 8;
};

}  // namespace velkan
