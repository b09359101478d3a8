/*
 * Answers the broker relay's bank requests for real accounts: card registration, bank balance,
 * transfers in either direction and the day's transfer list. Every public request takes mutex_ and
 * then calls the private helpers, which assume it is held. The card and its records live in the
 * TradingBook. cardBalance opens a card the first time an account is seen, so each request path
 * goes through it before it reads or moves money. Records and card-opening times come from the
 * injected clock, read on the exchanges' calendar.
 */
#include "local_gateway/sim/bank_transfers.h"

#include <cmath>
#include <ctime>

#include "command/wire.h"
#include "local_gateway/sim/trading_book.h"

namespace velkan::local_gateway::sim {

namespace relay = goproto::quant::divozi_relay;
namespace ctp = goproto::quant::ctp_data;

namespace {

// Used as the retcode of every refusal response and as the errorId of the seeded morning record;
// success responses leave retcode at its default.
constexpr int kRefused = 1;

// The bank's records are dated on the exchanges' clock (UTC+8), as the book's fund records are,
// whatever the machine's zone.
std::tm bankTm(std::int64_t ms) {
  // Shifting by the exchange offset and then reading with gmtime_r makes the fields show
  // exchange-local time, whatever TZ the process has.
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000 + gateway::kExchangeUtcOffsetSeconds);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  return tm;
}

// Exchange-local calendar date as yyyymmdd; it is the key records() filters on, so a transfer
// shortly after exchange midnight counts for the new day.
std::string dayText(std::int64_t ms) {
  const std::tm tm = bankTm(ms);
  char text[16];
  std::strftime(text, sizeof text, "%Y%m%d", &tm);
  return text;
}

// Exchange-local time of day as HH:MM:SS; eight characters plus the terminator fit in the buffer.
std::string timeText(std::int64_t ms) {
  const std::tm tm = bankTm(ms);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &tm);
  return text;
}

// A morning transfer the bank refused, as the bank's own system wrote it: in GBK.
constexpr std::string_view kGbkNoBankFunds = "\xD2\xF8\xD0\xD0\xD3\xE0\xB6\xEE\xB2\xBB\xD7\xE3";

// Builds any relay response type with retcode kRefused and the given message; every other field
// stays default.
template <typename Rsp>
Rsp refusal(std::string text) {
  Rsp rsp;
  rsp.set_retcode(kRefused);
  rsp.set_retmsg(std::move(text));
  return rsp;
}

}  // namespace

// book must outlive this object; nowMs is read again for each card opening, transfer record and
// day filter.
BankTransfers::BankTransfers(TradingBook& book, Clock nowMs) : book_(book), nowMs_(std::move(nowMs)) {}

// While false, registration refuses, bankAmount and every transfer fail the registration check,
// and records returns an empty success.
void BankTransfers::setRegistered(bool registered) {
  std::lock_guard lock(mutex_);
  registered_ = registered;
}

// nullopt turns the bank-password check in check() off entirely.
void BankTransfers::requireBankPassword(std::optional<std::string> password) {
  std::lock_guard lock(mutex_);
  bankPassword_ = std::move(password);
}

// Counts only transfers the book accepted; made_ is incremented after bankTransfer succeeds.
int BankTransfers::transfersMade() const {
  std::lock_guard lock(mutex_);
  return made_;
}

// Does not open a card: an account not yet seen reports kStartBankBalance, the same amount
// cardBalance would open it with.
double BankTransfers::bankBalance(std::int64_t userId, const std::string& investorId) const {
  std::lock_guard lock(mutex_);
  const auto card = book_.bankCard(userId, investorId);
  return card ? card->balance : kStartBankBalance;
}

// Caller must hold mutex_. An existing card's balance is returned as is; otherwise a card is
// opened with one seeded refused record.
std::optional<double> BankTransfers::cardBalance(std::int64_t userId, const std::string& investorId) {
  if (auto card = book_.bankCard(userId, investorId)) return card->balance;
  // The morning stamp is one minute past exchange midnight of today: at 14:30:05 it subtracts
  // 52,205 s and adds 60 s, giving 00:01:00.
  const std::int64_t now = nowMs_();
  const std::tm tm = bankTm(now);
  // Early in the day, so the refused record comes first whatever the hour.
  const std::int64_t morning = now - (tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec) * 1000LL + 60'000;
  // The seeded attempt asks 80,000, more than the 50,000 start balance, so a refusal for lack of
  // funds is consistent with the card.
  auto opened = book_.openBankCard(userId, investorId, kStartBankBalance,
                                   {record(investorId, true, 80'000, std::string(kGbkNoBankFunds), kRefused, morning)});
  // A book that cannot keep the new card yields nullopt; each caller turns that into the kNotKept
  // refusal.
  if (!opened.ok()) return std::nullopt;
  return opened.value.balance;
}

// Every field but the account id is a constant, so the registration differs between accounts only
// by investorId.
ctp::CThostFtdcAccountregisterField BankTransfers::registrationOf(const std::string& investorId) const {
  ctp::CThostFtdcAccountregisterField info;
  info.set_bankid("1");
  info.set_bankaccount(std::string(bank_text::kBankAccount));
  info.set_accountid(investorId);
  info.set_idcardtype(1);
  info.set_identifiedcardno(std::string(bank_text::kIdNumber));
  info.set_customername(std::string(bank_text::kCustomerName));
  info.set_currencyid("CNY");
  info.set_openordestroy(1);
  return info;
}

// Checks registration before touching the book, so an unregistered account never gets a card
// opened by this call.
relay::GetBankAccountRegisterRsp BankTransfers::registration(std::int64_t userId, const std::string& investorId) {
  std::lock_guard lock(mutex_);
  if (!registered_) return refusal<relay::GetBankAccountRegisterRsp>(std::string(bank_text::kNoRegistration));
  if (!cardBalance(userId, investorId))
    return refusal<relay::GetBankAccountRegisterRsp>(std::string(book_text::kNotKept));
  relay::GetBankAccountRegisterRsp rsp;
  *rsp.mutable_info() = registrationOf(investorId);
  return rsp;
}

relay::GetBankAvailableAmountRsp BankTransfers::bankAmount(std::int64_t userId,
                                                           const relay::GetBankAvailableAmountReq& req) {
  std::lock_guard lock(mutex_);
  // The fund password is checked before the registration, so a wrong password wins even for an
  // unregistered account.
  if (!book_.fundPasswordMatches(req.futurepassword()))
    return refusal<relay::GetBankAvailableAmountRsp>(std::string(book_text::kWrongFundPassword));
  // The request's bank account must equal the one fixed account registrationOf hands out.
  if (!registered_ || req.info().bankaccount() != bank_text::kBankAccount)
    return refusal<relay::GetBankAvailableAmountRsp>(std::string(bank_text::kRegistrationMismatch));
  // The balance request opens the card too, seeding the morning record if this is the first
  // contact.
  const auto balance = cardBalance(userId, req.investorid());
  if (!balance) return refusal<relay::GetBankAvailableAmountRsp>(std::string(book_text::kNotKept));
  relay::GetBankAvailableAmountRsp rsp;
  rsp.set_bankavailableamount(*balance);
  return rsp;
}

// Caller must hold mutex_, since registered_ and bankPassword_ are read here. Refusals come in a
// fixed order: registration, amount, fund password, bank password.
std::optional<std::string> BankTransfers::check(const ctp::CThostFtdcAccountregisterField& info, double amount,
                                                const std::string& futurePassword,
                                                const std::string& bankPassword) const {
  if (!registered_ || info.bankaccount() != bank_text::kBankAccount)
    return std::string(bank_text::kRegistrationMismatch);
  // Rejects NaN, infinities, zero and negatives; rounding to cents happens later, in transfer.
  if (!std::isfinite(amount) || amount <= 0) return std::string(bank_text::kBadAmount);
  if (!book_.fundPasswordMatches(futurePassword)) return std::string(book_text::kWrongFundPassword);
  if (bankPassword_ && bankPassword != *bankPassword_) return std::string(bank_text::kWrongBankPassword);
  return std::nullopt;
}

relay::BankToFuturesRsp BankTransfers::transfer(std::int64_t userId, const std::string& investorId,
                                                const ctp::CThostFtdcAccountregisterField& info, double amount,
                                                const std::string& futurePassword, const std::string& bankPassword,
                                                bool intoFutures) {
  std::lock_guard lock(mutex_);
  // Validation runs before cardBalance, so a refused request does not open a card.
  if (auto refused = check(info, amount, futurePassword, bankPassword))
    return refusal<relay::BankToFuturesRsp>(*refused);
  const auto balance = cardBalance(userId, investorId);
  if (!balance) return refusal<relay::BankToFuturesRsp>(std::string(book_text::kNotKept));
  // Rounds to cents before the balance test and the record: 1234.567 becomes 1234.57.
  amount = std::round(amount * 100.0) / 100.0;
  // Only deposits into futures are tested against the card here; the 1e-9 slack lets a transfer of
  // exactly the whole balance pass despite floating error.
  if (intoFutures && *balance + 1e-9 < amount)
    return refusal<relay::BankToFuturesRsp>(std::string(bank_text::kNoBankFunds));
  // A positive amount moves money from the card to the account, a negative one the other way. Any
  // check on the futures side is left to the book, whose error text is passed back unchanged.
  auto moved =
      book_.bankTransfer(userId, investorId, intoFutures ? amount : -amount,
                         record(investorId, intoFutures, amount, std::string(bank_text::kNormal), 0, nowMs_()));
  if (!moved.ok()) return refusal<relay::BankToFuturesRsp>(moved.error);
  ++made_;
  return relay::BankToFuturesRsp{};
}

// Both directions share transfer and answer with the same response type; only the direction flag
// differs.
relay::BankToFuturesRsp BankTransfers::bankToFutures(std::int64_t userId, const relay::BankToFuturesReq& req) {
  return transfer(userId, req.investorid(), req.info(), req.tradeamount(), req.futurepassword(), req.bankpassword(),
                  true);
}

relay::BankToFuturesRsp BankTransfers::futuresToBank(std::int64_t userId, const relay::FuturesToBankReq& req) {
  return transfer(userId, req.investorid(), req.info(), req.tradeamount(), req.futurepassword(), req.bankpassword(),
                  false);
}

relay::GetTransferRecordRsp BankTransfers::records(std::int64_t userId, const relay::GetTransferRecordReq& req) {
  std::lock_guard lock(mutex_);
  relay::GetTransferRecordRsp rsp;
  // An unregistered account gets an empty success rather than a refusal.
  if (!registered_) return rsp;
  // Opening the card first means a first request already lists the seeded morning refusal.
  if (!cardBalance(userId, req.investorid()))
    return refusal<relay::GetTransferRecordRsp>(std::string(book_text::kNotKept));
  const std::string today = dayText(nowMs_());
  const auto card = book_.bankCard(userId, req.investorid());
  // Keeps the book's order, dropping every record whose trade date is not today's exchange date.
  for (const auto& r : card->records)
    if (r.tradedate() == today) *rsp.add_infolist() = r;
  return rsp;
}

// Trade date and trading day are both the exchange calendar date of atMs. The trade code tells the
// direction; bank id, account and currency are the same fixed values registrationOf uses.
ctp::CThostFtdcTransferSerialField BankTransfers::record(const std::string& investorId, bool intoFutures, double amount,
                                                         std::string errorMsg, int errorId, std::int64_t atMs) const {
  ctp::CThostFtdcTransferSerialField r;
  r.set_tradedate(dayText(atMs));
  r.set_tradingday(dayText(atMs));
  r.set_tradetime(timeText(atMs));
  r.set_tradecode(std::string(intoFutures ? bank_text::kIntoFutures : bank_text::kOutToBank));
  r.set_bankid("1");
  r.set_bankaccount(std::string(bank_text::kBankAccount));
  r.set_accountid(investorId);
  r.set_investorid(investorId);
  r.set_currencyid("CNY");
  r.set_tradeamount(amount);
  r.set_errorid(errorId);
  r.set_errormsg(std::move(errorMsg));
  return r;
}

}  // namespace velkan::local_gateway::sim
