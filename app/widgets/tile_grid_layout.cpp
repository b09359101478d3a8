#include "widgets/tile_grid_layout.h"

#include <QWidget>
#include <algorithm>

namespace velkan {

TileGridLayout::TileGridLayout(QWidget* parent, int maxTileWidth, int tileHeight, int spacing)
    : QLayout(parent), maxTileWidth_(std::max(1, maxTileWidth)), tileHeight_(tileHeight), spacing_(spacing) {
  setContentsMargins(0, 0, 0, 0);
}

TileGridLayout::~TileGridLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void TileGridLayout::setFixedColumns(int columns) {
  fixedColumns_ = std::max(0, columns);
  invalidate();
}

void TileGridLayout::setGridSpacing(int spacing) {
  spacing_ = spacing;
  invalidate();
}

void TileGridLayout::setTileHeight(int height) {
  tileHeight_ = height;
  invalidate();
}

int TileGridLayout::columnsFor(int width) const {
  if (fixedColumns_ > 0) return fixedColumns_;
  // The fewest columns whose tiles stay within the maximum width: n columns of at most w and
  // n - 1 gaps cover n * (w + spacing) - spacing.
  const int stride = maxTileWidth_ + spacing_;
  return std::max(1, (std::max(width, 0) + spacing_ + stride - 1) / stride);
}

void TileGridLayout::addItem(QLayoutItem* item) {
  items_.append(item);
  invalidate();
}

QLayoutItem* TileGridLayout::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* TileGridLayout::takeAt(int index) {
  if (index < 0 || index >= items_.size()) return nullptr;
  invalidate();
  return items_.takeAt(index);
}

int TileGridLayout::visibleCount() const {
  return int(std::count_if(items_.begin(), items_.end(), [](QLayoutItem* item) { return !item->isEmpty(); }));
}

int TileGridLayout::heightForWidth(int width) const {
  const QMargins m = contentsMargins();
  const int n = visibleCount();
  if (n == 0) return m.top() + m.bottom();
  const int columns = columnsFor(width - m.left() - m.right());
  const int rows = (n + columns - 1) / columns;
  return rows * tileHeight_ + (rows - 1) * spacing_ + m.top() + m.bottom();
}

QSize TileGridLayout::minimumSize() const {
  // The height follows the width (heightForWidth); the least it ever needs is that of the widest
  // layout (its tiles in one row, or in the fixed columns' rows), not that of one column, which a
  // scrolling parent would keep as blank space below the rows of a wide one.
  const QMargins m = contentsMargins();
  return {m.left() + m.right(), heightForWidth(QWIDGETSIZE_MAX)};
}

QSize TileGridLayout::sizeHint() const {
  const QMargins m = contentsMargins();
  const int width = maxTileWidth_ + m.left() + m.right();
  return {width, heightForWidth(width)};
}

void TileGridLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const QRect area = rect.marginsRemoved(contentsMargins());
  const int columns = columnsFor(area.width());
  const double tileWidth = std::max(0.0, (area.width() - double(spacing_) * (columns - 1)) / columns);
  int index = 0;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const int row = index / columns;
    const int column = index % columns;
    const int left = area.x() + int(column * (tileWidth + spacing_));
    const int right = area.x() + int(column * (tileWidth + spacing_) + tileWidth);
    item->setGeometry(QRect(left, area.y() + row * (tileHeight_ + spacing_), right - left, tileHeight_));
    ++index;
  }
}

}  // namespace velkan
