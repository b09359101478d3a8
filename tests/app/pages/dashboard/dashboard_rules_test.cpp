/*
 * Checks the dashboard's widget-free rules. The request builders must carry the user id and trade
 * mode, and sortByTradeDate must put daily profit rows oldest first. The tile list has six common
 * tiles plus nine more in simulated mode, and each tile must read its own stat field. The tests
 * also fix which tiles are coloured, how a value picks its tone, and that tradeDay accepts only
 * real eight-digit year-month-day dates.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "pages/dashboard/dashboard_rules.h"
#include "utils/format/trade_day.h"

namespace velkan::dashboard {
namespace {

using namespace std::chrono;

// Reduces tiles to their labels so a whole tile list can be compared against expected strings in
// one EXPECT_EQ, order included.
std::vector<std::string> labels(const std::vector<TileSpec>& tiles) {
  std::vector<std::string> out;
  for (const auto& t : tiles) out.emplace_back(t.label);
  return out;
}

TEST(DashboardRequests, CarryUserAndModeAndListsSortOldestFirst) {
  const auto stat = investStatRequest(7, kSimulatedMode);
  EXPECT_EQ(stat.userid(), 7);
  EXPECT_EQ(stat.trademode(), kSimulatedMode);
  EXPECT_EQ(dailyProfitRequest(7, kRealMode).trademode(), kRealMode);
  EXPECT_EQ(accumulateProfitRequest(7, kRealMode).userid(), 7);

  google::protobuf::RepeatedPtrField<goproto::quant::trade_report::UserDailyProfitInfo> overview;
  // Dates are added out of order so the sort must move both ends: 20260102 has to come first and
  // 20260105 last.
  for (std::int64_t date : {20260105, 20260102, 20260104}) overview.Add()->set_tradedate(date);
  sortByTradeDate(overview);
  EXPECT_EQ(overview.Get(0).tradedate(), 20260102);
  EXPECT_EQ(overview.Get(2).tradedate(), 20260105);
}

TEST(DashboardTiles, SimulatedModeAddsNineTilesAfterTheCommonSix) {
  const std::vector<std::string> common = {"持仓浮盈", "持仓成本", "今日收益", "当月收益", "动态权益", "可用余额"};
  // Real mode shows only the common six, in exactly this order.
  EXPECT_EQ(labels(tilesFor(kRealMode)), common);
  auto all = common;
  for (const char* l :
       {"期初资金", "总资金", "累计盈亏", "累计手续费", "累计收益率", "年化收益率", "开仓次数", "平仓次数", "胜率"})
    all.emplace_back(l);
  EXPECT_EQ(labels(tilesFor(kSimulatedMode)), all);
}

TEST(DashboardTiles, EachTileReadsItsOwnField) {
  goproto::quant::trade_report::AccountInvestStatInfo info;
  info.set_positionprofit(1);
  info.set_positioncost(2);
  info.set_todayprofit(3);
  info.set_monthprofit(4);
  info.set_balance(5);
  info.set_avalibleamt(6);
  info.set_initamt(7);
  info.set_totalasset(8);
  info.set_totalprofit(9);
  info.set_totalcommission(10);
  info.set_totalprofityield(11);
  info.set_yearyield(12);
  info.set_opentimes(13);
  info.set_closetimes(14);
  info.set_winrate(15);
  // Fields hold 1 to 15 in the order allTiles() lists the tiles, so the n-th tile must read n. A
  // tile wired to a neighbouring field is off by one and fails with its label.
  double expected = 1;
  for (const TileSpec& tile : allTiles()) EXPECT_EQ(tile.value(info), expected++) << tile.label;
}

TEST(DashboardTiles, ColouredTilesAndTheWinRate) {
  std::vector<std::string> colored;
  for (const TileSpec& tile : allTiles())
    if (tile.colored) colored.emplace_back(tile.label);
  EXPECT_EQ(colored,
            (std::vector<std::string>{"持仓浮盈", "今日收益", "当月收益", "累计盈亏", "累计收益率", "年化收益率"}));
  const TileSpec& winRate = allTiles().back();
  // The win rate arrives as a fraction and is shown multiplied by 100: 0.625 becomes 62.5.
  EXPECT_EQ(shownNumber(winRate, 0.625), 62.5);
  // Yields are shown as received.
  EXPECT_EQ(shownNumber(allTiles()[10], 0.25), 0.25);
}

TEST(DashboardTiles, ToneGreenBelowZeroPinkFromZero) {
  // Zero already counts as a gain; only strictly negative values are Loss. A missing value, or any
  // value on an uncoloured tile, stays Plain.
  EXPECT_EQ(tileTone(true, -0.01), Tone::Loss);
  EXPECT_EQ(tileTone(true, 0.0), Tone::Gain);
  EXPECT_EQ(tileTone(true, 12.0), Tone::Gain);
  EXPECT_EQ(tileTone(true, std::nullopt), Tone::Plain);
  EXPECT_EQ(tileTone(false, -5.0), Tone::Plain);
}

TEST(TradeDay, EightDigitDaysAreDaysOtherValuesAreNot) {
  EXPECT_EQ(tradeDay(20240110), year(2024) / January / 10);
  EXPECT_EQ(tradeDay(19000101), year(1900) / January / 1);
  EXPECT_EQ(tradeDay(99991231), year(9999) / December / 31);
  // Every value here is rejected: zero, a day of 00, numbers past eight digits, and a negative
  // date.
  for (std::int64_t epoch : {0LL, 19000100LL, 100000000LL, 1704844800LL, 1704844800000LL, -20240110LL})
    EXPECT_FALSE(tradeDay(epoch)) << epoch;
  // In range but not a date.
  EXPECT_FALSE(tradeDay(20240230));
  // Month 13 is rejected too, even though the number stays within the eight-digit range.
  EXPECT_FALSE(tradeDay(20241301));
}

}  // namespace
}  // namespace velkan::dashboard
