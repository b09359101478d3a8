/*
 * Tests the quote list's sort and reply-order rules, each as a small table of cases or a short run
 * of calls. compareSortValues gives a three-way result in which a missing value counts as zero and
 * a NaN sorts above every number. sortRows orders rows by a value read from each row's bar.
 * SortState keeps the tapped column and its direction. Generation and Sequence hand out tokens and
 * later judge whether a reply holding a token may still be applied.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "pages/quotes/quote_sort.h"
#include "pages/quotes/reply_order.h"

namespace velkan::quotes {
namespace {

using goproto::quant::db_model::InstrumentDailyQuoteStatInfo;
using goproto::quant::quote::BarInfo;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(QuoteSortTest, ComparesMissingAsZeroAndNotANumberAboveEveryNumber) {
  struct Case {
    std::optional<double> a, b;
    int want;
  };
  // A missing value counts as 0, so nullopt against -1 gives 1. NaN ranks above even infinity and
  // ties with another NaN.
  const Case cases[] = {
      {1, 2, -1},
      {2, 1, 1},
      {3, 3, 0},
      {std::nullopt, 0, 0},
      {std::nullopt, -1, 1},
      {std::nullopt, 1, -1},
      {kNaN, 1e308, 1},
      {kNaN, kInf, 1},
      {1e308, kNaN, -1},
      {kNaN, kNaN, 0},
      {kNaN, std::nullopt, 1},
      {-kInf, std::nullopt, -1},
  };
  for (const auto& c : cases) {
    // The -999 only labels a missing side in the trace message; it plays no part in the
    // comparison.
    SCOPED_TRACE(testing::Message() << c.a.value_or(-999) << " vs " << c.b.value_or(-999));
    EXPECT_EQ(compareSortValues(c.a, c.b), c.want);
  }
}

TEST(QuoteSortTest, SortsRowsByTheirBarsStablyEitherWay) {
  // Rows a..f; e has no bar (0), d's Close is not a number, b and f tie.
  const std::map<std::string, double> closes = {{"a", 5}, {"b", 2}, {"c", -1}, {"d", kNaN}, {"f", 2}};
  std::map<std::string, BarInfo> bars;
  for (const auto& [id, close] : closes) bars[id].set_close(close);
  // Row e has no entry in bars, so it gets nullptr, and its close then counts as 0.
  auto barOf = [&](const std::string& id) -> const BarInfo* {
    auto it = bars.find(id);
    return it == bars.end() ? nullptr : &it->second;
  };
  const SortValue byClose = [](const QuoteInfo& q) -> std::optional<double> { return q.bar.close(); };
  const SortValue none = [](const QuoteInfo&) -> std::optional<double> { return std::nullopt; };
  struct Case {
    const char* name;
    SortValue value;
    bool ascending;
    std::string want;
  };
  // Descending runs a 5, b 2, f 2, e 0, c -1, then d's NaN. Ascending reverses the numbers but
  // still puts d last, and b stays ahead of f in both orders because the sort is stable.
  const Case cases[] = {
      // d's Close is not known: after every known one, either way.
      {"descending", byClose, false, "abfecd"},
      {"ascending", byClose, true,
       "ceb"
       "fad"},
      {"no value keeps the order", none, false, "abcdef"},
      {"no value getter keeps the order", nullptr, true, "abcdef"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<InstrumentDailyQuoteStatInfo> rows;
    for (char id : std::string("abcdef")) rows.emplace_back().set_instrumentid(std::string(1, id));
    sortRows(rows, barOf, c.value, c.ascending);
    std::string order;
    for (const auto& r : rows) order += r.instrumentid();
    EXPECT_EQ(order, c.want);
  }
}

TEST(QuoteSortTest, ATapFlipsTheSortedColumnAndStartsAnotherDescending) {
  SortState s;
  EXPECT_FALSE(s.column);
  // The first tap on a column starts it descending.
  s.tap(2);
  EXPECT_EQ(s.column, 2);
  EXPECT_FALSE(s.ascending);
  s.tap(2);
  EXPECT_TRUE(s.ascending);
  s.tap(2);
  EXPECT_FALSE(s.ascending);
  s.tap(2);
  s.tap(5);
  EXPECT_EQ(s.column, 5);
  EXPECT_FALSE(s.ascending);
  s.clear();
  EXPECT_FALSE(s.column);
  EXPECT_FALSE(s.ascending);
}

// Generation accepts only the newest token. Sequence accepts a token only when it is newer than
// every token already taken.
TEST(ReplyOrderTest, OnlyTheLatestWriteAndNoStepBackInTime) {
  Generation rows;
  const auto first = rows.next();
  const auto second = rows.next();
  EXPECT_FALSE(rows.isCurrent(first));
  EXPECT_TRUE(rows.isCurrent(second));

  Sequence polls;
  const auto a = polls.next(), b = polls.next(), c = polls.next();
  EXPECT_TRUE(polls.take(b));  // the second poll answers first
  // After b is taken, the older a is no longer wanted. wanted only asks, while take also records
  // the token.
  EXPECT_FALSE(polls.wanted(a));
  EXPECT_FALSE(polls.take(a));  // the first, late: dropped
  EXPECT_TRUE(polls.wanted(c));
  EXPECT_TRUE(polls.take(c));
  EXPECT_FALSE(polls.take(c));  // never twice
}

}  // namespace
}  // namespace velkan::quotes
