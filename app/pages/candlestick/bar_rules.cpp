#include "pages/candlestick/bar_rules.h"

#include <QByteArray>
#include <QHash>
#include <algorithm>

#include "utils/message_rules/quote.h"

namespace velkan {

std::optional<double> averageDivisor(const std::string& exchangeId, std::optional<double> volumeMultiple) {
  if (auto divisor = gateway::rules::quote::exchangeAveragePriceDivisor(exchangeId)) return divisor;
  if (volumeMultiple && *volumeMultiple > 0) return *volumeMultiple;
  return std::nullopt;
}

CandlestickData toCandlestickData(const goproto::quant::quote::BarInfo& bar, std::optional<double> divisor) {
  CandlestickData d;
  // The identity follows every field's value, as two equal records are the same bar.
  const std::string bytes = bar.SerializeAsString();
  d.id = static_cast<int>(qHash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())), 0));
  d.time = ChartTime(std::chrono::seconds(bar.timestamp()));
  d.open = bar.open();
  d.high = bar.high();
  d.low = bar.low();
  d.close = bar.close();
  d.preSettlement = bar.presettlementprice();
  d.vol = bar.volume();
  d.timeKey = bar.timestamp();
  d.average = divisor ? bar.todayavgprice() / *divisor : 0;
  return d;
}

bool endsHistory(int barsInReply) { return barsInReply == 0 || barsInReply > gateway::rules::quote::kHistoryBars; }

RefreshAction refreshAction(const std::vector<CandlestickData>& bars, const CandlestickData& bar) {
  if (bars.empty()) return RefreshAction::ignore;
  const CandlestickData& last = bars.back();
  if (bar.close == last.close && bar.vol == last.vol) return RefreshAction::ignore;
  if (bar.time == last.time) return RefreshAction::replace;
  // A late reply from before the newest bar must not be appended after it.
  if (bar.time < last.time) return RefreshAction::ignore;
  return RefreshAction::append;
}

std::vector<CandlestickData> olderThan(std::vector<CandlestickData> page, const CandlestickData* oldest) {
  if (!oldest) return page;
  const ChartTime limit = oldest->time;
  page.erase(std::remove_if(page.begin(), page.end(), [limit](const CandlestickData& b) { return !(b.time < limit); }),
             page.end());
  return page;
}

}  // namespace velkan
