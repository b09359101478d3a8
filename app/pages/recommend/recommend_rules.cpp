/*
 * Widget-free helpers of the recommendations page: card shares and bar weights, the change text,
 * the date label, the AI-section check and the splitting of a series into drawable runs.
 */
#include "pages/recommend/recommend_rules.h"

#include <algorithm>
#include <cmath>

#include "utils/format/number_text.h"
#include "utils/format/trade_day.h"
#include "utils/message_rules/records.h"

namespace velkan::recommend {

CardShares cardShares(double longScore, double shortScore) {
  const auto shares = gateway::rules::records::recommendationShares(longScore, shortScore);
  // Without shares, 0:0 keeps the 50 / 50 defaults and stays known; any other pair keeps 50 / 50
  // but is marked unknown, so the card shows "--".
  if (!shares) return {.known = longScore == 0 && shortScore == 0};
  // std::lround rounds halves away from zero.
  return {int(std::lround(shares->longPercent)), int(std::lround(shares->shortPercent))};
}

BarWeights barWeights(const CardShares& shares) {
  return {std::max(shares.longShare, 2), std::max(shares.shortShare, 2)};
}

std::optional<std::string> changeText(double percent) {
  if (impossibleFigure(percent)) return std::nullopt;
  // Round to the shown cents first, so that neither "+0.00%" nor "-0.00%" appears.
  const double cents = std::round(percent * 100) / 100;
  // Example: -0.004 rounds to -0.0, which compares equal to 0, so "0.00%" is printed with no sign;
  // 1.234 gives "+1.23%".
  return (cents > 0 ? "+" : "") + fixedDecimal(cents == 0 ? 0.0 : cents, 2) + "%";
}

std::string predictionDateLabel(std::int64_t tradeDate) { return tradeDayText(tradeDate); }

bool showsAiSection(std::optional<std::int64_t> userId, std::int64_t configuredAccountId) {
  // A user without an ID, one not signed in, never sees the sections.
  return userId && *userId == configuredAccountId;
}

std::vector<std::vector<LinePoint>> splitAtGaps(std::span<const double> values) {
  std::vector<std::vector<LinePoint>> runs;
  // Starting in a gap makes the first finite value open a run.
  bool inGap = true;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!std::isfinite(values[i])) {
      inGap = true;
      continue;
    }
    if (inGap) runs.emplace_back();
    inGap = false;
    // Example: {1, NaN, 2, 3} gives the runs {(0, 1)} and {(2, 2), (3, 3)}; x keeps the index, so
    // a gap keeps its place on the axis.
    runs.back().push_back({double(i), values[i]});
  }
  return runs;
}

}  // namespace velkan::recommend
