#pragma once
// Simulated recommendations and prediction statistics: the latest long/short calls on market
// instruments with Chinese headlines, and the service's daily accuracy figures.
//
//   auto list = sim::latestRecommendations(instruments, nowSeconds, 32);
//   auto stat = sim::predictionStats(20240110, 30, {.nanValue = true});

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "goproto/quant/invest_recommend/invest_recommend.pb.h"

namespace velkan::local_gateway::sim {

struct RecommendedInstrument {
  std::string exchangeId;
  std::string instrumentId;
  std::string name;
};

inline constexpr int kRecommendationCount = 32;

// Up to `wantNum` (32 at most; all 32 for 0) recommendations on the instruments in turn. The
// first ones carry the scores 3:1, 99:1 and 0:0; update times alternate between seconds and
// milliseconds since the epoch.
std::vector<goproto::quant::invest_recommend::InvestRecommendInfoItem> latestRecommendations(
    std::span<const RecommendedInstrument> instruments, std::int64_t nowSeconds, int wantNum);

struct PredictionOptions {
  bool sevenDigitDate = false;  // the oldest day's TradeDate loses a digit (20240105 gives 2024105)
  bool nanValue = false;        // one day has no accuracy (NaN)
};
inline constexpr int kPredictionDays = 30;

// The averages (0.5 to 0.7) and up to `wantNum` (30 at most; all for 0) daily records of the
// weekdays before `todayYmd`, in shuffled order.
goproto::quant::invest_recommend::GetAiPredictionStatRsp predictionStats(int todayYmd, int wantNum,
                                                                         PredictionOptions options);

// The `count` weekdays before `todayYmd`, oldest first, as yyyymmdd.
std::vector<int> weekdaysBefore(int todayYmd, int count);

}  // namespace velkan::local_gateway::sim
