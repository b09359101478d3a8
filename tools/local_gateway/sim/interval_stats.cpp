#include "local_gateway/sim/interval_stats.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

namespace velkan::local_gateway::sim {

namespace tr = goproto::quant::trade_report;

namespace {

constexpr double kStartEquity = 200'000.0;
constexpr int kUndefinedYieldDay = 100;  // index into the history, oldest first
constexpr int kInfiniteYieldDay = 200;

struct Day {
  std::int64_t date = 0;
  double profit = 0;
  double equity = 0;
  double yield = 0;
  double usage = 0;
};

std::int64_t ymd(std::chrono::sys_days day) {
  const std::chrono::year_month_day d{day};
  return int(d.year()) * 10000LL + unsigned(d.month()) * 100LL + unsigned(d.day());
}

std::chrono::sys_days fromYmd(std::int64_t value) {
  return std::chrono::year{int(value / 10000)} / std::chrono::month{unsigned(value / 100 % 100)} /
         std::chrono::day{unsigned(value % 100)};
}

std::vector<Day> history(std::int64_t today) {
  std::vector<std::chrono::sys_days> dates;
  for (auto d = fromYmd(today); int(dates.size()) < kStatHistoryDays; d -= std::chrono::days{1}) {
    const std::chrono::weekday w{d};
    if (w != std::chrono::Saturday && w != std::chrono::Sunday) dates.push_back(d);
  }
  std::reverse(dates.begin(), dates.end());
  std::vector<Day> days;
  double equity = kStartEquity;
  for (int i = 0; i < int(dates.size()); ++i) {
    Day d;
    d.date = ymd(dates[std::size_t(i)]);
    d.profit = std::round((1800.0 * std::sin(i * 0.37) + 600.0 * std::cos(i * 0.11) + 250.0) * 100.0) / 100.0;
    d.yield = d.profit / equity;
    if (i == kUndefinedYieldDay) d.yield = std::numeric_limits<double>::quiet_NaN();
    if (i == kInfiniteYieldDay) d.yield = std::numeric_limits<double>::infinity();
    equity = std::round((equity + d.profit) * 100.0) / 100.0;
    d.equity = equity;
    d.usage = 0.25 + 0.2 * std::sin(i * 0.21);
    days.push_back(d);
  }
  return days;
}

}  // namespace

tr::InvestorIntervalStatRsp intervalStats(std::int64_t beginDate, std::int64_t endDate, std::int64_t today) {
  tr::InvestorIntervalStatRsp rsp;
  double startEquity = 0;
  double profit = 0;
  double wins = 0;
  double losses = 0;
  int winDays = 0;
  int lossDays = 0;
  double peak = 0;
  double drawdown = 0;
  double usage = 0;
  bool first = true;
  for (const auto& d : history(today)) {
    if ((beginDate > 0 && d.date < beginDate) || (endDate > 0 && d.date > endDate)) continue;
    if (first) {
      startEquity = d.equity - d.profit;
      peak = startEquity;
      first = false;
    }
    profit += d.profit;
    if (d.profit > 0) {
      wins += d.profit;
      ++winDays;
    } else if (d.profit < 0) {
      losses -= d.profit;
      ++lossDays;
    }
    peak = std::max(peak, d.equity);
    drawdown = std::max(drawdown, peak - d.equity);
    usage = std::max(usage, d.usage);

    auto* daily = rsp.add_dailyyieldlist();
    daily->set_tradedate(d.date);
    daily->set_investyield(d.yield);
    auto* accu = rsp.add_accuyieldlist();
    accu->set_tradedate(d.date);
    accu->set_investyield((d.equity - startEquity) / startEquity);
    auto* equity = rsp.add_equityinfolist();
    equity->set_tradedate(d.date);
    equity->set_equity(d.equity);
    equity->set_fundutilizationrate(d.usage);
    auto* dailyProfit = rsp.add_dailyprofitlist();
    dailyProfit->set_tradedate(d.date);
    dailyProfit->set_profit(d.profit);
    auto* accuProfit = rsp.add_accuprofitlist();
    accuProfit->set_tradedate(d.date);
    accuProfit->set_profit(std::round(profit * 100.0) / 100.0);
  }
  auto* stat = rsp.mutable_tradestat();
  stat->set_profit(std::round(profit * 100.0) / 100.0);
  stat->set_winrate(winDays + lossDays > 0 ? double(winDays) / (winDays + lossDays) : 0);
  stat->set_profitlossratio(winDays > 0 && lossDays > 0 ? (wins / winDays) / (losses / lossDays) : 0);
  stat->set_maxdrawdown(std::round(drawdown * 100.0) / 100.0);
  stat->set_maxamtusagerate(usage);
  stat->set_intervalyield(startEquity > 0 ? profit / startEquity : 0);
  return rsp;
}

}  // namespace velkan::local_gateway::sim
