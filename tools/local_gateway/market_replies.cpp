/*
 * Builds the replies of the market data commands by reading a sim::Market at its clock. Each
 * function finds instruments through Market::find or walks Market::instruments, then turns
 * simulated quotes into reply messages through the sim helpers. Paging happens here: ticks by time
 * bounds snapped onto the tick grid, and block members and search hits by offset and count.
 * Unknown instruments are skipped, or give an empty reply, rather than an error.
 */
#include "local_gateway/market_replies.h"

#include <algorithm>
#include <cctype>

#include "local_gateway/market/blocks.h"
#include "local_gateway/market/messages.h"

namespace velkan::local_gateway {

namespace quote = goproto::quant::quote;
namespace quote_stat = goproto::quant::quote_stat;
namespace admin = goproto::quant::admin;

quote::GetBatchNewestBarRsp newestBarsReply(const sim::Market& market, const quote::GetBatchNewestBarReq& req) {
  quote::GetBatchNewestBarRsp rsp;
  // An instrument given both as an item and as a code is added twice, and anything not found is
  // dropped without a mark.
  for (const auto& item : req.itemlist())
    if (const sim::Instrument* i = market.find(item.exchangeid(), item.instrumentid()))
      *rsp.add_infolist() = sim::newestBar(market.quote(*i));
  for (const auto& id : req.instrumentidlist())
    if (const sim::Instrument* i = market.find(id)) *rsp.add_infolist() = sim::newestBar(market.quote(*i));
  return rsp;
}

quote::TicksHistoryRsp tickHistoryReply(const sim::Market& market, const quote::TicksHistoryReq& req) {
  quote::TicksHistoryRsp rsp;
  const sim::Instrument* i = market.find(req.exchangeid(), req.instrumentid());
  if (!i) return rsp;
  const std::int64_t limit = req.limit() > 0 ? std::min(req.limit(), kMaxTickLimit) : kDefaultTickLimit;
  const std::int64_t now = market.clock().nowMs();
  const std::int64_t open = sim::dayOpenMs(now);
  std::vector<sim::Quote> tape;
  // Ticks lie on a grid of 500 ms; the bounds are moved onto it so that a page holds Limit.
  if (req.timecomparetype() == "GT") {
    // Example with kTickMs 500 and Timestamp 1000: after is 1001, first rounds up to 1500, and
    // Limit 3 asks for 1500..2500, cut at now.
    const std::int64_t after = std::max(open, req.timestamp() + 1);
    const std::int64_t first = (after + sim::kTickMs - 1) / sim::kTickMs * sim::kTickMs;
    tape = market.ticks(*i, first, std::min(now, first + (limit - 1) * sim::kTickMs));
  } else {
    // Example: Timestamp 2600 gives last 2500 (2599 rounded down), and Limit 3 asks for
    // 1500..2500. The -1 keeps a tick at Timestamp itself out, and open keeps the page within the
    // day.
    const std::int64_t last = std::min(now, req.timestamp() - 1) / sim::kTickMs * sim::kTickMs;
    tape = market.ticks(*i, std::max(open, last - (limit - 1) * sim::kTickMs), last);
  }
  // The tape is sent in the reverse of the order market.ticks returns it in.
  for (auto it = tape.rbegin(); it != tape.rend(); ++it) *rsp.add_data() = sim::tick(*it);
  return rsp;
}

quote_stat::GetBlockListRsp blockListReply() {
  quote_stat::GetBlockListRsp rsp;
  for (const auto& b : sim::blocks()) *rsp.add_infolist() = sim::quoteBlockInfo(b);
  *rsp.add_infolist() = sim::quoteBlockInfo(*sim::findBlock("financial"));
  *rsp.add_infolist() = sim::quoteBlockInfo(*sim::findBlock("dce"));
  return rsp;
}

quote_stat::GetInstrumentDailyStatRsp blockInstrumentsReply(const sim::Market& market,
                                                            const quote_stat::GetInstrumentDailyStatReq& req) {
  quote_stat::GetInstrumentDailyStatRsp rsp;
  const auto members = sim::blockMembers(market, req.blockid());
  const std::size_t from = std::size_t(std::max(0, req.offset()));
  // Example: with 10 members, Offset 8 and WantNum 5 give members 8 and 9. WantNum 0 gives all
  // members from Offset, and a negative Offset reads as 0.
  const std::size_t count = req.wantnum() > 0 ? std::size_t(req.wantnum()) : members.size();
  for (std::size_t k = from; k < members.size() && k < from + count; ++k)
    *rsp.add_infolist() = sim::dailyStat(market.quote(*members[k]));
  return rsp;
}

admin::GetInstrumentCodeListRsp instrumentSearchReply(const sim::Market& market,
                                                      const admin::GetInstrumentCodeListReq& req) {
  auto lower = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
  };
  // An empty search text matches every instrument, because find of an empty string succeeds at 0.
  const std::string text = lower(req.instrumentname().empty() ? req.instrumentid() : req.instrumentname());
  const int wanted = req.wantnum() > 0 ? req.wantnum() : 20;
  admin::GetInstrumentCodeListRsp rsp;
  int skipped = 0;
  for (const auto& i : market.instruments()) {
    const bool match =
        lower(i.name).find(text) != std::string::npos || lower(i.instrumentId).find(text) != std::string::npos;
    if (!match || (!req.exchangeid().empty() && req.exchangeid() != i.exchangeId) ||
        (!req.productclass().empty() && req.productclass() != i.productClass) ||
        (!req.productid().empty() && req.productid() != i.productId))
      continue;
    rsp.set_total(rsp.total() + 1);
    // Total counts every match, including those skipped by Offset or past WantNum; the first
    // Offset matches are counted but not listed.
    if (skipped++ < req.offset() || rsp.infolist_size() >= wanted) continue;
    *rsp.add_infolist() = sim::codeInfo(i);
  }
  return rsp;
}

}  // namespace velkan::local_gateway
