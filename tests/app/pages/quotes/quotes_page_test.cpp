/*
 * Checks how quotes reach the screen: the cell texts and colours of the quote table model, the
 * table with its frozen name column and sorting header, the block and favourites lists, and the
 * quotes page with its tabs and search. Tests that need no gateway fill a bare QuotesController
 * through `showRows`, which writes its `items` and `rows` fields directly. The others use the
 * fixture's registered, started store and steer the local gateway with replacement handlers,
 * rewritten answers and faults (unreadable bodies, failed calls, delays). Every asynchronous step
 * is awaited with `finished` or `waitUntil`, and a test that pushes a Navigator empties it with
 * `replaceAll` before it ends.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <limits>
#include <mutex>
#include <set>

#include "command/admin_commands.h"
#include "command/quote_commands.h"
#include "command/quote_stat_commands.h"
#include "contrast.h"
#include "framework/page.h"
#include "framework/route_names.h"
#include "framework/routes.h"
#include "pages/quote_detail/open_quote_detail.h"
#include "pages/quotes/quote_columns.h"
#include "pages/quotes/quote_table.h"
#include "pages/quotes/quotes_page.h"
#include "pages/quotes/quotes_search.h"
#include "pages/quotes/quotes_search_controller.h"
#include "quotes_fixture.h"
#include "rewritten_answers.h"
#include "user_input.h"
#include "utils/format/format.h"

namespace velkan {
namespace {

using goproto::quant::db_model::InstrumentDailyQuoteStatInfo;
using goproto::quant::quote::BarInfo;
using test::waitUntil;

// A daily record with only an exchange, an id and a name: no trading day and no figures, so on its
// own it acts as a favourite kept without its day's record.
InstrumentDailyQuoteStatInfo row(const std::string& id) {
  InstrumentDailyQuoteStatInfo r;
  r.set_exchangeid("SHFE");
  r.set_instrumentid(id);
  r.set_instrumentname("合约" + id);
  return r;
}

// Puts a list on show without asking the gateway, building one polled item for each row from the
// same exchange and id so that the two fields describe the same instruments.
void showRows(QuotesController& store, std::vector<InstrumentDailyQuoteStatInfo> rows) {
  std::vector<goproto::quant::quote::InstrumentItem> items;
  for (const auto& r : rows) {
    auto& item = items.emplace_back();
    item.set_exchangeid(r.exchangeid());
    item.set_instrumentid(r.instrumentid());
  }
  // Items are written before rows. Each `update` is a separate change of its own observable field,
  // so listeners of `rows` fire once for the whole list.
  store.items.update([&](auto& v) { v = std::move(items); });
  store.rows.update([&](auto& v) { v = std::move(rows); });
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
 public:
  // Filters the widget's events from construction on; the counter must outlive the widget's paints
  // that it should see.
  explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++count;
    // Returning false lets every event, paints included, go on to the widget, so counting never
    // stops a repaint.
    return false;
  }
};

// Ten value columns follow the name column. Each case changes the base bar or the record and pins
// the ten texts and the one foreground colour shared by every value cell.
TEST(QuoteTableModelTest, CellsShowTheBarAndTheDailyRecord) {
  test::app();
  QuotesController store;
  auto stat = row("a");
  stat.set_tradingday(20261216);
  stat.set_openinterest(1234567);
  stat.set_depositcapitalvalue(12345678);
  stat.set_captialflowvalue(-2500000);
  stat.set_presettlementprice(3099);
  BarInfo bar;
  bar.set_instrumentid("a");
  bar.set_close(3125.5);
  bar.set_presettlementprice(3100);
  bar.set_high(3130);
  bar.set_low(3090);
  bar.set_volume(123456);
  bar.set_preclose(3110);
  // A default QColor is invalid; the model's ForegroundRole is expected to return exactly this
  // when neither the rise nor the fall colour applies.
  const QColor kNoColour;  // a change not known: the text colour, no rise and no fall
  struct Case {
    const char* name;
    std::function<void(BarInfo&)> change;
    std::vector<QString> texts;  // the ten columns
    QColor color;
    // Left empty in most cases, so the shared record `stat` is used as it is.
    std::function<void(goproto::quant::db_model::InstrumentDailyQuoteStatInfo&)> changeRecord = {};
  };
  // Worked numbers for "a rise": change 3125.5 - 3100 = 25.5 against the bar's previous
  // settlement, and 25.5 / 3100 = 0.82%. Capital 12,345,678 is shown in units of 万 (10,000)
  // rounded to 1235万, and the flow -2,500,000 as -250万.
  const Case cases[] = {
      {"a rise",
       [](BarInfo&) {},
       {"3,125.5", "0.82%", "25.5", "123,456", "1,234,567", "1.29%", "1235万", "-250万", "3,099", "3,110"},
       kRiseColor},
      // A price of 0 is the gateway's "no price": nothing is worked out from it.
      {"no previous settlement",
       [](BarInfo& b) { b.set_presettlementprice(0); },
       {"3,125.5", "--", "--", "123,456", "1,234,567", "1.29%", "1235万", "-250万", "3,099", "3,110"},
       kNoColour},
      {"no low",
       [](BarInfo& b) { b.set_low(0); },
       {"3,125.5", "0.82%", "25.5", "123,456", "1,234,567", "--", "1235万", "-250万", "3,099", "3,110"},
       kRiseColor},
      {"no last price",
       [](BarInfo& b) { b.set_close(0); },
       {"--", "--", "--", "123,456", "1,234,567", "1.29%", "1235万", "-250万", "3,099", "3,110"},
       kNoColour},
      {"unchanged",
       [](BarInfo& b) { b.set_close(3100); },
       {"3,100", "0.00%", "0", "123,456", "1,234,567", "1.29%", "1235万", "-250万", "3,099", "3,110"},
       kFallColor},
      {"a fall",
       [](BarInfo& b) { b.set_close(3050); },
       {"3,050", "-1.61%", "-50", "123,456", "1,234,567", "1.29%", "1235万", "-250万", "3,099", "3,110"},
       kFallColor},
      // Figures that cannot be true are no figures, nor is what is worked out from them.
      {"a negative price",
       [](BarInfo& b) { b.set_close(-5); },
       {"--", "--", "--", "123,456", "1,234,567", "1.29%", "1235万", "-250万", "3,099", "3,110"},
       kNoColour},
      {"a negative volume and a previous close beyond any market",
       [](BarInfo& b) {
         // Both figures are out of range at once to show that each bad figure blanks only its own
         // cell: the change, worked from the settlement rather than the previous close, stays
         // "25.5".
         b.set_volume(-540000);
         b.set_preclose(1e308);
       },
       {"3,125.5", "0.82%", "25.5", "--", "1,234,567", "1.29%", "1235万", "-250万", "3,099", "--"},
       kRiseColor},
      // Capital held in a market is never below 0; a flow of it goes either way.
      {"negative capital held",
       [](BarInfo&) {},
       {"3,125.5", "0.82%", "25.5", "123,456", "1,234,567", "1.29%", "--", "-416亿", "3,099", "3,110"},
       kRiseColor,
       [](auto& r) {
         // -41,600,000,000 in units of 亿 (100,000,000) reads -416亿; the flow may be negative, the
         // capital held may not.
         r.set_depositcapitalvalue(-41'600'000'000);
         r.set_captialflowvalue(-41'600'000'000);
       }},
      // A favourite kept without its day's record knows none of the record's figures, and no
      // change against a previous settlement that the row cannot show.
      {"no record of the day",
       [](BarInfo&) {},
       {"3,125.5", "--", "--", "123,456", "--", "1.29%", "--", "--", "--", "3,110"},
       kNoColour,
       [](auto& r) { r = row("a"); }},
      {"a previous settlement in the record that cannot be true",
       [](BarInfo&) {},
       {"3,125.5", "--", "--", "123,456", "1,234,567", "1.29%", "1235万", "-250万", "--", "3,110"},
       kNoColour,
       [](auto& r) { r.set_presettlementprice(-1); }},
  };
  // Eleven columns: the name in column 0 and the ten figures in columns 1 to 10, which is why
  // `texts` and `quoteColumns()` are indexed at col - 1.
  QuoteTableModel model(&store);
  ASSERT_EQ(model.columnCount(), 11);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a copy of the shared record and bar, so no case's change leaks into
    // the next.
    auto record = stat;
    if (c.changeRecord) c.changeRecord(record);
    showRows(store, {record});
    BarInfo b = bar;
    c.change(b);
    // The bar is written straight into the store's map; the model reads it on each `data` call,
    // with no signal needed for this check.
    store.bars["a"] = b;
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("合约a"));
    for (int col = 1; col <= 10; ++col) {
      const QModelIndex i = model.index(0, col);
      EXPECT_EQ(model.data(i).toString(), c.texts[std::size_t(col - 1)])
          << quoteColumns()[std::size_t(col - 1)].title.toStdString();
      // Colour and alignment are the same for every value cell of a row, so one expectation per
      // case covers all ten columns.
      EXPECT_EQ(model.data(i, Qt::ForegroundRole).value<QColor>(), c.color);
      EXPECT_EQ(model.data(i, Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    }
  }
  // A Close that is not a number is no rise and no fall; no bar yet: the name cell alone.
  store.bars["a"].set_close(std::nan(""));
  // NaN compares unequal to everything, so it must not count as a rise, a fall or unchanged (which
  // shows in the fall colour above).
  EXPECT_EQ(model.data(model.index(0, 1), Qt::ForegroundRole).value<QColor>(), kNoColour);
  // With the bar gone, the value cells return an invalid QVariant rather than "--", and HasBarRole
  // reports false, while the name column still answers InstrumentIdRole from the row.
  store.bars.erase("a");
  EXPECT_FALSE(model.data(model.index(0, 1)).isValid());
  EXPECT_FALSE(model.data(model.index(0, 1), QuoteTableModel::HasBarRole).toBool());
  EXPECT_EQ(model.data(model.index(0, 0), QuoteTableModel::InstrumentIdRole).toString(), QStringLiteral("a"));
  const std::vector<QString> titles = {"最新", "涨幅",     "涨跌",     "成交量", "持仓量",
                                       "振幅", "沉淀资金", "资金流向", "昨结",   "昨收"};
  // Widths belong to `quoteColumns()`, whose index k is the model's column k + 1.
  const std::vector<int> widths = {100, 80, 80, 100, 100, 80, 100, 100, 100, 100};
  for (std::size_t k = 0; k < titles.size(); ++k) {
    EXPECT_EQ(model.headerData(int(k) + 1, Qt::Horizontal).toString(), titles[k]);
    EXPECT_EQ(quoteColumns()[k].width, widths[k]);
  }
}

class QuotesPageTest : public test::QuotesFixture {
 protected:
  // The quotes page on top of `nav`, shown at 1200 by 800 in the active window.
  static QuotesPage* showPage(Navigator& nav) {
    // The Navigator takes the page; the test never deletes it and leaves its disposal to the
    // navigator.
    auto* page = new QuotesPage;
    nav.push(page);
    nav.resize(1200, 800);
    nav.show();
    nav.activateWindow();
    // Returns null when the window never becomes active, so each caller asserts on the pointer
    // before using it.
    return QTest::qWaitForWindowActive(&nav) ? page : nullptr;
  }
};

// Polls a table of 500 rows three times and checks that only rows whose close changed report
// dataChanged and get repainted, with no model reset or layout change on any poll.
TEST_F(QuotesPageTest, APollRepaintsExactlyTheRowsThatMoved) {
  // The gateway answers from a table of closes this test sets.
  std::mutex mutex;
  // Closes by instrument id. The handler and the test both touch this map under `mutex`; each of
  // the 500 ids is inserted below, so `closes[...]` in the handler never adds an entry.
  std::map<std::string, double> closes;
  gateway_->handlers().on(gateway::cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD,
                         [&](const goproto::quant::quote::GetBatchNewestBarReq& req, const local_gateway::CallInfo&) {
                           std::lock_guard lock(mutex);
                           goproto::quant::quote::GetBatchNewestBarRsp rsp;
                           for (const auto& item : req.itemlist()) {
                             auto* b = rsp.add_infolist();
                             b->set_instrumentid(item.instrumentid());
                             b->set_close(closes[item.instrumentid()]);
                             // The volume is the map's size, 500 on every poll, so between polls
                             // only the close can differ.
                             b->set_volume(double(closes.size()));
                           }
                           return local_gateway::HandlerResult::ok(rsp);
                         });
  QuotesController store;
  std::vector<InstrumentDailyQuoteStatInfo> rows;
  for (int k = 0; k < 500; ++k) {
    rows.push_back(row("i" + std::to_string(k)));
    closes["i" + std::to_string(k)] = 100 + k;
  }
  showRows(store, rows);
  QuoteTable table(&store);
  table.resize(900, 600);
  table.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
  std::vector<int> changedRows;
  QObject::connect(table.quoteModel(), &QAbstractItemModel::dataChanged, &table,
                   [&](const QModelIndex& from, const QModelIndex& to) {
                     for (int r = from.row(); r <= to.row(); ++r) changedRows.push_back(r);
                   });
  QSignalSpy resets(table.quoteModel(), &QAbstractItemModel::modelReset);
  QSignalSpy layouts(table.quoteModel(), &QAbstractItemModel::layoutChanged);

  // The store has no bars yet, so the first reply changes every row: 500 dataChanged rows.
  ASSERT_TRUE(finished(store.fetchBars()));  // the first bars: every row
  EXPECT_EQ(changedRows.size(), 500u);
  // Pending repaints from the first poll are handled now, so the paint counter below starts from a
  // quiet view.
  QCoreApplication::processEvents();

  PaintCounter paints(table.viewport());
  changedRows.clear();
  // The same closes again: no row moved, so neither a dataChanged nor a paint is expected.
  ASSERT_TRUE(finished(store.fetchBars()));  // nothing moved
  QCoreApplication::processEvents();
  EXPECT_TRUE(changedRows.empty());
  EXPECT_EQ(paints.count, 0);

  {
    std::lock_guard lock(mutex);
    // Three moves, at the top, the middle and the end of the list; only row 0 is inside the
    // 600-pixel viewport, which is why a paint is awaited for it alone.
    for (const char* id : {"i0", "i250", "i499"}) closes[id] += 1;
  }
  ASSERT_TRUE(finished(store.fetchBars()));
  EXPECT_EQ(changedRows, (std::vector<int>{0, 250, 499}));
  ASSERT_TRUE(waitUntil([&] { return paints.count > 0; })) << "the first row is on screen";
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(layouts.count(), 0);
}

// A gateway that sends nonsense: each figure that cannot be true shows as "--" in its cell.
TEST_F(QuotesPageTest, FiguresThatCannotBeTrueShowAsDashes) {
  gateway_->handlers().on(gateway::cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD,
                          [](const goproto::quant::quote::GetBatchNewestBarReq& req, const local_gateway::CallInfo&) {
                            goproto::quant::quote::GetBatchNewestBarRsp rsp;
                            for (const auto& item : req.itemlist()) {
                              auto* b = rsp.add_infolist();
                              b->set_instrumentid(item.instrumentid());
                              b->set_close(std::nan(""));
                              b->set_presettlementprice(3100);
                              b->set_volume(-540000);
                              b->set_high(1e308);
                              b->set_low(3000);
                              b->set_preclose(-std::numeric_limits<double>::infinity());
                            }
                            return local_gateway::HandlerResult::ok(rsp);
                          });
  QuotesController store;
  // The record carries a trading day, so its unset open interest and capital figures read as 0;
  // the "no record of the day" case above, which lacks the trading day, shows them as "--".
  auto stat = row("a");
  stat.set_tradingday(20261216);
  stat.set_presettlementprice(3099);
  showRows(store, {stat});
  QuoteTable table(&store);
  table.resize(900, 300);
  table.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
  ASSERT_TRUE(finished(store.fetchBars()));
  QStringList cells;
  for (int col = 1; col <= 10; ++col) cells << table.quoteModel()->data(table.quoteModel()->index(0, col)).toString();
  // Read from left to right: last, change %, change, volume, open interest, amplitude, capital,
  // flow, previous settlement, previous close.
  EXPECT_EQ(cells.join(QLatin1String(" | ")).toStdString(), "-- | -- | -- | -- | 0 | -- | 0 | 0 | 3,099 | --");
}

TEST_F(QuotesPageTest, TappingATitleSortsAndTurnsTheArrow) {
  auto* store = startedStore();
  QWidget page;
  store->start(&page);
  // Six favourites and six bars, so every row has a volume to sort on.
  ASSERT_TRUE(waitUntil([&] { return store->rows().size() == 6 && store->bars.size() == 6; }));
  QuoteTable table(store);
  table.resize(1200, 500);
  table.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
  auto* header = table.quoteHeader();
  auto tap = [&](int section) {
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(section) + 20, header->height() / 2));
  };
  // An unsorted title is drawn in the palette's placeholder colour; the sorted one in the
  // highlight colour.
  const QColor hint = table.palette().color(QPalette::PlaceholderText);
  const QColor primary = table.palette().color(QPalette::Highlight);
  EXPECT_FALSE(header->arrowTurn(4));
  EXPECT_EQ(header->titleColor(4), hint);
  // Header section 4 is model column 4; the store counts from the first value column, so it
  // records sort column 3.
  tap(4);  // 成交量
  EXPECT_EQ(store->sortColumn(), 3);
  // A first tap on a column sorts it descending with the arrow turned 90 degrees; a second tap on
  // it turns it to 270, ascending.
  EXPECT_EQ(header->arrowTurn(4), 90);
  EXPECT_EQ(header->titleColor(4), primary);
  EXPECT_EQ(header->titleColor(1), hint);
  const double top = store->bars.at(store->rows().front().instrumentid()).volume();
  for (const auto& r : store->rows()) EXPECT_LE(store->bars.at(r.instrumentid()).volume(), top);
  // The model's row 0 must follow the store's sorted rows, not the order they arrived in.
  EXPECT_EQ(table.quoteModel()->data(table.quoteModel()->index(0, 0), QuoteTableModel::InstrumentIdRole).toString(),
            QString::fromStdString(store->rows().front().instrumentid()));
  tap(4);
  EXPECT_EQ(header->arrowTurn(4), 270);
  tap(1);
  // Moving to another column clears the old column's arrow and starts the new one descending.
  EXPECT_FALSE(header->arrowTurn(4));
  EXPECT_EQ(header->arrowTurn(1), 90);
  tap(0);  // the name column does not sort
  // The name column does not sort: the 0 here is the sort column left by the previous tap on
  // section 1.
  EXPECT_EQ(store->sortColumn(), 0);
  EXPECT_EQ(header->height(), 40);
}

// The name column stays frozen in a separate view of 100 pixels over the table, which scrolls the
// values and their header sideways together and both views down together.
TEST_F(QuotesPageTest, ValuesAndHeaderScrollSidewaysTogetherUnderFrozenNames) {
  QuotesController store;
  showRows(store, {row("a"), row("b")});
  store.bars["a"].set_close(1);
  QuoteTable table(&store);
  table.resize(400, 300);
  table.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
  auto* bar = table.horizontalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  // Column 1 starts at 100 because the name column of width 100 stays in the table's own layout
  // under the frozen view.
  EXPECT_EQ(table.columnViewportPosition(1), 100);
  bar->setValue(150);
  EXPECT_EQ(table.horizontalHeader()->offset(), 150);
  // After scrolling 150 pixels, 100 - 150 = -50, for both the table's column and the header's
  // section.
  EXPECT_EQ(table.columnViewportPosition(1), -50);
  EXPECT_EQ(table.quoteHeader()->sectionViewportPosition(1), -50);
  // The names stay where they were, on top.
  EXPECT_EQ(table.frozenView()->columnViewportPosition(0), 0);
  EXPECT_EQ(table.frozenView()->geometry().left(), 0);
  EXPECT_EQ(table.frozenView()->width(), 100);
  // The frozen view shows only the names, so every value column in it is hidden.
  EXPECT_TRUE(table.frozenView()->isColumnHidden(1));
  EXPECT_EQ(table.rowHeight(0), 52);
  // Both views scroll down together.
  showRows(store, std::vector<InstrumentDailyQuoteStatInfo>(40, row("x")));
  ASSERT_TRUE(waitUntil([&] { return table.frozenView()->verticalScrollBar()->maximum() > 200; }));
  table.verticalScrollBar()->setValue(200);
  EXPECT_EQ(table.frozenView()->verticalScrollBar()->value(), 200);
}

// A click on either the frozen name view or the value view opens that row's instrument through the
// open-detail handler, with no options and panel 0.
TEST_F(QuotesPageTest, RowsOpenTheirInstrument) {
  QuotesController store;
  showRows(store, {row("a"), row("b")});
  std::vector<std::string> opened;
  // The handler in force before the test is kept so it can be put back once the clicks are done.
  auto previous =
      setOpenQuoteDetailHandler([&](QWidget*, const goproto::quant::admin::InstrumentCodeInfo& i,
                                    const std::vector<goproto::quant::quote_stat::TQuoteInfo>& options, int panel) {
        opened.push_back(i.exchangeid() + "/" + i.instrumentid() + "/" + i.instrumentname());
        EXPECT_TRUE(options.empty());
        EXPECT_EQ(panel, 0);
      });
  QuoteTable table(&store);
  table.resize(600, 300);
  table.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
  // Focus is cleared first so the check below shows that the clicks did not give it to the table.
  if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
  // Rows are 52 pixels high, so y = 72 lands in row 1 ("b") and y = 20 in row 0 ("a"); the
  // expected order of openings follows the clicks.
  QTest::mouseClick(table.frozenView()->viewport(), Qt::LeftButton, {}, QPoint(30, 52 + 20));  // a name
  QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, QPoint(250, 20));                    // a value
  // Only Tab brings the focus to the rows: a click leaves it where it was.
  EXPECT_EQ(QApplication::focusWidget(), nullptr);
  setOpenQuoteDetailHandler(previous);
  EXPECT_EQ(opened, (std::vector<std::string>{"SHFE/b/合约b", "SHFE/a/合约a"}));
}

// A block with child blocks shows one checkable chip per child above the header, making the header
// 84 pixels high instead of 40.
TEST_F(QuotesPageTest, ChildBlocksShowAsChipsOverTheHeader) {
  auto* store = startedStore();
  const auto& blocks = store->blocks();
  const auto commodity =
      *std::find_if(blocks.begin(), blocks.end(), [](const auto& b) { return b.blockid() == "commodity"; });
  const auto main = *std::find_if(blocks.begin(), blocks.end(), [](const auto& b) { return b.blockid() == "main"; });
  // The first child is made current before the list is built, so its chip starts checked.
  store->setCurrentBlock(store->childBlocks.at("commodity").front());
  BlockQuotes list(store, commodity);
  list.resize(800, 600);
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  QStringList labels;
  for (auto* chip : list.chips()) labels << chip->text();
  EXPECT_EQ(labels, (QStringList{"上期所", "大商所", "郑商所", "上期能源", "广期所"}));
  EXPECT_EQ(list.headerHeight(), 84);
  EXPECT_TRUE(list.chips()[0]->isChecked());
  EXPECT_FALSE(list.chips()[1]->isChecked());
  ASSERT_TRUE(waitUntil([&] { return !store->rows().empty() && store->rows().front().exchangeid() == "SHFE"; }));
  // A sort is set just before the chip click so the click can be seen to clear it.
  store->sort(0);
  QTest::mouseClick(list.chips()[1], Qt::LeftButton);
  EXPECT_EQ(store->currentBlock()->blockid(), "dce");
  EXPECT_TRUE(list.chips()[1]->isChecked());
  EXPECT_FALSE(list.chips()[0]->isChecked());
  EXPECT_FALSE(store->sortColumn()) << "a new list has no sort arrow";
  EXPECT_FALSE(list.table()->quoteHeader()->arrowTurn(1));
  ASSERT_TRUE(waitUntil([&] { return !store->rows().empty() && store->rows().front().exchangeid() == "DCE"; }));
  // Choosing the chosen chip again does nothing.
  const int requests = received(5305);
  QTest::mouseClick(list.chips()[1], Qt::LeftButton);
  EXPECT_TRUE(list.chips()[1]->isChecked());
  EXPECT_EQ(received(5305), requests);

  BlockQuotes plain(store, main);
  EXPECT_TRUE(plain.chips().isEmpty());
  EXPECT_EQ(plain.headerHeight(), 40);
  // Built without a block, as the quote detail page's related list, so it has no chips either.
  BlockQuotes related(store);  // the quote detail page's list: no block, no chips
  EXPECT_TRUE(related.chips().isEmpty());
}

// The same empty store under a block list and under the favourites page: only the block list shows
// the no-data notice, in the placeholder colour, and it hides and shows as rows come and go.
TEST_F(QuotesPageTest, EmptyListsSayNoDataOnlyUnderABlock) {
  QuotesController store;
  BlockQuotes block(&store, std::nullopt);
  FavoriteQuotesPage favourites(&store);
  for (QWidget* w : {static_cast<QWidget*>(&block), static_cast<QWidget*>(&favourites)}) {
    w->resize(600, 400);
    w->show();
  }
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&block));
  EXPECT_TRUE(block.table()->emptyLabel()->isVisible());
  EXPECT_EQ(block.table()->emptyLabel()->text(), QStringLiteral("暂无数据"));
  EXPECT_EQ(block.table()->emptyLabel()->palette().color(QPalette::WindowText),
            block.palette().color(QPalette::PlaceholderText));
  EXPECT_FALSE(favourites.table()->emptyLabel()->isVisible());
  EXPECT_TRUE(favourites.table()->horizontalHeader()->isVisible()) << "the header alone";
  showRows(store, {row("a")});
  EXPECT_FALSE(block.table()->emptyLabel()->isVisible());
  showRows(store, {});
  EXPECT_TRUE(block.table()->emptyLabel()->isVisible());
}

// A bar poll that fails or cannot be read leaves the favourites' last prices on screen, marked
// as old: greyed, with "行情未更新" over the names. The next poll that succeeds shows them as
// current again.
// The demo user's last favourite was kept before the gateway kept a day's record with it: its 昨结
// shows "--", and so do its 涨幅 and 涨跌, which would measure against that previous settlement;
// the other favourites show all three.
TEST_F(QuotesPageTest, AFavouriteWithoutItsDaysRecordShowsNoChange) {
  // The demo user's favourites, with `sc` kept without its day's record; the page is started so
  // the store polls bars for it.
  auto* store = startedStore();
  FavoriteQuotesPage favourites(store);
  store->start(&favourites);
  favourites.resize(1200, 500);
  favourites.show();
  ASSERT_TRUE(waitUntil([&] { return store->rows().size() == 6 && store->bars.size() == 6; }));
  QCoreApplication::processEvents();
  auto* model = favourites.table()->quoteModel();
  const std::string kept = mainContract("sc");
  int checked = 0;
  for (int r = 0; r < model->rowCount(); ++r) {
    const std::string id = model->data(model->index(r, 0), QuoteTableModel::InstrumentIdRole).toString().toStdString();
    SCOPED_TRACE(id);
    // 涨幅, 涨跌 and 昨结.
    QStringList cells;
    // Columns 2, 3 and 9: change %, change and previous settlement.
    for (int col : {2, 3, 9}) cells << model->data(model->index(r, col)).toString();
    if (id == kept) {
      EXPECT_EQ(cells, (QStringList{"--", "--", "--"}));
    } else {
      for (const QString& cell : cells) EXPECT_NE(cell, QStringLiteral("--"));
    }
    ++checked;
  }
  // All six rows were visited, so no favourite skipped the check.
  EXPECT_EQ(checked, 6);
}

// A favourite whose change is not known, because its bar has no last price (the gateway's 0) or
// its day's record was never kept, shows "--" for what rests on it, in no colour of a rise or a
// fall; a tap on a title sorts such rows after every known figure, whichever way it sorts. Once
// the gateway answers its prices again, the row reads the market's price in its colour.
TEST_F(QuotesPageTest, UnknownChangesHaveNoColourAndSortLastBothWays) {
  // `au` is given a 0 close through a rewritten answer, and `sc` has no day's record, so each
  // leaves some change figures unknown in a different way.
  auto* store = startedStore();
  store->setPollInterval(3'600'000);  // the test polls
  const std::string noPrice = mainContract("au");
  const std::string noRecord = mainContract("sc");  // kept before the gateway kept a day's record
  // Every bar reply is rewritten before it reaches the store, so `au` reads the gateway's "no
  // price" on each poll until the rewrite ends.
  test::rewriteAnswers(*gateway_, gateway::cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD, [noPrice](auto& reply) {
    for (auto& bar : *reply.mutable_infolist())
      if (bar.instrumentid() == noPrice) bar.set_close(0);
  });
  FavoriteQuotesPage favourites(store);
  store->start(&favourites);
  favourites.resize(1400, 500);
  test::showExposed(&favourites);
  ASSERT_TRUE(waitUntil([&] { return store->rows().size() == 6 && store->bars.size() == 6; }));
  QuoteTable* table = favourites.table();
  QuoteTableModel* model = table->quoteModel();
  const auto rowOf = [&](const std::string& id) { return model->rowOf(QString::fromStdString(id)); };
  const auto cell = [&](const std::string& id, int column) {
    return model->data(model->index(rowOf(id), column)).toString();
  };
  // Whether the row paints any stroke in the rise or the fall colour.
  const auto toned = [&](const std::string& id) {
    QCoreApplication::processEvents();
    // The viewport is grabbed after pending events, so the picture is what the row shows now.
    const QImage shot = table->viewport()->grab().toImage();
    // The row's rectangle from the first value column to the last, clipped to the picture; the
    // name column is left out.
    const QRect row = table->visualRect(model->index(rowOf(id), 1))
                          .united(table->visualRect(model->index(rowOf(id), model->columnCount() - 1)))
                          .intersected(shot.rect());
    for (int y = row.top(); y <= row.bottom(); ++y)
      for (int x = row.left(); x <= row.right(); ++x) {
        // The alpha is forced to opaque so an opaque pixel compares equal to the colour's rgba
        // value.
        const QRgb p = shot.pixel(x, y) | 0xFF000000u;
        if (p == kRiseColor.rgba() || p == kFallColor.rgba()) return true;
      }
    return false;
  };
  // 最新, 涨幅 and 涨跌.
  const auto changeCells = [&](const std::string& id) {
    return (QStringList{cell(id, 1), cell(id, 2), cell(id, 3)}).join(QLatin1Char(' ')).toStdString();
  };
  // With no last price, the change cannot be worked out either.
  EXPECT_EQ(changeCells(noPrice), "-- -- --");
  // `sc` has a last price but no previous settlement from a day's record, so only its change and
  // change % are blanked.
  EXPECT_EQ(changeCells(noRecord),
            decimal(store->bars.at(noRecord).close(), FigureKind::price).toStdString() + " -- --");
  for (const std::string& id : {noPrice, noRecord}) EXPECT_FALSE(toned(id)) << id << " is coloured";
  EXPECT_TRUE(toned(mainContract("rb"))) << "a known change keeps its colour";

  struct Sort {
    const char* title;
    int column;
    std::set<std::string> unknown;  // the rows that must come last
  };
  // For the last price only `au` is unknown; for the change and change % both rows are.
  const Sort sorts[] = {
      {"最新", 1, {noPrice}},
      {"涨幅", 2, {noPrice, noRecord}},
      {"涨跌", 3, {noPrice, noRecord}},
  };
  QuoteHeader* header = table->quoteHeader();
  for (const Sort& s : sorts) {
    ASSERT_EQ(model->headerData(s.column, Qt::Horizontal).toString(), QString::fromUtf8(s.title));
    // The first press on a title sorts descending and the second ascending, and the unknown rows
    // must be the last rows both times.
    for (const char* order : {"descending", "ascending"}) {
      SCOPED_TRACE(std::string(s.title) + ", " + order);
      // Header section s.column is model column s.column, which the store records as sort column
      // s.column - 1.
      test::press(header->viewport(), QPoint(header->sectionViewportPosition(s.column) + 20, header->height() / 2));
      ASSERT_EQ(store->sortColumn(), s.column - 1);
      ASSERT_EQ(store->ascending(), std::string(order) == "ascending");
      std::set<std::string> last;
      const int rows = model->rowCount();
      // Reads the ids of the last rows, as many as the case's unknown set has, from the model in
      // its shown order.
      for (int r = rows - int(s.unknown.size()); r < rows; ++r)
        last.insert(model->data(model->index(r, 0), QuoteTableModel::InstrumentIdRole).toString().toStdString());
      EXPECT_EQ(last, s.unknown);
    }
  }

  // The test expects this call to end the rewritten answers as well, so the next poll carries
  // `au`'s market price.
  gateway_->clearFaults();
  ASSERT_TRUE(finished(store->fetchBars()));
  EXPECT_EQ(cell(noPrice, 1), decimal(market().quote(*market().mainContract("au")).last, FigureKind::price));
  EXPECT_TRUE(toned(noPrice)) << "the market's price, in its colour";
  // `sc` has a last price again, but its change still lacks a day's record, so it stays
  // uncoloured.
  EXPECT_FALSE(toned(noRecord)) << "its day is still not known";
}

TEST_F(QuotesPageTest, FavouritesKeepTheirLastPricesMarkedAsOldWhileThePollsFail) {
  auto* store = startedStore();
  store->setPollInterval(3'600'000);  // the test polls
  FavoriteQuotesPage favourites(store);
  store->start(&favourites);
  favourites.resize(1200, 500);
  favourites.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&favourites));
  ASSERT_TRUE(waitUntil([&] { return store->rows().size() == 6 && store->bars.size() == 6; }));
  // A successful poll on top of the start's, so the grabs below show the names header in its
  // current state.
  ASSERT_TRUE(finished(store->fetchBars()));
  QCoreApplication::processEvents();
  QuoteTable* table = favourites.table();
  auto* names = qobject_cast<QuoteHeader*>(table->frozenView()->horizontalHeader());
  ASSERT_NE(names, nullptr);
  auto* model = table->quoteModel();
  const auto texts = [&] {
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r) out << model->data(model->index(r, 1)).toString();
    return out;
  };
  const auto changeColoured = [&] {
    return test::paintsIn(table->viewport(), kRiseColor) || test::paintsIn(table->viewport(), kFallColor);
  };
  ASSERT_TRUE(changeColoured());
  const QStringList shown = texts();
  // The names header as drawn while prices are current, compared after each failure and after each
  // recovery.
  const QImage current = names->grab().toImage();

  using Batch = decltype(gateway::cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD);
  // Both a reply that cannot be read and a call that fails must keep the last prices and mark them
  // old.
  const struct {
    const char* name;
    local_gateway::Fault fault;
  } cases[] = {
      {"an unreadable reply", {.malformedInnerBody = true}},
      {"a failed call", {.transportFailure = true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gateway_->setFault(Batch::defaultSelector, Batch::number, c.fault);
    ASSERT_TRUE(finished(store->fetchBars()));
    QCoreApplication::processEvents();
    EXPECT_EQ(texts(), shown) << "the last prices stay";
    EXPECT_EQ(names->namesTitle(), QStringLiteral("行情未更新"));
    EXPECT_NE(names->grab().toImage(), current) << "the mark is drawn";
    // StaleRole is read from one cell; the greyed painting of the whole viewport is checked by
    // `changeColoured`.
    EXPECT_TRUE(model->data(model->index(0, 1), QuoteTableModel::StaleRole).toBool());
    EXPECT_FALSE(changeColoured()) << "old prices are greyed";

    gateway_->clearFaults();
    ASSERT_TRUE(finished(store->fetchBars()));
    QCoreApplication::processEvents();
    EXPECT_TRUE(names->namesTitle().isEmpty());
    // Once a poll succeeds, the mark goes and the header is drawn exactly as before the failure.
    EXPECT_EQ(names->grab().toImage(), current);
    EXPECT_TRUE(changeColoured());
  }
}

// A list that cannot be loaded (the related list a detail page borrows) says so rather than
// that the block has no instruments.
TEST_F(QuotesPageTest, AListThatCannotBeLoadedSaysSo) {
  auto* store = startedStore();
  // The related list of a detail page, borrowing the store's rows through `tmpUpdateItems`.
  BlockQuotes related(store);
  related.resize(600, 400);
  related.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&related));
  QLabel* notice = related.table()->emptyLabel();
  using Rows = decltype(gateway::cmd::QUOTE_STAT_BLOCK_INSTRUMENT_LIST_REQ_CMD);
  gateway_->setFault(Rows::defaultSelector, Rows::number, {.malformedInnerBody = true});
  // The list call finishes despite the unreadable body, and the empty notice says the load failed
  // rather than that there is no data.
  ASSERT_TRUE(finished(store->tmpUpdateItems("dce")));
  EXPECT_TRUE(notice->isVisible());
  EXPECT_EQ(notice->text(), QStringLiteral("数据加载失败"));

  gateway_->clearFaults();
  ASSERT_TRUE(finished(store->tmpUpdateItems("dce")));
  EXPECT_FALSE(store->rows().empty());
  EXPECT_FALSE(notice->isVisible());
  // A list that loaded and then became empty reads "暂无数据" again, so the failure text does not
  // stick.
  store->rows.update([](auto& rows) { rows.clear(); });
  EXPECT_EQ(notice->text(), QStringLiteral("暂无数据"));
  // Puts the favourites back, as the detail page does when it goes, so the registered store is
  // left with its own list.
  store->restoreItems();
}

// A list that cannot be loaded, or is on its way, is never shown as the list chosen before it: its
// tab says the load failed, or shows the spinner, with no rows; once the gateway answers (again),
// its rows come without another tap.
TEST_F(QuotesPageTest, AListNotYetLoadedNeverShowsTheListBeforeIt) {
  auto* store = startedStore();
  Navigator nav;
  QuotesPage* page = showPage(nav);
  ASSERT_TRUE(page);
  ASSERT_TRUE(waitUntil([&] { return store->rows().size() == 6; }));
  // Presses a tab as the trader would and asserts that the bar took it before anything else is
  // checked.
  const auto tap = [&](int tab) {
    test::press(page->tabBar(), page->tabBar()->tabRect(tab).center());
    ASSERT_EQ(page->tabBar()->currentIndex(), tab);
  };
  // The table under the current tab page, whichever of the two list pages it is.
  const auto rowsOnTab = [&] {
    QWidget* shown = page->currentTabPage();
    if (auto* f = qobject_cast<FavoriteQuotesPage*>(shown)) return f->table();
    auto* b = qobject_cast<BlockQuotes*>(shown);
    return b ? b->table() : nullptr;
  };
  using Portfolio = decltype(gateway::cmd::GET_USER_PORTFOLIO_REQ_CMD);
  using Block = decltype(gateway::cmd::QUOTE_STAT_BLOCK_INSTRUMENT_LIST_REQ_CMD);
  const local_gateway::Fault unreadable{.malformedInnerBody = true};
  // One reply held back 1.5 seconds, long enough to inspect the tab while its list is still on the
  // way.
  const local_gateway::Fault late{.delay = std::chrono::milliseconds(1500), .times = 1};
  struct Case {
    const char* what;
    int from, to;
    std::uint32_t selector, command;
    local_gateway::Fault fault;
  };
  const Case cases[] = {
      {"自选 after 主力合约, unreadable", 1, 0, Portfolio::defaultSelector, Portfolio::number, unreadable},
      {"a block after 自选, unreadable", 0, 2, Block::defaultSelector, Block::number, unreadable},
      {"自选 after 主力合约, late", 1, 0, Portfolio::defaultSelector, Portfolio::number, late},
      {"a block after 自选, late", 0, 2, Block::defaultSelector, Block::number, late},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Unreadable cases fail until the faults are cleared; late cases end by themselves after the
    // delay.
    const bool failing = c.fault.malformedInnerBody;
    tap(c.from);
    // The starting tab must show a loaded list, so any rows seen after the switch could only be
    // left over from it.
    ASSERT_TRUE(waitUntil([&] { return !store->rows().empty() && !store->listFailed() && !store->listLoading(); }));
    gateway_->setFault(c.selector, c.command, c.fault);
    tap(c.to);
    QuoteTable* table = rowsOnTab();
    ASSERT_TRUE(table);
    if (failing) {
      EXPECT_TRUE(waitUntil([&] { return table->emptyLabel()->isVisible(); }))
          << store->rows().size() << " rows of another list under the tab";
      EXPECT_EQ(table->emptyLabel()->text(), QStringLiteral("数据加载失败"));
    } else {
      // Pending events run first so the loading mark has had a chance to show.
      test::processPending();
      EXPECT_TRUE(table->loadingMark()->isVisible());
      EXPECT_FALSE(table->emptyLabel()->isVisible()) << "a list on its way is not known to be empty";
    }
    // Whether the list failed or is still loading, the model shows no rows of the tab chosen
    // before it.
    EXPECT_EQ(table->quoteModel()->rowCount(), 0) << "rows of another list under the tab";

    if (failing) gateway_->clearFaults();
    // Recovery needs no second tap; the wait allows for the 1.5-second delay.
    EXPECT_TRUE(waitUntil(
        [&] {
          return !store->rows().empty() && !table->emptyLabel()->isVisible() && !table->loadingMark()->isVisible();
        },
        10000))
        << "the list comes once the gateway answers";
  }
  // The page is removed here so its disposal happens while the fixture's gateway still exists.
  nav.replaceAll(new QWidget);
}

// The list read again under the keyboard (a star changed elsewhere, the gateway's return) keeps
// the row the trader went down to current, with its mark, not the first row in view.
TEST_F(QuotesPageTest, TheKeyboardsRowStaysWhenItsListIsReadAgain) {
  auto* store = startedStore();
  Navigator nav;
  QuotesPage* page = showPage(nav);
  ASSERT_TRUE(page);
  ASSERT_TRUE(waitUntil([&] { return store->rows().size() == 6 && !store->listLoading(); }));
  auto* table = qobject_cast<FavoriteQuotesPage*>(page->currentTabPage())->table();
  // Tab focus gives the table a current index; a click does not, as RowsOpenTheirInstrument shows.
  table->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(table->currentIndex().row(), 0);
  QTest::keyClick(table, Qt::Key_Down);
  QTest::keyClick(table, Qt::Key_Down);
  test::processPending();
  ASSERT_EQ(table->currentIndex().row(), 2);
  const std::string standing = store->rows()[2].instrumentid();

  QSignalSpy reset(table->model(), &QAbstractItemModel::modelReset);
  // Reading the favourites again resets the model; the row under the keyboard must be found again
  // by its instrument, not by staying at row index 0.
  ASSERT_TRUE(finished(store->initFavorites()));
  ASSERT_FALSE(reset.isEmpty()) << "the list was not read again";
  test::processPending();
  ASSERT_TRUE(table->currentIndex().isValid());
  EXPECT_EQ(table->quoteModel()->instrumentAt(table->currentIndex().row()).instrumentid(), standing);
  QTest::keyClick(table, Qt::Key_Down);
  // The favourites keep their order on the reread, so Down from the restored row 2 lands on row 3.
  EXPECT_EQ(table->currentIndex().row(), 3) << "Down goes on from where the trader stood";
  nav.replaceAll(new QWidget);
}

TEST_F(QuotesPageTest, ThePageShowsTheTabsAndOpensTheSearch) {
  auto* store = startedStore();
  // The option board's group provides the page under the tab "期权".
  routes::provide(routes::kOptionsHome, [](const QVariant&) { return new QLabel(QStringLiteral("options")); });
  Navigator nav;
  QuotesPage* page = showPage(nav);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->store(), store) << "the registered store is used";
  QStringList tabs;
  for (int k = 0; k < page->tabBar()->count(); ++k) tabs << page->tabBar()->tabText(k);
  EXPECT_EQ(tabs, (QStringList{"自选", "主力合约", "商品期货", "金融期货", "能源化工", "期权"}));
  // The tab bar sits in a container 56 pixels high.
  EXPECT_EQ(page->tabBar()->parentWidget()->height(), 56);
  ASSERT_TRUE(waitUntil([&] { return store->rows().size() == 6; }));
  EXPECT_NE(qobject_cast<FavoriteQuotesPage*>(page->currentTabPage()), nullptr);
  EXPECT_TRUE(store->barPoll()->active()) << "the favourites are on screen";

  // Tab 2 is the commodity block, whose first child becomes the current block and whose page shows
  // five chips.
  page->tabBar()->setCurrentIndex(2);
  EXPECT_EQ(store->currentBlock()->blockid(), "shfe");
  auto* block = qobject_cast<BlockQuotes*>(page->currentTabPage());
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->chips().size(), 5);
  page->tabBar()->setCurrentIndex(5);
  EXPECT_EQ(store->tabIndex, 5);
  auto* options = qobject_cast<QLabel*>(page->currentTabPage());
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options->text(), QStringLiteral("options"));
  // The options tab shows no list of the store, so the bar poll is stopped.
  EXPECT_FALSE(store->barPoll()->active()) << "no list of the store on screen";
  // Clears the route provided above so later tests do not inherit it.
  routes::clear();

  QTest::mouseClick(page->searchButton(), Qt::LeftButton);
  ASSERT_EQ(nav.depth(), 2);
  auto* search = qobject_cast<QuotesSearch*>(nav.top());
  ASSERT_NE(search, nullptr);
  EXPECT_FALSE(search->selectable());
  // Opening the search registers a search controller for it; popping the search unregisters it, so
  // the next search starts with a new one.
  EXPECT_TRUE(Registry::isRegistered<QuotesSearchController>());
  nav.pop();
  EXPECT_FALSE(Registry::isRegistered<QuotesSearchController>()) << "the next search starts afresh";

  nav.replaceAll(new QWidget);
  // Deletions are flushed so the page is really gone before the poll's state is read.
  test::flushDeletes();
  EXPECT_FALSE(store->barPoll()->active()) << "the page's disposal stops the poll";
  EXPECT_TRUE(Registry::isRegistered<QuotesController>()) << "the store outlives the page";
}

}  // namespace
}  // namespace velkan
