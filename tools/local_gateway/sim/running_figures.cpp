#include "local_gateway/sim/running_figures.h"

#include <cstdio>
#include <string>

namespace velkan::local_gateway::sim {

namespace {

// A running strategy's orders are numbered from its ID in a range of their own, above any number
// the broker book gives its orders (from 1 up), so that no account's order shares one with them.
constexpr std::int64_t kRunningOrderIds = 1'000'000'000'000'000;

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
                    .instrument = record.instrument,
                    .startSec = record.sinceSec,
                    .endSec = record.nowSec,
                    .heldProfit = row.positionprofit()};
  const OrderOwner owner{.userId = record.userId,
                         .strategyId = row.id(),
                         .strategyLabel = record.label,
                         .tradingId = record.tradingId,
                         .investorId = record.investorId};
  // Its orders: an opening and a close for each trade it closed, and the opening of what it holds;
  // 总交易单 counts them.
  std::int64_t nextOrderId = kRunningOrderIds + (row.id() % 100'000'000) * 1'000'000 + 1;
  double accumulated = 0;
  for (const auto& t : record.closed) {
    const RoundTrip trip{&record.instrument, t.openSec, t.closeSec,  t.openPrice,
                         t.closePrice,       t.lots,    t.direction, t.remark};
    r.orders.push_back(strategyOrder(owner, trip, true, nextOrderId++));
    r.orders.push_back(strategyOrder(owner, trip, false, nextOrderId++));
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
  if (row.position() > 0) {
    const RoundTrip held{&record.instrument, record.enteredSec, 0, record.entryPrice, 0,
                         row.position(),     record.direction,  ""};
    r.orders.push_back(strategyOrder(owner, held, true, nextOrderId++));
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
  return r;
}

std::optional<BackTestResult> runningFigures(StrategyStore& store, std::int64_t userId, std::int64_t strategyId) {
  auto record = store.record(userId, strategyId);
  if (!record) return std::nullopt;
  return runningFigures(*record);
}

}  // namespace velkan::local_gateway::sim
