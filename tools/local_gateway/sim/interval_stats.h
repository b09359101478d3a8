#pragma once
// The trade statistics of one trading account over a period, from its days in the broker book
// (TradingBook's "Days of an account"): the days from BeginDate to EndDate (yyyymmdd, 0 for no
// bound), today's last when the period reaches it.
//
//   当日盈亏, 权益 and 资金使用率 of a day   its profit; its equity and margin / equity as it ended
//   每日收益率                              its profit / the equity it began with: undefined (NaN)
//                                          or infinite for a day that began without money, as a
//                                          broker's report has it
//   累计盈亏                                the period's profits up to the day
//   累计收益率                              that / the money at work: the equity the period began
//                                          with and the money moved in since, less what went out
//   盈亏 Profit, 收益率 IntervalYield        the last day's 累计盈亏 and 累计收益率
//   胜率 WinRate, 盈亏比 ProfitLossRatio     of the closes traded in the period: wins / closes, the
//                                          mean win / the mean loss
//   最大回撤 MaxDrawdown                    the deepest fall of 累计盈亏 from a peak before it
//   最大使用率 MaxAmtUsageRate              the highest margin / equity the days reached, as the
//                                          book saw them during the day, not only as they ended

#include <cstdint>

#include "goproto/quant/trade_report/trade_report.pb.h"
#include "local_gateway/sim/trading_book.h"

namespace velkan::local_gateway::sim {

goproto::quant::trade_report::InvestorIntervalStatRsp intervalStats(const TradingBook::AccountReport& account,
                                                                    std::int64_t beginDate, std::int64_t endDate);

}  // namespace velkan::local_gateway::sim
