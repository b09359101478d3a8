/*
 * Builds the request messages of the recommendation service and maps the accuracy captions to
 * fields of AiGeneralStat: each caption's tag, 1 to 5, picks one field in accuracyOf.
 */
#include "pages/recommend/recommend_requests.h"

namespace velkan::gateway::rules::recommend {

namespace {
constexpr Label kAccuracy[] = {
    {1, "昨日准确率"}, {2, "近7日准确率"}, {3, "近1月准确率"}, {4, "近半年准确率"}, {5, "近1年准确率"}};
}

pb::GetLatestRecommendListReq latestRequest() {
  pb::GetLatestRecommendListReq req;
  req.set_wantnum(kRecommendations);
  return req;
}

pb::GetAiPredictionStatReq predictionStatRequest(std::int64_t userId, std::optional<std::int32_t> days) {
  pb::GetAiPredictionStatReq req;
  req.set_userid(userId);
  // Without a count, WantNum is left unset.
  if (days) req.set_wantnum(*days);
  return req;
}

std::span<const Label> accuracyCaptions() { return kAccuracy; }

double accuracyOf(const pb::AiGeneralStat& stat, std::int64_t tag) {
  switch (tag) {
    case 1:
      return stat.preaccuracy();
    case 2:
      return stat.avg7dayaccuracy();
    case 3:
      return stat.avg1monthaccuracy();
    case 4:
      return stat.avg6monthaccuracy();
    case 5:
      return stat.avg1yearaccuracy();
    // A tag outside 1 to 5 reads as an accuracy of 0.
    default:
      return 0;
  }
}

}  // namespace velkan::gateway::rules::recommend
