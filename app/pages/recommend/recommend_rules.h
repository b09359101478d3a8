#pragma once
// Rules of the recommendations page that need no widgets: the long/short shares of a card, the
// change text of a card or chip, and how the prediction history labels and splits its series.
//
//   auto shares = velkan::recommend::cardShares(3, 1);          // {75, 25}
//   velkan::recommend::barWeights(cardShares(99, 1));           // {99, 2}
//   velkan::recommend::changeText(1.234);                       // "+1.23%"
//   velkan::recommend::predictionDateLabel(20240105);           // "2024-01-05"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velkan::recommend {

// Whole-number shares of the long and short scores, halves rounded away from zero. Scores that
// sum to nothing (0:0) split evenly, 50 / 50; scores that cannot be true give no shares.
struct CardShares {
  int longShare = 50;
  int shortShare = 50;
  // False when the scores cannot be true: the card says "--" and its bar splits evenly.
  bool known = true;
  bool operator==(const CardShares&) const = default;
};
CardShares cardShares(double longScore, double shortScore);

// Flex weights of the two bars: each share, but at least 2, so a 99:1 card still shows its
// short side.
struct BarWeights {
  int longWeight = 2;
  int shortWeight = 2;
  bool operator==(const BarWeights&) const = default;
};
BarWeights barWeights(const CardShares& shares);

// A percent change with two decimals and "%", a "+" before values that show above zero; no
// text for a change that is not a number.
std::optional<std::string> changeText(double percent);

// A trade date yyyymmdd as "yyyy-mm-dd"; one that is no calendar day reads "--", never its digits.
std::string predictionDateLabel(std::int64_t tradeDate);

// The AI sections are for one configured account: shown only to a signed-in user with that ID.
inline constexpr std::int64_t kDefaultAiSectionAccountId = 1;
bool showsAiSection(std::optional<std::int64_t> userId, std::int64_t configuredAccountId);

// Consecutive points of one line; a value that is not a number leaves a gap, so the line is
// drawn as several runs. x is the position in the list.
struct LinePoint {
  double x = 0;
  double y = 0;
  bool operator==(const LinePoint&) const = default;
};
std::vector<std::vector<LinePoint>> splitAtGaps(std::span<const double> values);

}  // namespace velkan::recommend
