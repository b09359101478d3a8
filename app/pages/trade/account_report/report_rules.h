#pragma once
// Rules of the account reports and the bank transfers that need no widgets: reading a
// statement reply, the amount a transfer may carry, the day numbers and texts of the reports,
// and how a transfer whose outcome is unknown is found again among the day's records.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "utils/message_rules/checked.h"
#include "goproto/quant/divozi_relay/divozi_relay.pb.h"

namespace velkan::account_report {

using gateway::rules::Checked;
using gateway::rules::Refusal;

inline constexpr std::string_view kNoData = "暂无数据";
inline constexpr std::string_view kNoAccount = "请选择交易账户";
inline constexpr std::string_view kAmountPrompt = "请输入转账金额";
inline constexpr std::string_view kTooManyDecimals = "转账金额最多两位小数";
inline constexpr std::string_view kNoRegistration = "未查询到银行卡签约信息";
inline constexpr std::string_view kOutcomeUnknown = "转账结果未知，正在核对当日记录";
inline constexpr std::string_view kOutcomeFound = "已查到该笔转账：";
inline constexpr std::string_view kOutcomeNotFound = "未查到该笔转账，请稍后在「当日记录」中核对";
inline constexpr std::string_view kOutcomeUnchecked = "转账结果未知，无法核对当日记录，请在「当日记录」中查看后再转账";
inline constexpr std::string_view kSameTransferUnknown = "上一笔相同转账结果未知";
inline constexpr std::string_view kNotSent = "网络错误，转账未发出，请稍后重试";

// A statement reply: its pieces joined by line feeds (empty when there are none), or the
// relay's refusal when RetCode is not 0, so that a refused statement never reads as an
// empty day.
Checked<std::string> statementContent(const goproto::quant::divozi_relay::GetSettlementInfoRsp& rsp);

// The amount typed into a transfer form: a plain decimal number ("1000", "0.5", "12.30")
// above 0 with at most two decimals, so that what the confirmation shows is exactly what is
// sent. Anything else is refused with kAmountPrompt, more decimals with kTooManyDecimals.
Checked<double> transferAmount(std::string_view text);

// A day as the reports send it (20240110) and as the trade logs show it ("2024/1/10").
std::int64_t dayNumber(std::chrono::year_month_day day);
std::string dayText(std::chrono::year_month_day day);
std::string shortDateText(std::chrono::year_month_day day);

// A transfer whose outcome the app could not learn (the reply was lost or late).
struct UnsettledTransfer {
  bool intoFutures = true;
  double amount = 0;
  friend bool operator==(const UnsettledTransfer&, const UnsettledTransfer&) = default;
};
bool isIntoFutures(const goproto::quant::ctp_data::CThostFtdcTransferSerialField& record);
// The record in `after` of the transfer's direction and amount that `before` (the day's
// records loaded just before the transfer was sent) did not hold.
std::optional<goproto::quant::ctp_data::CThostFtdcTransferSerialField> findTransfer(
    const goproto::quant::divozi_relay::GetTransferRecordRsp& before,
    const goproto::quant::divozi_relay::GetTransferRecordRsp& after, const UnsettledTransfer& transfer);

}  // namespace velkan::account_report
