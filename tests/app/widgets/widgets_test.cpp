#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>

#include "qt_app.h"
#include "widgets/widgets.h"

namespace velkan {
namespace {

TEST(WidgetsTest, DraggableSheetStartsAtHalfAndClampsDrags) {
  test::app();
  QWidget area;
  area.resize(400, 600);
  auto* sheet = new DraggableSheet(new QLabel("content"), &area);
  area.show();
  EXPECT_EQ(sheet->height(), 300);
  EXPECT_EQ(sheet->geometry().bottom(), 599);  // anchored at the bottom
  sheet->dragBy(5000);                          // far down: 56 pixels stay
  EXPECT_EQ(sheet->height(), 56);
  sheet->dragBy(-5000);  // far up: the whole area
  EXPECT_EQ(sheet->height(), 600);
  sheet->dragBy(300);  // half the window's height down
  EXPECT_EQ(sheet->height(), 300);

  area.resize(400, 1000);  // a new minimum, the same fraction
  EXPECT_DOUBLE_EQ(sheet->minSize(), 56.0 / 1000);
  EXPECT_EQ(sheet->height(), 500);
}

TEST(WidgetsTest, ExpansionTileBuildsChildrenOnlyWhileExpandedAndKeepsItsState) {
  test::app();
  ExpansionTile::clearSavedStates();
  int builds = 0;
  auto builder = [&] {
    ++builds;
    return QList<QWidget*>{new QLabel("child")};
  };
  auto tile = std::make_unique<ExpansionTile>(new QLabel("title"), builder, "page/tile");
  EXPECT_FALSE(tile->childrenBuilt());
  EXPECT_EQ(builds, 0);
  tile->toggle();
  EXPECT_TRUE(tile->isExpanded());
  EXPECT_TRUE(tile->childrenBuilt());
  tile->toggle();  // collapse: children go once the animation ended
  ASSERT_TRUE(test::waitUntil([&] { return !tile->childrenBuilt(); }, 2000));

  // Rebuilt under the same key (scrolled out of view and back): still collapsed.
  tile = std::make_unique<ExpansionTile>(new QLabel("title"), builder, "page/tile", /*initiallyExpanded*/ true);
  EXPECT_FALSE(tile->isExpanded());
  EXPECT_EQ(builds, 1);
  auto other = std::make_unique<ExpansionTile>(new QLabel("t"), builder, "page/other", true);
  EXPECT_TRUE(other->childrenBuilt());
}

TEST(WidgetsTest, WikiTopicAddress) {
  setWikiBaseUrl("https://wiki.example/");
  EXPECT_EQ(wikiUrl("blog/174"), "https://wiki.example/#/blog/174");
  EXPECT_EQ(WikiTip("category/40/65").wikiKey(), "category/40/65");
}

}  // namespace
}  // namespace velkan
