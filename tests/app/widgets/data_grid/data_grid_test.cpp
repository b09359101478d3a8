#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <memory>

#include "framework/page.h"
#include "qt_app.h"
#include "sandbox.h"
#include "scripted_pages.h"
#include "user_input.h"
#include "widgets/data_grid/data_grid.h"
#include "widgets/fresh_content.h"
#include "widgets/skeleton.h"

namespace velkan {
namespace {

using test::Row;
using RowsController = DataGridController<Row>;

class DataGridTest : public ::testing::Test {
 protected:
  // A grid of 30-pixel rows in a viewport 400 by 600: twenty rows fill it exactly.
  DataGrid<Row>* open(DataGridOptions<Row> options, int height = 600) {
    if (!options.itemBuilder)
      options.itemBuilder = [this](const Row* r) {
        ++builds_;
        if (!r) ++placeholders_;
        return test::rowView(r);
      };
    grid_ = std::make_unique<DataGrid<Row>>(std::move(options));
    grid_->resize(400, height);
    grid_->show();
    return grid_.get();
  }
  std::unique_ptr<RowsController> controller(int pageSize = 20) {
    return std::make_unique<RowsController>(
        RowsController::Options{.fetchItems = pages_.loader(), .pageSize = pageSize});
  }
  QString textOf(int cell) const {
    auto* label = qobject_cast<QLabel*>(grid_->cellWidget(cell));
    return label ? label->text() : QString();
  }
  // Scrolls to the end and lets the next-page request (if any) go out.
  void scrollToEnd() {
    grid_->scrollToEnd();
    test::processPending();
  }

  test::Sandbox sandbox_;
  test::ScriptedPages pages_;
  std::unique_ptr<DataGrid<Row>> grid_;
  int builds_ = 0;
  int placeholders_ = 0;
};

TEST_F(DataGridTest, PlaceholdersUntilTheFirstPageThenRowsAndTheNextPageCell) {
  auto* grid = open({.controller = controller()});
  // Before the first page: a page of placeholder rows built without a row, drawn as skeletons.
  EXPECT_EQ(pages_.requested, std::vector<int>{1});
  EXPECT_EQ(grid->cellCount(), 20);
  EXPECT_GE(placeholders_, 20);
  ASSERT_NE(grid->cellWidget(0), nullptr);
  auto* skeleton = qobject_cast<Skeleton*>(grid->cellWidget(0));
  ASSERT_NE(skeleton, nullptr);
  EXPECT_TRUE(skeleton->loading());
  EXPECT_FALSE(skeleton->shapes().isEmpty());

  // Exactly a page: no end yet, the extra cell follows the rows.
  pages_.answer(1, pages_.rowsOf(1, 20));
  auto& c = *grid->controller();
  EXPECT_TRUE(c.loaded());
  EXPECT_FALSE(c.noMore());
  EXPECT_EQ(c.page(), 2);
  EXPECT_EQ(grid->cellCount(), 21);
  EXPECT_EQ(textOf(0), "r0");
  EXPECT_EQ(qobject_cast<Skeleton*>(grid->cellWidget(0)), nullptr);
  test::processPending();
  EXPECT_EQ(pages_.requested, std::vector<int>{1});  // the extra cell is not in view yet

  scrollToEnd();
  EXPECT_EQ(pages_.requested, (std::vector<int>{1, 2}));
  ASSERT_NE(grid->cellWidget(20), nullptr);
  EXPECT_EQ(grid->cellWidget(20)->objectName(), "dataGridMore");

  // An empty page 2 ends the paging and the extra cell goes.
  pages_.answer(2, {});
  EXPECT_TRUE(c.noMore());
  EXPECT_EQ(grid->cellCount(), 20);
  EXPECT_EQ(grid->cellWidget(20), nullptr);
}

TEST_F(DataGridTest, AShortFirstPageShowsNoExtraCellAndAnEmptyOneTheEmptyText) {
  struct Case {
    int rows;
    int cells;
    bool empty;
  };
  for (const Case& k : {Case{7, 7, false}, Case{0, 0, true}}) {
    SCOPED_TRACE(k.rows);
    test::Sandbox::resetRegistry();
    auto* grid = open({.controller = controller()});
    auto rows = pages_.rowsOf(1, 20);
    rows.resize(k.rows);
    pages_.answer(1, rows);
    EXPECT_TRUE(grid->controller()->noMore());
    EXPECT_EQ(grid->cellCount(), k.cells);
    EXPECT_EQ(grid->showsEmptyText(), k.empty);
    auto* empty = grid->viewport()->findChild<QLabel*>("dataGridEmpty");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->isVisible(), k.empty);
    EXPECT_EQ(empty->text(), "暂无数据");
  }
}

// A failed load ends the paging and keeps the rows, and the grid says that it failed: in place
// of the rows when there are none (a failed load is no empty list), after them otherwise; the
// next load that succeeds takes the notice away.
TEST_F(DataGridTest, FailuresEndThePagingKeepTheRowsAndSaySo) {
  auto* grid = open({.controller = controller()});
  auto& c = *grid->controller();
  auto* notice = grid->viewport()->findChild<QLabel*>("dataGridEmpty");
  ASSERT_NE(notice, nullptr);
  pages_.fail(1);
  EXPECT_TRUE(c.loaded());
  EXPECT_TRUE(c.noMore());
  EXPECT_TRUE(grid->showsEmptyText());
  EXPECT_TRUE(notice->isVisible());
  EXPECT_EQ(notice->text(), "数据加载失败");

  // The next reload starts again from page 1.
  c.fetch(true);
  pages_.answer(1, pages_.rowsOf(1, 20));
  EXPECT_FALSE(notice->isVisible());
  scrollToEnd();
  pages_.fail(2);
  EXPECT_EQ(c.itemCount(), 20);
  EXPECT_EQ(c.page(), 2);
  EXPECT_TRUE(c.noMore());
  EXPECT_EQ(grid->cellCount(), 20);  // no extra cell
  EXPECT_EQ(textOf(19), "r19");
  scrollToEnd();
  EXPECT_TRUE(notice->isVisible());
  EXPECT_EQ(notice->text(), "数据加载失败");
  EXPECT_GE(notice->geometry().top(), grid->cellRect(19).bottom()) << "after the rows";

  c.fetch(true);
  pages_.answer(1, pages_.rowsOf(1, 5));
  EXPECT_FALSE(notice->isVisible());
}

TEST_F(DataGridTest, PagesLoadOneAtATimeAsTheUserScrolls) {
  pages_.answerFrom(45);
  auto* grid = open({.controller = controller()}, 300);
  auto& c = *grid->controller();
  for (int expected : {20, 40, 45}) {
    ASSERT_TRUE(test::waitUntil([&] { return !c.loading() && c.itemCount() == expected; }));
    scrollToEnd();
  }
  test::processPending(10);
  EXPECT_EQ(pages_.requested, (std::vector<int>{1, 2, 3}));  // no fourth request
  EXPECT_EQ(grid->cellCount(), 45);
  EXPECT_EQ(textOf(44), "r44");
}

TEST_F(DataGridTest, OneFetchAtATimeAndAReloadKeepsTheOldRowsUntilPageOneArrives) {
  auto* grid = open({.controller = controller()});
  auto& c = *grid->controller();
  c.fetch(true);  // dropped: page 1 is loading
  c.fetch();
  EXPECT_EQ(pages_.requested, std::vector<int>{1});
  pages_.answer(1, pages_.rowsOf(1, 20));
  scrollToEnd();
  pages_.answer(2, pages_.rowsOf(2, 20));
  EXPECT_EQ(c.itemCount(), 40);

  c.fetch(true);
  EXPECT_EQ(pages_.requested, (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(c.itemCount(), 40);  // the old rows stay meanwhile
  EXPECT_EQ(grid->cellCount(), 41);
  pages_.answer(1, pages_.rowsOf(1, 20, "'"));
  EXPECT_EQ(c.itemCount(), 20);
  EXPECT_EQ(c.page(), 2);
  grid->scrollToCell(0);
  EXPECT_EQ(textOf(0), "r0'");  // rows built anew for the reloaded page
}

TEST_F(DataGridTest, AReloadWithSameRowKeepsTheViewsOfUnchangedRows) {
  auto fresh = controller(5);
  fresh->sameRow = [](const Row& a, const Row& b) { return a.id == b.id && a.text == b.text; };
  auto* grid = open({.controller = std::move(fresh)});
  auto& c = *grid->controller();
  pages_.answer(1, pages_.rowsOf(1, 5));
  scrollToEnd();
  pages_.answer(2, pages_.rowsOf(2, 5));
  test::processPending();
  pages_.answer(3, {});  // the end of the rows
  ASSERT_EQ(c.itemCount(), 10);
  grid->scrollToCell(0);
  std::vector<QWidget*> before;
  for (int i = 0; i < 5; ++i) before.push_back(grid->cellWidget(i));

  // Row 2 changed: its view alone is built anew, and the rows past the first page go.
  auto rows = pages_.rowsOf(1, 5);
  rows[2].text = "changed";
  c.fetch(true);
  pages_.answer(1, rows);
  test::processPending();
  pages_.answer(2, {});
  EXPECT_EQ(c.itemCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(grid->cellWidget(i) == before[i], i != 2) << i;
  EXPECT_EQ(textOf(2), "changed");

  // A shorter page drops the rows beyond it; a longer one appends.
  c.fetch(true);
  pages_.answer(1, pages_.rowsOf(1, 3));
  test::processPending();
  EXPECT_EQ(c.itemCount(), 3);
  EXPECT_EQ(grid->cellWidget(1), before[1]);
  c.fetch(true);
  pages_.answer(1, pages_.rowsOf(1, 5));
  test::processPending();
  EXPECT_EQ(c.itemCount(), 5);
  EXPECT_EQ(textOf(2), "r2") << "the row that came back in place of the changed one";
  EXPECT_EQ(textOf(4), "r4");
}

// A reload says which of its rows no row before showed (a record just added, one that changed),
// and their views are marked as fresh content, which toasts keep off; a first load adds nothing.
TEST_F(DataGridTest, AReloadMarksTheRowsItAdded) {
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "rows kept in place" : "rows replaced");
    auto fresh = controller(10);  // pages of 5 rows end the list: no next page is asked for
    if (inPlace) fresh->sameRow = [](const Row& a, const Row& b) { return a == b; };
    auto* grid = open({.controller = std::move(fresh)});
    auto& c = *grid->controller();
    pages_.answer(1, pages_.rowsOf(1, 5));
    test::processPending();
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(c.rowAdded(i) || isFresh(grid->cellWidget(i))) << "first load, row " << i;
    auto rows = pages_.rowsOf(1, 5);
    rows.insert(rows.begin(), Row{100, QStringLiteral("新的回测")});
    rows.pop_back();
    rows[2].text = "changed";
    c.fetch(true);
    pages_.answer(1, rows);
    test::processPending();
    for (int i = 0; i < 5; ++i) {
      const bool added = i == 0 || i == 2;
      EXPECT_EQ(c.rowAdded(i), added) << i;
      EXPECT_EQ(isFresh(grid->cellWidget(i)), added) << i;
    }
    grid_.reset();
    Registry::remove<RowsController>();
  }
}

// Shift+Tab from the control below a grid comes up through its rows from the last, as Tab goes
// down through them from the first, however late each row was built: the rows of the first page
// come after the controls around the grid were made, and a reload builds anew the rows it changed.
TEST_F(DataGridTest, TabAndShiftTabGoThroughTheRowsInTheirOrderHoweverLateTheyWereBuilt) {
  struct Case {
    const char* name;
    std::vector<int> changed;  // the rows a reload brings changed
  };
  const Case cases[] = {{"first load", {}}, {"the last rows built anew", {1, 2}}, {"the first row built anew", {0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto window = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(window.get());
    auto* above = new QPushButton(QStringLiteral("above"), window.get());
    column->addWidget(above);
    auto rows = controller(10);
    rows->sameRow = [](const Row& a, const Row& b) { return a == b; };
    // Two stops in a row: the row's order within stands too.
    auto* grid = new DataGrid<Row>({.controller = std::move(rows),
                                    .itemBuilder =
                                        [](const Row* r) -> QWidget* {
                                          auto* row = new QWidget;
                                          row->setFixedHeight(30);
                                          auto* line = new QHBoxLayout(row);
                                          line->setContentsMargins(0, 0, 0, 0);
                                          const QString text = r ? r->text : QString();
                                          line->addWidget(new QPushButton(text));
                                          line->addWidget(new QPushButton(text + QStringLiteral("+")));
                                          return row;
                                        }},
                                   window.get());
    column->addWidget(grid);
    auto* below = new QPushButton(QStringLiteral("below"), window.get());
    column->addWidget(below);
    window->resize(400, 400);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    pages_.answer(1, pages_.rowsOf(1, 3));
    test::processPending();
    if (!c.changed.empty()) {
      auto changed = pages_.rowsOf(1, 3);
      for (int i : c.changed) changed[std::size_t(i)].text += QStringLiteral("′");
      grid->controller()->fetch(true);
      pages_.answer(1, changed);
      test::processPending();
    }
    QList<QWidget*> order{above, grid};
    for (int i = 0; i < 3; ++i)
      for (QPushButton* stop : grid->cellWidget(i)->findChildren<QPushButton*>()) order << stop;
    order << below;
    const auto names = [](const QList<QPointer<QWidget>>& stops) {
      QStringList out;
      for (QWidget* w : stops) {
        auto* b = qobject_cast<QPushButton*>(w);
        out << (b ? b->text() : w ? QString::fromLatin1(w->metaObject()->className()) : QStringLiteral("gone"));
      }
      return out.join(QStringLiteral(", ")).toStdString();
    };

    above->setFocus(Qt::TabFocusReason);
    const test::TabRound forth = test::tabRound();
    EXPECT_TRUE(forth.cameRound) << forth.stuck.toStdString();
    EXPECT_EQ(QList<QWidget*>(forth.widgets.begin(), forth.widgets.end()), order) << names(forth.widgets);

    below->setFocus(Qt::TabFocusReason);
    const test::TabRound back = test::tabRound(true);
    EXPECT_TRUE(back.cameRound) << back.stuck.toStdString();
    QList<QWidget*> backOrder{below};
    for (qsizetype i = order.size() - 2; i >= 0; --i) backOrder << order[i];
    EXPECT_EQ(QList<QWidget*>(back.widgets.begin(), back.widgets.end()), backOrder) << names(back.widgets);
    window.reset();
    Registry::remove<RowsController>();
  }
}

// A row the user asked for (a record he just submitted) counts as added in every load that brings
// it while its time lasts: a first load, a later page and a reload, where it is no longer new.
TEST_F(DataGridTest, ARowTheUserAskedForCountsAsAddedWhereverALoadBringsIt) {
  const auto now = std::chrono::steady_clock::now();
  const auto isSeven = [](const Row& r) { return r.id == 7; };
  const auto added = [&](int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(grid_->controller()->rowAdded(i), isFresh(grid_->cellWidget(i))) << "row " << i;
      if (grid_->controller()->rowAdded(i)) out.push_back(grid_->controller()->items()[std::size_t(i)].id);
    }
    return out;
  };
  struct Case {
    const char* name;
    int pageSize;                                 // 20: the first load brings row 7; 5: the second page
    std::chrono::steady_clock::time_point until;  // how long the row counts
    std::vector<int> addedThen;                   // the rows that count as added once row 7 has come
  };
  const Case cases[] = {
      {"on the first load", 20, now + std::chrono::hours(1), {7}},
      {"on a later page", 5, now + std::chrono::hours(1), {7}},
      {"after its time", 20, now - std::chrono::milliseconds(1), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rows = controller(c.pageSize);
    rows->expectRow(isSeven, c.until);
    auto* grid = open({.controller = std::move(rows)});
    // The ten rows, in one page or in two and an empty one.
    const int size = std::min(c.pageSize, 10);
    for (int page = 1; page <= 10 / size; ++page) {
      if (page > 1) EXPECT_EQ(added(size), std::vector<int>{}) << "before row 7";
      pages_.answer(page, pages_.rowsOf(page, size));
      test::processPending();
    }
    if (size < 10) pages_.answer(3, {});
    EXPECT_EQ(added(10), c.addedThen);
    // A reload brings it again, on top now, with nothing else new.
    auto again = pages_.rowsOf(1, 10);
    std::rotate(again.begin(), again.begin() + 7, again.begin() + 8);
    grid->controller()->fetch(true);
    pages_.answer(1, again);
    test::processPending();
    EXPECT_EQ(added(10), c.addedThen);
    grid_.reset();
    Registry::remove<RowsController>();
    pages_.pending.clear();
  }
}

TEST_F(DataGridTest, RequestReloadWaitsForTheRunningFetch) {
  auto* grid = open({.controller = controller()});
  auto& c = *grid->controller();
  std::vector<int> updates;
  c.onUpdate = [&](const std::vector<Row>& rows) { updates.push_back(static_cast<int>(rows.size())); };
  c.requestReload();  // page 1 is loading: queued, not dropped
  EXPECT_EQ(pages_.requested, std::vector<int>{1});
  pages_.answer(1, pages_.rowsOf(1, 20));
  EXPECT_EQ(pages_.requested, (std::vector<int>{1, 1}));
  EXPECT_TRUE(c.loading());
  pages_.answer(1, pages_.rowsOf(1, 5));
  EXPECT_EQ(updates, (std::vector<int>{20, 5}));
  c.requestReload();  // idle: at once
  EXPECT_EQ(pages_.requested, (std::vector<int>{1, 1, 1}));
}

TEST_F(DataGridTest, AReopenedGridReusesItsControllerAndDropsALateEarlierPage) {
  QPointer<RowsController> first = open({.tag = "notes", .controller = controller()})->controller();
  pages_.answer(1, pages_.rowsOf(1, 20));
  scrollToEnd();
  ASSERT_EQ(pages_.requested, (std::vector<int>{1, 2}));

  // The user leaves while page 2 loads, and comes back.
  grid_.reset();
  auto* grid = open({.tag = "notes", .controller = controller()});
  EXPECT_EQ(grid->controller(), first.data());  // the registered one; the new one is dropped
  EXPECT_EQ(textOf(0), "r0");                   // the earlier rows show at once
  EXPECT_EQ(pages_.requested, (std::vector<int>{1, 2, 1}));

  // The earlier page 2 arrives late, then the reload's page 1.
  pages_.answer(2, pages_.rowsOf(2, 20));
  EXPECT_EQ(first->itemCount(), 20);
  EXPECT_TRUE(first->loading());
  pages_.answer(1, pages_.rowsOf(1, 20, "'"));
  EXPECT_EQ(first->itemCount(), 20);
  EXPECT_EQ(first->page(), 2);  // page 2 was never shown: it is the next to load
  EXPECT_EQ(textOf(0), "r0'");
}

TEST_F(DataGridTest, RegistrationUnderTheGridsKeyAndAliasesOfPageControllers) {
  class NotesController : public RowsController {
   public:
    using RowsController::RowsController;
  };
  auto* own = Registry::put(std::make_unique<NotesController>(RowsController::Options{.fetchItems = pages_.loader()}));
  auto* grid = open({.tag = "t", .controller = own});
  EXPECT_EQ(grid->controller(), own);
  EXPECT_EQ(&Registry::find<RowsController>("t"), own);
  EXPECT_EQ(&DataGrid<Row>::controllerOf(grid->viewport()), own);

  grid_.reset();
  Registry::remove<NotesController>();  // the page drops its controller: the alias goes too
  EXPECT_EQ(Registry::findOrNull<RowsController>("t"), nullptr);

  QWidget outside;
  EXPECT_THROW(DataGridWidget::of(&outside), std::logic_error);
}

TEST_F(DataGridTest, AGridWithoutALoaderEndsAtOnce) {
  auto* grid = open({.controller = std::make_unique<RowsController>()});
  ASSERT_TRUE(test::waitUntil([&] { return grid->controller()->loaded(); }));
  EXPECT_TRUE(grid->controller()->noMore());
  EXPECT_TRUE(grid->showsEmptyText());
}

TEST_F(DataGridTest, PeriodicReloadsGoBackToPageOne) {
  pages_.answerFrom(45);
  auto* grid = open({.controller = controller(), .refreshInterval = 100});
  auto& c = *grid->controller();
  std::vector<int> sizes;
  c.onUpdate = [&](const std::vector<Row>& rows) { sizes.push_back(static_cast<int>(rows.size())); };
  ASSERT_TRUE(test::waitUntil([&] { return c.itemCount() == 20 && !c.loading(); }));
  scrollToEnd();
  ASSERT_TRUE(test::waitUntil([&] { return c.itemCount() == 40; }));
  grid->scrollToCell(0);  // back at the top, where page 2 is not asked for again
  // A later reload drops the rows of page 2.
  ASSERT_TRUE(test::waitUntil([&] {
    auto at40 = std::find(sizes.begin(), sizes.end(), 40);
    return at40 != sizes.end() && std::find(at40, sizes.end(), 20) != sizes.end();
  }));
  EXPECT_EQ(c.itemCount(), 20);
  EXPECT_EQ(c.page(), 2);
  EXPECT_EQ(std::count(pages_.requested.begin(), pages_.requested.end(), 2), 1);
}

// A list under a page pushed over it (a back-test list under a result page) or on a tab in the
// background reloads nothing; back in sight it reloads at once.
TEST_F(DataGridTest, PeriodicReloadsPauseWhileTheGridIsOutOfSight) {
  pages_.answerFrom(5);
  Navigator nav;
  auto* grid = new DataGrid<Row>({.controller = controller(),
                                  .itemBuilder = [](const Row* r) { return test::rowView(r); },
                                  .refreshInterval = 60});
  nav.push(grid);
  nav.resize(400, 600);
  nav.show();
  ASSERT_TRUE(test::waitUntil([&] { return pages_.requested.size() >= 3; })) << "reloads while in sight";

  nav.push(new QLabel("result"));
  test::processPending();  // a reload already asked for is answered
  const std::size_t covered = pages_.requested.size();
  int ticks = 0;
  QTimer clock;
  QObject::connect(&clock, &QTimer::timeout, [&] { ++ticks; });
  clock.start(20);
  ASSERT_TRUE(test::waitUntil([&] { return ticks >= 10; }));  // more than three intervals of the grid
  EXPECT_EQ(pages_.requested.size(), covered) << "no reload under the result page";

  nav.pop();
  test::processPending();
  EXPECT_EQ(pages_.requested.size(), covered + 1) << "back in sight, page 1 at once";
}

TEST_F(DataGridTest, OnlyRowsInViewExistAndRowsMayDifferInHeight) {
  pages_.answerFrom(10000);
  auto* grid = open({.controller = controller(10000), .itemBuilder = [](const Row* r) {
                       return test::rowView(r, r ? 20 + (r->id % 3) * 20 : 30);  // 20, 40, 60
                     }});
  auto& c = *grid->controller();
  ASSERT_TRUE(test::waitUntil([&] { return c.itemCount() == 10000; }));
  const auto near = [&](int index) {
    const auto built = grid->builtCells();
    EXPECT_LT(built.size(), 60u);
    EXPECT_LE(built.front(), index);
    EXPECT_GE(built.back(), index);
    // Built rows keep their own heights and follow one another without gaps or overlaps.
    for (std::size_t k = 0; k + 1 < built.size(); ++k) {
      const QRect a = grid->cellRect(built[k]);
      EXPECT_EQ(a.height(), 20 + (built[k] % 3) * 20);
      EXPECT_EQ(a.bottom() + 1, grid->cellRect(built[k + 1]).top());
    }
  };
  near(0);
  grid->scrollToCell(5000);
  near(5000);
  EXPECT_EQ(grid->cellRect(5000).top(), 0);
  EXPECT_EQ(textOf(5000), "r5000");
  scrollToEnd();
  near(9999);
  EXPECT_EQ(grid->cellRect(9999).bottom(), grid->viewport()->height() - 1);
}

TEST_F(DataGridTest, RowsOfAFixedHeightKeepItWhateverTheirContentAsks) {
  pages_.answerFrom(40);
  auto* grid = open({.controller = controller(40), .itemBuilder = [](const Row* r) -> QWidget* {
                       // Wrapping labels measure by their text: one line or three.
                       auto* l = new QLabel(r && r->id % 2 ? "a\nb\nc" : "a");
                       l->setWordWrap(true);
                       l->setFixedHeight(36);
                       return l;
                     }});
  auto& c = *grid->controller();
  ASSERT_TRUE(test::waitUntil([&] { return c.itemCount() == 40; }));
  const auto built = grid->builtCells();
  ASSERT_GT(built.size(), 2u);
  for (int i : built) {
    EXPECT_EQ(grid->cellRect(i).top(), i * 36) << i;
    EXPECT_EQ(grid->cellRect(i).height(), 36) << i;
  }
}

TEST_F(DataGridTest, GridCellsFillRowsOfAtMostTheGreatestWidth) {
  pages_.answerFrom(9);
  const auto cell = [](const Row* r) { return new QLabel(r ? r->text : QString()); };
  auto* grid = open({.controller = controller(),
                     .itemBuilder = cell,
                     .isList = false,
                     .maxCrossAxisExtent = 100,
                     .mainAxisExtent = 50,
                     .mainAxisSpacing = 6});
  ASSERT_TRUE(test::waitUntil([&] { return grid->controller()->itemCount() == 9; }));
  EXPECT_EQ(grid->crossAxisCount(), 4);  // 400 wide: four cells of at most 100 with gaps of 10
  const QRect first = grid->cellRect(0);
  const QRect second = grid->cellRect(1);
  const QRect fifth = grid->cellRect(4);
  EXPECT_EQ(first.height(), 50);
  EXPECT_NEAR(first.width(), (400 - 30) / 4.0, 1);
  EXPECT_NEAR(second.left() - first.left(), (400 - 30) / 4.0 + 10, 1);
  EXPECT_EQ(fifth.top() - first.top(), 56);
  EXPECT_EQ(fifth.left(), first.left());

  // A grid shaped by its aspect ratio.
  test::Sandbox::resetRegistry();
  grid = open({.controller = controller(),
               .itemBuilder = cell,
               .isList = false,
               .maxCrossAxisExtent = 190,
               .childAspectRatio = 2});
  ASSERT_TRUE(test::waitUntil([&] { return grid->controller()->itemCount() == 9; }));
  EXPECT_EQ(grid->crossAxisCount(), 2);
  EXPECT_NEAR(grid->cellRect(0).height(), (400 - 10) / 2.0 / 2, 1);
}

}  // namespace
}  // namespace velkan
