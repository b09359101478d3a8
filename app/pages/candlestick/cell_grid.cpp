/*
 * Lays out child cells in rows of equal-width columns, picking the column count from the widget's
 * width so that no cell is wider than the shape's maximum. setCells takes over the cells and asks
 * the parent layout for a new height. heightForWidth and sizeHint tell that layout the rows'
 * height. place, run after setCells and on each resize, sets every cell's geometry.
 */
#include "pages/candlestick/cell_grid.h"

#include <algorithm>

namespace velkan {

CellGrid::CellGrid(Shape shape, QWidget* parent) : QWidget(parent), shape_(shape) {
  // A fixed vertical policy with height-for-width makes the parent layout take the height from
  // heightForWidth at the width it gives.
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void CellGrid::setCells(const QList<QWidget*>& cells) {
  // The old cells go later: this may run inside one of their own click handlers.
  for (QWidget* c : cells_) {
    c->hide();
    c->deleteLater();
  }
  cells_ = cells;
  for (QWidget* c : cells_) {
    // setParent hides a widget, so each new cell has to be shown again.
    c->setParent(this);
    c->show();
  }
  updateGeometry();
  place();
}

int CellGrid::columnsFor(int width) const {
  // The fewest columns whose cells are no wider than the maximum.
  const int step = shape_.maxCellWidth + shape_.gapAcross;
  // Rounds up (width + gap) / (max + gap), with at least 1 for tiny or negative widths; with max
  // 100 and gap 10, width 320 gives 439 / 110 = 3 columns, and width 321 gives 440 / 110 = 4.
  return std::max(1, (width + shape_.gapAcross + step - 1) / step);
}

int CellGrid::heightForWidth(int width) const {
  const int n = static_cast<int>(cells_.size());
  if (n == 0) return 0;
  const int columns = columnsFor(width);
  const int rows = (n + columns - 1) / columns;
  // Gaps lie only between rows; with the default shape, 5 cells in 3 columns make 2 rows, 2 * 32 +
  // 10 = 74.
  return rows * shape_.cellHeight + (rows - 1) * shape_.gapDown;
}

QSize CellGrid::sizeHint() const {
  // Prefers three full-width columns.
  const int width = 3 * shape_.maxCellWidth + 2 * shape_.gapAcross;
  return {width, heightForWidth(width)};
}

void CellGrid::resizeEvent(QResizeEvent*) { place(); }

void CellGrid::place() {
  const int columns = columnsFor(width());
  const double cell = double(width() - (columns - 1) * shape_.gapAcross) / columns;
  for (int i = 0; i < cells_.size(); ++i) {
    const int r = i / columns, c = i % columns;
    // Each edge is truncated from the exact double position, so neighbours meet without drift; at
    // width 321 with 4 columns a cell is 72.75, and column 1 spans 82 to 155.
    const int left = static_cast<int>(c * (cell + shape_.gapAcross));
    const int right = static_cast<int>(c * (cell + shape_.gapAcross) + cell);
    cells_[i]->setGeometry(left, r * (shape_.cellHeight + shape_.gapDown), right - left, shape_.cellHeight);
  }
}

}  // namespace velkan
