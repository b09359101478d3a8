/*
 * Turns shared profit records into a sort order and row texts. sortedRows picks a key for each
 * sortable tag, and byKey returns a permutation of row indexes. pressed gives the header's next
 * sort state, and the rest format and tone one row.
 */
#include "pages/quote_detail/tester_result/profit_rows.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "utils/format/format.h"

namespace velkan::tester_result {

namespace {

template <typename Key>
std::vector<std::uint32_t> byKey(const std::vector<ProfitItem>& items, Key key, bool ascending) {
  // Keys side by side with their rows: one pass over the records, then a sort of plain pairs.
  using K = decltype(key(items.front()));
  std::vector<std::pair<K, std::uint32_t>> keyed;
  keyed.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) keyed.emplace_back(key(items[i]), static_cast<std::uint32_t>(i));
  auto less = [](const K& a, const K& b) {
    if constexpr (std::is_floating_point_v<K>) {
      // Not-a-number below every number, so the order stays strict.
      if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && !std::isnan(b);
    }
    return a < b;
  };
  if (ascending) {
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) { return less(a.first, b.first); });
  } else {
    // Descending swaps the comparator's arguments rather than reversing the result, so equal keys
    // still keep file order: profits 5, 3, 5 in rows 0, 1, 2 give 0, 2, 1.
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) { return less(b.first, a.first); });
  }
  std::vector<std::uint32_t> rows;
  rows.reserve(keyed.size());
  for (const auto& k : keyed) rows.push_back(k.second);
  return rows;
}

}  // namespace

std::vector<std::uint32_t> sortedRows(const std::vector<ProfitItem>& items, int tag, bool ascending) {
  if (items.empty()) return {};
  switch (tag) {
    case kSortTime:
      return byKey(
          items, [](const ProfitItem& p) { return p.tradingtime(); }, ascending);
    case kSortProfit:
      return byKey(
          items, [](const ProfitItem& p) { return p.profit(); }, ascending);
    case kSortAccuProfit:
      return byKey(
          items, [](const ProfitItem& p) { return p.accuprofit(); }, ascending);
    default: {
      // The identity order 0, 1, 2 and so on is the records as they stand in the file.
      std::vector<std::uint32_t> rows(items.size());
      std::iota(rows.begin(), rows.end(), 0u);
      return rows;
    }
  }
}

SortState pressed(SortState state, int tag) {
  if (tag == kSortNone) return state;
  // For example, {2, descending} pressed on 2 gives {2, ascending}, and pressed on 3 gives {3,
  // descending}.
  return {tag, tag == state.field ? !state.ascending : false};
}

QString profitTimeText(std::int64_t tradingTime) {
  return dateString(tradingTime) + QLatin1Char(' ') + timeString(tradingTime);
}

QString profitText(double profit) { return profit > 0 ? QLatin1Char('+') + decimal(profit) : decimal(profit); }

ProfitTone profitTone(double profit) {
  if (profit > 0) return ProfitTone::Rise;
  if (profit < 0) return ProfitTone::Fall;
  return ProfitTone::Default;
}

}  // namespace velkan::tester_result
