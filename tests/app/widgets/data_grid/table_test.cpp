/*
 * Tests of the data grid's rows and header: column widths that change for wide rows, fixed columns
 * that stay put while the others scroll together, reversed rows that start at their end, and how
 * header cells are built. Each test calls test::app() first and shares one ScrollGroup among its
 * rows and header. A wheel event sent to one row changes the group's offset, and every row and
 * header on that group, including one made later, lays out its scrolling cells by that offset.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QWheelEvent>
#include <memory>

#include "qt_app.h"
#include "scripted_pages.h"
#include "widgets/data_grid/data_grid_column.h"
#include "widgets/data_grid/scroll_group.h"
#include "widgets/wiki_tip.h"

namespace velkan {
namespace {

using test::Row;

QWidget* text(const QString& s) { return new QLabel(s); }

// Two fixed columns and three scrolling ones, 100 wide each (the last 150 in wide rows).
std::vector<DataGridColumn<Row>> columns() {
  std::vector<DataGridColumn<Row>> cols;
  // Columns 0 and 1 are fixed, and only column 4 has a wide width. A cell shows "id/column", so
  // row 7 in column 4 reads "7/4", and a placeholder row shows "-".
  for (int i = 0; i < 5; ++i)
    cols.push_back(
        {.width = 100,
         .wideWidth = i == 4 ? std::optional<int>(150) : std::nullopt,
         .label = QStringLiteral("c%1").arg(i),
         .cellBuilder = [i](const Row* r) { return text(r ? QStringLiteral("%1/%2").arg(r->id).arg(i) : "-"); },
         .fixed = i < 2});
  return cols;
}

// Negative dx scrolls towards the end, which makes the group's offset grow, and positive dx
// scrolls back towards the start.
void wheel(QWidget* target, int dx) {
  QWheelEvent e(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), {}, QPoint(dx, 0), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(target, &e);
}

TEST(DataGridTableTest, CellWidthsSwitchAboveFourHundredEightyPixels) {
  test::app();
  ScrollGroup group;
  const auto cols = columns();
  // At 480 the last cell keeps its usual 100; only from 481 does its wide width of 150 apply.
  for (int width : {480, 481}) {
    SCOPED_TRACE(width);
    Row r{7, {}};
    DataGridItem<Row> row(&group, cols, &r);
    row.resize(width, 40);
    row.show();
    EXPECT_EQ(row.cellRect(4).width(), width > 480 ? 150 : 100);
    EXPECT_EQ(row.cellRect(0).width(), 100);
    EXPECT_EQ(qobject_cast<QLabel*>(row.cell(4))->text(), "7/4");
  }
}

TEST(DataGridTableTest, FixedColumnsStayAndTheRestScrollTogether) {
  test::app();
  ScrollGroup group;
  const auto cols = columns();
  QWidget table;
  DataGridHeader<Row> header(&group, cols, {}, false, &table);
  Row a{1, {}};
  auto* first = new DataGridItem<Row>(&group, cols, &a, {}, false, &table);
  for (QWidget* w : std::initializer_list<QWidget*>{&header, first}) w->resize(400, 40);
  table.show();
  EXPECT_EQ(header.height(), 40);
  EXPECT_EQ(first->cellRect(2).left(), 200);  // after the two fixed cells
  EXPECT_EQ(first->maxOffset(), 100);         // 500 of cells in a row 400 wide

  wheel(first, -120);  // scroll one row: all follow, fixed cells stay
  EXPECT_GT(group.offset(), 0);
  // The distance the scrolling cells moved left from their resting edge at 200, just after the two
  // fixed cells of 100.
  const int shift = 200 - first->cellRect(2).left();
  EXPECT_EQ(shift, group.offset());
  EXPECT_EQ(header.cellRect(2).left(), 200 - shift);
  EXPECT_EQ(first->cellRect(0).left(), 0);
  EXPECT_EQ(header.cellRect(1).left(), 100);

  wheel(first, -12000);  // never beyond the end
  EXPECT_EQ(group.offset(), 100);
  // A row made later takes the group's position.
  Row b{2, {}};
  DataGridItem<Row> later(&group, cols, &b);
  later.resize(400, 40);
  later.show();
  // 200 minus the group's offset of 100.
  EXPECT_EQ(later.cellRect(2).left(), 100);
  wheel(first, 12000);
  EXPECT_EQ(group.offset(), 0);
  EXPECT_EQ(later.cellRect(2).left(), 200);
}

TEST(DataGridTableTest, ReversedRowsStartAtTheirEnd) {
  test::app();
  ScrollGroup group;
  auto cols = columns();
  Row r{1, {}};
  DataGridItem<Row> wide(&group, cols, &r, {}, /*reverse*/ true);
  wide.resize(400, 40);
  wide.show();
  // 300 of scrolling cells in a strip of 200: the last cell ends at the row's end.
  EXPECT_EQ(wide.cellRect(4).right(), 399);
  // The 300 of cells end at 399, so cell 2 begins at 100, which is 100 before the strip starts at
  // 200.
  EXPECT_EQ(wide.cellRect(2).left(), 100);
  wheel(&wide, 120);  // towards the start
  // The group's offset is now counted from the end, so the cells move right by it.
  EXPECT_EQ(wide.cellRect(2).left(), 100 + group.offset());

  // Cells narrower than the strip sit at its end.
  cols.resize(3);
  DataGridItem<Row> narrow(&group, cols, &r, {}, true);
  narrow.resize(400, 40);
  narrow.show();
  EXPECT_EQ(narrow.cellRect(2).right(), 399);
}

TEST(DataGridTableTest, HeaderCellsNeedALabelOrABuilderAndShowTheHelpTip) {
  test::app();
  ScrollGroup group;
  std::vector<DataGridColumn<Row>> cols{{.width = 80, .label = "价格", .wikiKey = "blog/174"},
                                        {.width = 80, .headerBuilder = [] { return text("自定义"); }}};
  DataGridHeader<Row> header(&group, cols);
  header.resize(300, 40);
  EXPECT_NE(header.cell(0)->findChild<WikiTip*>(), nullptr);
  EXPECT_EQ(qobject_cast<QLabel*>(header.cell(1))->text(), "自定义");
  EXPECT_EQ(header.palette().color(QPalette::WindowText), header.palette().color(QPalette::PlaceholderText));

  // A column with neither a label nor a header builder makes the header's constructor throw.
  cols.push_back({.width = 80});
  EXPECT_THROW(DataGridHeader<Row>(&group, cols), std::logic_error);
}

}  // namespace
}  // namespace velkan
