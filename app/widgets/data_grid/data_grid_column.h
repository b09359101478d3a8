#pragma once
// Tables inside a grid: columns, the header row and the item rows, sharing one ScrollGroup.
//
//   std::vector<DataGridColumn<Order>> columns{
//       {.width = 120, .label = "合约", .cellBuilder = [](const Order* o) { return text(o, ...); }, .fixed = true},
//       {.width = 80, .wideWidth = 120, .label = "价格", .cellBuilder = ..., .wikiKey = "blog/174"},
//   };
//   auto* group = new ScrollGroup(page);
//   grid->addTopWidget(new DataGridHeader<Order>(group, columns));
//   .itemBuilder = [=](const Order* o) { return new DataGridItem<Order>(group, columns, o); }
//
// Cells are built with the row's item, or nullptr for a placeholder row (placeholderCell()).

#include <QLabel>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "widgets/data_grid/table_row.h"

namespace velkan {

// The cell of a placeholder row while the first page loads: an empty text, where the grid's
// skeleton draws a grey bar, ending short of the next column's.
QWidget* placeholderCell();

template <class T>
struct DataGridColumn {
  int width = 100;
  std::optional<int> wideWidth{};
  QString label{};
  std::function<QWidget*(const T*)> cellBuilder{};
  // Replaces the label and its help tip.
  std::function<QWidget*()> headerBuilder{};
  // The row's sort value, for pages that sort their rows (the grid itself does not).
  std::function<double(const T*)> valueGetter{};
  bool fixed = false;
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
  QMargins padding{};
  QString wikiKey{};
};

namespace detail {

template <class T>
std::vector<ColumnSpec> columnSpecs(const std::vector<DataGridColumn<T>>& columns) {
  std::vector<ColumnSpec> specs;
  specs.reserve(columns.size());
  for (const auto& c : columns) specs.push_back({c.width, c.wideWidth, c.fixed, c.alignment, c.padding});
  return specs;
}

// The label of a header cell, with the help tip of its topic when it has one.
QWidget* headerLabel(const QString& label, const QString& wikiKey);

}  // namespace detail

// The header row: 40 high on the container colour, its texts in the hint colour.
class DataGridHeaderRow : public TableRow {
  Q_OBJECT
 public:
  static constexpr int kHeight = 40;
  DataGridHeaderRow(ScrollGroup* group, std::vector<ColumnSpec> columns, std::vector<QWidget*> cells, QMargins padding,
                    bool reverse, QWidget* parent);

 protected:
  int contentHeight(int) const override { return kHeight; }
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void followHint();
};

template <class T>
class DataGridHeader : public DataGridHeaderRow {
 public:
  // Throws std::logic_error for a column with neither a header builder nor a label.
  DataGridHeader(ScrollGroup* group, const std::vector<DataGridColumn<T>>& columns, QMargins padding = {},
                 bool reverse = false, QWidget* parent = nullptr)
      : DataGridHeaderRow(group, detail::columnSpecs(columns), cellsOf(columns), padding, reverse, parent) {}

 private:
  static std::vector<QWidget*> cellsOf(const std::vector<DataGridColumn<T>>& columns) {
    std::vector<QWidget*> cells;
    for (const auto& c : columns) {
      if (c.headerBuilder) {
        cells.push_back(c.headerBuilder());
      } else if (!c.label.isEmpty()) {
        cells.push_back(detail::headerLabel(c.label, c.wikiKey));
      } else {
        qDeleteAll(cells);
        throw std::logic_error("a table column needs a label or a header builder");
      }
    }
    return cells;
  }
};

template <class T>
class DataGridItem : public TableRow {
 public:
  DataGridItem(ScrollGroup* group, const std::vector<DataGridColumn<T>>& columns, const T* item, QMargins padding = {},
               bool reverse = false, QWidget* parent = nullptr)
      : TableRow(group, detail::columnSpecs(columns), cellsOf(columns, item), padding, reverse, parent) {}

 private:
  static std::vector<QWidget*> cellsOf(const std::vector<DataGridColumn<T>>& columns, const T* item) {
    std::vector<QWidget*> cells;
    cells.reserve(columns.size());
    for (const auto& c : columns) cells.push_back(c.cellBuilder ? c.cellBuilder(item) : new QWidget);
    return cells;
  }
};

}  // namespace velkan
