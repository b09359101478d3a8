#pragma once
// Colours, fonts and pixel settings of one chart.

#include <QColor>
#include <QFont>
#include <QPalette>

namespace velkan {

struct GridLineStyle {
  QColor color;                  // grid lines and their labels
  QColor activeColor;            // the cursor's horizontal line
  QColor activeBackgroundColor;  // behind the cursor's and the last price's labels
  double strokeWidth = 0.3;
  double activeStrokeWidth = 1;
  QColor textColor;        // grid labels
  QColor activeTextColor;  // cursor value label, last-price label
};

struct ChartStyle {
  QColor riseColor = QColor::fromRgba(0xFFC15466);  // rising bars, positive sticks
  QColor fallColor = QColor::fromRgba(0xFF4DAA90);  // falling and level bars, other sticks
  QColor accentColor;                               // cursor band, close line and area, last price
  QColor textColor;                                 // legend entries without a colour of their own
  QColor errorColor = QColor(0xC62828);             // a formula that does not parse
  QFont font;                                       // every text of the chart
  GridLineStyle grid;
  int animationMs = 100;  // range changes after a scroll or zoom

  // The chart's look on a palette of the app's themes: accents in the primary colour, the grid
  // in the outline colour, texts at 10 px.
  static ChartStyle fromPalette(const QPalette& palette, QFont font);
};

}  // namespace velkan
