/*
 * Builds market-data requests for bars and ticks, checks that a reply answers the instrument asked
 * for, and derives change, percentage, amplitude and the divisor for average prices. The answers
 * checks pass an empty reply and otherwise need a record of the instrument, matched by instrument
 * ID alone.
 */
#include "utils/message_rules/quote.h"

#include <set>
#include <utility>

#include "utils/format/number_text.h"

namespace velkan::gateway::rules::quote {

pb::GetBarReq barRequest(std::string exchangeId, std::string instrumentId, double barDuration, std::int32_t wantNum,
                         std::optional<std::int64_t> endTime) {
  pb::GetBarReq req;
  req.set_exchangeid(std::move(exchangeId));
  req.set_instrumentid(std::move(instrumentId));
  // Bars are always time bars; endTime is set only when given.
  req.set_bartype(pb::TIME);
  req.set_barduration(barDuration);
  req.set_wantnum(wantNum);
  if (endTime) req.set_endtime(*endTime);
  return req;
}

pb::InstrumentItem instrumentItem(std::string exchangeId, std::string instrumentId) {
  pb::InstrumentItem item;
  item.set_exchangeid(std::move(exchangeId));
  item.set_instrumentid(std::move(instrumentId));
  return item;
}

pb::GetBatchNewestBarReq newestBarsRequest(std::span<const pb::InstrumentItem> items) {
  pb::GetBatchNewestBarReq req;
  std::set<std::pair<std::string, std::string>> seen;
  for (const pb::InstrumentItem& item : items) {
    // Duplicates are dropped by exchange and instrument together, keeping first-seen order: the
    // same instrument on two exchanges stays twice, the same pair given twice stays once.
    if (seen.emplace(item.exchangeid(), item.instrumentid()).second) *req.add_itemlist() = item;
  }
  return req;
}

const pb::BarInfo* newestBarOf(const pb::GetBatchNewestBarRsp& rsp, std::string_view instrumentId) {
  // Only the instrument ID is compared; the first bar with it is returned.
  for (const auto& bar : rsp.infolist())
    if (bar.instrumentid() == instrumentId) return &bar;
  return nullptr;
}

bool answersNewestBar(const pb::GetBatchNewestBarRsp& rsp, std::string_view instrumentId) {
  return rsp.infolist().empty() || newestBarOf(rsp, instrumentId) != nullptr;
}

pb::TickReq tickRequest(std::string exchangeId, std::string instrumentId) {
  pb::TickReq req;
  req.set_exchangeid(std::move(exchangeId));
  req.set_instrumentid(std::move(instrumentId));
  return req;
}

pb::TicksLastReq lastTicksRequest(std::string exchangeId, std::string instrumentId,
                                  std::optional<std::int64_t> heldTimestamp) {
  pb::TicksLastReq req;
  req.set_exchangeid(std::move(exchangeId));
  req.set_instrumentid(std::move(instrumentId));
  // Timestamp is sent only when the caller holds one.
  if (heldTimestamp) req.set_timestamp(*heldTimestamp);
  return req;
}

const pb::Tick* tickOf(const pb::TicksLastRsp& rsp, std::string_view instrumentId) {
  // An empty code matches no tick, and answersTicks then passes any reply.
  if (instrumentId.empty()) return nullptr;
  for (const auto& tick : rsp.data())
    if (tick.instrumentid() == instrumentId) return &tick;
  return nullptr;
}

bool answersTicks(const pb::TicksLastRsp& rsp, std::string_view instrumentId) {
  return instrumentId.empty() || rsp.data().empty() || tickOf(rsp, instrumentId) != nullptr;
}

pb::TicksHistoryReq tickHistoryRequest(std::string exchangeId, std::string instrumentId, std::int64_t timestamp,
                                       bool live) {
  pb::TicksHistoryReq req;
  req.set_exchangeid(std::move(exchangeId));
  req.set_instrumentid(std::move(instrumentId));
  req.set_limit(kTickPage);
  req.set_timestamp(timestamp);
  // Only live requests set the comparison type; others leave it unset.
  if (live) req.set_timecomparetype(std::string(kAfterCompare));
  return req;
}

// The first page's bound is 100 milliseconds before now: now 1,000,000 gives 999,900.
std::int64_t firstTickPageBound(std::int64_t nowMilliseconds) { return nowMilliseconds - 100; }

double priceChange(const pb::BarInfo& bar) { return priceDifference(bar.close(), bar.presettlementprice()); }

// Scaled by 100 to a percentage, while amplitude stays a fraction of the low.
double changePercent(const pb::BarInfo& bar) { return priceChange(bar) / bar.presettlementprice() * 100; }

double amplitude(const pb::BarInfo& bar) { return priceDifference(bar.high(), bar.low()) / bar.low(); }

std::optional<double> exchangeAveragePriceDivisor(std::string_view exchangeId) {
  if (exchangeId == "CZCE") return 1;
  if (exchangeId == "SSE" || exchangeId == "SZSE") return 10000;
  return std::nullopt;
}

double averagePriceDivisor(std::optional<std::string_view> exchangeId, double volumeMultiple) {
  // Without an exchange the divisor is 1; an exchange with a fixed divisor ignores volumeMultiple;
  // any other uses the multiple, so a multiple of 10 divides by 10 and a negative one, like zero,
  // by 1.
  if (!exchangeId) return 1;
  if (auto divisor = exchangeAveragePriceDivisor(*exchangeId)) return *divisor;
  // A record without a multiple would divide by zero; such a price is shown undivided.
  return volumeMultiple > 0 ? volumeMultiple : 1;
}

}  // namespace velkan::gateway::rules::quote
