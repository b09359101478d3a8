#pragma once
// One row of a table, header or item: the fixed columns' cells at its start, then a strip with
// the other columns' cells that scrolls horizontally with the rest of its table (ScrollGroup).
// Cells are laid out by hand: a table shows many rows, and layouts would cost each of them. A
// view in the strip that takes the focus (a help mark Tab comes to) is scrolled into sight.

#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

namespace velkan {

class ScrollGroup;

// Where one column's cells go.
struct ColumnSpec {
  int width = 100;
  std::optional<int> wideWidth;  // instead of width in a row wider than 480
  bool fixed = false;
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
  QMargins padding;
};

class TableRow : public QWidget {
  Q_OBJECT
 public:
  // A row wider than this uses the columns' wide widths.
  static constexpr int kWideRowWidth = 480;

  // `cells` holds one widget per column, in column order; the row takes them.
  TableRow(ScrollGroup* group, std::vector<ColumnSpec> columns, std::vector<QWidget*> cells, QMargins padding = {},
           bool reverse = false, QWidget* parent = nullptr);

  // The width of column `i` in a row `rowWidth` wide.
  int cellWidth(int i, int rowWidth) const;
  // The cell of column `i` as placed now, in row coordinates (scrolling cells move with the strip).
  QRect cellRect(int i) const;
  QWidget* cell(int i) const { return cells_[i]; }
  int columnCount() const { return static_cast<int>(cells_.size()); }
  // How far the strip can scroll now.
  int maxOffset() const;
  // Scrolls the strip (and its table with it) so that `w`, a view inside it, is wholly in sight.
  void scrollToShow(QWidget* w);
  ScrollGroup* group() const { return group_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  // The height of the cells' content for a row `width` wide.
  virtual int contentHeight(int width) const;
  void relayout();
  void applyOffset();

 private:
  ScrollGroup* group_;
  std::vector<ColumnSpec> columns_;
  std::vector<QWidget*> cells_;
  QMargins padding_;
  bool reverse_;
  QWidget* strip_ = nullptr;
  QWidget* content_ = nullptr;
  int contentWidth_ = 0;
};

}  // namespace velkan
