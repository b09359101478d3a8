#pragma once
// The globe's outline: ellipses drawn over the disc between the far and the near items. It does
// not turn with the items; it only suggests the sphere.

#include <QColor>
#include <QSizeF>
#include <span>

class QPainter;

namespace velkan {

// One outline ellipse: as wide as the canvas divided by `widthDivisor` and as high as the canvas,
// turned about the canvas centre by `angle` radians.
struct GridLine {
  double angle;
  double widthDivisor;
};

// An upright ellipse half as wide as the disc and the same ellipse turned by a quarter turn.
inline constexpr GridLine kGlobeLines[] = {{0.0, 2.0}, {1.5707963267948966, 2.0}};

class GridLinesPainter {
 public:
  GridLinesPainter(const QColor& color, std::span<const GridLine> lines) : color_(color), lines_(lines) {}
  // A stroke of width 1 fading from 5 % of the colour on the left quarter to the full colour on
  // the right one; the gradient turns with each ellipse.
  void paint(QPainter& painter, const QSizeF& size) const;

 private:
  QColor color_;
  std::span<const GridLine> lines_;
};

}  // namespace velkan
