/*
 * Turns gateway bar messages into chart bars and decides how replies change the bars the page
 * holds. averageDivisor and toCandlestickData shape each bar, while endsHistory, refreshAction and
 * olderThan judge history pages and one-bar refreshes against what is held.
 */
#include "pages/candlestick/bar_rules.h"

#include <QByteArray>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>

#include "utils/format/number_text.h"
#include "utils/message_rules/quote.h"

namespace velkan {

// The exchange's own divisor wins over the volume multiple. A multiple of 10 is used only when the
// exchange has no divisor; a multiple of 0 or below gives none.
std::optional<double> averageDivisor(const std::string& exchangeId, std::optional<double> volumeMultiple) {
  if (auto divisor = gateway::rules::quote::exchangeAveragePriceDivisor(exchangeId)) return divisor;
  if (volumeMultiple && *volumeMultiple > 0) return *volumeMultiple;
  return std::nullopt;
}

CandlestickData toCandlestickData(const goproto::quant::quote::BarInfo& bar, std::optional<double> divisor) {
  CandlestickData d;
  // The identity follows every field's value, as two equal records are the same bar.
  const std::string bytes = bar.SerializeAsString();
  // qHash with the fixed seed 0 gives equal serialized bytes the same id.
  d.id = static_cast<int>(qHash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())), 0));
  d.time = ChartTime(std::chrono::seconds(bar.timestamp()));
  const auto figure = [](double value, FigureKind kind) {
    return impossibleFigure(value, kind) ? std::numeric_limits<double>::quiet_NaN() : value;
  };
  d.open = figure(bar.open(), FigureKind::price);
  d.high = figure(bar.high(), FigureKind::price);
  d.low = figure(bar.low(), FigureKind::price);
  d.close = figure(bar.close(), FigureKind::price);
  d.preSettlement = figure(bar.presettlementprice(), FigureKind::price);
  d.vol = figure(bar.volume(), FigureKind::volume);
  d.timeKey = bar.timestamp();
  // With a divisor of 10000, a todayavgprice of 35000000 becomes 3500; without a divisor the
  // average is 0, not NaN.
  d.average = divisor ? figure(bar.todayavgprice() / *divisor, FigureKind::price) : 0;
  return d;
}

// Both an empty reply and one holding more than kHistoryBars bars mark the history as ended.
bool endsHistory(int barsInReply) { return barsInReply == 0 || barsInReply > gateway::rules::quote::kHistoryBars; }

RefreshAction refreshAction(const std::vector<CandlestickData>& bars, const CandlestickData& bar) {
  if (bars.empty()) return RefreshAction::ignore;
  const CandlestickData& last = bars.back();
  // No value is the same as no value: a bar that stays unknown is no change.
  const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
  if (same(bar.close, last.close) && same(bar.vol, last.vol)) return RefreshAction::ignore;
  if (bar.time == last.time) return RefreshAction::replace;
  // A late reply from before the newest bar must not be appended after it.
  if (bar.time < last.time) return RefreshAction::ignore;
  return RefreshAction::append;
}

std::vector<CandlestickData> olderThan(std::vector<CandlestickData> page, const CandlestickData* oldest) {
  if (!oldest) return page;
  const ChartTime limit = oldest->time;
  // Keeps only bars strictly older than the oldest one held: with the oldest at 10:00, a page
  // holding 9:59 and 10:00 keeps only 9:59.
  page.erase(std::remove_if(page.begin(), page.end(), [limit](const CandlestickData& b) { return !(b.time < limit); }),
             page.end());
  return page;
}

}  // namespace velkan
