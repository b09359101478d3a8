/*
 * Builds the requests of the quote statistics service from records the pages already hold, and
 * reshapes its replies for display. Block lists become a top-level list plus children keyed by
 * parent BlockID, varieties are grouped by exchange name, and numeric expiry dates become calendar
 * days. The functions keep no state and may be called in any order.
 */
#include "utils/message_rules/quote_stat.h"

#include <algorithm>
#include <set>

namespace velkan::gateway::rules::quote_stat {

pb::GetBlockListReq blockListRequest() { return {}; }

pb::GetInstrumentDailyStatReq blockInstrumentsRequest(std::string blockId) {
  pb::GetInstrumentDailyStatReq req;
  req.set_blockid(std::move(blockId));
  return req;
}

pb::GetInstrumentVarietyListReq varietyListRequest() { return {}; }

pb::GetUnderlyingInstrumentReq underlyingsRequest(const db::InstrumentVarietyInfo& variety) {
  pb::GetUnderlyingInstrumentReq req;
  req.set_exchangeid(variety.exchangeid());
  req.set_productid(variety.productid());
  req.set_productclass(variety.productclass());
  return req;
}

pb::GetTQuoteReq optionBoardRequest(const pb::UnderlyingInstrument& underlying) {
  pb::GetTQuoteReq req;
  req.set_exchangeid(underlying.exchangeid());
  req.set_instrumentid(underlying.instrumentid());
  req.set_underlyinginstrumentid(underlying.underlyinginstrumentid());
  return req;
}

// A repeated top-level ID is kept once. Other blocks are dropped only when their ID repeats under
// the same parent, so one ID under two parents appears under both. Only parents with a kept child
// get an entry in children.
BlockTree blockTree(const pb::GetBlockListRsp& rsp) {
  BlockTree tree;
  std::set<std::int64_t> topIds;
  std::map<std::string, std::set<std::int64_t>> childIds;
  for (const db::QuoteBlockInfo& block : rsp.infolist()) {
    if (block.blocklevel() == 1) {
      if (topIds.insert(block.id()).second) tree.topLevel.push_back(block);
    } else if (childIds[block.parentblockid()].insert(block.id()).second) {
      tree.children[block.parentblockid()].push_back(block);
    }
  }
  return tree;
}

std::vector<std::pair<std::string, std::vector<db::InstrumentVarietyInfo>>> varietiesByExchange(
    const pb::GetInstrumentVarietyListRsp& rsp) {
  std::vector<std::pair<std::string, std::vector<db::InstrumentVarietyInfo>>> groups;
  for (const db::InstrumentVarietyInfo& variety : rsp.infolist()) {
    // The linear search keeps groups in the order their exchange names first appear, an order a
    // map would sort away.
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const auto& entry) { return entry.first == variety.exchangename(); });
    if (group == groups.end()) group = groups.insert(groups.end(), {variety.exchangename(), {}});
    group->second.push_back(variety);
  }
  return groups;
}

std::string varietyTitle(const db::InstrumentVarietyInfo& variety) { return variety.varietyname() + "期权"; }

std::optional<std::chrono::year_month_day> expiryDay(std::int64_t yyyymmdd) {
  if (yyyymmdd <= 0) return std::nullopt;
  // For example, 12340506 splits into year 1234, month 5 and day 6, while 12340230 names no real
  // day and fails ok() below.
  const std::chrono::year_month_day day{std::chrono::year(static_cast<int>(yyyymmdd / 10000)),
                                        std::chrono::month(static_cast<unsigned>(yyyymmdd / 100 % 100)),
                                        std::chrono::day(static_cast<unsigned>(yyyymmdd % 100))};
  // The year bound also rejects numbers whose year part wraps when cast to int, so an oversized
  // value never passes as some other year.
  if (!day.ok() || yyyymmdd / 10000 > 9999) return std::nullopt;
  return day;
}

}  // namespace velkan::gateway::rules::quote_stat
