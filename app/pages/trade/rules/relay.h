#pragma once
// Rules of the broker relay and the order actions: which relay serves an account, the
// checks before a transfer, how transfer and bank-amount replies are read, the captions
// of transfer records, and the order action record's life in order entry.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/divozi_relay/divozi_relay.pb.h"
#include "goproto/quant/velkan/velkan.pb.h"
#include "utils/message_rules/checked.h"
#include "utils/message_rules/labels.h"

namespace velkan::gateway::rules::relay {

namespace pb = goproto::quant::divozi_relay;
namespace ctp = goproto::quant::ctp_data;

// The relay selectors: 50 and 55. A selector that arrives with an account is used only
// when it is one of them; anything else refuses the action rather than being narrowed
// to another service's number.
Checked<std::uint32_t> relaySelector(std::int64_t selector);
Checked<std::uint32_t> relaySelector(const goproto::quant::db_model::UserAccountTradingInfo& account);

// TradingDay as yyyyMMdd.
pb::GetSettlementInfoReq settlementRequest(std::int64_t userId, std::string investorId, int year, unsigned month,
                                           unsigned day);
// The statement: the pieces' contents joined by newlines; "暂无数据" when empty.
std::string settlementText(const pb::GetSettlementInfoRsp& rsp);
pb::GetBankAccountRegisterReq bankRegistrationRequest(std::int64_t userId, std::string investorId);
pb::GetTransferRecordReq transferRecordsRequest(std::int64_t userId, std::string investorId);

// Checks before a transfer is confirmed: the futures fund password, then the amount.
std::optional<Refusal> checkTransfer(const pb::BankToFuturesReq& req);
std::optional<Refusal> checkTransfer(const pb::FuturesToBankReq& req);
// The bank amount is not asked for without the futures fund password.
Checked<pb::GetBankAvailableAmountReq> bankAmountRequest(std::int64_t userId, std::string investorId,
                                                         const ctp::CThostFtdcAccountregisterField* registration,
                                                         std::string futurePassword);

// Replies whose RetCode the app reads: 0 is success, anything else a failure whose
// RetMsg is shown as an error.
struct ReplyVerdict {
  bool success = false;
  std::string text;  // the success text, or the failure's RetMsg
};
ReplyVerdict transferVerdict(const pb::BankToFuturesRsp& rsp);
ReplyVerdict bankAmountVerdict(const pb::GetBankAvailableAmountRsp& rsp);
inline constexpr std::string_view kTransferSubmitted = "转账提交成功";

// Transfer records: "202001" is into the futures account, any other code out to the bank.
std::string_view transferKind(const ctp::CThostFtdcTransferSerialField& record);
// "****" and the last four characters of the bank account.
std::string maskedBankAccount(std::string_view account);
// ErrorMsg as text: as it is when it is UTF-8, else read as GB18030 (what brokers' systems
// write), each byte that starts no character becoming U+FFFD.
std::string transferStatusText(const ctp::CThostFtdcTransferSerialField& record);

// ---- Order actions ----
namespace order = goproto::quant::velkan;
std::span<const Label> orderActionLabels();  // OrderType: 平仓 / 开仓 / 撤单 / 加仓
// A cancel carries only its kind, the order and its trading record.
order::OrderActionReq cancelAction(const goproto::quant::db_model::Order& target);
// Before each confirmation no split algorithm is chosen.
void resetSplitChoice(order::OrderActionReq& req);
// The user picked the split algorithm in the confirmation.
void chooseSplit(order::OrderActionReq& req);
// "不拆单" for no algorithm, "随机冰山算法" for the random iceberg.
std::string_view splitLabel(std::string_view algoName);
std::optional<Refusal> checkOrderVolume(const order::OrderActionReq& req);
// After an order is sent the form keeps instrument, account and direction, and clears
// volume and price.
void clearAfterSend(order::OrderActionReq& req);

}  // namespace velkan::gateway::rules::relay
