// The rules of the account reports without widgets: statement replies, transfer amounts, day
// texts, and finding a transfer again among the day's records.
#include "pages/trade/account_report/report_rules.h"

#include <gtest/gtest.h>

namespace velkan::account_report {
namespace {

namespace relay = goproto::quant::divozi_relay;
using namespace std::chrono;

// A reply with no pieces and a zero retcode reads as an empty statement; pieces are joined with a
// newline between them and none after the last; once retcode is nonzero the pieces no longer count
// and the relay's message becomes the warning.
TEST(ReportRules, StatementPiecesOrTheRefusal) {
  relay::GetSettlementInfoRsp rsp;
  EXPECT_EQ(*statementContent(rsp), "");
  for (const char* piece : {"A", "B", "C"}) rsp.add_infolist()->set_content(piece);
  EXPECT_EQ(*statementContent(rsp), "A\nB\nC");
  rsp.set_retcode(7);
  rsp.set_retmsg("结算单未生成");
  const auto refused = statementContent(rsp);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.warning(), "结算单未生成");
  rsp.clear_retmsg();
  EXPECT_FALSE(statementContent(rsp).warning().empty());  // a refusal never reads as an empty day
}

// Spaces around the text are trimmed, and a dot with digits on one side only is accepted; a third
// decimal gives kTooManyDecimals; anything not positive or not plain decimal digits (exponent,
// inf, nan, thousands comma, hex, a second dot) gives kAmountPrompt.
TEST(ReportRules, TransferAmounts) {
  struct Case {
    const char* text;
    std::optional<double> amount;
    // Empty where an amount is expected.
    std::string_view warning;
  };
  const Case cases[] = {
      {"1000", 1000, {}},
      {"0.5", 0.5, {}},
      {" 12.30 ", 12.3, {}},
      {"1000.", 1000, {}},
      {".25", 0.25, {}},
      {"1000.00001", std::nullopt, kTooManyDecimals},
      {"1.234", std::nullopt, kTooManyDecimals},
      {"0", std::nullopt, kAmountPrompt},
      {"0.00", std::nullopt, kAmountPrompt},
      {"-5", std::nullopt, kAmountPrompt},
      {"", std::nullopt, kAmountPrompt},
      {".", std::nullopt, kAmountPrompt},
      {"1e3", std::nullopt, kAmountPrompt},
      {"inf", std::nullopt, kAmountPrompt},
      {"nan", std::nullopt, kAmountPrompt},
      {"1,000", std::nullopt, kAmountPrompt},
      {"0x10", std::nullopt, kAmountPrompt},
      {"1.2.3", std::nullopt, kAmountPrompt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto got = transferAmount(c.text);
    // So "1.234" must fail with the decimals warning, not the general prompt.
    if (c.amount) {
      ASSERT_TRUE(got.ok()) << got.warning();
      EXPECT_DOUBLE_EQ(*got, *c.amount);
    } else {
      ASSERT_FALSE(got.ok());
      EXPECT_EQ(got.warning(), c.warning);
    }
  }
}

// dayNumber packs the date as year*10000 + month*100 + day: 2024*10000 + 1*100 + 10 = 20240110.
// shortDateText drops the leading zeros of month and day.
TEST(ReportRules, DayTexts) {
  const year_month_day day{year{2024}, month{1}, std::chrono::day{10}};
  EXPECT_EQ(dayNumber(day), 20240110);
  EXPECT_EQ(dayText(day), "20240110");
  EXPECT_EQ(shortDateText(day), "2024/1/10");
  EXPECT_EQ(shortDateText(year_month_day{year{2024}, month{12}, std::chrono::day{31}}), "2024/12/31");
}

TEST(ReportRules, FindsOnlyTheTransferTheRecordsDidNotHold) {
  auto record = [](const char* code, double amount, const char* time) {
    goproto::quant::ctp_data::CThostFtdcTransferSerialField r;
    r.set_tradecode(code);
    r.set_tradeamount(amount);
    r.set_tradetime(time);
    return r;
  };
  relay::GetTransferRecordRsp before;
  *before.add_infolist() = record("202001", 1000, "09:00:00");
  relay::GetTransferRecordRsp after = before;
  // Into futures, 1000; the test's records pair code 202001 with this direction and 202002 with
  // the other.
  const UnsettledTransfer in{true, 1000};
  EXPECT_FALSE(findTransfer(before, after, in));  // the earlier identical transfer is not this one
  *after.add_infolist() = record("202002", 1000, "10:00:00");
  EXPECT_FALSE(findTransfer(before, after, in));  // other direction
  *after.add_infolist() = record("202001", 999.99, "10:00:01");
  EXPECT_FALSE(findTransfer(before, after, in));  // other amount
  *after.add_infolist() = record("202001", 1000, "10:00:02");
  // Only a record `before` did not hold counts, and it must fit both code and amount; here that is
  // the 10:00:02 one.
  const auto found = findTransfer(before, after, in);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->tradetime(), "10:00:02");
  // The other direction matches the 202002 record added above.
  EXPECT_TRUE(findTransfer(before, after, {false, 1000}));
}

}  // namespace
}  // namespace velkan::account_report
