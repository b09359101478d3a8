/*
 * Walks an account's days in the period to build the daily and running yield, equity and profit
 * series, along with drawdown and peak usage. It then walks the closes in the period to get the
 * win rate and the profit/loss ratio.
 */
#include "local_gateway/sim/interval_stats.h"

#include <algorithm>
#include <limits>

namespace velkan::local_gateway::sim {

namespace tr = goproto::quant::trade_report;

namespace {

// A bound of 0 or below leaves that side of the period open.
bool inPeriod(std::int64_t day, std::int64_t beginDate, std::int64_t endDate) {
  return (beginDate <= 0 || day >= beginDate) && (endDate <= 0 || day <= endDate);
}

}  // namespace

tr::InvestorIntervalStatRsp intervalStats(const TradingBook::AccountReport& account, std::int64_t beginDate,
                                          std::int64_t endDate) {
  tr::InvestorIntervalStatRsp rsp;
  bool first = true;
  double atWork = 0, profit = 0, peak = 0, drawdown = 0, usage = 0;
  for (const auto& d : account.days) {
    if (!inPeriod(d.day, beginDate, endDate)) continue;
    if (first) {
      // The money at work starts from the equity of the first day in the period, not from the
      // account's first day.
      atWork = d.startEquity;
      first = false;
    }
    atWork += d.transfers;
    profit += d.profit();
    // The peak starts at 0, so a fall below zero from the start counts. Profits of 100, -300 and
    // +50 give running totals of 100, -200 and -150, and a drawdown of 300.
    peak = std::max(peak, profit);
    drawdown = std::max(drawdown, peak - profit);
    const double dayUsage = d.equity > 0 ? d.margin / d.equity : 0;
    usage = std::max({usage, dayUsage, d.highestUsage});

    auto* daily = rsp.add_dailyyieldlist();
    daily->set_tradedate(d.day);
    daily->set_investyield(d.profit() / d.startEquity);
    auto* accu = rsp.add_accuyieldlist();
    accu->set_tradedate(d.day);
    accu->set_investyield(profit / atWork);
    auto* equity = rsp.add_equityinfolist();
    equity->set_tradedate(d.day);
    equity->set_equity(d.equity);
    equity->set_fundutilizationrate(dayUsage);
    auto* dailyProfit = rsp.add_dailyprofitlist();
    dailyProfit->set_tradedate(d.day);
    dailyProfit->set_profit(cents(d.profit()));
    auto* accuProfit = rsp.add_accuprofitlist();
    accuProfit->set_tradedate(d.day);
    accuProfit->set_profit(cents(profit));
  }
  int wins = 0, losses = 0;
  double won = 0, lost = 0;
  for (const auto& c : account.closes) {
    if (!inPeriod(c.day, beginDate, endDate)) continue;
    if (c.profit > 0) {
      ++wins;
      won += c.profit;
    } else {
      // A close with exactly zero profit counts as a loss.
      ++losses;
      lost -= c.profit;
    }
  }
  auto* stat = rsp.mutable_tradestat();
  stat->set_profit(cents(profit));
  stat->set_winrate(wins + losses > 0 ? double(wins) / (wins + losses) : 0);
  // The average win over the average loss. Without a loss there is no such ratio: not a number,
  // which reads as unknown, where 0 would read as trades that never won.
  const double noRatio = std::numeric_limits<double>::quiet_NaN();
  // With wins of 200 and 100 and one loss of 50, the ratio is (300 / 2) / (50 / 1) = 3. If every
  // loss broke even, lost stays 0 and the ratio is NaN.
  stat->set_profitlossratio(losses > 0 && lost > 0 ? (wins > 0 ? (won / wins) / (lost / losses) : 0) : noRatio);
  stat->set_maxdrawdown(cents(drawdown));
  stat->set_maxamtusagerate(usage);
  stat->set_intervalyield(atWork > 0 ? profit / atWork : 0);
  return rsp;
}

}  // namespace velkan::local_gateway::sim
