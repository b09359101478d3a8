/*
 * Places items left to right and wraps to a new line when the next item would pass the right edge,
 * with fixed gaps between items and between lines. All placement goes through arrange: setGeometry
 * calls it to move the items, and heightForWidth calls it on a zero-height rectangle only to
 * measure. The layout owns its items and deletes them when it is destroyed. Hidden (empty) items
 * take no space and get no gap.
 */
#include "widgets/flow_layout.h"

#include <QWidget>
#include <algorithm>

namespace velkan {

FlowLayout::FlowLayout(QWidget* parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent), hSpacing_(horizontalSpacing), vSpacing_(verticalSpacing) {
  setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* FlowLayout::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

// Only the widest single minimum counts, because any item may end up alone on its own line.
QSize FlowLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
  // One line of everything; heightForWidth gives the height of the lines actually made.
  int width = 0, height = 0;
  for (const QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    width += (width ? hSpacing_ : 0) + item->sizeHint().width();
    height = std::max(height, item->sizeHint().height());
  }
  const QMargins m = contentsMargins();
  return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool place) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  int x = area.x();
  int y = area.y();
  int lineHeight = 0;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    // An item wider than the area is shrunk to the area's width; the max guards against margins
    // larger than the rectangle.
    const QSize size = item->sizeHint().boundedTo(QSize(std::max(area.width(), 0), QWIDGETSIZE_MAX));
    // A line wraps only once it already holds an item, so an oversized item still gets a line of
    // its own. right() is inclusive, hence the +1: with area x 0 and width 100, at x 60 a 41-wide
    // item gives 101 > 100 and wraps, while a 40-wide item fits.
    if (x > area.x() && x + size.width() > area.right() + 1) {
      x = area.x();
      y += lineHeight + vSpacing_;
      lineHeight = 0;
    }
    if (place) item->setGeometry(QRect(QPoint(x, y), size));
    x += size.width() + hSpacing_;
    lineHeight = std::max(lineHeight, size.height());
  }
  const QMargins m = contentsMargins();
  // y already includes the top margin because area starts below it. With no visible items the
  // result is just top plus bottom margin.
  return y + lineHeight - rect.y() + m.bottom();
}

}  // namespace velkan
