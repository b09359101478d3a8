// The recommendation service's requests and the captions of the accuracy figures.
#include <gtest/gtest.h>

#include "pages/recommend/recommend_requests.h"
#include "rules_test_support.h"

namespace velkan::gateway::rules {
namespace {

using test::expectLabels;

// wantnum is how many items each request asks for: the latest list asks for 32, and the history
// request asks for as many as the days passed in, or 0 when no day count is given.
TEST(Requests, Recommendations) {
  EXPECT_EQ(recommend::latestRequest().wantnum(), 32);
  EXPECT_EQ(recommend::predictionStatRequest(1, std::nullopt).wantnum(), 0);
  EXPECT_EQ(recommend::predictionStatRequest(1, recommend::kHistoryDays).wantnum(), 30);
}

// Indices 1 to 5 have captions and 6 has none, so the check also covers an index just past the
// known ones.
TEST(RecommendLabels, AccuracyCaptions) {
  expectLabels(recommend::accuracyCaptions(), {{1, "昨日准确率"},
                                               {2, "近7日准确率"},
                                               {3, "近1月准确率"},
                                               {4, "近半年准确率"},
                                               {5, "近1年准确率"},
                                               {6, std::nullopt}});
  // Only avg7dayaccuracy is set, so index 2 reads it back and index 6, which maps to no field,
  // reads 0.
  goproto::quant::invest_recommend::AiGeneralStat stat;
  stat.set_avg7dayaccuracy(0.5);
  EXPECT_EQ(recommend::accuracyOf(stat, 2), 0.5);
  EXPECT_EQ(recommend::accuracyOf(stat, 6), 0);
}

}  // namespace
}  // namespace velkan::gateway::rules
