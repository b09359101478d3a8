#pragma once
// Requests of the quote service with their fixed values, and the figures pages derive
// from a bar.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "command/wire.h"
#include "goproto/quant/quote/quote.pb.h"

namespace velkan::gateway::rules::quote {

namespace pb = goproto::quant::quote;

inline constexpr std::int32_t kHistoryBars = 500;  // a page of chart history
inline constexpr std::int32_t kNewestBar = 1;      // the chart's newest bar
// BarType TIME always; the end time only when given.
pb::GetBarReq barRequest(std::string exchangeId, std::string instrumentId, double barDuration, std::int32_t wantNum,
                         std::optional<std::int64_t> endTime = std::nullopt);

pb::InstrumentItem instrumentItem(std::string exchangeId, std::string instrumentId);
// The items of a batch request: an instrument named more than once is asked for once,
// in the order first named.
pb::GetBatchNewestBarReq newestBarsRequest(std::span<const pb::InstrumentItem> items);
// The newest bar of `instrumentId` in a batch reply; none when the reply has none.
const pb::BarInfo* newestBarOf(const pb::GetBatchNewestBarRsp& rsp, std::string_view instrumentId);
// Whether a batch reply asked for `instrumentId` alone answers it: no bar, or one of that code.
// Bars of other instruments alone were not asked for (another reply's bytes read as this one).
bool answersNewestBar(const pb::GetBatchNewestBarRsp& rsp, std::string_view instrumentId);

pb::TickReq tickRequest(std::string exchangeId, std::string instrumentId);
// The ticks after a held tick, or without one the current ticks.
pb::TicksLastReq lastTicksRequest(std::string exchangeId, std::string instrumentId,
                                  std::optional<std::int64_t> heldTimestamp);
// The first tick of `instrumentId` in a reply of its latest ticks; none when the reply has none, or
// when no code was asked.
const pb::Tick* tickOf(const pb::TicksLastRsp& rsp, std::string_view instrumentId);
// Whether a reply of the latest ticks of `instrumentId` answers it: no tick, or one of that code.
// Ticks of other instruments alone were not asked for (another reply's bytes read as this one).
bool answersTicks(const pb::TicksLastRsp& rsp, std::string_view instrumentId);

inline constexpr std::int64_t kTickPage = 200;
// A page of tick history before `timestamp`, or, for the live poll, the ticks after it.
pb::TicksHistoryReq tickHistoryRequest(std::string exchangeId, std::string instrumentId, std::int64_t timestamp,
                                       bool live);
// The bound of the first older page: the current time less 100 ms.
std::int64_t firstTickPageBound(std::int64_t nowMilliseconds);

// The change and change percent against the previous settlement price, and (High - Low) / Low;
// not a number when a price they rest on is none (the gateway's 0) or cannot be true.
double priceChange(const pb::BarInfo& bar);
double changePercent(const pb::BarInfo& bar);
double amplitude(const pb::BarInfo& bar);

// The divisor of a bar's average price: 1 on "CZCE", 10000 on "SSE" and "SZSE", else
// the instrument's volume multiple; 1 without instrument information.
double averagePriceDivisor(std::optional<std::string_view> exchangeId, double volumeMultiple);
// The part of that rule the exchange decides alone: 1 or 10000 on those three exchanges,
// nothing where the instrument's volume multiple is the divisor.
std::optional<double> exchangeAveragePriceDivisor(std::string_view exchangeId);

}  // namespace velkan::gateway::rules::quote
