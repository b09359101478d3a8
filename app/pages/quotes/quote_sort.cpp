#include "pages/quotes/quote_sort.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace velkan::quotes {

int compareSortValues(std::optional<double> a, std::optional<double> b) {
  const double x = a.value_or(0);
  const double y = b.value_or(0);
  const bool xNan = std::isnan(x), yNan = std::isnan(y);
  if (xNan || yNan) return xNan == yNan ? 0 : (xNan ? 1 : -1);
  return x < y ? -1 : (x > y ? 1 : 0);
}

void sortRows(std::vector<goproto::quant::db_model::InstrumentDailyQuoteStatInfo>& rows,
              const std::function<const goproto::quant::quote::BarInfo*(const std::string&)>& barOf,
              const SortValue& value, bool ascending) {
  // Each row's value once, then the rows in the order of their values.
  static const goproto::quant::quote::BarInfo kNoBar;
  std::vector<std::optional<double>> keys;
  keys.reserve(rows.size());
  for (const auto& row : rows) {
    const goproto::quant::quote::BarInfo* bar = barOf(row.instrumentid());
    keys.push_back(value ? value(QuoteInfo{bar ? *bar : kNoBar, row}) : std::nullopt);
  }
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), 0);
  // A figure not known ("--") is no end of the scale: such rows come after every known one,
  // whichever way the list is sorted.
  const auto unknown = [&](std::size_t k) { return keys[k] && std::isnan(*keys[k]); };
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (unknown(a) != unknown(b)) return unknown(b);
    return ascending ? compareSortValues(keys[a], keys[b]) < 0 : compareSortValues(keys[b], keys[a]) < 0;
  });
  std::vector<goproto::quant::db_model::InstrumentDailyQuoteStatInfo> sorted;
  sorted.reserve(rows.size());
  for (std::size_t k : order) sorted.push_back(std::move(rows[k]));
  rows = std::move(sorted);
}

}  // namespace velkan::quotes
