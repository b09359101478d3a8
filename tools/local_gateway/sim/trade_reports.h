#pragma once
// A user's trade reports per trade mode (2 real, 1 simulated) from the broker book: the account
// statistics and the daily and accumulated profits of the mode's accounts taken together.
//
//   auto accounts = book.reports(userId, 2).value;
//   auto stats = sim::accountStats(accounts, 20240110);
//   auto days = sim::dailyProfits(accounts, {});                 // newest first, TradeDate yyyymmdd
//   auto sums = sim::accumulatedProfits(accounts, {.epochDates = true});
//
// The figures, summed over the accounts (TradingBook's "Days of an account" says what a day made):
//   持仓成本 PositionCost   Σ open average × multiple × lots of what is held
//   持仓浮盈 PositionProfit Σ position profit, 动态权益 Balance and 总资金 TotalAsset Σ equity,
//   可用余额 AvalibleAmt    Σ available (all as 资金 shows each account)
//   今日收益 TodayProfit    Σ today's profit (equity now − the equity yesterday ended with − money
//                           moved in today + moved out)
//   当月收益 MonthProfit    Σ profit of this month's days, today's included
//   期初资金 InitAmt        Σ what the accounts opened with + money moved in since − moved out
//   累计盈亏 TotalProfit    Σ profit of every day = 动态权益 − 期初资金
//   累计手续费              Σ fees paid
//   累计收益率              累计盈亏 / 期初资金
//   年化收益率 YearYield    累计收益率 × 365 / the calendar days since the first account opened
//   开仓次数, 平仓次数      openings and closes that traded; 胜率 closes with a profit / closes
// The lists hold the last kProfitDays days, today's last, each day's profit summed over the
// accounts; the accumulated profit of a day is that of every day up to it since the first opened.

#include <cstdint>
#include <vector>

#include "goproto/quant/trade_report/trade_report.pb.h"
#include "local_gateway/sim/trading_book.h"

namespace velkan::local_gateway::sim {

inline constexpr int kProfitDays = 60;

goproto::quant::trade_report::AccountInvestStatInfo accountStats(
    const std::vector<TradingBook::AccountReport>& accounts, std::int64_t today);

struct ProfitListOptions {
  bool epochDates = false;  // TradeDate as epoch seconds of the day's midnight in Beijing
};
// Newest first.
std::vector<goproto::quant::trade_report::UserDailyProfitInfo> dailyProfits(
    const std::vector<TradingBook::AccountReport>& accounts, ProfitListOptions options);
std::vector<goproto::quant::trade_report::UserAccumulateProfitInfo> accumulatedProfits(
    const std::vector<TradingBook::AccountReport>& accounts, ProfitListOptions options);

// The epoch seconds of midnight in Beijing on a yyyymmdd day.
std::int64_t beijingMidnight(int ymd);

}  // namespace velkan::local_gateway::sim
