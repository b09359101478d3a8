/*
 * Binds each quote-service command number from QuoteCmd to its request and reply message types, as
 * inline constexpr constants with one definition shared by every includer.
 */
#pragma once
// Command descriptors of the quote service.

#include "command/command_enums.h"
#include "goproto/quant/quote/quote.pb.h"

namespace velkan::gateway::cmd {

namespace quote = ::goproto::quant::quote;

inline constexpr Command<QuoteCmd::QUOTE_GET_BAR_REQ_CMD, quote::GetBarReq, quote::GetBarRsp> QUOTE_GET_BAR_REQ_CMD{};
inline constexpr Command<QuoteCmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD, quote::GetBatchNewestBarReq,
                         quote::GetBatchNewestBarRsp>
    QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD{};
// The three tick commands here each use their own message pair, so a reply's type alone tells
// which tick query it answers.
inline constexpr Command<QuoteCmd::TICK_REQ_CMD, quote::TickReq, quote::TickRsp> TICK_REQ_CMD{};
inline constexpr Command<QuoteCmd::TICKS_LAST_REQ_CMD, quote::TicksLastReq, quote::TicksLastRsp> TICKS_LAST_REQ_CMD{};
inline constexpr Command<QuoteCmd::HISTORY_TICK_REQ_CMD, quote::TicksHistoryReq, quote::TicksHistoryRsp>
    HISTORY_TICK_REQ_CMD{};

}  // namespace velkan::gateway::cmd
