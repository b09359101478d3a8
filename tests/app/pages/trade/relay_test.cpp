// Broker relay rules: the selector guard, transfer checks and replies, transfer rows,
// and the order action record.
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "pages/trade/rules/relay.h"
#include "rules_test_support.h"

namespace velkan::gateway::rules::relay {
namespace {

// Only 50 and 55 pass. Any other value read from the 64-bit field is refused with a warning
// instead of being narrowed, including negatives and the maximum.
TEST(RelaySelector, OnlyTheRelaysPass) {
  struct Case {
    std::int64_t selector;
    bool accepted;
  };
  const Case cases[] = {{50, true},   {55, true},
                        {0, false},   {39, false},
                        {54, false},  {(std::int64_t{1} << 32) + 50, false},  // would narrow to 50
                        {-50, false}, {std::numeric_limits<std::int64_t>::max(), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selector);
    goproto::quant::db_model::UserAccountTradingInfo account;
    account.set_ctprelaybigcmd(c.selector);
    const auto selector = relaySelector(account);
    ASSERT_EQ(selector.ok(), c.accepted);
    if (c.accepted) {
      // An accepted selector must equal the field's value cast to 32 bits.
      EXPECT_EQ(*selector, static_cast<std::uint32_t>(c.selector));
    } else {
      EXPECT_FALSE(selector.warning().empty());
    }
  }
}

// Both transfer directions use the same checks: the password is checked before the amount, zero
// and negative amounts are refused, and 0.01 passes.
TEST(Transfers, ChecksBeforeConfirmation) {
  struct Case {
    const char* password;
    double amount;
    std::optional<std::string> warning;
  };
  const Case cases[] = {{"", 0, "请输入期货资金密码"},
                        {"", 100, "请输入期货资金密码"},
                        {"pw", 0, "请输入转账金额"},
                        {"pw", -5, "请输入转账金额"},
                        {"pw", 0.01, std::nullopt}};
  for (const Case& c : cases) {
    pb::BankToFuturesReq in;
    in.set_futurepassword(c.password);
    in.set_tradeamount(c.amount);
    pb::FuturesToBankReq out;
    out.set_futurepassword(c.password);
    out.set_tradeamount(c.amount);
    const auto inRefusal = checkTransfer(in);
    const auto outRefusal = checkTransfer(out);
    // A refusal maps to its warning and a pass to nullopt, so one comparison covers both outcomes.
    EXPECT_EQ(inRefusal ? std::optional(inRefusal->warning) : std::nullopt, c.warning);
    EXPECT_EQ(outRefusal ? std::optional(outRefusal->warning) : std::nullopt, c.warning);
  }

  // An empty password is refused even when there is no registration.
  EXPECT_EQ(bankAmountRequest(1, "8001", nullptr, "").warning(), "请输入期货资金账户密码");
  ctp::CThostFtdcAccountregisterField registration;
  registration.set_bankaccount("6222000011112222");
  // With a registration, the request carries its bank account in info and leaves the bank password
  // empty.
  const auto amount = bankAmountRequest(1, "8001", &registration, "pw");
  ASSERT_TRUE(amount.ok());
  EXPECT_EQ(amount->info().bankaccount(), "6222000011112222");
  EXPECT_TRUE(amount->bankpassword().empty());
  // Without a registration, the request has no info at all.
  EXPECT_FALSE(bankAmountRequest(1, "8001", nullptr, "pw")->has_info());
}

TEST(Transfers, RepliesAreReadByRetCode) {
  struct Case {
    std::int32_t code;
    const char* message;
    bool success;
    std::string text;
  };
  // A retcode of 0 gives the fixed success text and ignores retmsg; any other code uses retmsg as
  // the text, even when it is empty.
  const Case cases[] = {{0, "", true, "转账提交成功"},
                        {0, "ignored", true, "转账提交成功"},
                        {1, "余额不足", false, "余额不足"},
                        {-1, "", false, ""}};
  for (const Case& c : cases) {
    pb::BankToFuturesRsp rsp;
    rsp.set_retcode(c.code);
    rsp.set_retmsg(c.message);
    const ReplyVerdict verdict = transferVerdict(rsp);
    EXPECT_EQ(verdict.success, c.success) << c.code;
    EXPECT_EQ(verdict.text, c.text);
  }
  // retcode is left at its default of 0 here, so the verdict is a success.
  pb::GetBankAvailableAmountRsp amount;
  amount.set_bankavailableamount(10);
  EXPECT_TRUE(bankAmountVerdict(amount).success);
  amount.set_retcode(3);
  amount.set_retmsg("密码错误");
  EXPECT_FALSE(bankAmountVerdict(amount).success);
  EXPECT_EQ(bankAmountVerdict(amount).text, "密码错误");
}

TEST(Transfers, RecordRows) {
  // Only "202001" counts as a transfer into futures; every other code, the empty one included,
  // counts as a transfer out to the bank.
  const std::pair<const char*, std::string_view> kinds[] = {
      {"202001", "转入期货"}, {"202002", "转出银行"}, {"", "转出银行"}};
  for (const auto& [code, kind] : kinds) {
    ctp::CThostFtdcTransferSerialField record;
    record.set_tradecode(code);
    EXPECT_EQ(transferKind(record), kind) << code;
  }
  const std::pair<const char*, const char*> accounts[] = {
      {"6222000011112222", "****2222"}, {"12", "****12"}, {"", "****"}, {"卡号一二三四五", "****二三四五"}};
  for (const auto& [account, masked] : accounts) EXPECT_EQ(maskedBankAccount(account), masked) << account;

  // The status as the relay sends it: UTF-8, or the national character set (GB18030) in
  // which brokers' systems write it; what is neither becomes a replacement character.
  const std::pair<std::string, std::string> statuses[] = {
      {"成功", "成功"},
      {"\xd2\xf8\xd0\xd0\xd3\xe0\xb6\xee\xb2\xbb\xd7\xe3", "银行余额不足"},
      {"\xd7\xaa\xd5\xcb\xb3\xc9\xb9\xa6 OK", "转账成功 OK"},
      {"\x81\x30\x81\x30", "\xC2\x80"},  // a four-byte sequence
      {"ok\xff\x81", "ok\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"", ""},
  };
  // Each record carries only its status bytes; the expected text goes into the failure message.
  for (const auto& [bytes, text] : statuses) {
    ctp::CThostFtdcTransferSerialField record;
    record.set_errormsg(bytes);
    EXPECT_EQ(transferStatusText(record), text) << text;
  }
}

TEST(Settlement, StatementText) {
  pb::GetSettlementInfoRsp rsp;
  // A response with no entries gives the placeholder text; entries are joined with one newline
  // between them and none at the end.
  EXPECT_EQ(settlementText(rsp), "暂无数据");
  rsp.add_infolist()->set_content("第一行");
  rsp.add_infolist()->set_content("第二行");
  EXPECT_EQ(settlementText(rsp), "第一行\n第二行");
  // Year, month and day are written as eight digits, with month and day zero-padded to two digits
  // each.
  EXPECT_EQ(settlementRequest(1, "8001", 2026, 3, 9).tradingday(), "20260309");
}

TEST(OrderActions, FormRecordLifecycle) {
  order::OrderActionReq form;
  form.set_tradingid(4);
  form.set_ordertype(order::ORDER_TYPE_OPEN);
  form.set_buydirection(1);
  form.set_exchangeid("SHFE");
  form.set_instrumentid("rb2505");
  form.set_investorid("8001");
  // A form whose volume is still unset gets the quantity warning.
  EXPECT_EQ(checkOrderVolume(form)->warning, "请输入交易数量");
  form.set_ordervolume(2);
  form.set_orderprice(3500);
  EXPECT_EQ(checkOrderVolume(form), std::nullopt);

  // chooseSplit sets both the algo flag and the algorithm's name, and resetSplitChoice clears both
  // of them.
  chooseSplit(form);
  EXPECT_TRUE(form.isalgotrade());
  EXPECT_EQ(form.algoname(), "RandomIceberg");
  resetSplitChoice(form);
  EXPECT_FALSE(form.isalgotrade());
  EXPECT_TRUE(form.algoname().empty());

  // clearAfterSend zeroes volume and price but keeps the instrument, the investor and the
  // direction.
  clearAfterSend(form);
  EXPECT_EQ(form.ordervolume(), 0);
  EXPECT_EQ(form.orderprice(), 0);
  EXPECT_EQ(form.instrumentid(), "rb2505");
  EXPECT_EQ(form.investorid(), "8001");
  EXPECT_EQ(form.buydirection(), 1);
}

TEST(RelayLabels, OrderActions) {
  // Actions 0 to 3 have labels; 4 has none.
  test::expectLabels(orderActionLabels(), {{0, "平仓"}, {1, "开仓"}, {2, "撤单"}, {3, "加仓"}, {4, std::nullopt}});
  EXPECT_EQ(splitLabel(""), "不拆单");
  EXPECT_EQ(splitLabel("RandomIceberg"), "随机冰山算法");
}

TEST(RelayRequests, CancelActionGoldenBytes) {
  // velkan.OrderActionReq { tradingId: 42 orderType: ORDER_TYPE_CANCEL orderId: 9000000000 }, as
  // protoc --encode writes it: the instrument and investor stay off the wire.
  const auto bytes = [] {
    goproto::quant::db_model::Order order;
    // The id is above 2^32, so the golden bytes also check that it is written as a 64-bit varint.
    order.set_id(9000000000);
    order.set_tradingid(42);
    order.set_instrumentid("rb2505");
    order.set_investorid("8001");
    return test::hexOf(cancelAction(order));
  }();
  EXPECT_EQ(bytes, "082a10023080b4c4c321");
}

}  // namespace
}  // namespace velkan::gateway::rules::relay
