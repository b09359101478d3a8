#pragma once
// Requests of the recommendation service and the captions of the accuracy figures.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "goproto/quant/invest_recommend/invest_recommend.pb.h"
#include "utils/message_rules/labels.h"

namespace velkan::gateway::rules::recommend {

namespace pb = goproto::quant::invest_recommend;

inline constexpr std::int32_t kRecommendations = 32;
pb::GetLatestRecommendListReq latestRequest();  // WantNum 32
inline constexpr std::int32_t kHistoryDays = 30;
// The history chart asks for 30 trading days; the recommendation page names no count.
pb::GetAiPredictionStatReq predictionStatRequest(std::int64_t userId, std::optional<std::int32_t> days);

// AiGeneralStat fields by tag with their captions.
std::span<const Label> accuracyCaptions();
// The accuracy of a caption's field (by tag) in a stat record.
double accuracyOf(const pb::AiGeneralStat& stat, std::int64_t tag);

}  // namespace velkan::gateway::rules::recommend
