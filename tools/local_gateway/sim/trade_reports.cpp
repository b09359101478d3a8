/*
 * Sums a trade mode's account reports into the figures a user's trade report shows. modeDays
 * merges every account's days by yyyymmdd and runs their profits into a running total. profitList
 * reads that map newest first for the daily and accumulated lists. accountStats totals money,
 * profit and trade counts on its own, using beijingMidnight to count calendar days.
 */
#include "local_gateway/sim/trade_reports.h"

#include <chrono>
#include <map>

namespace velkan::local_gateway::sim {

namespace {

namespace tr = goproto::quant::trade_report;

// Beijing is UTC+8, so its midnight comes eight hours before UTC midnight of the same date.
constexpr std::int64_t kBeijingOffsetSeconds = 8 * 3600;

// Every day of the accounts, oldest first: the day's profit and the profit accumulated by its end.
struct ModeDay {
  double profit = 0;
  double accumulated = 0;
};
// The map is ordered by yyyymmdd ascending, so the running total walks oldest to newest. cents()
// is applied only after a day's profit joins the total, so accumulated figures build on unrounded
// day profits.
std::map<std::int64_t, ModeDay> modeDays(const std::vector<TradingBook::AccountReport>& accounts) {
  std::map<std::int64_t, ModeDay> days;
  for (const auto& a : accounts)
    for (const auto& d : a.days) days[d.day].profit += d.profit();
  double accumulated = 0;
  for (auto& [day, d] : days) {
    accumulated += d.profit;
    d.profit = cents(d.profit);
    d.accumulated = cents(accumulated);
  }
  return days;
}

// The last kProfitDays of them, newest first.
template <typename Info>
std::vector<Info> profitList(const std::vector<TradingBook::AccountReport>& accounts, ProfitListOptions options,
                             bool accumulated) {
  const auto days = modeDays(accounts);
  std::vector<Info> out;
  // Walking from rbegin puts the newest day first, and the loop stops once kProfitDays entries are
  // taken.
  for (auto it = days.rbegin(); it != days.rend() && int(out.size()) < kProfitDays; ++it) {
    Info info;
    info.set_tradedate(options.epochDates ? beijingMidnight(int(it->first)) : it->first);
    info.set_profit(accumulated ? it->second.accumulated : it->second.profit);
    out.push_back(std::move(info));
  }
  return out;
}

}  // namespace

// The yyyymmdd is split by division: 20240110 gives year 2024, month 1, day 10. The UTC midnight
// of that date, less eight hours, is Beijing's midnight.
std::int64_t beijingMidnight(int ymd) {
  using namespace std::chrono;
  const sys_days day =
      year_month_day{year(ymd / 10000), month(unsigned(ymd / 100 % 100)), std::chrono::day(unsigned(ymd % 100))};
  return duration_cast<seconds>(day.time_since_epoch()).count() - kBeijingOffsetSeconds;
}

tr::AccountInvestStatInfo accountStats(const std::vector<TradingBook::AccountReport>& accounts, std::int64_t today) {
  double cost = 0, positionProfit = 0, equity = 0, available = 0, todayProfit = 0, monthProfit = 0, putIn = 0,
         commission = 0;
  int opens = 0, closes = 0, wins = 0;
  // Starting at today means accounts with no days give a daysHeld of 1, never zero.
  std::int64_t firstDay = today;
  for (const auto& a : accounts) {
    cost += a.positionCost;
    positionProfit += a.positionProfit;
    equity += a.equity;
    available += a.available;
    commission += a.commission;
    putIn += a.opening;
    for (const auto& d : a.days) {
      putIn += d.transfers;
      if (d.day == today) todayProfit += d.profit();
      // Dropping the day digits compares months: 20240110 / 100 is 202401.
      if (d.day / 100 == today / 100) monthProfit += d.profit();
    }
    if (!a.days.empty()) firstDay = std::min(firstDay, a.days.front().day);
    opens += a.opens;
    for (const auto& c : a.closes) {
      ++closes;
      wins += c.profit > 0;
    }
  }
  const double totalProfit = cents(equity - putIn);
  // With nothing put in, the yield is 0 instead of a division by zero.
  const double yield = putIn > 0 ? totalProfit / cents(putIn) : 0;
  // Counts both ends: from 20240101 to 20240110 is 9 whole days, plus one, giving 10.
  const auto daysHeld = (beijingMidnight(int(today)) - beijingMidnight(int(firstDay))) / 86'400 + 1;
  tr::AccountInvestStatInfo info;
  info.set_positioncost(cents(cost));
  info.set_positionprofit(cents(positionProfit));
  info.set_balance(cents(equity));
  info.set_avalibleamt(cents(available));
  info.set_todayprofit(cents(todayProfit));
  info.set_monthprofit(cents(monthProfit));
  info.set_initamt(cents(putIn));
  info.set_totalasset(cents(equity));
  info.set_totalprofit(totalProfit);
  info.set_totalcommission(cents(commission));
  info.set_totalprofityield(yield);
  info.set_yearyield(yield * 365 / double(daysHeld));
  info.set_opentimes(opens);
  info.set_closetimes(closes);
  // Without any close, the win rate is 0.
  info.set_winrate(closes > 0 ? double(wins) / closes : 0);
  return info;
}

std::vector<tr::UserDailyProfitInfo> dailyProfits(const std::vector<TradingBook::AccountReport>& accounts,
                                                  ProfitListOptions options) {
  return profitList<tr::UserDailyProfitInfo>(accounts, options, false);
}

std::vector<tr::UserAccumulateProfitInfo> accumulatedProfits(const std::vector<TradingBook::AccountReport>& accounts,
                                                             ProfitListOptions options) {
  return profitList<tr::UserAccumulateProfitInfo>(accounts, options, true);
}

}  // namespace velkan::local_gateway::sim
