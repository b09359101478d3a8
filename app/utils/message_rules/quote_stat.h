#pragma once
// Requests of the quote statistics service, the block tree of the quote lists, the
// option varieties by exchange, and the expiry day of an option.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "goproto/quant/quote_stat/quote_stat.pb.h"

namespace velkan::gateway::rules::quote_stat {

namespace pb = goproto::quant::quote_stat;
namespace db = goproto::quant::db_model;

pb::GetBlockListReq blockListRequest();  // sent empty: every block
pb::GetInstrumentDailyStatReq blockInstrumentsRequest(std::string blockId);
pb::GetInstrumentVarietyListReq varietyListRequest();  // sent empty
pb::GetUnderlyingInstrumentReq underlyingsRequest(const db::InstrumentVarietyInfo& variety);
pb::GetTQuoteReq optionBoardRequest(const pb::UnderlyingInstrument& underlying);

// The block tree: top-level blocks once per ID in the order met, the others under
// their parent's BlockID, each once per ID.
struct BlockTree {
  std::vector<db::QuoteBlockInfo> topLevel;
  std::map<std::string, std::vector<db::QuoteBlockInfo>> children;
};
BlockTree blockTree(const pb::GetBlockListRsp& rsp);

// The option varieties grouped by exchange name, in the order met.
std::vector<std::pair<std::string, std::vector<db::InstrumentVarietyInfo>>> varietiesByExchange(
    const pb::GetInstrumentVarietyListRsp& rsp);
// A variety's title: its name followed by "期权".
std::string varietyTitle(const db::InstrumentVarietyInfo& variety);

// An option's ExpireDate is the day yyyymmdd written as a number; nothing when the
// digits do not make a valid day.
std::optional<std::chrono::year_month_day> expiryDay(std::int64_t yyyymmdd);

}  // namespace velkan::gateway::rules::quote_stat
