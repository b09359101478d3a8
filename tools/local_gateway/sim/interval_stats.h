#pragma once
// The trade statistics of a trading account over a period, from a deterministic daily history
// of 250 trading days (weekdays) ending on a given day. The history has one day whose yield is
// undefined and one whose yield is infinite, as a broker's report of a day that started
// without money has.

#include <cstdint>
#include <string>

#include "goproto/quant/trade_report/trade_report.pb.h"

namespace velkan::local_gateway::sim {

inline constexpr int kStatHistoryDays = 250;

// BeginDate and EndDate as yyyymmdd, 0 for no bound; `today` (yyyymmdd) ends the history.
goproto::quant::trade_report::InvestorIntervalStatRsp intervalStats(std::int64_t beginDate, std::int64_t endDate,
                                                                    std::int64_t today);

}  // namespace velkan::local_gateway::sim
