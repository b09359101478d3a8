#pragma once
// Replies of the market data commands, read from the simulated market at its clock.

#include "goproto/quant/admin/admin.pb.h"
#include "goproto/quant/quote/quote.pb.h"
#include "goproto/quant/quote_stat/quote_stat.pb.h"
#include "local_gateway/market/market.h"

namespace velkan::local_gateway {

// 4503: the day's bar of every known instrument asked for, by item or by code.
goproto::quant::quote::GetBatchNewestBarRsp newestBarsReply(const sim::Market& market,
                                                            const goproto::quant::quote::GetBatchNewestBarReq& req);

// 4509: the day's tape newest first: up to Limit ticks before Timestamp, or with "GT" the
// ticks after it (the oldest Limit of them, so that a poll that fell behind misses none).
inline constexpr std::int64_t kDefaultTickLimit = 200;
inline constexpr std::int64_t kMaxTickLimit = 1000;
goproto::quant::quote::TicksHistoryRsp tickHistoryReply(const sim::Market& market,
                                                        const goproto::quant::quote::TicksHistoryReq& req);

// 5303: every block; one top-level block and one child come twice, as the real service
// sometimes sends them.
goproto::quant::quote_stat::GetBlockListRsp blockListReply();

// 5305: the day's statistics of each instrument of the block, paged by Offset and WantNum.
goproto::quant::quote_stat::GetInstrumentDailyStatRsp blockInstrumentsReply(
    const sim::Market& market, const goproto::quant::quote_stat::GetInstrumentDailyStatReq& req);

// 38001: instruments whose name or code holds the text (any case), filtered by exchange and
// product class when given, at most WantNum (20 when unset) from Offset; Total counts all.
goproto::quant::admin::GetInstrumentCodeListRsp instrumentSearchReply(
    const sim::Market& market, const goproto::quant::admin::GetInstrumentCodeListReq& req);

}  // namespace velkan::local_gateway
