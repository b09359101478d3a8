#pragma once
// The colour of a formula line: a swatch of the named Material colour that opens the palette
// "选择颜色" (to a tap, and to the keys of any picker field); a tap on a colour, or Space or Enter
// on it, writes its name into the line's "Color" and closes the palette.
//
//   row->addWidget(new ColorSelect(config.mutable_paint(0)));   // edits the paint in place

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "goproto/quant/indicator/indicator.pb.h"
#include "widgets/form_field/bound_field.h"

namespace velkan {

class ColorSelect : public QFrame {
  Q_OBJECT
 public:
  static constexpr int kHeight = 24;
  static constexpr int kPaletteWidth = 200;
  static constexpr int kSwatch = 24;
  static constexpr int kSpacing = 8;

  explicit ColorSelect(goproto::quant::indicator::IndicatorPaintConfig* paint, QWidget* parent = nullptr);
  QString color() const { return color_; }
  // The colour drawn for a name: its swatch at the theme's shade, grey for an unknown name.
  QColor shown() const;
  // Opens the palette (what a tap does); its swatches in materialColors' order.
  void openPalette();
  QWidget* palettePanel() const { return panel_; }
  // Takes a colour from the open palette and closes it.
  void choose(const QString& name);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  form::BoundField field_;
  QString color_;
  QPointer<QWidget> panel_;
};

}  // namespace velkan
