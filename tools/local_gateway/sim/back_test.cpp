/*
 * Runs the simulator's back-test of one strategy. crossoverTrades (or countedTrades when an order
 * count is set) turns the market's minute prices into round trips. runBackTest turns each round
 * trip into an opening and a closing order, a profit-list item and, for scripts, log lines.
 * summarise then derives the daily series, funds and statistics from the profit list plus a
 * ResultBasis, and other callers may use it with their own profit list. Fees are a flat share of
 * traded value on each side; the Beijing helpers shift seconds by eight hours and floor them to
 * days.
 */
#include "local_gateway/sim/back_test.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "local_gateway/sim/calendar.h"
#include "local_gateway/sim/margin_rates.h"
#include "local_gateway/sim/trading_hours.h"

namespace velkan::local_gateway::sim {
namespace {

namespace db = goproto::quant::db_model;
namespace st = goproto::quant::strategy;
namespace tr = goproto::quant::trade_report;

// Beijing time is UTC+8 all year, so one fixed offset turns seconds into Beijing days and clock
// times.
constexpr std::int64_t kBeijingOffset = 8 * 3600;
// Charged on each side separately: price 3500, multiplier 10 and 2 lots make 3500 × 2 × 10 ×
// 0.0001 = 7 per side.
constexpr double kFeeRate = 0.0001;  // of the traded value, per side

// Rounds toward negative infinity, so seconds before the epoch fall on the day before:
// floorDiv(-1, 86400) is -1 where plain division gives 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

using Trade = RoundTrip;

// Before fees and signed by direction: a long of 2 lots at multiplier 10, opened at 3500 and
// closed at 3520, makes 20 × 1 × 2 × 10 = 400; the same prices on a short make -400.
double grossProfit(const Trade& t) {
  return (t.closePrice - t.openPrice) * t.direction * t.volume * t.instrument->volumeMultiple;
}
// The margin of one lot, at the ratio the broker charges (the one the strategy editor's estimate
// of the lots it may open reads).
double marginPerLot(const Instrument& i, double price) {
  return price * i.volumeMultiple * brokerMarginRatio(i.marginRatio);
}

// Snaps to the nearest multiple of the tick: 3501.3 becomes 3501 with tick 1 and 3501.5 with tick
// 0.5; a step of zero or less leaves the value as it is.
double roundTo(double v, double step) { return step > 0 ? std::round(v / step) * step : v; }

// The signal an opening trades on, by the position's direction: the fast average crossing above
// the slow one opens a long, crossing below it a short.
std::string_view openingSignal(int direction) { return direction > 0 ? "均线金叉" : "均线死叉"; }

std::string amountText(double amount) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", amount);
  return text;
}

// Why a run opened nothing: the opening signals its money did not pay a lot for, and of the first
// of them, when, what the opening share was and what a lot took.
struct Unopened {
  // Counts every opening signal that paid for no lot; the three fields below are filled only at
  // the first such signal.
  int unpaidSignals = 0;
  std::int64_t sec = 0;
  double money = 0;
  double perLot = 0;
};

// The trades of the crossover over the bars.
std::vector<Trade> crossoverTrades(const Market& market, const BackTestSetup& s, Unopened& unopened) {
  std::vector<Trade> trades;
  // Each minute is priced at its last second (start + 59), the close of that bar.
  const auto minutes = tradingMinutes(*s.instrument, s.startSec, s.endSec);
  // The slow period always ends up longer than the fast one: 0 and 0 become 1 and 2, and 20 and 5
  // become 20 and 21.
  const int fast = std::max(1, s.fastPeriod), slow = std::max(fast + 1, s.slowPeriod);
  const int direction = s.openShort ? -1 : 1;
  std::vector<double> closes;
  closes.reserve(minutes.size());
  double fastMa = 0, slowMa = 0, prevDiff = 0;
  bool havePrev = false;
  std::optional<Trade> open;
  int legs = 0;
  // What the closed trades have left of the investment: a position opens only with the margin
  // and the fee for it, so a run whose money is gone opens no more.
  double capital = s.investment;
  for (std::size_t i = 0; i < minutes.size(); ++i) {
    // With a second instrument, positions after an odd number of closed legs trade it, but the
    // averages below always follow the main instrument's closes.
    const Instrument* inst = (s.secondInstrument && legs % 2 == 1) ? s.secondInstrument : s.instrument;
    const std::int64_t closeSec = minutes[i] + 59;
    // Fill prices snap to the traded instrument's tick, while the averages use the unrounded close
    // of the main instrument.
    const double price = roundTo(market.priceAt(*inst, closeSec), inst->priceTick);
    closes.push_back(market.priceAt(*s.instrument, closeSec));
    const double c = closes.back();
    if (s.exponential) {
      // EMA with factor 2/(n+1), seeded with the first close; a fast period of 5 moves a third of
      // the way toward each new close.
      fastMa = i == 0 ? c : fastMa + 2.0 / (fast + 1) * (c - fastMa);
      slowMa = i == 0 ? c : slowMa + 2.0 / (slow + 1) * (c - slowMa);
    } else {
      // Mean of the last n closes, or of all of them while fewer than n exist: with 3 closes and n
      // = 5 it averages the 3.
      auto mean = [&](int n) {
        const std::size_t from = closes.size() > std::size_t(n) ? closes.size() - n : 0;
        double sum = 0;
        for (std::size_t k = from; k < closes.size(); ++k) sum += closes[k];
        return sum / double(closes.size() - from);
      };
      fastMa = mean(fast);
      slowMa = mean(slow);
    }
    const double diff = fastMa - slowMa;
    // Signals wait until `slow` closes exist (from i = 19 for slow 20). Because havePrev only
    // becomes true on a ready minute, the first possible cross is at i = slow.
    const bool ready = i + 1 >= std::size_t(slow);
    // A difference that touched exactly zero and then turns positive still counts as a crossing
    // up; crossDown is the mirror case.
    const bool crossUp = ready && havePrev && prevDiff <= 0 && diff > 0;
    const bool crossDown = ready && havePrev && prevDiff >= 0 && diff < 0;
    prevDiff = diff;
    havePrev = ready;
    if (open) {
      // Percent moved in the position's favour: a long opened at 100 shows -3 at 97, a short shows
      // +3; a stop loss of 3 closes that long.
      const double change = (price - open->openPrice) / open->openPrice * 100 * open->direction;
      const char* reason = nullptr;
      if (s.stopLossPercent > 0 && change <= -s.stopLossPercent) reason = "止损";
      if (!reason && s.takeProfitPercent > 0 && change >= s.takeProfitPercent) reason = "止盈";
      // The stop loss is tested before the take-profit, and both before the opposite cross; the
      // first one that holds names the exit.
      if (!reason && ((direction > 0 && crossDown) || (direction < 0 && crossUp))) reason = "平仓";
      if (reason) {
        // Priced on the instrument the position opened on. legs only changes on a close, so this
        // is the instrument chosen for this minute.
        const double exitPrice = roundTo(market.priceAt(*open->instrument, closeSec), open->instrument->priceTick);
        open->closeSec = closeSec;
        open->closePrice = exitPrice;
        open->exitReason = reason;
        // The margin is never taken out of capital; capital only carries the net result of closed
        // trades into the next opening's share.
        capital += grossProfit(*open) - tradeFee(*open->instrument, open->openPrice, open->volume) -
                   tradeFee(*open->instrument, exitPrice, open->volume);
        trades.push_back(*open);
        open.reset();
        ++legs;
        // Skips the opening branch, so a minute that closes a position never opens the next one.
        continue;
      }
    } else if ((direction > 0 && crossUp) || (direction < 0 && crossDown)) {
      // openRatio is a percent: capital 100000 at ratio 50 puts up 50000.
      const double money = capital * s.openRatio / 100;
      const double volume = lotsPaidFor(*inst, price, money);
      if (volume >= 1) {
        // The close time and price stay 0 until an exit fills them in.
        open = Trade{inst, closeSec, 0, price, 0, volume, direction, ""};
      } else if (unopened.unpaidSignals++ == 0) {
        unopened.sec = closeSec;
        unopened.money = money;
        unopened.perLot = lotCost(*inst, price);
      }
    }
  }
  // A position still open at the end is closed at the last minute's price; capital is not updated
  // because no opening follows.
  if (open && !minutes.empty()) {
    const std::int64_t lastSec = minutes.back() + 59;
    open->closeSec = lastSec;
    open->closePrice = roundTo(market.priceAt(*open->instrument, lastSec), open->instrument->priceTick);
    open->exitReason = "到期平仓";
    trades.push_back(*open);
  }
  return trades;
}

// Round trips at successive minutes from the start: exactly `orders` orders (the last one an
// opening when the count is odd, closed at the same price).
std::vector<Trade> countedTrades(const Market& market, const BackTestSetup& s) {
  std::vector<Trade> trades;
  // Rounds up: 5 orders make 3 pairs, and runBackTest stops after the fifth order, so the third
  // pair keeps only its opening.
  const std::int64_t pairs = (s.orderCount + 1) / 2;
  trades.reserve(std::size_t(pairs));
  const int direction = s.openShort ? -1 : 1;
  for (std::int64_t k = 0; k < pairs; ++k) {
    const Instrument* inst = (s.secondInstrument && k % 2 == 1) ? s.secondInstrument : s.instrument;
    // Each pair takes two minutes from startSec: opened at start + 120k and closed 60 s later,
    // without regard to trading hours.
    const std::int64_t open = s.startSec + k * 120, close = open + 60;
    const double a = roundTo(market.priceAt(*inst, open), inst->priceTick);
    const double b = roundTo(market.priceAt(*inst, close), inst->priceTick);
    trades.push_back(Trade{inst, open, close, a, b, 1, direction, "平仓"});
  }
  return trades;
}

}  // namespace

db::Order strategyOrder(const OrderOwner& owner, const RoundTrip& t, bool opening, std::int64_t id) {
  db::Order o;
  // An opening reads the trip's open time and price, a close its close time and price; all other
  // fields come from the same trip.
  const std::int64_t sec = opening ? t.openSec : t.closeSec;
  const double price = opening ? t.openPrice : t.closePrice;
  o.set_id(id);
  o.set_userid(owner.userId);
  o.set_tradingid(owner.tradingId);
  o.set_investorid(owner.investorId);
  o.set_instrumentid(t.instrument->instrumentId);
  o.set_exchangeid(t.instrument->exchangeId);
  // As the broker book writes them: an opening buys for a long position and sells for a short one,
  // and a close names the side of the position it closes (it trades on the other).
  o.set_buydirection(t.direction > 0 ? 0 : 1);
  // 1 marks the opening order and 0 the close.
  o.set_ordertype(opening ? 1 : 0);
  o.set_orderprice(price);
  o.set_ordervolume(t.volume);
  o.set_ordertradedvolume(t.volume);
  o.set_lasttradedvolume(t.volume);
  o.set_pricetraded(price);
  // The lots held after this order: the full volume after the opening, none after the close.
  o.set_position(opening ? t.volume : 0);
  // Both orders carry the cost at the opening price, as the position was opened.
  o.set_positioncost(t.openPrice * t.volume * t.instrument->volumeMultiple);
  o.set_orderremark(opening ? "开仓" : t.exitReason);
  o.set_orderconditionname(opening ? std::string(openingSignal(t.direction)) : t.exitReason);
  o.set_ordersysid(std::to_string(100000 + id));
  o.set_ticktime(beijingDateTime(sec));
  o.set_ticktimestamp(sec);
  if (!opening) {
    // Close-only figures: gross profit before fees, and points per lot in the position's favour
    // (20 for a long from 3500 to 3520).
    o.set_closeprofit(grossProfit(t));
    o.set_closeprofitpoint((t.closePrice - t.openPrice) * t.direction);
    o.set_orderclosevolume(t.volume);
  }
  // Each order pays the fee on its own side's price, matching the fees runBackTest adds up.
  o.set_commission(tradeFee(*t.instrument, price, t.volume));
  o.set_status(0);
  const std::string created = beijingDateTime(sec);
  // Rebuilds "yyyy-MM-dd HH:mm:ss" as an ISO-style timestamp: the first 10 characters, a "T", the
  // clock from index 11, and the +08:00 offset.
  o.set_datecreated(created.substr(0, 10) + "T" + created.substr(11) + "+08:00");
  o.set_dateupdated(o.datecreated());
  o.set_tradinglabel(owner.strategyLabel);
  o.set_userstrategyid(owner.strategyId);
  return o;
}

double tradeFee(const Instrument& i, double price, double lots) { return price * lots * i.volumeMultiple * kFeeRate; }

double lotCost(const Instrument& i, double price) { return marginPerLot(i, price) + tradeFee(i, price, 1); }

double lotsPaidFor(const Instrument& i, double price, double money) {
  const double perLot = lotCost(i, price);
  // Whole lots only, capped at 1000: money 50000 at 4000 per lot gives 12, 3000 gives 0, and a lot
  // cost of zero or less gives 0.
  return perLot > 0 ? std::min(std::floor(money / perLot), 1000.0) : 0;
}

std::int64_t beijingYmd(std::int64_t sec) { return ymdFromDays(floorDiv(sec + kBeijingOffset, 86400)); }

std::string beijingDateTime(std::int64_t sec) {
  const std::int64_t local = sec + kBeijingOffset;
  const std::int64_t days = floorDiv(local, 86400);
  // The time within the day always lies in [0, 86400) because the day was floored, so negative
  // seconds still print a valid clock.
  const std::int64_t inDay = local - days * 86400;
  const int ymd = ymdFromDays(days);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", ymd / 10000, ymd / 100 % 100, ymd % 100,
                int(inDay / 3600), int(inDay / 60 % 60), int(inDay % 60));
  return text;
}

// Walks back from today's Beijing day and counts only Monday to Friday; holidays are not skipped.
// From a Monday with days = 1 the range runs from the previous Friday's midnight to Monday's,
// weekend included. With days at 0 or below, start equals end.
std::pair<std::int64_t, std::int64_t> lastWeekdays(std::int64_t nowSec, int days) {
  const std::int64_t today = floorDiv(nowSec + kBeijingOffset, 86400);
  std::int64_t day = today;
  for (int found = 0; found < days;) {
    --day;
    const int wd = weekday(day);
    if (wd != 0 && wd != 6) ++found;
  }
  // Turns both Beijing midnights back into UTC seconds by removing the offset.
  return {day * 86400 - kBeijingOffset, today * 86400 - kBeijingOffset};
}

// The id, investment, ratios and periods override the base only when the strategy sets them
// positive; the label, the mode and the direction are always taken over.
BackTestSetup withStrategy(BackTestSetup base, const st::StrategyRsp& strategy) {
  const auto& main = strategy.mainconfig();
  if (main.id() != 0) base.strategyId = main.id();
  base.strategyLabel = main.label();
  base.strategyMode = static_cast<std::int32_t>(main.strategymode());
  if (main.investment() > 0) base.investment = main.investment();
  if (main.openratio() > 0) base.openRatio = main.openratio();
  // 1 opens short; any other value opens long.
  base.openShort = main.openbuydirection() == 1;
  if (main.stoplossratio() > 0) base.stopLossPercent = main.stoplossratio();
  if (strategy.opencondition_size() > 0) {
    // Only the first MA or EMA crossover of the first opening condition is read. The swap runs
    // after a partial override, so m1 = 30 alone with the default slow period of 20 becomes 20/30.
    for (const auto& ind : strategy.opencondition(0).indicators()) {
      if (ind.type() != st::MA_CROSSOVER && ind.type() != st::EMA_CROSSOVER) continue;
      base.exponential = ind.type() == st::EMA_CROSSOVER;
      if (ind.config2().m1() > 0) base.fastPeriod = ind.config2().m1();
      if (ind.config2().m2() > 0) base.slowPeriod = ind.config2().m2();
      if (base.slowPeriod < base.fastPeriod) std::swap(base.fastPeriod, base.slowPeriod);
      break;
    }
  }
  if (strategy.takeprofitcondition_size() > 0) {
    const auto& info = strategy.takeprofitcondition(0).info();
    // Only a percentage take-profit is read; other profit types keep the base's value.
    if (info.profittype() == st::PERCENT && info.profitvalue() > 0) base.takeProfitPercent = info.profitvalue();
  }
  // A stop-loss ratio from the main config wins; the stop-loss condition is only consulted when it
  // set none.
  if (base.stopLossPercent <= 0 && strategy.stoplosscondition_size() > 0) {
    const auto& info = strategy.stoplosscondition(0).info();
    if (info.profittype() == st::PERCENT && info.profitvalue() > 0) base.stopLossPercent = info.profitvalue();
  }
  return base;
}

BackTestResult runBackTest(const Market& market, const BackTestSetup& s) {
  BackTestResult r;
  // Without an instrument the result stays empty: no orders, no logs and no statistics.
  if (!s.instrument) return r;
  Unopened unopened;
  // A counted run never fills `unopened`, so its empty case logs "no signal".
  const std::vector<Trade> trades = s.orderCount > 0 ? countedTrades(market, s) : crossoverTrades(market, s, unopened);
  const bool script = s.strategyMode != 0;
  auto log = [&](std::int64_t sec, std::string text) {
    db::QuantSDKLogInfo line;
    line.set_loglevel(1);
    line.set_logcontent(std::move(text));
    line.set_timestamp(sec);
    r.logs.push_back(std::move(line));
  };
  if (script) log(s.startSec, "策略启动");

  // Orders and the profit list.
  const OrderOwner owner{.userId = s.userId, .strategyId = s.strategyId, .strategyLabel = s.strategyLabel};
  // Ids start from the strategy id modulo 100000 times ten million: strategy 42 numbers its orders
  // 420000001, 420000002 and onward.
  const std::int64_t firstId = (s.strategyId % 100000) * 10'000'000 + 1;
  std::int64_t nextId = firstId;
  r.orders.reserve(trades.size() * 2);
  r.profits.reserve(trades.size());
  double accumulated = 0, fees = 0;
  for (const Trade& t : trades) {
    // Checked before each order, so an odd orderCount stops after an opening; that last trade adds
    // an opening fee but no profit item.
    if (s.orderCount > 0 && std::int64_t(r.orders.size()) >= s.orderCount) break;
    r.orders.push_back(strategyOrder(owner, t, true, nextId++));
    const double openFee = tradeFee(*t.instrument, t.openPrice, t.volume);
    fees += openFee;
    if (script) {
      log(t.openSec, std::string(t.direction > 0 ? "买开 " : "卖开 ") + t.instrument->instrumentId + " " +
                         std::to_string(int(t.volume)) + "手 @ " + std::to_string(t.openPrice));
    }
    if (s.orderCount > 0 && std::int64_t(r.orders.size()) >= s.orderCount) break;
    r.orders.push_back(strategyOrder(owner, t, false, nextId++));
    const double closeFee = tradeFee(*t.instrument, t.closePrice, t.volume);
    fees += closeFee;
    // Net of both fees; a trade closed at the end of the period counts like any other.
    const double net = grossProfit(t) - openFee - closeFee;
    accumulated += net;
    tr::StrategyProfitItem p;
    p.set_tradingtime(t.closeSec);
    p.set_profit(net);
    p.set_accuprofit(accumulated);
    p.set_remark(t.exitReason);
    r.profits.push_back(std::move(p));
    if (script) {
      log(t.closeSec, std::string(t.direction > 0 ? "卖平 " : "买平 ") + t.instrument->instrumentId + " " +
                          std::to_string(int(t.volume)) + "手 @ " + std::to_string(t.closePrice));
    }
  }
  // Why nothing opened, whatever the strategy is made of: a run that says nothing cannot be told
  // from one that did not run.
  if (trades.empty()) {
    const std::string& id = s.instrument->instrumentId;
    if (unopened.unpaidSignals > 0)
      log(unopened.sec, "未开仓 " + id + " 资金不足开仓一手 开仓资金 " + amountText(unopened.money) + " 每手需 " +
                            amountText(unopened.perLot));
    else
      log(s.endSec, "未开仓 " + id + " 区间内无开仓信号");
  }
  if (script) log(s.endSec, "策略结束");

  ResultBasis basis{.investment = s.investment,
                    .instrument = *s.instrument,
                    .startSec = s.startSec,
                    .endSec = s.endSec,
                    .fees = fees};
  // Only trades that reached the profit list get a holding time, in whole days: a trade held 23
  // hours counts as 0.
  for (std::size_t i = 0; i < trades.size() && i < r.profits.size(); ++i)
    basis.holdDays.push_back((trades[i].closeSec - trades[i].openSec) / 86400);
  if (!trades.empty()) basis.firstLots = trades.front().volume;
  for (const Trade& t : trades)
    basis.maxMargin = std::max(basis.maxMargin, marginPerLot(*t.instrument, t.openPrice) * t.volume);
  summarise(r, basis);
  return r;
}

void summarise(BackTestResult& r, const ResultBasis& basis) {
  const double investment = basis.investment;
  double closed = 0;
  for (const auto& p : r.profits) closed += p.profit();
  const double accumulated = closed + basis.heldProfit;

  // The daily series over the period's weekdays; what is still held counts on the last day.
  std::map<std::int64_t, double> byDay;
  // Every day with a trading minute gets an entry, zero when nothing closed on it; the map keeps
  // the days in ascending order.
  for (const auto& minute : tradingMinutes(basis.instrument, basis.startSec, basis.endSec))
    byDay.emplace(weekdayOf(minute), 0.0);
  for (const auto& p : r.profits) byDay[weekdayOf(p.tradingtime())] += p.profit();
  if (basis.heldProfit != 0) {
    // Profit still held must appear even when the period had no trading minutes, so the end day
    // gets an entry for it.
    if (byDay.empty()) byDay[weekdayOf(basis.endSec)] = 0;
    byDay.rbegin()->second += basis.heldProfit;
  }
  // Equity compounds day by day: with 100000 and a first day of +500, that day's yield is 0.005
  // and the next day's base is 100500.
  double equity = investment, peak = investment, maxDrop = 0, maxDropAmt = 0, maxYield = 0;
  for (const auto& [ymd, profit] : byDay) {
    const double before = equity;
    equity += profit;
    tr::DailyProfitInfo d;
    d.set_tradedate(ymd);
    d.set_profit(profit);
    r.dailyProfits.push_back(d);
    tr::DailyYieldInfo y;
    y.set_tradedate(ymd);
    y.set_investyield(before != 0 ? profit / before : 0);
    r.dailyYields.push_back(y);
    tr::BacktestEquityInfo e;
    e.set_tradedate(ymd);
    e.set_equity(equity);
    r.equity.push_back(e);
  }
  // Drawdown and best yield along the closes.
  double running = investment;
  for (const auto& p : r.profits) {
    running += p.profit();
    peak = std::max(peak, running);
    maxDropAmt = std::max(maxDropAmt, peak - running);
    if (peak > 0) maxDrop = std::max(maxDrop, (peak - running) / peak);
    // The best yield starts at 0, so a run that only lost reports 0.
    if (investment > 0) maxYield = std::max(maxYield, (running - investment) / investment);
  }

  auto& f = r.fund;
  f.set_periodinitequity(investment);
  f.set_initamt(investment);
  f.set_costfee(basis.fees);
  // Final equity includes the profit of what is still held; the statistics below use only the
  // closed trades.
  f.set_periodfinalequity(investment + accumulated);
  f.set_avalibleamt(investment + accumulated);
  f.set_positionprofit(basis.heldProfit);
  f.set_accumulateprofit(accumulated);
  f.set_markettracerealprofit(accumulated);

  int wins = 0, losses = 0, runWins = 0, runLosses = 0;
  std::int64_t maxWinRun = 0, maxLossRun = 0;
  double winSum = 0, lossSum = 0, maxProfit = 0, maxLoss = 0, runWinAmt = 0, runLossAmt = 0, bestWinAmt = 0,
         worstLossAmt = 0;
  std::int64_t holdMin = 0, holdMax = 0, holdSum = 0;
  for (std::size_t i = 0; i < r.profits.size(); ++i) {
    const double v = r.profits[i].profit();
    if (v > 0) {
      // A trade that made exactly zero counts as a loss and breaks a winning streak.
      ++wins, winSum += v, ++runWins, runWinAmt += v, runLosses = 0, runLossAmt = 0;
    } else {
      ++losses, lossSum += v, ++runLosses, runLossAmt += v, runWins = 0, runWinAmt = 0;
    }
    maxWinRun = std::max<std::int64_t>(maxWinRun, runWins);
    maxLossRun = std::max<std::int64_t>(maxLossRun, runLosses);
    bestWinAmt = std::max(bestWinAmt, runWinAmt);
    worstLossAmt = std::min(worstLossAmt, runLossAmt);
    // The best trade is a win and the worst a loss: a run without either shows 0 for it, never
    // its smallest loss as a "profit".
    maxProfit = std::max(maxProfit, v);
    maxLoss = std::min(maxLoss, v);
  }
  for (std::size_t i = 0; i < basis.holdDays.size(); ++i) {
    const std::int64_t days = basis.holdDays[i];
    // The shortest hold is seeded from the first entry, so its value never stays at the 0 it
    // started with.
    holdMin = i == 0 ? days : std::min(holdMin, days);
    holdMax = std::max(holdMax, days);
    holdSum += days;
  }
  const double n = double(r.profits.size());
  auto& t = r.stat;
  t.set_winpercentage(n > 0 ? wins / n : 0);
  t.set_investyield(investment > 0 ? accumulated / investment : 0);
  t.set_maxdropdown(maxDrop);
  t.set_maxdropdownamt(maxDropAmt);
  t.set_maxinvestyield(maxYield);
  t.set_maxrisk(investment > 0 ? basis.maxMargin / investment : 0);
  t.set_maxholdtime(holdMax);
  t.set_minholdtime(holdMin);
  // The total holding days are divided by the number of closed trades.
  t.set_avgholdtime(n > 0 ? std::int64_t(double(holdSum) / n) : 0);
  t.set_avgperorderyield(wins > 0 ? winSum / wins : 0);
  t.set_avgperorderloss(losses > 0 ? lossSum / losses : 0);
  // Gross wins over the absolute sum of losses; 0 when nothing lost. The profit ratio repeats the
  // same figure.
  t.set_profitlossratio(lossSum != 0 ? winSum / -lossSum : 0);
  t.set_profitratio(lossSum != 0 ? winSum / -lossSum : 0);
  t.set_initboardnum(std::int64_t(basis.firstLots));
  t.set_totalnetprofit(accumulated);
  t.set_totalordernum(std::int64_t(r.orders.size()));
  t.set_ordermaxprofit(maxProfit);
  t.set_ordermaxloss(maxLoss);
  t.set_orderavgprofit(n > 0 ? closed / n : 0);
  t.set_tradewintimes(std::to_string(wins));
  t.set_tradelosstimes(std::to_string(losses));
  t.set_maxcontinuouswinprofit(bestWinAmt);
  t.set_maxcontinuousloss(worstLossAmt);
  t.set_maxcontinuouswintimes(maxWinRun);
  t.set_maxcontinuouslosstimes(maxLossRun);
  const double winRate = n > 0 ? wins / n : 0;
  // Kelly fraction, never below 0: 3 wins out of 5 (rate 0.6) with an average win of 200 and an
  // average loss of 100 give payoff 2, so 0.6 − 0.4/2 = 0.4.
  const double payoff = (losses > 0 && wins > 0) ? (winSum / wins) / (-lossSum / losses) : 0;
  t.set_wagerratio(payoff > 0 ? std::max(0.0, winRate - (1 - winRate) / payoff) : 0);
}

}  // namespace velkan::local_gateway::sim
