/*
 * Builds the administration requests for instruments, favourites, positions, orders and trading
 * records, and checks whether a reply answers the request it came back to. The answers checks
 * share a rule: an empty reply answers, and a reply with records answers only when the matching
 * lookup finds the record asked for. Paging goes either as a PageInfo passed through or as
 * Offset/WantNum from windowOf.
 */
#include "utils/message_rules/admin_market.h"

#include "utils/message_rules/paging.h"

namespace velkan::gateway::rules::admin {

namespace {
// Codes of the StatusType filter; kFilledOrders is code 3.
constexpr Label kOrderStatusType[] = {{1, "挂单"}, {2, "委托"}, {3, "成交"}};
}

pb::PageInfo pageInfo(std::int32_t current, std::int32_t pageSize) {
  pb::PageInfo page;
  page.set_current(current);
  page.set_pagesize(pageSize);
  return page;
}

pb::InstrumentInfoListReq instrumentInfoRequest(std::string instrumentId) {
  pb::InstrumentInfoListReq req;
  req.set_instrumentid(std::move(instrumentId));
  return req;
}

const goproto::quant::db_model::InstrumentInfo* instrumentRecord(const pb::InstrumentInfoListRsp& rsp,
                                                                 std::string_view instrumentId) {
  // An empty code matches nothing, even a record whose code is also empty; otherwise the first
  // record with the code is returned, pointing into `rsp`, so it lives only as long as the reply.
  if (instrumentId.empty()) return nullptr;
  for (const auto& record : rsp.instrumentinfolist())
    if (record.instrumentid() == instrumentId) return &record;
  return nullptr;
}

bool answersInstrument(const pb::InstrumentInfoListRsp& rsp, std::string_view instrumentId) {
  // Only a non-empty reply to a non-empty code, with no record of that code, fails: asking "A" and
  // getting only "B" returns false.
  return instrumentId.empty() || rsp.instrumentinfolist().empty() || instrumentRecord(rsp, instrumentId) != nullptr;
}

pb::GetInstrumentCodeListReq instrumentSearchRequest(std::string text) {
  pb::GetInstrumentCodeListReq req;
  req.set_instrumentname(std::move(text));
  // Every search starts at the first row and asks kInstrumentSearchLimit rows; no later page is
  // asked.
  req.set_offset(0);
  req.set_wantnum(kInstrumentSearchLimit);
  return req;
}

pb::InstrumentCodeInfo instrumentCode(InstrumentCode fields) {
  pb::InstrumentCodeInfo code;
  if (fields.exchangeID) code.set_exchangeid(std::move(*fields.exchangeID));
  if (fields.instrumentID) code.set_instrumentid(std::move(*fields.instrumentID));
  if (fields.instrumentName) code.set_instrumentname(std::move(*fields.instrumentName));
  if (fields.productClass) code.set_productclass(std::move(*fields.productClass));
  return code;
}

pb::GetInstrumentInfoDetailReq instrumentDetailRequest(std::string exchangeId, std::string instrumentId) {
  pb::GetInstrumentInfoDetailReq req;
  req.set_exchangeid(std::move(exchangeId));
  req.set_instrumentid(std::move(instrumentId));
  return req;
}

pb::GetMainInstrumentReq mainInstrumentRequest(std::string exchangeId, std::string instrumentId) {
  pb::GetMainInstrumentReq req;
  req.set_exchangeid(std::move(exchangeId));
  req.set_instrumentid(std::move(instrumentId));
  return req;
}

std::optional<std::string> mainContractToOffer(const pb::GetMainInstrumentRsp& rsp,
                                               std::string_view selectedInstrumentId) {
  // An empty main contract, or one equal to the selected code, offers nothing: selected "A" with
  // main "A" yields none, with main "B" yields "B".
  const std::string& main = rsp.info().instrumentid();
  if (main.empty() || main == selectedInstrumentId) return std::nullopt;
  return main;
}

pb::GetInvestorMarginRateReq marginRateRequest(std::string investorId, std::string exchangeId,
                                               std::string instrumentId) {
  pb::GetInvestorMarginRateReq req;
  req.set_investorid(std::move(investorId));
  req.set_exchangeid(std::move(exchangeId));
  req.set_instrumentid(std::move(instrumentId));
  return req;
}

bool answersMarginRate(const pb::GetInvestorMarginRateRsp& rsp, const pb::GetInvestorMarginRateReq& req) {
  // A name left empty, asked or answered, says nothing against the other side.
  const auto names = [](const std::string& answered, const std::string& asked) {
    return answered.empty() || asked.empty() || answered == asked;
  };
  // Both the instrument and the investor must pass; a reply without Info reads as empty names and
  // so answers.
  return names(rsp.info().instrumentid(), req.instrumentid()) && names(rsp.info().investorid(), req.investorid());
}

pb::GetUserPortfolioReq portfolioRequest(std::int64_t userId) {
  pb::GetUserPortfolioReq req;
  req.set_userid(userId);
  return req;
}

pb::UpdateUserPortfolioReq updatePortfolioRequest(std::int64_t userId,
                                                  const goproto::quant::db_model::PortfolioInfoData& list) {
  pb::UpdateUserPortfolioReq req;
  req.set_userid(userId);
  *req.mutable_info() = list;
  return req;
}

pb::InvestorPositionListReq positionListRequest(const pb::PageInfo& page, std::int32_t tradeMode, std::int64_t userId) {
  pb::InvestorPositionListReq req;
  *req.mutable_page() = page;
  req.set_trademode(tradeMode);
  req.set_userid(userId);
  return req;
}

pb::GetInvestorPositionV2Req positionsRequest(std::int64_t userId, std::string investorId, const pb::PageInfo& page) {
  // Page 3 of 20 rows becomes Offset 40 and WantNum 20; page 0 is read as page 1.
  const Window window = windowOf(page);
  pb::GetInvestorPositionV2Req req;
  req.set_userid(userId);
  req.set_investorid(std::move(investorId));
  req.set_offset(window.offset);
  req.set_wantnum(window.wantNum);
  return req;
}

pb::InvestorOrderListReq orderListRequest(const OrderListQuery& query) {
  pb::InvestorOrderListReq req;
  req.set_userid(query.userId);
  // The page is always present, empty when the caller leaves the choice to the gateway.
  *req.mutable_page() = query.page.value_or(pb::PageInfo());
  if (query.tradingId) req.set_tradingid(*query.tradingId);
  if (query.tradeMode) req.set_trademode(*query.tradeMode);
  if (query.statusType) req.set_statustype(*query.statusType);
  if (query.investorId) req.set_investorid(*query.investorId);
  if (query.exchangeId) req.set_exchangeid(*query.exchangeId);
  if (query.instrumentId) req.set_instrumentid(*query.instrumentId);
  return req;
}

std::span<const Label> orderStatusTypeLabels() { return kOrderStatusType; }

pb::UserInstrumentTradingListReq tradingRecordForOrderEntry(std::int64_t userId, std::optional<std::int64_t> tradingId,
                                                            std::string investorId) {
  pb::UserInstrumentTradingListReq req;
  req.set_userid(userId);
  // A known record is named by its ID alone; without one the request asks for TraderType 1
  // instead. The investor is sent either way, and tradingRecord uses it only when no ID was set.
  if (tradingId) {
    req.set_tradingid(*tradingId);
  } else {
    req.set_tradertype(1);
  }
  req.set_investorid(std::move(investorId));
  return req;
}

// Leaves InvestorID empty, so tradingRecord matches by TradingID only.
pb::UserInstrumentTradingListReq tradingRecordForCancel(std::int64_t userId, std::int64_t tradingId) {
  pb::UserInstrumentTradingListReq req;
  req.set_userid(userId);
  req.set_tradingid(tradingId);
  return req;
}

const goproto::quant::db_model::InstrumentTrading* tradingRecord(const pb::UserInstrumentTradingListRsp& rsp,
                                                                 const pb::UserInstrumentTradingListReq& req) {
  for (const auto& record : rsp.infolist()) {
    // A TradingID of 0 counts as none, so a request built with ID 0 falls back to the investor
    // match. With an ID only that record matches, whatever its investor; without one, the first
    // record of the investor, or the first record when no investor was asked.
    if (req.tradingid() != 0) {
      if (record.id() == req.tradingid()) return &record;
    } else if (req.investorid().empty() || record.investorid() == req.investorid()) {
      return &record;
    }
  }
  return nullptr;
}

bool answersTradingRecords(const pb::UserInstrumentTradingListRsp& rsp, const pb::UserInstrumentTradingListReq& req) {
  // Shares tradingRecord's rules: a request for ID 7 with a reply holding only ID 8 returns false,
  // while an empty reply returns true.
  return rsp.infolist().empty() || tradingRecord(rsp, req) != nullptr;
}

}  // namespace velkan::gateway::rules::admin
