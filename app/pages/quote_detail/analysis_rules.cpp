/*
 * Works out the analysis tab's figures: the percent shares of a long/short pair, the texts of a
 * rank row, where the gauge marker stands given the indicator verdicts, and the predict score
 * request.
 */
#include "pages/quote_detail/analysis_rules.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "utils/format/number_text.h"

namespace velkan {

std::optional<PkShares> pkShares(double longValue, double shortValue) {
  if (impossibleFigure(longValue, FigureKind::volume) || impossibleFigure(shortValue, FigureKind::volume))
    return std::nullopt;
  PkShares shares;
  const double total = longValue + shortValue;
  // Both 0 returns the default 50 against 50; the check also keeps the divisions below from
  // dividing by zero.
  if (total == 0) return shares;  // both 0: no side leads
  shares.longShare = longValue / total * 100;
  shares.shortShare = shortValue / total * 100;
  // Example: long 3, short 1 give a total of 4, shares 75 and 25, and parts 75 and 25. Since
  // lround rounds halves up, shares of 12.5 and 87.5 give parts 13 and 88, summing to 101.
  shares.longParts = static_cast<int>(std::lround(shares.longShare));
  shares.shortParts = static_cast<int>(std::lround(shares.shortShare));
  return shares;
}

std::string rankText(std::int64_t rank) {
  // Ranks of 0, below 0 or above kMostRanks show kNoFigure instead of a number.
  if (rank < 1 || rank > kMostRanks) return std::string(kNoFigure);
  return std::to_string(rank);
}

std::string rankQuantityText(std::int64_t quantity) {
  return groupedDecimal(static_cast<double>(quantity), 0, false, FigureKind::volume);
}

std::string rankChangeText(std::int64_t change) {
  if (impossibleFigure(static_cast<double>(change))) return std::string(kNoFigure);
  return std::to_string(change);
}

GaugeReading readGauge(const std::vector<IndicatorAnalysisItem>& items) {
  GaugeReading reading;
  for (const IndicatorAnalysisItem& item : items) {
    switch (item.trend) {
      case IndicatorTrend::buy:
        ++reading.buy;
        break;
      case IndicatorTrend::sell:
        ++reading.sell;
        break;
      case IndicatorTrend::hold:
        ++reading.hold;
        break;
    }
  }
  const int total = reading.buy + reading.hold + reading.sell;
  // A hold counts half toward the short end. Example: 2 buy, 1 hold and 1 sell give (1 + 0.5) / 4
  // = 0.375, left of the middle. With no items, position keeps its default of 0.5.
  if (total > 0) reading.position = (reading.sell + reading.hold / 2.0) / total;
  return reading;
}

goproto::quant::invest_recommend::GetInstrumentPredictScoreReq analysisRequest(std::string exchangeId,
                                                                               std::string instrumentId) {
  goproto::quant::invest_recommend::GetInstrumentPredictScoreReq req;
  req.set_exchangeid(std::move(exchangeId));
  req.set_instrumentid(std::move(instrumentId));
  return req;
}

}  // namespace velkan
