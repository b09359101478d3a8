#pragma once
// The figures of the analysis tab: the long and short shares of a two-sided bar and where the
// indicator gauge's marker stands, and the request of the instrument's predict scores.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "goproto/quant/invest_recommend/invest_recommend.pb.h"

#include "pages/candlestick/indicator_analysis.h"

namespace velkan {

struct PkShares {
  double longShare = 50;   // percent
  double shortShare = 50;  // percent
  // The bar's two lengths: the shares rounded to whole numbers; a part of 0 is not drawn.
  int longParts = 50;
  int shortParts = 50;
};

// The shares of long value L and short value S, 50 against 50 when nothing is on either side.
// None when either value cannot be true (scores and positions are numbers, never below 0 and never
// beyond any market): shares worked out from it would be no figures either.
std::optional<PkShares> pkShares(double longValue, double shortValue);

// A rank row's figures as the row shows them: "--" for one that cannot be true. Ranks count from
// 1 among an exchange's members, far fewer than kMostRanks; quantities are counts of lots, never
// below 0; a change takes either sign. The change is written plainly, without grouping.
inline constexpr std::int64_t kMostRanks = 10'000;
std::string rankText(std::int64_t rank);
std::string rankQuantityText(std::int64_t quantity);
std::string rankChangeText(std::int64_t change);

struct GaugeReading {
  int buy = 0;
  int hold = 0;
  int sell = 0;
  // Where the marker stands, 0 at the long end and 1 at the short end; the middle without verdicts.
  double position = 0.5;
};

GaugeReading readGauge(const std::vector<IndicatorAnalysisItem>& items);

goproto::quant::invest_recommend::GetInstrumentPredictScoreReq analysisRequest(std::string exchangeId,
                                                                               std::string instrumentId);

}  // namespace velkan
