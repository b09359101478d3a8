// The board's table: what each view's cells and headers show, the tints, which option a cell
// belongs to, and that a refresh of the same rows keeps the views where they were.

#include <gtest/gtest.h>

#include <QColor>
#include <QSignalSpy>
#include <cmath>

#include "pages/quotes/option/board_columns.h"
#include "pages/quotes/option/board_model.h"
#include "qt_app.h"
#include "utils/format/format.h"

namespace velkan::options {
namespace {

// Each field here feeds an expected text below: close 12.5 against the previous settlement 10
// gives a 涨跌 of 12.5 − 10 = 2.5 and a 涨跌幅 of 2.5 / 10 = 0.25.
pb::TQuoteInfo modelOption(const std::string& id, double strike) {
  pb::TQuoteInfo q;
  q.set_instrumentid(id);
  q.set_strikeprice(strike);
  q.set_close(12.5);
  q.set_presettlementprice(10);
  q.set_impliedvolatility(0.2345);
  q.set_delta(0.512345);
  q.set_volume(12345);
  return q;
}

// Calls at 3000, 3100; puts at 3000, 3050 (a strike without a call).
Board board() {
  Board b;
  *b.quote.add_calllist() = modelOption("C3000", 3000);
  *b.quote.add_calllist() = modelOption("C3100", 3100);
  *b.quote.add_putlist() = modelOption("P3000", 3000);
  *b.quote.add_putlist() = modelOption("P3050", 3050);
  // Joined by strike, the board has three rows: 3000 (call 0, put 0), 3050 (put 1 only) and 3100
  // (call 1 only), so row 1 has no call and row 2 no put.
  b.rows = joinByStrike(b.quote.calllist(), b.quote.putlist());
  return b;
}

// Gives the index of the column whose title matches, or -1 when no title does.
int column(const char* title) {
  for (int i = 0; i < kColumnCount; ++i)
    if (QString::fromUtf8(boardColumns()[i].title) == QString::fromUtf8(title)) return i;
  return -1;
}

TEST(BoardColumnsTest, TitlesAndCellTexts) {
  const QStringList titles{"最新价", "隐含波动率", "买价",     "卖价",     "成交量", "持仓量",     "买量",
                           "卖量",   "内在价值",   "时间价值", "杠杆比率", "溢价率", "真实杠杆率", "理论价格",
                           "Delta",  "Gamma",      "Vega",     "Theta",    "Rho",    "涨跌",       "涨跌幅"};
  // This is fatal, so the loop below never reads titles past its end.
  ASSERT_EQ(titles.size(), kColumnCount);
  for (int i = 0; i < kColumnCount; ++i) EXPECT_EQ(QString::fromUtf8(boardColumns()[i].title), titles[i]);

  pb::TQuoteInfo q = modelOption("C", 3000);
  // The underlying-price field holds what 内在价值 shows, so 100 here reads as "100".
  q.set_underlyingprice(100);  // the intrinsic value
  // A NaN and an infinity both read as an empty cell.
  q.set_theoreticalprice(std::nan(""));
  q.set_gamma(INFINITY);
  struct Case {
    const char* title;
    QString text;
  } const cases[] = {
      {"最新价", "12.5"},   {"隐含波动率", percent(0.2345)},
      {"成交量", "12,345"}, {"内在价值", "100"},
      {"Delta", "0.5123"},  {"Rho", "0.0000"},
      {"涨跌", "2.5"},      {"涨跌幅", percent(0.25)},
      {"理论价格", ""},  // no volatility reached the price: blank, not "NaN"
      {"Gamma", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(boardColumns()[column(c.title)].text(q), c.text) << c.title;
  // With no previous settlement there is no base to divide by, so 涨跌幅 goes blank.
  q.set_presettlementprice(0);
  EXPECT_EQ(boardColumns()[column("涨跌幅")].text(q), "");

  // Figures from the gateway that cannot be true show as "--", and make no change.
  pb::TQuoteInfo odd = modelOption("C", 3000);
  // A negative close, a negative volume and a vega of 1e308 each read as "--"; 涨跌 and 涨跌幅 then go
  // blank rather than being worked out from the bad close.
  odd.set_close(-12.5);
  odd.set_volume(-540000);
  odd.set_vega(1e308);
  const Case nonsense[] = {{"最新价", "--"}, {"成交量", "--"}, {"Vega", "--"}, {"涨跌", ""}, {"涨跌幅", ""}};
  for (const auto& c : nonsense)
    EXPECT_EQ(boardColumns()[column(c.title)].text(odd).toStdString(), c.text.toStdString()) << c.title;
}

class BoardModelTest : public ::testing::Test {
 protected:
  void SetUp() override { test::app(); }
  Board board_ = board();
  BoardModel model_;
};

TEST_F(BoardModelTest, CellsOfBothSidesAndTheStrike) {
  // The second argument is the call at the money, here C3100 at 3100, which sets the tints and the
  // marked row.
  model_.setBoard(&board_, board_.quote.calllist(1));
  ASSERT_EQ(model_.rowCount(), 3);
  // The call block, one strike column and the put block: 2 × 21 + 1 = 43.
  ASSERT_EQ(model_.columnCount(), 2 * kColumnCount + 1);
  const int last = column("最新价"), change = column("涨跌");
  EXPECT_EQ(model_.headerData(BoardModel::callColumn(last), Qt::Horizontal, Qt::DisplayRole), "最新价");
  EXPECT_EQ(model_.headerData(BoardModel::kStrikeColumn, Qt::Horizontal, Qt::DisplayRole), "行权价");
  EXPECT_EQ(model_.headerData(BoardModel::putColumn(change), Qt::Horizontal, Qt::DisplayRole), "涨跌");

  // Row 1 is the 3050 strike: only a put.
  const auto cell = [&](int row, int col) { return model_.index(row, col); };
  EXPECT_EQ(model_.data(cell(1, BoardModel::kStrikeColumn), Qt::DisplayRole), "3,050");
  EXPECT_EQ(model_.optionAt(cell(1, BoardModel::callColumn(last))), nullptr);
  EXPECT_FALSE(model_.data(cell(1, BoardModel::callColumn(last)), Qt::DisplayRole).isValid());
  ASSERT_NE(model_.optionAt(cell(1, BoardModel::putColumn(last))), nullptr);
  EXPECT_EQ(model_.optionAt(cell(1, BoardModel::putColumn(last)))->instrumentid(), "P3050");
  // Column 0 of a block is 最新价. The strike column belongs to no option, so it gives null.
  EXPECT_EQ(model_.optionAt(cell(2, BoardModel::callColumn(0)))->instrumentid(), "C3100");
  EXPECT_EQ(model_.optionAt(cell(2, BoardModel::kStrikeColumn)), nullptr);
  EXPECT_EQ(model_.data(cell(0, BoardModel::putColumn(last)), Qt::DisplayRole), "12.5");
}

TEST_F(BoardModelTest, TintsByTheme) {
  // The 3100 strike is row 2, so rows 0 and 1 lie below the money.
  model_.setBoard(&board_, board_.quote.calllist(1));  // 3100 at the money
  const auto background = [&](int row, int col) {
    return model_.data(model_.index(row, col), Qt::BackgroundRole).value<QColor>();
  };
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark);
    model_.setDark(dark);
    QColor up = kRiseColor, down = kFallColor;
    // The tint is the rise or fall colour at 0.2 opacity in the dark theme and 0.1 in the light
    // theme.
    up.setAlphaF(dark ? 0.2f : 0.1f);
    down.setAlphaF(dark ? 0.2f : 0.1f);
    // Below the money, the call is in the money and takes the rise tint, while the put takes the
    // fall tint.
    EXPECT_EQ(background(0, BoardModel::callColumn(3)), up);  // 3000 call in the money
    EXPECT_EQ(background(0, BoardModel::putColumn(3)), down);
    EXPECT_EQ(background(1, BoardModel::putColumn(3)), down);          // 3050 put, out of the money
    EXPECT_FALSE(background(1, BoardModel::callColumn(3)).isValid());  // no call there
    EXPECT_FALSE(background(0, BoardModel::kStrikeColumn).isValid());
    EXPECT_FALSE(background(2, BoardModel::callColumn(3)).isValid());  // the money row: plain
    // In the money row, the option cells stay untinted and only the strike cell takes the
    // container colour.
    EXPECT_EQ(background(2, BoardModel::kStrikeColumn), containerColor(dark));
  }
}

TEST_F(BoardModelTest, NewFiguresForTheSameRowsKeepTheViews) {
  // An empty at-the-money record is enough here, since only the signals matter.
  model_.setBoard(&board_, {});
  QSignalSpy resets(&model_, &QAbstractItemModel::modelReset);
  QSignalSpy changes(&model_, &QAbstractItemModel::dataChanged);
  // Only a figure changes and the rows stay the same, so the model sends one dataChanged and no
  // reset, and the views keep their scroll and selection.
  board_.quote.mutable_calllist(0)->set_close(13);
  model_.setBoard(&board_, {});
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(model_.data(model_.index(0, BoardModel::callColumn(0)), Qt::DisplayRole), "13");

  *board_.quote.add_calllist() = modelOption("C3200", 3200);
  board_.rows = joinByStrike(board_.quote.calllist(), board_.quote.putlist());
  model_.setBoard(&board_, {});
  EXPECT_EQ(resets.count(), 1);
  EXPECT_EQ(model_.rowCount(), 4);
}

}  // namespace
}  // namespace velkan::options
