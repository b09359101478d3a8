#pragma once
// The rules of a profit list: its sort order over shared records, kept as a permutation so a
// million rows sort without copying a record, and the texts and tone of one row.

#include <QString>
#include <cstdint>
#include <vector>

#include "goproto/quant/trade_report/trade_report.pb.h"

namespace velkan::tester_result {

using ProfitItem = goproto::quant::trade_report::StrategyProfitItem;

// The sortable columns by tag number: 1 TradingTime, 2 Profit, 3 AccuProfit; 0 none.
inline constexpr int kSortNone = 0;
inline constexpr int kSortTime = 1;
inline constexpr int kSortProfit = 2;
inline constexpr int kSortAccuProfit = 3;

// Row indexes of `items` in the order of the field with `tag` (natural order when ascending,
// reverse otherwise); rows with equal values keep the file's order, and a value that is not a
// number sorts below every number. Tag 0 or an unknown tag gives the file's order.
std::vector<std::uint32_t> sortedRows(const std::vector<ProfitItem>& items, int tag, bool ascending);

// The next header state after a press on a sortable column: the same column flips its
// direction, another starts descending.
struct SortState {
  int field = kSortNone;
  bool ascending = false;
  bool operator==(const SortState&) const = default;
};
SortState pressed(SortState state, int tag);

// "yyyy-MM-dd HH:mm" of TradingTime at the exchanges (seconds, or milliseconds above 10^10).
QString profitTimeText(std::int64_t tradingTime);
// "+" before a positive amount; a negative one carries its own sign; zero plain.
QString profitText(double profit);
enum class ProfitTone { Default, Rise, Fall };
ProfitTone profitTone(double profit);

}  // namespace velkan::tester_result
