#pragma once
// The bank side of the broker relays: each real account's bank card registration, the card's
// balance and the day's transfer records. The cards are kept in the broker book, beside the
// accounts: a transfer moves the card's money and the account's (a row of its journal, which its
// funds and statements see) in one change, so no restart can find one side without the other.
//
// A simulated account has no relay, and the relay service refuses it before it gets here.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "goproto/quant/divozi_relay/divozi_relay.pb.h"

namespace velkan::local_gateway::sim {

class TradingBook;

namespace bank_text {
inline constexpr std::string_view kBankAccount = "6222020200001234567";
inline constexpr std::string_view kIdNumber = "110101199001011234";
inline constexpr std::string_view kCustomerName = "王小明";
inline constexpr std::string_view kNoRegistration = "未查询到银行卡签约信息";
inline constexpr std::string_view kRegistrationMismatch = "银行卡签约信息不符";
inline constexpr std::string_view kBadAmount = "转账金额须大于0";
inline constexpr std::string_view kWrongBankPassword = "银行卡密码错误";
inline constexpr std::string_view kNoBankFunds = "银行余额不足";
inline constexpr std::string_view kNormal = "正常";
inline constexpr std::string_view kIntoFutures = "202001";
inline constexpr std::string_view kOutToBank = "202002";
}  // namespace bank_text

inline constexpr double kStartBankBalance = 50'000.0;

class BankTransfers {
 public:
  using Clock = std::function<std::int64_t()>;  // epoch milliseconds
  BankTransfers(TradingBook& book, Clock nowMs);

  // Test knobs: no account has a card registered; the card password every transfer must give
  // (none: the bank does not ask for it).
  void setRegistered(bool registered);
  void requireBankPassword(std::optional<std::string> password);
  // Transfers carried out (refusals not counted).
  int transfersMade() const;
  double bankBalance(std::int64_t userId, const std::string& investorId) const;

  goproto::quant::divozi_relay::GetBankAccountRegisterRsp registration(std::int64_t userId,
                                                                       const std::string& investorId);
  // Needs the futures fund password.
  goproto::quant::divozi_relay::GetBankAvailableAmountRsp bankAmount(
      std::int64_t userId, const goproto::quant::divozi_relay::GetBankAvailableAmountReq& req);
  goproto::quant::divozi_relay::BankToFuturesRsp bankToFutures(
      std::int64_t userId, const goproto::quant::divozi_relay::BankToFuturesReq& req);
  goproto::quant::divozi_relay::BankToFuturesRsp futuresToBank(
      std::int64_t userId, const goproto::quant::divozi_relay::FuturesToBankReq& req);
  // The records of the current day at the exchanges, oldest first.
  goproto::quant::divozi_relay::GetTransferRecordRsp records(
      std::int64_t userId, const goproto::quant::divozi_relay::GetTransferRecordReq& req);

 private:
  // The account's card, opened on first use with the start balance and the morning's refused
  // transfer; nullopt when that could not be kept.
  std::optional<double> cardBalance(std::int64_t userId, const std::string& investorId);
  goproto::quant::ctp_data::CThostFtdcAccountregisterField registrationOf(const std::string& investorId) const;
  // A refusal text, or nothing when the transfer may go ahead.
  std::optional<std::string> check(const goproto::quant::ctp_data::CThostFtdcAccountregisterField& info, double amount,
                                   const std::string& futurePassword, const std::string& bankPassword) const;
  goproto::quant::divozi_relay::BankToFuturesRsp transfer(
      std::int64_t userId, const std::string& investorId,
      const goproto::quant::ctp_data::CThostFtdcAccountregisterField& info, double amount,
      const std::string& futurePassword, const std::string& bankPassword, bool intoFutures);
  goproto::quant::ctp_data::CThostFtdcTransferSerialField record(const std::string& investorId, bool intoFutures,
                                                                 double amount, std::string errorMsg, int errorId,
                                                                 std::int64_t atMs) const;

  TradingBook& book_;
  Clock nowMs_;
  mutable std::mutex mutex_;
  bool registered_ = true;
  std::optional<std::string> bankPassword_;
  int made_ = 0;
};

}  // namespace velkan::local_gateway::sim
