/*
 * Implements the relay rules: range checks of relay selectors, builders of settlement, bank and
 * transfer requests, readers of replies by RetCode, captions of transfer records, and the edits an
 * order action request goes through in order entry. Checks return a Refusal carrying the text
 * shown to the user, or nothing when the input passes. Transfer status text is tested sequence by
 * sequence for valid UTF-8 and, failing that, converted from GB18030.
 */
#include "pages/trade/rules/relay.h"

#include <cstdio>

#include "command/wire.h"
#include "pages/strategy/rules/strategy.h"
#include "pages/trade/rules/national_text.h"

namespace velkan::gateway::rules::relay {

namespace {

// orderActionLabels returns a span over this static array, so the span stays valid for the
// program's life and callers see the labels in this order.
constexpr Label kOrderActions[] = {{order::ORDER_TYPE_CLOSE, "平仓"},
                                   {order::ORDER_TYPE_OPEN, "开仓"},
                                   {order::ORDER_TYPE_CANCEL, "撤单"},
                                   {order::ORDER_TYPE_APPEND, "加仓"}};

// Shared by both transfer directions, as each request carries futurepassword and tradeamount; the
// password is checked first, so a request lacking both reports the password.
template <typename Transfer>
std::optional<Refusal> checkTransferFields(const Transfer& req) {
  if (req.futurepassword().empty()) return Refusal{"请输入期货资金密码"};
  // Zero and negative amounts are refused; the negated form also refuses NaN should the field be
  // floating-point.
  if (!(req.tradeamount() > 0)) return Refusal{"请输入转账金额"};
  return std::nullopt;
}

// Length of the valid UTF-8 sequence at `at`, or 0 when it is not one.
std::size_t validSequence(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead < 0x80) return 1;
  // C0 and C1 are left out because they could only encode overlong two-byte forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // After E0 the second byte must be A0 or more, ruling out overlong three-byte forms; after ED
    // it must be 9F or less, so the UTF-16 surrogates D800 to DFFF are rejected.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    // After F0 the second byte must be 90 or more against overlong forms, and after F4 at most 8F,
    // so nothing above U+10FFFF passes; F5 and up fall to the else.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end is invalid: E4 B8 as the last two bytes gives 0.
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

Checked<std::uint32_t> relaySelector(std::int64_t selector) {
  if (isRelaySelector(selector)) return static_cast<std::uint32_t>(selector);
  return Refusal{"该交易账户的券商通道无效，无法办理此业务"};
}

Checked<std::uint32_t> relaySelector(const goproto::quant::db_model::UserAccountTradingInfo& account) {
  return relaySelector(account.ctprelaybigcmd());
}

pb::GetSettlementInfoReq settlementRequest(std::int64_t userId, std::string investorId, int year, unsigned month,
                                           unsigned day) {
  pb::GetSettlementInfoReq req;
  req.set_userid(userId);
  req.set_investorid(std::move(investorId));
  char text[16];
  // A four-digit year followed by month 3 and day 5 gives the year then "0305"; the 16-byte buffer
  // holds the eight digits and the terminating NUL, and snprintf truncates anything longer.
  std::snprintf(text, sizeof text, "%04d%02u%02u", year, month, day);
  req.set_tradingday(text);
  return req;
}

std::string settlementText(const pb::GetSettlementInfoRsp& rsp) {
  std::string text;
  for (int i = 0; i < rsp.infolist_size(); ++i) {
    if (i > 0) text += '\n';
    text += rsp.infolist(i).content();
  }
  return text.empty() ? std::string("暂无数据") : text;
}

pb::GetBankAccountRegisterReq bankRegistrationRequest(std::int64_t userId, std::string investorId) {
  pb::GetBankAccountRegisterReq req;
  req.set_userid(userId);
  req.set_investorid(std::move(investorId));
  return req;
}

pb::GetTransferRecordReq transferRecordsRequest(std::int64_t userId, std::string investorId) {
  pb::GetTransferRecordReq req;
  req.set_userid(userId);
  req.set_investorid(std::move(investorId));
  return req;
}

std::optional<Refusal> checkTransfer(const pb::BankToFuturesReq& req) { return checkTransferFields(req); }
std::optional<Refusal> checkTransfer(const pb::FuturesToBankReq& req) { return checkTransferFields(req); }

Checked<pb::GetBankAvailableAmountReq> bankAmountRequest(std::int64_t userId, std::string investorId,
                                                         const ctp::CThostFtdcAccountregisterField* registration,
                                                         std::string futurePassword) {
  if (futurePassword.empty()) return Refusal{"请输入期货资金账户密码"};
  pb::GetBankAvailableAmountReq req;
  req.set_userid(userId);
  req.set_investorid(std::move(investorId));
  // Without a registration the Info field stays unset; with one, the whole record is copied into
  // the request.
  if (registration) *req.mutable_info() = *registration;
  req.set_futurepassword(std::move(futurePassword));
  return req;
}

ReplyVerdict transferVerdict(const pb::BankToFuturesRsp& rsp) {
  if (rsp.retcode() == 0) return {true, std::string(kTransferSubmitted)};
  return {false, rsp.retmsg()};
}

ReplyVerdict bankAmountVerdict(const pb::GetBankAvailableAmountRsp& rsp) {
  if (rsp.retcode() == 0) return {true, {}};
  return {false, rsp.retmsg()};
}

std::string_view transferKind(const ctp::CThostFtdcTransferSerialField& record) {
  return record.tradecode() == "202001" ? "转入期货" : "转出银行";
}

std::string maskedBankAccount(std::string_view account) {
  // Characters, not bytes: a UTF-8 sequence is never cut.
  std::size_t start = account.size();
  // Walks back from the end counting lead bytes, those not of the form 10xxxxxx, until four are
  // found: for "123456" start stops at index 2, giving "****3456"; an account of fewer than four
  // characters is kept whole after the stars.
  for (int found = 0; start > 0 && found < 4;) {
    --start;
    if ((static_cast<unsigned char>(account[start]) & 0xC0) != 0x80) ++found;
  }
  return "****" + std::string(account.substr(start));
}

std::string transferStatusText(const ctp::CThostFtdcTransferSerialField& record) {
  const std::string_view bytes = record.errormsg();
  bool utf8 = true;
  // Each step advances by the length just found; the loop stops at the first invalid sequence with
  // utf8 false, and an empty ErrorMsg counts as UTF-8.
  for (std::size_t at = 0, length = 0; utf8 && at < bytes.size(); at += length) {
    length = validSequence(bytes, at);
    utf8 = length > 0;
  }
  if (utf8) return std::string(bytes);
  // Brokers' systems write this text in the national character set: read as that before
  // anything is replaced, so that a refusal reads as one.
  return utf8FromGb18030(bytes);
}

std::span<const Label> orderActionLabels() { return kOrderActions; }

order::OrderActionReq cancelAction(const goproto::quant::db_model::Order& target) {
  order::OrderActionReq req;
  req.set_ordertype(order::ORDER_TYPE_CANCEL);
  req.set_orderid(target.id());
  req.set_tradingid(target.tradingid());
  return req;
}

void resetSplitChoice(order::OrderActionReq& req) {
  req.set_isalgotrade(false);
  req.clear_algoname();
}

void chooseSplit(order::OrderActionReq& req) {
  req.set_isalgotrade(true);
  // The stored name is the same constant splitLabel compares against, so a chosen split reads back
  // with its label.
  req.set_algoname(std::string(strategy::kSplitAlgorithm));
}

std::string_view splitLabel(std::string_view algoName) {
  return algoName == strategy::kSplitAlgorithm ? strategy::kSplitAlgorithmLabel : std::string_view("不拆单");
}

std::optional<Refusal> checkOrderVolume(const order::OrderActionReq& req) {
  // The negated form refuses zero and negative volumes alike.
  if (!(req.ordervolume() > 0)) return Refusal{"请输入交易数量"};
  return std::nullopt;
}

void clearAfterSend(order::OrderActionReq& req) {
  req.set_ordervolume(0);
  req.set_orderprice(0);
}

}  // namespace velkan::gateway::rules::relay
