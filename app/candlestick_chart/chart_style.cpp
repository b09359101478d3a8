#include "chart_style.h"

namespace velkan {

ChartStyle ChartStyle::fromPalette(const QPalette& palette, QFont font) {
  ChartStyle style;
  // The app's themes keep the primary colour as the highlight, the outline as Mid and the primary
  // container (the tonal fill) as Button.
  const QColor primary = palette.color(QPalette::Highlight);
  const QColor outline = palette.color(QPalette::Mid);
  const QColor container = palette.color(QPalette::Button);
  style.accentColor = primary;
  style.textColor = palette.color(QPalette::WindowText);
  font.setPixelSize(10);
  style.font = font;
  style.grid.color = outline;
  style.grid.activeColor = primary;
  style.grid.activeBackgroundColor = container.isValid() ? container : primary;
  style.grid.textColor = outline;
  style.grid.activeTextColor = primary;
  return style;
}

}  // namespace velkan
