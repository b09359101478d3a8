#pragma once
// Bars of every chart duration drawn from one instrument's price path at the gateway's clock:
// aligned to the duration, the newest one still forming, 20,000 deep, with the previous
// settlement and the day's average price as the exchanges send them: those the quote of the bar's
// last moment shows, when the path gives them; and with the volume and open interest the trades
// give, so that today's bars add up to the quote's volume and end at its open interest.
//
//   sim::BarPath path{.exchangeId = "SHFE", .instrumentId = "rb2505", .volumeMultiple = 10,
//                     .priceAt = [&](std::int64_t t) { return market.priceAt(*rb, t); }};
//   auto bars = sim::chartBars(path, 300, now, std::nullopt, 500);   // oldest first

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "goproto/quant/quote/quote.pb.h"

namespace velkan::local_gateway::sim {

// The durations the gateway keeps bars of, in seconds.
inline constexpr std::int64_t kChartDurations[] = {3, 10, 30, 60, 180, 300, 900, 1800, 3600, 86400, 604800, 2592000};
// How many bars of each duration the history holds, the forming one included.
inline constexpr int kChartHistoryDepth = 20000;
// Bars of a day or longer start at midnight in Beijing time, when the trading day starts.
inline constexpr std::int64_t kChartDayOffset = 8 * 3600;

// What traded over some seconds: lots, money, and the open interest after the last trade.
struct Traded {
  double volume = 0;
  double turnover = 0;
  double openInterest = 0;
};

struct BarPath {
  std::string exchangeId;
  std::string instrumentId;
  double volumeMultiple = 1;
  double lotsPerSecond = 2;
  std::function<double(std::int64_t)> priceAt;  // the last price at a second since the epoch
  // The day's mean traded price from its open up to and including a second (0 before the first
  // trade); read for bars under a day. Without it, the mean of the path.
  std::function<double(std::int64_t)> dayAverageAt = {};
  // The previous settlement of the trading day a second belongs to. Without it, the mean of the
  // path over the day before's last hour.
  std::function<double(std::int64_t)> preSettlementAt = {};
  // What traded in the seconds [from, to] of one day, tick by tick: read for every bar under a day
  // and for the bars that hold the clock, so that they count what the quote counts. Without it,
  // lots drawn at the path's pace.
  std::function<Traded(std::int64_t from, std::int64_t to)> tradedIn = {};
  // The open interest the trading day of a second closed with: a closed daily or longer bar's.
  // Without it, one drawn.
  std::function<double(std::int64_t)> closingOpenInterestAt = {};
};

bool isChartDuration(std::int64_t seconds);
// The start of the bar of `duration` that holds second t.
std::int64_t chartBarStart(std::int64_t t, std::int64_t duration);
// A bar's Timestamp: its end under a day (an order at t belongs to the bar whose time is the
// first at or after t), its start for daily and longer bars.
std::int64_t chartBarStamp(std::int64_t start, std::int64_t duration);
// The divisor the app applies to todayAvgPrice, which the gateway sends the average multiplied by
// (the exchanges' convention, as for every average it sends).
double averagePriceScale(const BarPath& path);

// The bar of `duration` starting at `start`, with the ticks up to `now` (a forming bar ends there).
goproto::quant::quote::BarInfo chartBar(const BarPath& path, std::int64_t start, std::int64_t duration,
                                        std::int64_t now);

// Up to `want` bars of `duration`, oldest first: those whose Timestamp lies before `endTime`,
// or up to the forming one without an end time; none older than the history's depth. Empty for
// a duration the gateway does not keep.
std::vector<goproto::quant::quote::BarInfo> chartBars(const BarPath& path, std::int64_t duration, std::int64_t now,
                                                      std::optional<std::int64_t> endTime, int want);

}  // namespace velkan::local_gateway::sim
