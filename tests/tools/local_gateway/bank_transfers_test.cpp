// The bank side of the broker relays, the settlement statements and the period statistics of
// the local gateway, on the broker book without gRPC.
#include <gtest/gtest.h>

#include <cmath>

#include "local_gateway/sim/bank_transfers.h"
#include "local_gateway/sim/interval_stats.h"
#include "local_gateway/sim/trading_book.h"

namespace velkan::local_gateway::sim {
namespace {

namespace relay = goproto::quant::divozi_relay;

// No instruments and no quotes: the demo account's history is its money alone.
class QuietMarket : public MarketFeed {
 public:
  // BankTransfers reads the same now field through the lambda at construction, so both the book
  // and the bank see one clock.
  std::int64_t nowMs() const override { return now; }
  std::optional<MarketInstrument> instrument(const std::string&, const std::string&) const override {
    return std::nullopt;
  }
  std::optional<MarketQuote> quote(const MarketInstrument&) const override { return std::nullopt; }
  double marginRatio(const std::string&, const MarketInstrument&) const override { return 0.1; }
  std::optional<MarketInstrument> mainContract(const std::string&) const override { return std::nullopt; }
  std::int64_t now = 1'767'268'800'000;  // 2026-01-01 12:00 UTC
};

// The same id is given to the book as its demo user, so the demo history belongs to this user.
constexpr std::int64_t kBankUser = 7;
const std::string kReal(kDemoRealInvestor);
// Used both as the book's broker password and as the default fund password of each transfer
// request, so requests built with the default pass that check.
constexpr const char* kFundPassword = "fund-7";

class BankTransfersTest : public ::testing::Test {
 protected:
  // The registered card info; transferRequest copies it into each request, and the refusal test
  // clears it to get a mismatch.
  relay::GetBankAccountRegisterRsp registration() { return bank_.registration(kBankUser, kReal); }

  template <typename Req>
  Req transferRequest(double amount, std::string fundPassword = kFundPassword) {
    Req req;
    req.set_investorid(kReal);
    *req.mutable_info() = registration().info();
    req.set_tradeamount(amount);
    req.set_futurepassword(std::move(fundPassword));
    return req;
  }
  // Reads the real investor's current equity from the book's statistics.
  double balance() { return book_.investorStat(kBankUser, kReal).value.currentequity(); }

  // Declaration order matters: members are built in this order, and the book needs the market
  // while the bank needs the book.
  QuietMarket market_;
  TradingBook book_{market_, BookOptions{.dataDir = {}, .demoUserId = kBankUser, .brokerPassword = kFundPassword}};
  BankTransfers bank_{book_, [this] { return market_.now; }};
};

TEST_F(BankTransfersTest, RegistrationCarriesTheCardAndCanBeSwitchedOff) {
  const auto rsp = registration();
  EXPECT_EQ(rsp.retcode(), 0);
  EXPECT_EQ(rsp.info().bankaccount(), bank_text::kBankAccount);
  EXPECT_EQ(rsp.info().identifiedcardno(), bank_text::kIdNumber);
  bank_.setRegistered(false);
  const auto none = registration();
  EXPECT_NE(none.retcode(), 0);
  EXPECT_EQ(none.retmsg(), bank_text::kNoRegistration);
  EXPECT_TRUE(none.info().bankaccount().empty());
}

TEST_F(BankTransfersTest, MoneyMovesBetweenCardAndAccountThroughTheJournal) {
  const double before = balance();
  EXPECT_EQ(bank_.bankToFutures(kBankUser, transferRequest<relay::BankToFuturesReq>(1000)).retcode(), 0);
  EXPECT_DOUBLE_EQ(balance(), before + 1000);
  EXPECT_DOUBLE_EQ(bank_.bankBalance(kBankUser, kReal), kStartBankBalance - 1000);
  EXPECT_EQ(bank_.futuresToBank(kBankUser, transferRequest<relay::FuturesToBankReq>(250.5)).retcode(), 0);
  EXPECT_DOUBLE_EQ(balance(), before + 749.5);
  // 1000 in and 250.5 out leave the account 749.5 higher and the card 749.5 lower.
  EXPECT_DOUBLE_EQ(bank_.bankBalance(kBankUser, kReal), kStartBankBalance - 749.5);
  EXPECT_EQ(bank_.transfersMade(), 2);

  goproto::quant::trade_report::GetInvestorBalanceDetailListReq journalReq;
  journalReq.set_investorid(kReal);
  // The journal is newest first, so index 0 is the withdrawal and index 1 the deposit.
  const auto journal = book_.balanceDetails(kBankUser, journalReq).value;  // newest first
  ASSERT_GE(journal.infolist_size(), 2);
  EXPECT_EQ(journal.infolist(0).remark(), book_text::kBankOut);
  EXPECT_DOUBLE_EQ(journal.infolist(0).amount(), -250.5);
  EXPECT_EQ(journal.infolist(1).remark(), book_text::kBankIn);

  relay::GetTransferRecordReq recordsReq;
  recordsReq.set_investorid(kReal);
  const auto records = bank_.records(kBankUser, recordsReq);
  ASSERT_EQ(records.infolist_size(), 3);
  // The bank's own refused record of the morning, written in GBK, comes first.
  EXPECT_NE(records.infolist(0).errorid(), 0);
  // Index 1 is the 1000 deposit and index 2 the withdrawal, in the order they were made.
  EXPECT_EQ(records.infolist(1).tradecode(), bank_text::kIntoFutures);
  EXPECT_EQ(records.infolist(1).errormsg(), bank_text::kNormal);
  EXPECT_DOUBLE_EQ(records.infolist(1).tradeamount(), 1000);
  EXPECT_EQ(records.infolist(2).tradecode(), bank_text::kOutToBank);

  bank_.setRegistered(false);
  // With the registration switched off the transfer records come back empty.
  EXPECT_EQ(bank_.records(kBankUser, recordsReq).infolist_size(), 0);
}

TEST_F(BankTransfersTest, RefusalsMoveNothing) {
  // From here on bank-to-futures transfers also check the card password, which withCard sets.
  bank_.requireBankPassword("card-1");
  auto withCard = [](auto req, std::string cardPassword) {
    req.set_bankpassword(std::move(cardPassword));
    return req;
  };
  auto noInfo = transferRequest<relay::BankToFuturesReq>(100);
  noInfo.clear_info();
  struct Case {
    const char* name;
    relay::BankToFuturesRsp rsp;
    std::string_view text;
  };
  // Each response is made while the array is built, in order; since every one is refused nothing
  // moves, and later cases still see the starting balances they rely on.
  const Case cases[] = {
      {"wrong fund password",
       bank_.bankToFutures(kBankUser, withCard(transferRequest<relay::BankToFuturesReq>(100, "x"), "card-1")),
       book_text::kWrongFundPassword},
      {"empty fund password",
       bank_.bankToFutures(kBankUser, withCard(transferRequest<relay::BankToFuturesReq>(100, ""), "card-1")),
       book_text::kWrongFundPassword},
      {"wrong card password",
       bank_.bankToFutures(kBankUser, withCard(transferRequest<relay::BankToFuturesReq>(100), "card-2")),
       bank_text::kWrongBankPassword},
      {"more than the card holds",
       bank_.bankToFutures(kBankUser,
                           withCard(transferRequest<relay::BankToFuturesReq>(kStartBankBalance + 0.01), "card-1")),
       bank_text::kNoBankFunds},
      {"more than is available",
       bank_.futuresToBank(kBankUser,
                           withCard(transferRequest<relay::FuturesToBankReq>(kRealStartBalance + 0.01), "card-1")),
       book_text::kNoFunds},
      {"zero", bank_.bankToFutures(kBankUser, withCard(transferRequest<relay::BankToFuturesReq>(0), "card-1")),
       bank_text::kBadAmount},
      {"not a number",
       bank_.bankToFutures(kBankUser, withCard(transferRequest<relay::BankToFuturesReq>(std::nan("")), "card-1")),
       bank_text::kBadAmount},
      {"no registration in the request", bank_.bankToFutures(kBankUser, withCard(noInfo, "card-1")),
       bank_text::kRegistrationMismatch},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(c.rsp.retcode(), 0);
    EXPECT_EQ(c.rsp.retmsg(), c.text);
  }
  EXPECT_EQ(bank_.transfersMade(), 0);
  // After eight refusals the account and the card hold exactly what they started with.
  EXPECT_DOUBLE_EQ(balance(), kRealStartBalance);
  EXPECT_DOUBLE_EQ(bank_.bankBalance(kBankUser, kReal), kStartBankBalance);
}

TEST_F(BankTransfersTest, BankAmountNeedsTheFundPassword) {
  relay::GetBankAvailableAmountReq req;
  req.set_investorid(kReal);
  *req.mutable_info() = registration().info();
  // A request without the fund password is refused with the book's wrong fund password message.
  EXPECT_EQ(bank_.bankAmount(kBankUser, req).retmsg(), book_text::kWrongFundPassword);
  req.set_futurepassword(kFundPassword);
  const auto rsp = bank_.bankAmount(kBankUser, req);
  EXPECT_EQ(rsp.retcode(), 0);
  EXPECT_DOUBLE_EQ(rsp.bankavailableamount(), kStartBankBalance);
}

TEST_F(BankTransfersTest, StatementOfADayInThreePieces) {
  ASSERT_EQ(bank_.bankToFutures(kBankUser, transferRequest<relay::BankToFuturesReq>(1234.5)).retcode(), 0);
  const auto today = book_.statement(kBankUser, kReal, 20260101);
  ASSERT_TRUE(today.ok()) << today.error;
  // The statement text of one day comes back in three parts.
  ASSERT_EQ(today.value.size(), 3u);
  EXPECT_NE(today.value[0].find("期末结存"), std::string::npos);
  // The closing figure is the account balance after the 1234.5 deposit, printed with two decimals.
  EXPECT_NE(today.value[0].find("201234.50"), std::string::npos);
  EXPECT_NE(today.value[2].find(book_text::kBankIn), std::string::npos);
  // Day 0 selects the latest statement, which here is today's.
  EXPECT_EQ(book_.statement(kBankUser, kReal, 0).value, today.value);  // no day: the latest one
  // A day before the account's history has no statement and yields an empty list rather than an
  // error.
  EXPECT_TRUE(book_.statement(kBankUser, kReal, 20251220).value.empty());
  // Another user asking for this investor's statement gets an error.
  EXPECT_FALSE(book_.statement(kBankUser + 1, kReal, 20260101).ok());
}

// The period statistics of an account are its days in the period: money moved in or out is no
// profit, the first day began without money (its yield undefined), and a period from a later day
// holds the days from that one on.
TEST_F(BankTransfersTest, PeriodStatisticsAreTheAccountsDaysWithoutTheMoneyMoved) {
  EXPECT_EQ(bank_.bankToFutures(kBankUser, transferRequest<relay::BankToFuturesReq>(1000)).retcode(), 0);
  const auto account = book_.report(kBankUser, kReal);
  ASSERT_TRUE(account.ok()) << account.error;
  // A start of 0 takes the account's history from its first day up to the given end.
  const auto all = intervalStats(account.value, 0, 20260101);
  // The week the demo's history takes, from its first deposit (2025-12-25 in Beijing) to today.
  ASSERT_EQ(all.dailyyieldlist_size(), 8);
  EXPECT_EQ(all.dailyyieldlist(0).tradedate(), 20251225);
  EXPECT_EQ(all.dailyyieldlist(7).tradedate(), 20260101);
  // The first day began with no money, so its yield is NaN rather than a number.
  EXPECT_TRUE(std::isnan(all.dailyyieldlist(0).investyield()));
  // The 1000 deposit counts as money moved, not profit, so every later day's yield is exactly
  // zero.
  for (int k = 1; k < 8; ++k) EXPECT_EQ(all.dailyyieldlist(k).investyield(), 0) << k;
  ASSERT_EQ(all.equityinfolist_size(), 8);
  EXPECT_DOUBLE_EQ(all.equityinfolist(0).equity(), kRealStartBalance);
  // The last day's equity already includes today's deposit.
  EXPECT_DOUBLE_EQ(all.equityinfolist(7).equity(), balance());
  for (const auto& d : all.dailyprofitlist()) EXPECT_EQ(d.profit(), 0) << d.tradedate();
  EXPECT_EQ(all.accuprofitlist(7).profit(), 0);
  EXPECT_EQ(all.tradestat().profit(), 0);
  EXPECT_EQ(all.tradestat().intervalyield(), 0);
  EXPECT_EQ(all.tradestat().maxdrawdown(), 0);

  const auto lastDays = intervalStats(account.value, 20251229, 20260101);
  ASSERT_EQ(lastDays.equityinfolist_size(), 4);
  EXPECT_EQ(lastDays.equityinfolist(0).tradedate(), 20251229);
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(lastDays.equityinfolist(k).DebugString(), all.equityinfolist(k + 4).DebugString());
  // A period starting after the last day holds no days.
  EXPECT_EQ(intervalStats(account.value, 20260102, 0).dailyyieldlist_size(), 0);
}

}  // namespace
}  // namespace velkan::local_gateway::sim
