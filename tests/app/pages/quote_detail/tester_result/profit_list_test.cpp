// The profit list the result views share: its order over shared records, its header's sort
// marks, the row texts and colours, and a million rows.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <cmath>
#include <limits>

#include "pages/quote_detail/tester_result/profit_list.h"
#include "pages/quote_detail/tester_result/profit_rows.h"
#include "pages/quote_detail/tester_result/strategy_profit_header.h"
#include "qt_app.h"
#include "user_input.h"

namespace velkan {
namespace {

using goproto::quant::trade_report::StrategyProfitItem;
using namespace tester_result;

// Builds a record with only the trading time, profit and accumulated profit set; the accumulated
// profit defaults to 0, so tests that sort by profit or time leave it equal across rows.
StrategyProfitItem item(std::int64_t time, double profit, double accumulated = 0) {
  StrategyProfitItem p;
  p.set_tradingtime(time);
  p.set_profit(profit);
  p.set_accuprofit(accumulated);
  return p;
}

TEST(ProfitRows, SortsAPermutationByTheTaggedField) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Indices 0 to 3. Two rows share profit 5 (rows 0 and 2), which tests the tie order, and row 3
  // is NaN in both profit and accumulated profit.
  const std::vector<StrategyProfitItem> items{item(30, 5, 1), item(10, -2, 3), item(20, 5, 2), item(40, nan, nan)};
  struct Case {
    int tag;
    bool ascending;
    std::vector<std::uint32_t> rows;
  };
  const Case cases[] = {
      {kSortProfit, false, {0, 2, 1, 3}},     // largest first, equal profits in file order, NaN last
      {kSortProfit, true, {3, 1, 0, 2}},      // NaN below every number
      {kSortTime, false, {3, 0, 2, 1}},       // newest first
      {kSortAccuProfit, true, {3, 0, 2, 1}},  // accumulated profit
      {kSortNone, false, {0, 1, 2, 3}},       // no column: the file's order
  };
  // sortedRows returns indices into items, not reordered records. For example, profit descending
  // gives 5 (row 0), 5 (row 2), -2 (row 1), NaN (row 3), so {0, 2, 1, 3}. Empty input gives an
  // empty permutation.
  for (const auto& c : cases) EXPECT_EQ(sortedRows(items, c.tag, c.ascending), c.rows) << c.tag << c.ascending;
  EXPECT_TRUE(sortedRows({}, kSortProfit, true).empty());
}

// pressed returns a new SortState rather than changing s. A press on kSortNone must return the
// state unchanged.
TEST(ProfitRows, HeaderPressesFlipTheSameColumnAndStartANewOneDescending) {
  SortState s;
  s = pressed(s, kSortProfit);
  EXPECT_EQ(s, (SortState{kSortProfit, false}));
  s = pressed(s, kSortProfit);
  EXPECT_EQ(s, (SortState{kSortProfit, true}));
  s = pressed(s, kSortTime);
  EXPECT_EQ(s, (SortState{kSortTime, false}));
  EXPECT_EQ(pressed(s, kSortNone), s);
}

// profitText puts a plus sign only on positive values. Zero gets no sign and the Default tone.
TEST(ProfitRows, TextsAndTones) {
  EXPECT_EQ(profitText(12.5), QStringLiteral("+12.5"));
  EXPECT_EQ(profitText(-3), QStringLiteral("-3"));
  EXPECT_EQ(profitText(0), QStringLiteral("0"));
  EXPECT_EQ(profitTone(12.5), ProfitTone::Rise);
  EXPECT_EQ(profitTone(-3), ProfitTone::Fall);
  EXPECT_EQ(profitTone(0), ProfitTone::Default);
  // Seconds and milliseconds of one instant read alike, in the exchange's time, whatever the
  // machine's zone.
  EXPECT_EQ(profitTimeText(1710464460), profitTimeText(1710464460000));
  EXPECT_EQ(profitTimeText(1710464460), QStringLiteral("2024-03-15 09:01"));
}

// test::app() must run first so a QApplication exists before any widget is built.
TEST(ProfitList, HeaderSortsTheSharedRecordsAndMarksTheColumn) {
  test::app();
  auto records = std::make_shared<const std::vector<StrategyProfitItem>>(
      std::vector<StrategyProfitItem>{item(1, 5), item(2, -7), item(3, 9)});
  ProfitList list(records);
  list.resize(400, 300);
  auto* model = list.model();
  // Rows read the shared records themselves.
  EXPECT_EQ(&model->item(0), &(*records)[0]);
  auto profits = [&] {
    std::vector<double> out;
    for (int r = 0; r < model->rowCount(); ++r) out.push_back(model->item(r).profit());
    return out;
  };
  auto* header = list.header();
  // The first press on a column sorts it descending, so the profits read 9, 5, -7. The second
  // press flips the column to ascending.
  test::press(header->label(kSortProfit));
  EXPECT_EQ(profits(), (std::vector<double>{9, 5, -7}));
  EXPECT_FALSE(header->label(kSortProfit)->icon().isNull());
  EXPECT_TRUE(header->label(kSortTime)->icon().isNull());
  test::press(header->label(kSortProfit));
  EXPECT_EQ(profits(), (std::vector<double>{-7, 5, 9}));
  // Time starts descending, so the newest record (time 3) comes first.
  test::press(header->label(kSortTime));
  EXPECT_EQ(model->item(0).tradingtime(), 3);
  // The no-sort column cannot be pressed.
  EXPECT_FALSE(header->label(kSortNone)->isEnabled());
  EXPECT_EQ(records->front().profit(), 5);  // the holder's order is untouched
  EXPECT_TRUE(list.emptyLabel()->isHidden());

  // With null records the model has zero rows and the empty label shows.
  ProfitList empty(nullptr);
  EXPECT_FALSE(empty.emptyLabel()->isHidden());
  EXPECT_EQ(empty.model()->rowCount(), 0);
}

TEST(ProfitList, AMillionRowsSortAndScroll) {
  test::app();
  std::vector<StrategyProfitItem> many;
  many.reserve(1'000'000);
  for (std::int64_t i = 0; i < 1000000; ++i)
    many.push_back(item(1700000000 + i * 60, double((i * 7919) % 2001) - 1000, double(i)));
  auto records = std::make_shared<const std::vector<StrategyProfitItem>>(std::move(many));
  ProfitList list(records);
  list.resize(400, 600);
  list.show();
  // One press sorts the profit column descending, so row 0 holds 1000 and the last row holds
  // -1000.
  test::press(list.header()->label(kSortProfit));
  EXPECT_EQ(list.model()->rowCount(), 1'000'000);
  EXPECT_EQ(list.model()->item(0).profit(), 1000);
  EXPECT_EQ(list.model()->item(999'999).profit(), -1000);
  list.view()->scrollToBottom();
  test::processPending();
  // After scrolling to the bottom, the view must still map its top-left point to a valid row.
  EXPECT_EQ(list.view()->indexAt(QPoint(10, 10)).isValid(), true);
}

}  // namespace
}  // namespace velkan
