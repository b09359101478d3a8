#pragma once
// The simulator's back-test of one strategy over a period, computed from the simulated market's
// one-minute bars in its instrument's trading hours (trading_hours.h). One run gives every figure
// of a result from the same fills, so the report, its charts, the orders and the profit list agree.
//
//   sim::BackTestSetup s{.userId = 7, .strategyId = 42, .instrument = rb, .startSec = a, .endSec = b};
//   sim::BackTestResult r = sim::runBackTest(market, s);
//
// The strategy trades a moving-average crossover in its opening direction (5 over 20 unless its
// first opening trigger names other periods), with as many lots as the opening share of what is
// left of its investment pays the margins and fees of (none when that is not one lot), and leaves
// at the opposite cross, at its stop-loss or take-profit percentage, or at the end of the period.
// Scripts trade the default cross (nothing runs them here) and log their start, each order and
// their end. A run that opened nothing logs why, whatever the strategy is made of: no signal, or no
// lot the money paid for.

#include <cstdint>
#include <string>
#include <vector>

#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/strategy/strategy.pb.h"
#include "goproto/quant/trade_report/trade_report.pb.h"
#include "local_gateway/sim/market.h"

namespace velkan::local_gateway::sim {

struct BackTestSetup {
  std::int64_t userId = 0;
  std::int64_t strategyId = 0;
  std::string strategyLabel;
  std::int32_t strategyMode = 0;  // 0 conditions; anything else a script
  double investment = 100'000;
  double openRatio = 100;  // percent of the investment put into a position
  bool openShort = false;
  int fastPeriod = 5;
  int slowPeriod = 20;
  bool exponential = false;      // EMA instead of MA
  double stopLossPercent = 0;    // 0: none
  double takeProfitPercent = 0;  // 0: none
  const Instrument* instrument = nullptr;
  // Orders alternate with this one when given (a test of a result that spans instruments).
  const Instrument* secondInstrument = nullptr;
  std::int64_t startSec = 0;
  std::int64_t endSec = 0;
  // Above 0: exactly this many orders (round trips at successive minutes), for large files.
  std::int64_t orderCount = 0;
};

// The periods and percentages of a strategy's first opening trigger and its exits, over the
// defaults of `base`.
BackTestSetup withStrategy(BackTestSetup base, const goproto::quant::strategy::StrategyRsp& strategy);

struct BackTestResult {
  std::vector<goproto::quant::db_model::Order> orders;
  std::vector<goproto::quant::trade_report::StrategyProfitItem> profits;
  std::vector<goproto::quant::trade_report::DailyProfitInfo> dailyProfits;
  std::vector<goproto::quant::trade_report::DailyYieldInfo> dailyYields;
  std::vector<goproto::quant::trade_report::BacktestEquityInfo> equity;
  goproto::quant::trade_report::BacktestFundInfo fund;
  goproto::quant::trade_report::InvestStatInfo stat;
  std::vector<goproto::quant::db_model::QuantSDKLogInfo> logs;
};

BackTestResult runBackTest(const Market& market, const BackTestSetup& setup);

// A round trip of a strategy: `volume` lots opened in `direction` at openSec and openPrice, closed
// at closeSec and closePrice for `exitReason`.
struct RoundTrip {
  const Instrument* instrument;
  std::int64_t openSec, closeSec;
  double openPrice, closePrice, volume;
  int direction;  // +1 long, -1 short
  std::string exitReason;
};
// Whose a strategy's orders are: a back-test's belong to no trading record and no account.
struct OrderOwner {
  std::int64_t userId = 0;
  std::int64_t strategyId = 0;
  std::string strategyLabel;
  std::int64_t tradingId = 0;
  std::string investorId = {};
};
// The filled order of a round trip's opening or of its close, as back-tests and running strategies
// list them: on the exchanges' clock, paying tradeFee.
goproto::quant::db_model::Order strategyOrder(const OrderOwner& owner, const RoundTrip& trip, bool opening,
                                              std::int64_t id);

// What one side of a trade of `lots` at `price` costs in fees.
double tradeFee(const Instrument& instrument, double price, double lots);
// What opening one lot at `price` takes: its margin at the ratio the broker charges, and its fee.
double lotCost(const Instrument& instrument, double price);
// The lots `money` pays for at `price`: at most 1000, and 0 when it does not pay one. A back-test
// opens what the opening share of its money pays for.
double lotsPaidFor(const Instrument& instrument, double price, double money);

// What a result's figures are reckoned from besides its profit list.
struct ResultBasis {
  double investment = 0;
  // What was traded: the weekdays of its sessions in the period [startSec, endSec) make the daily series.
  const Instrument& instrument;
  std::int64_t startSec = 0;
  std::int64_t endSec = 0;
  std::vector<std::int64_t> holdDays = {};  // of each closed trade
  double firstLots = 0;                     // of the first opening
  double maxMargin = 0;                     // the most margin a position held
  double fees = 0;
  double heldProfit = 0;  // of what is still held at the end, counted on the last day
};
// The daily series, the funds and the statistics of a result whose profit list (and orders, when
// it has any) are filled: a back-test's, or a running strategy's (running_figures.h).
void summarise(BackTestResult& result, const ResultBasis& basis);

// The last `days` weekdays before the day of `nowSec` (Beijing time): [start, end) in seconds.
std::pair<std::int64_t, std::int64_t> lastWeekdays(std::int64_t nowSec, int days);
// Seconds to Beijing yyyymmdd and "yyyy-MM-dd HH:mm:ss".
std::int64_t beijingYmd(std::int64_t sec);
std::string beijingDateTime(std::int64_t sec);

}  // namespace velkan::local_gateway::sim
