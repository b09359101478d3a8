#include "widgets/data_grid/table_row.h"

#include <QApplication>
#include <QLabel>
#include <QResizeEvent>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "widgets/data_grid/scroll_group.h"

namespace velkan {
namespace {

int verticalPadding(const QMargins& m) { return m.top() + m.bottom(); }

// The height a cell needs inside an inner width.
int cellHeight(QWidget* cell, int innerWidth) {
  if (cell->hasHeightForWidth()) return cell->heightForWidth(std::max(0, innerWidth));
  return cell->sizeHint().height();
}

// Puts a cell into its slot: a label takes the whole inner rect and aligns its own text (one
// widget per cell), other views keep their preferred size where the alignment puts them.
void place(QWidget* cell, const QRect& slot, const ColumnSpec& column) {
  const QRect inner = slot.marginsRemoved(column.padding);
  if (auto* label = qobject_cast<QLabel*>(cell)) {
    label->setAlignment(column.alignment);
    label->setGeometry(inner);
    return;
  }
  QSize size = cell->sizeHint().boundedTo(inner.size()).expandedTo({0, 0});
  if (cell->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag) size.setWidth(inner.width());
  cell->setGeometry(QStyle::alignedRect(Qt::LeftToRight, column.alignment, size, inner));
}

// One watch of the focus for every row: the row that holds the view that gets it shows it, and a
// stop that is a whole row (a row that acts as a button) brings its table back to where it starts,
// with the columns that name what the row is.
void followFocusIntoStrips() {
  static bool installed = false;
  if (installed || !qApp) return;
  installed = true;
  QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
    if (!now) return;
    if (auto* cells = now->findChild<TableRow*>(QString(), Qt::FindDirectChildrenOnly); cells && cells->group())
      return cells->group()->setOffset(0);
    for (QWidget* w = now->parentWidget(); w; w = w->parentWidget())
      if (auto* row = qobject_cast<TableRow*>(w)) return row->scrollToShow(now);
  });
}

}  // namespace

TableRow::TableRow(ScrollGroup* group, std::vector<ColumnSpec> columns, std::vector<QWidget*> cells, QMargins padding,
                   bool reverse, QWidget* parent)
    : QWidget(parent),
      group_(group),
      columns_(std::move(columns)),
      cells_(std::move(cells)),
      padding_(padding),
      reverse_(reverse) {
  Q_ASSERT(columns_.size() == cells_.size());
  const bool scrolls = std::any_of(columns_.begin(), columns_.end(), [](const ColumnSpec& c) { return !c.fixed; });
  if (scrolls) {
    strip_ = new QWidget(this);
    content_ = new QWidget(strip_);
  }
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    cells_[i]->setParent(columns_[i].fixed ? this : content_);
    // A size of its own keeps a cell from sizing itself to its contents when it is shown.
    cells_[i]->resize(columns_[i].width, cells_[i]->height());
  }
  if (group_) connect(group_, &ScrollGroup::offsetChanged, this, &TableRow::applyOffset);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  followFocusIntoStrips();
}

int TableRow::cellWidth(int i, int rowWidth) const {
  const ColumnSpec& c = columns_[i];
  return rowWidth > kWideRowWidth && c.wideWidth ? *c.wideWidth : c.width;
}

int TableRow::contentHeight(int width) const {
  int fixedHeight = 0;
  int stripHeight = 0;
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const ColumnSpec& c = columns_[i];
    const int w = cellWidth(static_cast<int>(i), width) - c.padding.left() - c.padding.right();
    const int h = cellHeight(cells_[i], w) + verticalPadding(c.padding);
    (c.fixed ? fixedHeight : stripHeight) = std::max(c.fixed ? fixedHeight : stripHeight, h);
  }
  if (strip_) stripHeight += verticalPadding(padding_);
  return std::max(fixedHeight, stripHeight);
}

int TableRow::heightForWidth(int width) const { return contentHeight(width); }

QSize TableRow::sizeHint() const {
  int w = 0;
  for (std::size_t i = 0; i < columns_.size(); ++i) w += columns_[i].width;
  w += padding_.left() + padding_.right();
  return {w, contentHeight(width() > 0 ? width() : w)};
}

void TableRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

void TableRow::relayout() {
  const int rowWidth = width();
  const int h = height();
  int x = 0;
  int stripX = padding_.left();
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const int w = cellWidth(static_cast<int>(i), rowWidth);
    if (columns_[i].fixed) {
      place(cells_[i], QRect(x, 0, w, h), columns_[i]);
      x += w;
    } else {
      place(cells_[i], QRect(stripX, padding_.top(), w, h - verticalPadding(padding_)), columns_[i]);
      stripX += w;
    }
  }
  if (!strip_) return;
  contentWidth_ = stripX + padding_.right();
  strip_->setGeometry(x, 0, std::max(0, rowWidth - x), h);
  applyOffset();
}

int TableRow::maxOffset() const { return strip_ ? std::max(0, contentWidth_ - strip_->width()) : 0; }

void TableRow::applyOffset() {
  if (!strip_) return;
  const int offset = std::min(group_ ? group_->offset() : 0, maxOffset());
  const int stripWidth = strip_->width();
  // Reversed, position 0 shows the end of the strip and a narrow content sits at the right.
  const int x = reverse_ ? stripWidth - std::max(contentWidth_, stripWidth) + offset : -offset;
  content_->setGeometry(reverse_ && contentWidth_ < stripWidth ? stripWidth - contentWidth_ : x, 0, contentWidth_,
                        strip_->height());
}

void TableRow::scrollToShow(QWidget* w) {
  if (!strip_ || !group_ || !content_->isAncestorOf(w)) return;
  const QRect r(w->mapTo(strip_, QPoint(0, 0)), w->size());
  // How far the strip's content must move to the right (left when negative).
  int move = 0;
  if (r.left() < 0) {
    move = -r.left();
  } else if (r.right() >= strip_->width()) {
    move = std::max(-r.left(), strip_->width() - 1 - r.right());
  }
  if (move == 0) return;
  // Reversed, a larger offset moves the content to the right; else to the left.
  group_->setOffset(std::clamp(group_->offset() + (reverse_ ? move : -move), 0, maxOffset()));
}

QRect TableRow::cellRect(int i) const {
  QRect r = cells_[i]->geometry().marginsAdded(columns_[i].padding);
  if (!columns_[i].fixed) r.translate(content_->pos() + strip_->pos());
  return r;
}

void TableRow::wheelEvent(QWheelEvent* event) {
  int dx = event->angleDelta().x();
  if (dx == 0 && (event->modifiers() & Qt::ShiftModifier)) dx = event->angleDelta().y();
  const int max = maxOffset();
  if (dx == 0 || max == 0 || !group_) {
    event->ignore();
    return;
  }
  const int step = static_cast<int>(std::lround(dx / 120.0 * 48));
  // Reversed strips scroll towards their start with the same gesture.
  const int next = group_->offset() + (reverse_ ? step : -step);
  group_->setOffset(std::clamp(next, 0, max));
  event->accept();
}

}  // namespace velkan
