#pragma once
// Requests of the administration service for instruments, favourites, positions and
// orders, with the fixed values every caller sends.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "goproto/quant/admin/admin.pb.h"
#include "utils/message_rules/labels.h"

namespace velkan::gateway::rules::admin {

namespace pb = goproto::quant::admin;

pb::PageInfo pageInfo(std::int32_t current, std::int32_t pageSize);

pb::InstrumentInfoListReq instrumentInfoRequest(std::string instrumentId);
// The record of `instrumentId` in the reply to its request; none when the reply has none (an
// unknown code, or no code asked).
const goproto::quant::db_model::InstrumentInfo* instrumentRecord(const pb::InstrumentInfoListRsp& rsp,
                                                                 std::string_view instrumentId);
// Whether the reply answers the request for `instrumentId`: no record, or the one of that code.
// Records of other instruments alone were not asked for (another reply's bytes read as this one).
bool answersInstrument(const pb::InstrumentInfoListRsp& rsp, std::string_view instrumentId);
// The instrument search: InstrumentName and always WantNum 20 from Offset 0.
inline constexpr std::int32_t kInstrumentSearchLimit = 20;
pb::GetInstrumentCodeListReq instrumentSearchRequest(std::string text);

// The short identity of an instrument with whichever fields are given.
struct InstrumentCode {
  std::optional<std::string> exchangeID;
  std::optional<std::string> instrumentID;
  std::optional<std::string> instrumentName;
  std::optional<std::string> productClass;
};
pb::InstrumentCodeInfo instrumentCode(InstrumentCode fields);

pb::GetInstrumentInfoDetailReq instrumentDetailRequest(std::string exchangeId, std::string instrumentId);
pb::GetMainInstrumentReq mainInstrumentRequest(std::string exchangeId, std::string instrumentId);
// The main contract of a main-series instrument, when it is another instrument.
std::optional<std::string> mainContractToOffer(const pb::GetMainInstrumentRsp& rsp,
                                               std::string_view selectedInstrumentId);
pb::GetInvestorMarginRateReq marginRateRequest(std::string investorId, std::string exchangeId,
                                               std::string instrumentId);
// Whether the reply answers `req`: no record, or a rate of the account and the instrument asked for
// (a rate naming neither is taken as it comes). A rate of another account or another instrument was
// not asked for (another request's reply): it must price no margin.
bool answersMarginRate(const pb::GetInvestorMarginRateRsp& rsp, const pb::GetInvestorMarginRateReq& req);

pb::GetUserPortfolioReq portfolioRequest(std::int64_t userId);
pb::UpdateUserPortfolioReq updatePortfolioRequest(std::int64_t userId,
                                                  const goproto::quant::db_model::PortfolioInfoData& list);

pb::InvestorPositionListReq positionListRequest(const pb::PageInfo& page, std::int32_t tradeMode, std::int64_t userId);
pb::GetInvestorPositionV2Req positionsRequest(std::int64_t userId, std::string investorId, const pb::PageInfo& page);

// Order list filters, each sent only when given.
struct OrderListQuery {
  std::int64_t userId = 0;
  std::optional<pb::PageInfo> page;  // an empty PageInfo when none is given
  std::optional<std::int64_t> tradingId;
  std::optional<std::int32_t> tradeMode;
  std::optional<std::int32_t> statusType;
  std::optional<std::string> investorId;
  std::optional<std::string> exchangeId;
  std::optional<std::string> instrumentId;
};
pb::InvestorOrderListReq orderListRequest(const OrderListQuery& query);
// StatusType: 1 挂单, 2 委托, 3 成交.
std::span<const Label> orderStatusTypeLabels();
inline constexpr std::int32_t kFilledOrders = 3;

// The trading records that give the server address of an order action: order entry
// names its record or asks with TraderType 1 and its account; a cancel names the
// order's record only.
pb::UserInstrumentTradingListReq tradingRecordForOrderEntry(std::int64_t userId, std::optional<std::int64_t> tradingId,
                                                            std::string investorId);
pb::UserInstrumentTradingListReq tradingRecordForCancel(std::int64_t userId, std::int64_t tradingId);
// The record in the reply that `req` names: the one of its TradingID when it gives one, else of its
// InvestorID, else the first. None when the reply holds no such record.
const goproto::quant::db_model::InstrumentTrading* tradingRecord(const pb::UserInstrumentTradingListRsp& rsp,
                                                                 const pb::UserInstrumentTradingListReq& req);
// Whether the reply answers `req`: no record, or the one it names. Records of other accounts alone
// were not asked for (another request's reply): they must route nothing.
bool answersTradingRecords(const pb::UserInstrumentTradingListRsp& rsp, const pb::UserInstrumentTradingListReq& req);

}  // namespace velkan::gateway::rules::admin
