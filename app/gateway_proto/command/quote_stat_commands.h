/*
 * Binds each quote statistics command number from QuoteStatCmd to its request and reply message
 * types, as inline constexpr constants with one definition shared by every includer.
 */
#pragma once
// Command descriptors of the quote statistics service.

#include "command/command_enums.h"
#include "goproto/quant/quote_stat/quote_stat.pb.h"

namespace velkan::gateway::cmd {

namespace quote_stat = ::goproto::quant::quote_stat;

// Each constant carries the same name as its enumerator, so the descriptor and the enum value are
// found by one name.
inline constexpr Command<QuoteStatCmd::QUOTE_STAT_BLOCK_LIST_REQ_CMD, quote_stat::GetBlockListReq,
                         quote_stat::GetBlockListRsp>
    QUOTE_STAT_BLOCK_LIST_REQ_CMD{};
// This block instrument list command carries the instrument daily statistics messages,
// GetInstrumentDailyStatReq and its reply, rather than messages named after a list.
inline constexpr Command<QuoteStatCmd::QUOTE_STAT_BLOCK_INSTRUMENT_LIST_REQ_CMD, quote_stat::GetInstrumentDailyStatReq,
                         quote_stat::GetInstrumentDailyStatRsp>
    QUOTE_STAT_BLOCK_INSTRUMENT_LIST_REQ_CMD{};
inline constexpr Command<QuoteStatCmd::QUOTE_STAT_INSTRUMENT_VARIETY_LIST_REQ_CMD,
                         quote_stat::GetInstrumentVarietyListReq, quote_stat::GetInstrumentVarietyListRsp>
    QUOTE_STAT_INSTRUMENT_VARIETY_LIST_REQ_CMD{};
inline constexpr Command<QuoteStatCmd::QUOTE_STAT_GET_UNDERLYING_INSTRUMENT_REQ_CMD,
                         quote_stat::GetUnderlyingInstrumentReq, quote_stat::GetUnderlyingInstrumentRsp>
    QUOTE_STAT_GET_UNDERLYING_INSTRUMENT_REQ_CMD{};
inline constexpr Command<QuoteStatCmd::QUOTE_STAT_GET_T_QUOTE_REQ_CMD, quote_stat::GetTQuoteReq,
                         quote_stat::GetTQuoteRsp>
    QUOTE_STAT_GET_T_QUOTE_REQ_CMD{};

}  // namespace velkan::gateway::cmd
