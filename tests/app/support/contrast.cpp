/*
 * Derives WCAG contrast from relative luminance, then measures rendered pixels against it:
 * `strongestContrast` scans an area of an image, `paintsIn` grabs a widget and looks for an exact
 * colour, and `inkBox` bounds the drawn pixels.
 */
#include "contrast.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace velkan::test {
namespace {

// Turns an sRGB channel (0 to 1) into linear light: 1.0 stays 1.0, while 0.5 becomes ((0.5 +
// 0.055) / 1.055)^2.4, about 0.214.
double linear(double channel) {
  return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

}  // namespace

double relativeLuminance(const QColor& color) {
  const QColor c = color.toRgb();
  return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double contrastRatio(const QColor& a, const QColor& b) {
  const double la = relativeLuminance(a), lb = relativeLuminance(b);
  // The 0.05 keeps black finite: white on black gives (1 + 0.05) / (0 + 0.05) = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double strongestContrast(const QImage& image, const QRect& area, const QColor& background) {
  // Starting at 1 makes an area outside the image answer as equal colours.
  double best = 1;
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      best = std::max(best, contrastRatio(image.pixelColor(x, y), background));
  return best;
}

bool paintsIn(QWidget* widget, const QColor& color) {
  const QImage image = widget->grab().toImage();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y).rgb() == color.rgb()) return true;
  return false;
}

QRect inkBox(const QImage& image, const QColor& background, int difference) {
  // An empty box united with each 1×1 pixel grows to their bounds.
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::max({std::abs(c.red() - background.red()), std::abs(c.green() - background.green()),
                    std::abs(c.blue() - background.blue())}) >= difference)
        box |= QRect(x, y, 1, 1);
    }
  return box;
}

}  // namespace velkan::test
