#include "local_gateway/sim/trade_reports.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

#include "local_gateway/sim/recommendations.h"

namespace velkan::local_gateway::sim {

namespace {

using goproto::quant::trade_report::AccountInvestStatInfo;
using goproto::quant::trade_report::UserAccumulateProfitInfo;
using goproto::quant::trade_report::UserDailyProfitInfo;

constexpr std::int64_t kBeijingOffsetSeconds = 8 * 3600;

struct Day {
  std::int64_t tradeDate;
  double profit;
  double total;
};

// The same days, profits and order for both lists of a mode.
std::vector<Day> profitDays(int tradeMode, int todayYmd, ProfitListOptions options) {
  const std::vector<int> days = weekdaysBefore(todayYmd, kProfitDays);
  std::mt19937 random(unsigned(tradeMode * 7919 + todayYmd));
  // The real accounts trade smaller.
  const double scale = tradeMode == 2 ? 1500 : 4000;
  std::normal_distribution<double> move(scale * 0.1, scale);
  std::vector<Day> out;
  double total = 0;
  for (std::size_t i = 0; i < days.size(); ++i) {
    // A day without trades now and then.
    const double profit = i % 11 == 5 ? 0 : std::round(move(random) * 100) / 100;
    total += profit;
    const std::int64_t date = options.epochDates ? beijingMidnight(days[i]) : days[i];
    out.push_back({date, profit, std::round(total * 100) / 100});
  }
  std::shuffle(out.begin(), out.end(), random);
  return out;
}

}  // namespace

std::int64_t beijingMidnight(int ymd) {
  using namespace std::chrono;
  const sys_days day =
      year_month_day{year(ymd / 10000), month(unsigned(ymd / 100 % 100)), std::chrono::day(unsigned(ymd % 100))};
  return duration_cast<seconds>(day.time_since_epoch()).count() - kBeijingOffsetSeconds;
}

AccountInvestStatInfo accountStats(int tradeMode) {
  AccountInvestStatInfo info;
  if (tradeMode == 2) {
    info.set_positioncost(152300);
    info.set_positionprofit(3560.5);
    info.set_balance(506820.35);
    info.set_avalibleamt(354520.35);
    info.set_todayprofit(-1280.75);
    info.set_monthprofit(0);
    info.set_initamt(500000);
    info.set_totalasset(506820.35);
    info.set_totalprofit(6820.35);
    info.set_totalcommission(1432.6);
    info.set_totalprofityield(0.0136);
    info.set_yearyield(0.0544);
    info.set_opentimes(21);
    info.set_closetimes(19);
    info.set_winrate(0.5263);
  } else {
    info.set_positioncost(86500);
    info.set_positionprofit(-820);
    info.set_balance(1048210.25);
    info.set_avalibleamt(961710.25);
    info.set_todayprofit(0);
    info.set_monthprofit(15230.5);
    info.set_initamt(1000000);
    info.set_totalasset(1048210.25);
    info.set_totalprofit(48210.25);
    info.set_totalcommission(3120.8);
    info.set_totalprofityield(0.0482);
    info.set_yearyield(0.1375);
    info.set_opentimes(64);
    info.set_closetimes(56);
    info.set_winrate(0.625);
  }
  return info;
}

std::vector<UserDailyProfitInfo> dailyProfits(int tradeMode, int todayYmd, ProfitListOptions options) {
  std::vector<UserDailyProfitInfo> out;
  for (const Day& day : profitDays(tradeMode, todayYmd, options)) {
    UserDailyProfitInfo info;
    info.set_tradedate(day.tradeDate);
    info.set_profit(day.profit);
    out.push_back(std::move(info));
  }
  return out;
}

std::vector<UserAccumulateProfitInfo> accumulatedProfits(int tradeMode, int todayYmd, ProfitListOptions options) {
  std::vector<UserAccumulateProfitInfo> out;
  for (const Day& day : profitDays(tradeMode, todayYmd, options)) {
    UserAccumulateProfitInfo info;
    info.set_tradedate(day.tradeDate);
    info.set_profit(day.total);
    out.push_back(std::move(info));
  }
  return out;
}

}  // namespace velkan::local_gateway::sim
