#include "local_gateway/sim/running_figures.h"

#include <cstdio>
#include <string>

namespace velkan::local_gateway::sim {

namespace {

std::string money(double amount) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", amount);
  return text;
}

}  // namespace

BackTestResult runningFigures(const StrategyStore::Record& record) {
  BackTestResult r;
  const auto& row = record.row;
  const bool script = record.mode != 0;
  auto log = [&](std::int64_t sec, std::string text) {
    goproto::quant::db_model::QuantSDKLogInfo line;
    line.set_loglevel(1);
    line.set_logcontent(std::move(text));
    line.set_timestamp(sec);
    r.logs.push_back(std::move(line));
  };
  if (script) log(record.sinceSec, "策略启动");
  ResultBasis basis{.investment = record.investment,
                    .startSec = record.sinceSec,
                    .endSec = record.nowSec,
                    .heldProfit = row.positionprofit()};
  double accumulated = 0;
  for (const auto& t : record.closed) {
    accumulated += t.profit;
    goproto::quant::trade_report::StrategyProfitItem p;
    p.set_tradingtime(t.closeSec);
    p.set_profit(t.profit);
    p.set_accuprofit(accumulated);
    p.set_remark(t.remark);
    r.profits.push_back(std::move(p));
    basis.holdDays.push_back((t.closeSec - t.openSec) / 86400);
    basis.fees += t.fees;
    if (script) log(t.closeSec, t.remark + " " + row.instrumentid() + " 盈亏 " + money(t.profit));
  }
  if (script && row.position() > 0)
    log(record.nowSec,
        "持仓 " + row.instrumentid() + " " + std::to_string(static_cast<long long>(row.position())) + "手");
  summarise(r, basis);

  // The row's own figures stand, whatever the record kept of the trades behind them.
  auto& f = r.fund;
  f.set_positionprofit(row.positionprofit());
  f.set_accumulateprofit(row.totalprofit());
  f.set_markettracerealprofit(row.totalprofit());
  f.set_periodfinalequity(record.investment + row.totalprofit());
  f.set_avalibleamt(record.investment + row.totalprofit());
  auto& t = r.stat;
  t.set_winpercentage(row.winrate());
  t.set_investyield(row.yield());
  t.set_totalnetprofit(row.totalprofit());
  // An opening and a close for each closed trade, and the opening of what it holds.
  t.set_totalordernum(static_cast<std::int64_t>(2 * record.closed.size() + (row.position() > 0 ? 1 : 0)));
  return r;
}

std::optional<BackTestResult> runningFigures(StrategyStore& store, std::int64_t userId, std::int64_t strategyId) {
  auto record = store.record(userId, strategyId);
  if (!record) return std::nullopt;
  return runningFigures(*record);
}

}  // namespace velkan::local_gateway::sim
