#pragma once
// Sorting the quotes list by a column, once per tap of its title.
//
//   SortState sort;  sort.tap(column);   // same column flips, another starts descending
//   sortRows(rows, barOf, column.sortValue, sort.ascending);

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pages/quotes/quote_info.h"

namespace velkan::quotes {

using SortValue = std::function<std::optional<double>(const QuoteInfo&)>;

struct SortState {
  std::optional<int> column;  // none until a title is tapped
  bool ascending = false;

  // Tapping the sorted column flips the order; another column starts descending.
  void tap(int tapped) {
    ascending = column == tapped ? !ascending : false;
    column = tapped;
  }
  void clear() { *this = {}; }
};

// -1, 0 or 1. A missing value counts as 0; a value that is not a number sorts above every
// number and equals another such value.
int compareSortValues(std::optional<double> a, std::optional<double> b);

// Sorts the rows in place by the value of each row (its bar from `barOf`, nullptr for none),
// keeping the order of rows whose values are equal; rows whose value is not a number (a figure not
// known) come last either way.
void sortRows(std::vector<goproto::quant::db_model::InstrumentDailyQuoteStatInfo>& rows,
              const std::function<const goproto::quant::quote::BarInfo*(const std::string&)>& barOf,
              const SortValue& value, bool ascending);

}  // namespace velkan::quotes
