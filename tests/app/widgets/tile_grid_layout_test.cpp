/*
 * Checks how TileGridLayout places tiles: it picks the fewest columns that keep each tile within
 * its maximum width, shares the width minus the gaps among them, and reports a height for a given
 * width from the rows its visible tiles fill. setFixedColumns overrides the column choice, and
 * setGridSpacing changes the gap. The last test puts the grid in a resizable scroll area to check
 * that the page gives it exactly the height it reports.
 */
#include <gtest/gtest.h>

#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

#include "qt_app.h"
#include "widgets/tile_grid_layout.h"

namespace velkan {
namespace {

TEST(TileGridLayout, ColumnsKeepTilesWithinTheirMaximumWidth) {
  test::app();
  struct Case {
    int width, columns, tileWidth;
  };
  // Tiles of at most 600, 10 apart.
  const Case cases[] = {{300, 1, 300}, {600, 1, 600}, {601, 2, 295}, {1210, 2, 600}, {1211, 3, 397}};
  for (const Case& c : cases) {
    QWidget host;
    auto* grid = new TileGridLayout(&host, 600, 114, 10);
    QWidget* tiles[3];
    for (auto*& tile : tiles) grid->addWidget(tile = new QWidget);
    EXPECT_EQ(grid->columnsFor(c.width), c.columns) << c.width;
    grid->setGeometry(QRect(0, 0, c.width, 1000));
    EXPECT_EQ(tiles[0]->width(), c.tileWidth) << c.width;
    EXPECT_EQ(tiles[0]->height(), 114);
    // Ceiling of 3 over the columns: three rows at one column, two at two columns, one at three.
    const int rows = (3 + c.columns - 1) / c.columns;
    EXPECT_EQ(grid->heightForWidth(c.width), rows * 114 + (rows - 1) * 10) << c.width;
    if (c.columns == 1) {
      // One column stacks tiles a tile height plus a gap apart: 114 + 10.
      EXPECT_EQ(tiles[1]->y(), 124);
    } else {
      EXPECT_EQ(tiles[1]->x(), c.tileWidth + 10);
    }
  }
}

TEST(TileGridLayout, FixedColumnsAndHiddenTiles) {
  test::app();
  QWidget host;
  auto* grid = new TileGridLayout(&host, 300, 200, 16);
  auto* first = new QWidget;
  auto* second = new QWidget;
  grid->addWidget(first);
  grid->addWidget(second);
  grid->setFixedColumns(2);
  grid->setGeometry(QRect(0, 0, 416, 500));
  // (416 − 16) / 2 = 200 wide each, so the second starts at 200 + 16.
  EXPECT_EQ(second->geometry(), QRect(216, 0, 200, 200));
  grid->setFixedColumns(1);
  grid->setGridSpacing(32);
  // With fixed columns the tile fills the width past the 300 maximum; two rows of 200 plus a 32
  // gap give 432.
  EXPECT_EQ(grid->heightForWidth(416), 432);
  grid->setGeometry(QRect(0, 0, 416, 500));
  EXPECT_EQ(second->geometry(), QRect(0, 232, 416, 200));
  // A hidden tile takes no cell.
  first->hide();
  second->show();
  EXPECT_EQ(grid->heightForWidth(416), 200);
  // A grid with no tiles reports no height at all.
  EXPECT_EQ(TileGridLayout(nullptr, 300, 56, 8).heightForWidth(500), 0);
}

// In a page that scrolls, the grid is as tall as its rows at the width it gets: no blank space
// below the last row at widths that hold several columns.
TEST(TileGridLayout, InAScrollingPageTheHeightFollowsTheWidth) {
  test::app();
  struct Case {
    int width, columns;
  };
  // 30 cards of at most 600 wide and 114 high, 10 apart.
  const Case cases[] = {{800, 2}, {1400, 3}, {1920, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    QScrollArea scroll;
    scroll.setWidgetResizable(true);
    scroll.setFrameShape(QFrame::NoFrame);
    scroll.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* cards = new QWidget;
    auto* grid = new TileGridLayout(cards, 600, 114, 10);
    for (int i = 0; i < 30; ++i) grid->addWidget(new QWidget);
    column->addWidget(cards);
    // The stretch would take any height the grid failed to claim, so content exactly as tall as
    // the cards shows the grid claimed all of its rows.
    column->addStretch(1);
    scroll.setWidget(content);
    scroll.resize(c.width, 600);
    scroll.show();
    // With no frame and no scroll bars the content is as wide as the scroll area, so this wait
    // means the layout has run at the width under test.
    ASSERT_TRUE(test::waitUntil([&] { return content->width() == c.width; }));
    test::processPending();
    ASSERT_EQ(grid->columnsFor(c.width), c.columns);
    // 800 gives two columns of (800 − 10) / 2 = 395 and so 15 rows; 1400 gives 10 rows and 1920
    // gives 8.
    const int rows = (30 + c.columns - 1) / c.columns;
    EXPECT_EQ(cards->height(), rows * 114 + (rows - 1) * 10);
    EXPECT_EQ(content->height(), cards->height()) << "blank space below the cards";
  }
}

}  // namespace
}  // namespace velkan
