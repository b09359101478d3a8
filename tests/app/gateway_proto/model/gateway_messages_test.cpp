// The encodings on the gateway's own messages, in the uses the app makes of them.

#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <string>

#include "goproto/quant/account/account.pb.h"
#include "goproto/quant/admin/admin.pb.h"
#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/divozi_relay/divozi_relay.pb.h"
#include "goproto/quant/quote/quote.pb.h"
#include "goproto/quant/quote_stat/quote_stat.pb.h"
#include "message_filler.h"
#include "model/masked_text.h"
#include "model/merge.h"
#include "model/numbered_json.h"

namespace {

namespace q = goproto::quant;
using google::protobuf::util::MessageDifferencer;
using namespace velkan::gateway;

// The session is stored as a numbered-JSON login reply; 64-bit identifiers of any size
// must come back exactly.
TEST(GatewayMessages, LoginReplySurvivesNumberedJson) {
  q::account::AccountLoginRsp reply;
  reply.set_retcode(0);
  reply.set_token("tok");
  auto* admin = reply.mutable_accountinfo();
  admin->set_id(9007199254740993);  // 2^53 + 1: not representable as a double
  admin->set_name("张三");
  admin->set_enablesecretcheck(true);
  admin->add_tagidlist(std::numeric_limits<std::int64_t>::max());
  admin->add_tagidlist(-1);

  const std::string text = toNumberedJson(reply);
  EXPECT_EQ(text, R"({"3":{"1":"9007199254740993","6":"张三","12":true,"16":["9223372036854775807","-1"]},"4":"tok"})");
  q::account::AccountLoginRsp back;
  ASSERT_TRUE(fromNumberedJson(text, back).ok());
  EXPECT_TRUE(MessageDifferencer::Equals(reply, back));
}

// Search history keeps instrument identities as numbered JSON.
TEST(GatewayMessages, InstrumentCodeInfoSurvivesNumberedJson) {
  q::admin::InstrumentCodeInfo info;
  info.set_exchangeid("SHFE");
  info.set_instrumentid("rb2405");
  info.set_instrumentname("螺纹钢2405");
  info.set_productclass("1");
  q::admin::InstrumentCodeInfo back;
  ASSERT_TRUE(fromNumberedJson(toNumberedJson(info), back).ok());
  EXPECT_TRUE(MessageDifferencer::Equals(info, back));
}

TEST(GatewayMessages, InstrumentRecordMergesIntoCodeInfoByName) {
  q::db_model::InstrumentInfo record;
  velkan::test::fillMessage(record);
  record.set_instrumentid("rb2405");
  record.set_exchangeid("SHFE");
  record.set_instrumentname("螺纹钢2405");
  record.set_productclass("1");

  q::admin::InstrumentCodeInfo code;
  ASSERT_TRUE(merge(code, record).ok());

  q::admin::InstrumentCodeInfo expected;
  expected.set_exchangeid("SHFE");
  expected.set_instrumentid("rb2405");
  expected.set_instrumentname("螺纹钢2405");
  expected.set_productclass("1");
  EXPECT_TRUE(MessageDifferencer::Equals(expected, code)) << code.DebugString();
}

TEST(GatewayMessages, InstrumentRecordMergesIntoUnderlyingInstrument) {
  q::db_model::InstrumentInfo record;
  record.set_instrumentid("m2409");
  record.set_exchangeid("DCE");
  record.set_productid("m");
  record.set_expiredate("20240913");
  record.set_pricetick(1.0);
  q::quote_stat::UnderlyingInstrument underlying;
  ASSERT_TRUE(merge(underlying, record).ok());
  EXPECT_EQ(underlying.instrumentid(), "m2409");
  EXPECT_EQ(underlying.exchangeid(), "DCE");
  EXPECT_EQ(underlying.productid(), "m");
  EXPECT_EQ(underlying.expiredate(), "20240913");
}

// A tick spells its code InstrumentId, so a copy by name does not carry it.
TEST(GatewayMessages, TickCodeDoesNotMergeIntoInstrumentID) {
  q::quote::Tick tick;
  tick.set_instrumentid("rb2405");
  tick.set_lastprice(3500);
  q::quote::InstrumentItem item;
  ASSERT_TRUE(merge(item, tick).ok());
  EXPECT_EQ(item.instrumentid(), "");
}

// A map and a message both travel as JSON objects: map keys meet field names.
TEST(GatewayMessages, MapAndMessageOfTheSameNameMergeThroughTheirKeys) {
  q::account::AccountLoginReq withMap;
  (*withMap.mutable_deviceinfo())["SystemInfo"] = "AAEC";  // Base64 of 00 01 02
  (*withMap.mutable_deviceinfo())["os"] = "win";           // no such field: ignored
  q::divozi_relay::UserLoginReq withMessage;
  ASSERT_TRUE(merge(withMessage, withMap).ok());
  EXPECT_EQ(withMessage.deviceinfo().systeminfo(), std::string("\0\1\2", 3));

  q::account::AccountLoginReq back;
  ASSERT_TRUE(merge(back, withMessage).ok());
  ASSERT_EQ(back.deviceinfo().size(), 1u);
  EXPECT_EQ(back.deviceinfo().at("SystemInfo"), "AAEC");
}

TEST(GatewayMessages, LoginRequestLogShowsUserButNotSecrets) {
  q::account::AccountLoginReq request;
  request.set_username("13800001111");
  request.set_password("hunter2");
  request.set_logintype(1);
  request.set_verifycode("5831");
  request.set_phone("13800001111");
  EXPECT_EQ(maskedText(request),
            "Username: \"13800001111\"\n"
            "Password: \"******\"\n"
            "LoginType: 1\n"
            "VerifyCode: \"******\"\n"
            "Phone: \"13800001111\"");
}

TEST(GatewayMessages, BankTransferLogHidesAccountAndPasswords) {
  q::divozi_relay::BankToFuturesReq request;
  request.set_userid(42);
  request.set_tradeamount(1000.5);
  request.set_futurepassword("fut-pass");
  request.set_bankpassword("bank-pass");
  auto* info = request.mutable_info();
  info->set_bankaccount("6222020200112233");
  info->set_identifiedcardno("110101199001011234");
  info->set_customername("\xd5\xc5\xc8\xfd");
  info->set_bankid("1");
  EXPECT_EQ(maskedText(request),
            "UserID: 42\n"
            "Info {\n"
            "  BankID: \"1\"\n"
            "  BankAccount: \"****2233\"\n"
            "  IdentifiedCardNo: \"****1234\"\n"
            "  CustomerName: <4 bytes>\n"
            "}\n"
            "TradeAmount: 1000.5\n"
            "FuturePassword: \"******\"\n"
            "BankPassword: \"******\"");
}

TEST(GatewayMessages, StoredAccountRecordLogHidesCredentials) {
  q::account::AccountLoginRsp reply;
  velkan::test::fillMessage(reply);
  reply.set_token("secret-token");
  auto* admin = reply.mutable_accountinfo();
  admin->set_authsecret("secret-auth");
  admin->set_password("secret-password");
  admin->set_salt("secret-salt");
  admin->set_token("secret-admin-token");
  admin->set_passcode("secret-passcode");
  admin->set_secretqrcodeurl("secret-qr");
  admin->set_usercode("U12345");
  const std::string text = maskedText(reply);
  for (const char* secret : {"secret-token", "secret-auth", "secret-password", "secret-salt", "secret-admin-token",
                             "secret-passcode", "secret-qr"}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << secret << " leaked:\n" << text;
  }
  EXPECT_NE(text.find("UserCode: \"U12345\""), std::string::npos) << text;
}

}  // namespace
