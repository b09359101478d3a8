#pragma once
// Simulated trade reports of a user per trade mode (2 real, 1 simulated): the account
// statistics and 60 trading days of daily and accumulated profits.
//
//   auto stats = sim::accountStats(2);
//   auto days = sim::dailyProfits(1, 20240110, {});               // shuffled, TradeDate yyyymmdd
//   auto sums = sim::accumulatedProfits(1, 20240110, {.epochDates = true});

#include <cstdint>
#include <vector>

#include "goproto/quant/trade_report/trade_report.pb.h"

namespace velkan::local_gateway::sim {

inline constexpr int kProfitDays = 60;

// Believable figures with profits below, at and above 0; the simulated accounts win 62.5 %.
goproto::quant::trade_report::AccountInvestStatInfo accountStats(int tradeMode);

struct ProfitListOptions {
  bool epochDates = false;  // TradeDate as epoch seconds of the day's midnight in Beijing
};
// The weekdays before `todayYmd`, in shuffled order.
std::vector<goproto::quant::trade_report::UserDailyProfitInfo> dailyProfits(int tradeMode, int todayYmd,
                                                                            ProfitListOptions options);
// The running totals of the daily profits, shuffled the same way.
std::vector<goproto::quant::trade_report::UserAccumulateProfitInfo> accumulatedProfits(int tradeMode, int todayYmd,
                                                                                       ProfitListOptions options);

// The epoch seconds of midnight in Beijing on a yyyymmdd day.
std::int64_t beijingMidnight(int ymd);

}  // namespace velkan::local_gateway::sim
