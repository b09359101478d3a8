// The back-test report: the statistics' texts, labels and help keys, the card's columns by width
// and its skeleton, the daily profit charts' running totals and taps, and the chart choice.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>

#include "pages/product_detail/backtest/backtest_stat_rows.h"
#include "pages/product_detail/backtest/daily_profit_chart.h"
#include "pages/product_detail/backtest/stat_info.h"
#include "pages/product_detail/backtest/tester_report.h"
#include "pages/trade/account_report/equity_chart.h"
#include "pages/trade/account_report/yield_chart.h"
#include "qt_app.h"
#include "user_input.h"
#include "widgets/date_line_chart.h"
#include "widgets/wiki_tip.h"

namespace velkan {
namespace {

namespace pb = goproto::quant::trade_report;
using backtest::statRows;

// Default records and null pointers must give the same 29 rows. Rows 6, 7, 9 and 12 (counted from
// 1) read "0.00%", rows 22 and 23 are empty, and every other row reads "0".
TEST(BacktestStatRows, UnsetRecordsShowZerosAndEmptyCounts) {
  const pb::BacktestFundInfo fund;
  const pb::InvestStatInfo stat;
  for (const auto& rows : {statRows(&fund, &stat), statRows(nullptr, nullptr)}) {
    ASSERT_EQ(rows.size(), 29u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const int n = int(i) + 1;
      // n counts rows from 1 so the numbers match the row numbers used in the messages.
      const bool percentRow = n == 6 || n == 7 || n == 9 || n == 12;
      const bool countText = n == 22 || n == 23;
      EXPECT_EQ(rows[i].value, countText    ? QString()
                               : percentRow ? QStringLiteral("0.00%")
                                            : QStringLiteral("0"))
          << "row " << n;
    }
  }
}

TEST(BacktestStatRows, AmountsPercentagesAndTexts) {
  pb::BacktestFundInfo fund;
  fund.set_periodinitequity(1234567.891);
  pb::InvestStatInfo stat;
  stat.set_maxinvestyield(0.25);
  stat.set_maxdropdown(0.25);
  stat.set_tradewintimes("12");
  stat.set_totalordernum(30);
  const auto rows = statRows(&fund, &stat);
  // The amount keeps its three decimals and gains thousands separators.
  EXPECT_EQ(rows[0].value, QStringLiteral("1,234,567.891"));
  // Row 11 and row 9 are both fed 0.25, but only row 9 is shown as a percentage, so the two rows
  // use different formats.
  EXPECT_EQ(rows[10].value, QStringLiteral("0.25"));   // 最大收益率: a plain number
  EXPECT_EQ(rows[8].value, QStringLiteral("25.00%"));  // 最大回撤率: a percentage
  // Row 22 shows the win-times string as given, and row 13 shows the order count.
  EXPECT_EQ(rows[21].value, QStringLiteral("12"));
  EXPECT_EQ(rows[12].value, QStringLiteral("30"));
}

// Every row except the third, 持仓盈亏, has a help key blog/N, with N counting up from 113 in row
// order and skipping the keyless row. The 28 keyed rows leave the counter at 113 + 28 = 141.
TEST(BacktestStatRows, LabelsAndHelpKeysInRowOrder) {
  const auto rows = statRows(nullptr, nullptr);
  EXPECT_EQ(rows[5].label, QStringLiteral("盈利率（投资收益率)"));
  EXPECT_EQ(rows[26].label, QStringLiteral("最长持仓时间(天)"));
  EXPECT_EQ(rows[28].label, QStringLiteral("平均持仓时间(天)"));
  EXPECT_EQ(rows[2].label, QStringLiteral("持仓盈亏"));
  EXPECT_TRUE(rows[2].wikiKey.isEmpty());
  int key = 113;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i == 2) continue;
    EXPECT_EQ(rows[i].wikiKey, QStringLiteral("blog/%1").arg(key++)) << "row " << i + 1;
  }
  EXPECT_EQ(key, 141);
}

TEST(BacktestStatInfo, OneColumnAt500TwoAt1000FilledRowByRow) {
  test::app();
  const pb::BacktestFundInfo fund;
  BacktestStatInfo card(&fund, nullptr);
  // Fund figures present with statistics absent is enough for the card to leave its skeleton; only
  // when both are null does it load.
  EXPECT_FALSE(card.loading());  // statistics absent with fund figures present: no skeleton
  card.resize(500, 800);
  card.show();
  // Pending events are processed so the card lays out its items after the resize.
  test::processPending();
  EXPECT_EQ(card.columns(), 1);
  const auto& items = card.items();
  EXPECT_EQ(items[1]->x(), items[0]->x());
  // In one column each item sits kHeight below the one before it.
  EXPECT_EQ(items[1]->y(), items[0]->y() + BacktestStatItem::kHeight);
  card.resize(1000, 800);
  test::processPending();
  EXPECT_EQ(card.columns(), 2);
  EXPECT_EQ(items[1]->y(), items[0]->y());
  // In two columns at width 1000, item 1 starts at half the width beside item 0, and item 2 begins
  // the second row at x 0.
  EXPECT_EQ(items[1]->x(), 500);
  EXPECT_EQ(items[2]->x(), 0);
  EXPECT_EQ(items[2]->y(), BacktestStatItem::kHeight);
  EXPECT_EQ(items[0]->wikiTip()->wikiKey(), QStringLiteral("blog/113"));
  // Item 2 is the third row, which has no help key, so it has no tip.
  EXPECT_EQ(items[2]->wikiTip(), nullptr);
  EXPECT_EQ(items[10]->value(), QStringLiteral("0"));

  BacktestStatInfo waiting(nullptr, nullptr);
  EXPECT_TRUE(waiting.loading());
}

}  // namespace
}  // namespace velkan

namespace velkan {
namespace {

namespace pb = goproto::quant::trade_report;

pb::GetSimulatorTestResultRsp resultWithProfits(std::initializer_list<std::pair<std::int64_t, double>> days) {
  pb::GetSimulatorTestResultRsp rsp;
  // mutable_fundinfo() marks the fund record as present even with no fields set, which is why the
  // report built from this result does not show its statistics skeleton.
  rsp.mutable_fundinfo();
  for (const auto& [date, profit] : days) {
    auto* d = rsp.add_dailyprofitlist();
    d->set_tradedate(date);
    d->set_profit(profit);
  }
  return rsp;
}

TEST(DailyProfitChart, RunningTotalsAndTapsByPosition) {
  test::app();
  const auto rsp = resultWithProfits({{20240102, 100}, {20240103, -50}, {20240104, 20}});
  std::vector<qint64> tapped;
  DailyProfitChart chart(&rsp.dailyprofitlist(), [&](qint64 date) { tapped.push_back(date); });
  // Totals are running sums: 100, then 100 - 50 = 50, then 50 + 20 = 70. The daily chart keeps the
  // raw profits.
  EXPECT_EQ(chart.totals(), (std::vector<double>{100, 50, 70}));
  EXPECT_EQ(chart.totalChart()->values(0), (std::vector<double>{100, 50, 70}));
  EXPECT_EQ(chart.dailyChart()->values(0), (std::vector<double>{100, -50, 20}));
  EXPECT_EQ(chart.dailyChart()->seriesName(0), QStringLiteral("每日收益"));
  EXPECT_EQ(chart.totalChart()->seriesName(0), QStringLiteral("总收益"));
  chart.dailyChart()->tapPoint(0, 2);
  chart.totalChart()->tapPoint(0, 2);
  // A tap on point 2 of either chart passes the third day's date to the callback.
  EXPECT_EQ(tapped, (std::vector<qint64>{20240104, 20240104}));

  // With no list and no callback, the chart has no totals, and a tap at index 0 does nothing.
  DailyProfitChart empty(nullptr);
  EXPECT_TRUE(empty.totals().empty());
  empty.dailyChart()->tapPoint(0, 0);  // no callback, no data: nothing happens
}

TEST(TesterReport, SegmentsChooseTheChartAndStayForANewerResult) {
  test::app();
  const auto rsp = resultWithProfits({{20240102, 100}, {20240103, -50}, {20240104, 20}});
  TesterReport report(rsp);
  report.resize(500, 700);
  // A new report opens on the yield chart.
  EXPECT_EQ(report.segment(), TesterReport::Yield);
  EXPECT_NE(qobject_cast<YieldChart*>(report.chart()), nullptr);
  // The choice sits below the statistics in the report's scrolling column: scrolled to first.
  const auto choose = [&](TesterReport::Segment segment) {
    QAbstractButton* button = report.segments()->button(segment);
    // The segment buttons lie below the statistics in the scrolling column, so each one is
    // scrolled into view before it is pressed.
    ASSERT_TRUE(test::scrollIntoView(button));
    test::press(button);
  };
  choose(TesterReport::Profit);
  auto* profits = qobject_cast<DailyProfitChart*>(report.chart());
  ASSERT_NE(profits, nullptr);
  EXPECT_EQ(profits->totals(), (std::vector<double>{100, 50, 70}));
  choose(TesterReport::Equity);
  EXPECT_NE(qobject_cast<EquityChart*>(report.chart()), nullptr);
  choose(TesterReport::Profit);
  ASSERT_NE(qobject_cast<DailyProfitChart*>(report.chart()), nullptr);
  EXPECT_EQ(qobject_cast<DailyProfitChart*>(report.chart())->totals(), (std::vector<double>{100, 50, 70}));
  // A newer result keeps the profit segment, and its chart is rebuilt from the new days: one
  // profit of 1 gives the totals {1}.
  report.setResult(resultWithProfits({{20240105, 1}}));
  EXPECT_EQ(report.segment(), TesterReport::Profit);
  EXPECT_EQ(qobject_cast<DailyProfitChart*>(report.chart())->totals(), (std::vector<double>{1}));
  EXPECT_FALSE(report.statInfo()->loading());

  // Without a result, the statistics card waits in its skeleton.
  TesterReport waiting(std::nullopt);
  EXPECT_TRUE(waiting.statInfo()->loading());
}

}  // namespace
}  // namespace velkan
