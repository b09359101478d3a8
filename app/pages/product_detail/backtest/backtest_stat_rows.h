#pragma once
// The 29 statistics of a back-test report in their fixed order: label, value text and help key,
// read from a result's fund figures and trade statistics, and how many columns a width holds.

#include <QString>
#include <vector>

#include "goproto/quant/trade_report/trade_report.pb.h"

namespace velkan::backtest {

struct StatRow {
  QString label;
  QString value;
  QString wikiKey;  // empty: no help icon
};

// Absent records read as unset ones: amounts "0", percentages "0.00%", the two counts "".
std::vector<StatRow> statRows(const goproto::quant::trade_report::BacktestFundInfo* fund,
                              const goproto::quant::trade_report::InvestStatInfo* stat);

// Each cell is at most 600 px wide: one column up to 600 px, two up to 1200 px, ...
inline constexpr int kStatCellMaxWidth = 600;
int statColumns(int width);

}  // namespace velkan::backtest
