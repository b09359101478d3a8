#pragma once
// Contrast of colours as a reader sees them (WCAG 2 relative luminance): 1 for equal colours, 21
// for black on white. Text wants 4.5, the parts of a control that say what it is want 3.
//
//   EXPECT_GE(test::contrastRatio(text, background), 4.5);
//   EXPECT_GE(test::strongestContrast(box->grab().toImage(), indicator, background), 3.0);

#include <QColor>
#include <QImage>
#include <QRect>

class QWidget;

namespace velkan::test {

double relativeLuminance(const QColor& color);
double contrastRatio(const QColor& a, const QColor& b);
// The highest contrast against `background` of any pixel of `image` inside `area`: how well the
// strongest mark there (a text's stems, a box's border) stands out.
double strongestContrast(const QImage& image, const QRect& area, const QColor& background);
// Whether any pixel of the widget as it paints now is exactly this colour (text strokes are).
bool paintsIn(QWidget* widget, const QColor& color);
// The box around the pixels of `image` that differ from `background` by at least `difference` in
// some channel (0 to 255): where anything is drawn on it, empty where nothing is.
QRect inkBox(const QImage& image, const QColor& background, int difference);

}  // namespace velkan::test
