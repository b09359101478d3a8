#include "local_gateway/sim/chart_bars.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "local_gateway/sim/messages.h"

namespace velkan::local_gateway::sim {

namespace quote = goproto::quant::quote;

namespace {

constexpr std::int64_t kDay = 86400;

// A number in [0, 1) fixed by the instrument and a bar, so that volumes look random yet never
// change between requests.
double noise(const std::string& instrumentId, std::int64_t start, std::int64_t duration) {
  std::size_t h = std::hash<std::string>{}(instrumentId);
  h ^= std::hash<std::int64_t>{}(start) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  h ^= std::hash<std::int64_t>{}(duration) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return double(h % 100000) / 100000.0;
}

// The mean of the path over [from, to], from at most 24 samples.
double meanPrice(const BarPath& path, std::int64_t from, std::int64_t to) {
  if (to <= from) return path.priceAt(from);
  const std::int64_t step = std::max<std::int64_t>(1, (to - from) / 24);
  double sum = 0;
  int n = 0;
  for (std::int64_t t = from; t <= to; t += step, ++n) sum += path.priceAt(t);
  return sum / n;
}

}  // namespace

bool isChartDuration(std::int64_t seconds) {
  return std::find(std::begin(kChartDurations), std::end(kChartDurations), seconds) != std::end(kChartDurations);
}

std::int64_t chartBarStart(std::int64_t t, std::int64_t duration) {
  const std::int64_t offset = duration >= kDay ? kChartDayOffset : 0;
  const std::int64_t shifted = t + offset;
  const std::int64_t floored =
      shifted >= 0 ? shifted / duration * duration : -((-shifted + duration - 1) / duration) * duration;
  return floored - offset;
}

std::int64_t chartBarStamp(std::int64_t start, std::int64_t duration) {
  return duration >= kDay ? start : start + duration;
}

double averagePriceScale(const BarPath& path) { return averagePriceScale(path.exchangeId, path.volumeMultiple); }

quote::BarInfo chartBar(const BarPath& path, std::int64_t start, std::int64_t duration, std::int64_t now) {
  const std::int64_t last = std::max(start, std::min(start + duration - 1, now));
  const std::int64_t step = std::max<std::int64_t>(1, duration / 24);
  double high = path.priceAt(start);
  double low = high;
  for (std::int64_t t = start + step; t < last; t += step) {
    const double p = path.priceAt(t);
    high = std::max(high, p);
    low = std::min(low, p);
  }
  const double open = path.priceAt(start);
  const double close = path.priceAt(last);
  high = std::max({high, open, close});
  low = std::min({low, open, close});

  const std::int64_t day = chartBarStart(last, kDay);
  const double preSettlement = path.preSettlementAt ? path.preSettlementAt(last) : meanPrice(path, day - 3600, day - 1);
  // Reading every trade of a day for each daily or longer bar would cost more than it shows.
  const double traded = path.dayAverageAt && duration < kDay ? path.dayAverageAt(last) : 0;
  const double average = traded > 0 ? traded : meanPrice(path, day, last);
  // Under a day, and for the bar the clock stands in, what the ticks traded; a closed daily or
  // longer bar, which would take every tick of its days to count, a volume at the path's pace and
  // the open interest it closed with.
  const bool forming = start + duration > now;
  Traded trades;
  if (path.tradedIn && (duration < kDay || (duration == kDay && forming))) {
    trades = path.tradedIn(start, last);
  } else {
    trades.volume = std::round(path.lotsPerSecond * double(last - start + 1) *
                               (0.6 + 0.8 * noise(path.instrumentId, start, duration)));
    trades.turnover = trades.volume * (open + close) / 2 * path.volumeMultiple;
    if (forming && path.tradedIn)
      trades.openInterest = path.tradedIn(day, last).openInterest;
    else if (path.closingOpenInterestAt)
      trades.openInterest = path.closingOpenInterestAt(last);
    else
      trades.openInterest = std::round(50000 + 20000 * noise(path.instrumentId, day, kDay));
  }

  quote::BarInfo bar;
  bar.set_exchangeid(path.exchangeId);
  bar.set_instrumentid(path.instrumentId);
  bar.set_open(open);
  bar.set_high(high);
  bar.set_low(low);
  bar.set_close(close);
  bar.set_volume(trades.volume);
  bar.set_amount(trades.turnover);
  bar.set_openinterest(trades.openInterest);
  bar.set_timestamp(chartBarStamp(start, duration));
  bar.set_barduration(static_cast<std::int32_t>(duration));
  bar.set_presettlementprice(preSettlement);
  bar.set_todayavgprice(average * averagePriceScale(path));
  return bar;
}

std::vector<quote::BarInfo> chartBars(const BarPath& path, std::int64_t duration, std::int64_t now,
                                      std::optional<std::int64_t> endTime, int want) {
  std::vector<quote::BarInfo> bars;
  if (!isChartDuration(duration) || want <= 0) return bars;
  const std::int64_t forming = chartBarStart(now, duration);
  const std::int64_t oldest = forming - std::int64_t(kChartHistoryDepth - 1) * duration;
  std::int64_t newest = forming;
  if (endTime) {
    // The newest bar whose Timestamp lies before the end time.
    const std::int64_t lastStamp = *endTime - 1;
    newest = std::min(forming, chartBarStart(duration >= kDay ? lastStamp : lastStamp - duration, duration));
  }
  if (newest < oldest) return bars;
  const std::int64_t first = std::max(oldest, newest - std::int64_t(want - 1) * duration);
  bars.reserve(std::size_t((newest - first) / duration + 1));
  for (std::int64_t start = first; start <= newest; start += duration)
    bars.push_back(chartBar(path, start, duration, now));
  return bars;
}

}  // namespace velkan::local_gateway::sim
