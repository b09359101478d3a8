/*
 * Places items left to right at their size hints and starts a new line when the next one would
 * pass the right edge. A single pass, arrange, either sets the geometry or only measures, so the
 * height that heightForWidth reports is the height that setGeometry lays out.
 */
#include "widgets/form_field/flow_row.h"

#include <QWidget>
#include <algorithm>

namespace velkan::form {

FlowRow::FlowRow(QWidget* parent, int spacing) : QLayout(parent), gap_(spacing) { setContentsMargins(0, 0, 0, 0); }

// The layout owns its items. takeAt(0) returns nullptr once the list is empty, which ends the
// loop.
FlowRow::~FlowRow() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowRow::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* FlowRow::takeAt(int index) { return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr; }

QSize FlowRow::minimumSize() const {
  QSize size;
  // The widest and tallest single item, since each item may end up on a line of its own.
  for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
  return size;
}

QSize FlowRow::sizeHint() const {
  int w = 0;
  int h = 0;
  for (const QLayoutItem* item : items_) {
    // The gap only comes between items: widths 50 and 30 with a gap of 16 give 96.
    w += item->sizeHint().width() + (w > 0 ? gap_ : 0);
    h = std::max(h, item->sizeHint().height());
  }
  return {w, h};
}

void FlowRow::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int FlowRow::arrange(const QRect& rect, bool apply) const {
  int x = rect.x();
  int y = rect.y();
  int lineHeight = 0;
  for (QLayoutItem* item : items_) {
    const QSize hint = item->sizeHint();
    // The first item on a line never wraps, so an item wider than the rect overflows. With x 0 and
    // width 100 (right 99), an item of 40 at x 66 reaches 106 > 100 and moves down.
    if (x > rect.x() && x + hint.width() > rect.right() + 1) {
      x = rect.x();
      y += lineHeight;
      lineHeight = 0;
    }
    if (apply) item->setGeometry(QRect(QPoint(x, y), hint));
    x += hint.width() + gap_;
    lineHeight = std::max(lineHeight, hint.height());
  }
  // Height from the rect's top to the bottom of the last line.
  return y + lineHeight - rect.y();
}

}  // namespace velkan::form
