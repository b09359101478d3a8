/*
 * Checks eight hand-built gateway messages against reference encodings, each row pairing a text
 * fixture name, the expected bytes as hex, and a builder that fills the message through generated
 * setters. `cases()` holds the table, and three tests walk it in turn. The first compares the
 * encoding with the hex, the second decodes the hex and compares it with the built message, and
 * the third parses the fixture text into the same type. `fromHex` and `toHex` turn bytes to and
 * from hex text, and `readFixture` loads a fixture from the directory named by
 * `VELKAN_GOLDEN_DIR`.
 */
#include <google/protobuf/text_format.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "goproto/quant/account/account.pb.h"
#include "goproto/quant/admin/admin.pb.h"
#include "goproto/quant/divozi_relay/divozi_relay.pb.h"
#include "goproto/quant/indicator/indicator.pb.h"
#include "goproto/quant/strategy/strategy.pb.h"
#include "goproto/quant/trade_report/trade_report.pb.h"
#include "goproto/quant/velkan/velkan.pb.h"

// The expected bytes below were written by `protoc --encode=<type>` from the text fixture
// of the same name in golden/, so they are the reference encoder's output for the schema,
// independent of the C++ runtime under test.

namespace {

using google::protobuf::Message;
namespace strategy = goproto::quant::strategy;
namespace indicator = goproto::quant::indicator;

// One table row; `fixture` is both the file read from the golden directory and the label shown by
// `SCOPED_TRACE`.
struct GoldenCase {
  const char* fixture;
  // Lowercase hex, two digits per byte, compared as text against `toHex`, so uppercase digits here
  // would never match.
  const char* hex;
  // Builds the message the way app code does, through the generated setters.
  std::function<std::unique_ptr<Message>()> build;
};

// Reads two digits at a time in base 16, so "ff" gives the byte 0xff. An odd last digit is dropped
// by the `i + 1 < size` bound, and a non-hex pair makes `std::stoi` throw.
std::string fromHex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

std::string toHex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  // Taking each byte as `unsigned char` keeps `c >> 4` within 0 to 15, so 0xd5 gives 'd' then '5'.
  // A signed char above 0x7f would index before the table.
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

// A missing file yields an empty string, which text-parses as an empty message, so the comparison
// fails rather than the parse.
std::string readFixture(const char* name) {
  std::ifstream in(std::string(VELKAN_GOLDEN_DIR) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Builds the concrete type `T`, fills it, and returns it as a base `Message` so rows of different
// types fit one table; `T` must be given explicitly.
template <typename T>
std::unique_ptr<Message> make(const std::function<void(T&)>& fill) {
  auto m = std::make_unique<T>();
  fill(*m);
  return m;
}

// Built once on first use and shared by all three tests. Each test calls `build` again, so every
// test gets its own fresh message.
const std::vector<GoldenCase>& cases() {
  static const std::vector<GoldenCase> all = {
      {"strategy_indicator.txtpb",
       "0a04626f6c6c100822002a0032003a0b08141100000000000000404205033c80a305484d5a16080b1006190000000000000c4"
       "031000000"
       "000000f43f60fdffffffffffffffff01",
       [] {
         return make<strategy::Indicator>([](strategy::Indicator& m) {
           m.set_label("boll");
           m.set_type(strategy::BOLL);
           // Calling `mutable_*` with no setter still creates an empty submessage, which is
           // present and therefore written, unlike a field never touched.
           m.mutable_config1();
           m.mutable_config2();
           m.mutable_config3();
           m.mutable_config4()->set_n1(20);
           m.mutable_config4()->set_n2(2);
           m.add_period(indicator::S3);
           m.add_period(indicator::M1);
           m.add_period(indicator::D1);
           m.set_id(77);
           auto* signal = m.add_signallist();
           signal->set_signaltype(strategy::Signal_BOLL_WIDTH);
           signal->set_valuetype(strategy::RG);
           // Setter order does not matter: serialization follows field numbers, so `value2` before
           // `value1` yields the same bytes.
           signal->set_value2(3.5);
           signal->set_value1(1.25);
           m.set_barpos(-3);
         });
       }},
      {"strategy_signal_formula.txtpb", "08172203433e4f31000000000000f03f",
       [] {
         return make<strategy::SignalItem>([](strategy::SignalItem& m) {
           m.set_signaltype(strategy::Signal_Candle_Formula);
           m.set_formula("C>O");
           m.set_value1(1);
         });
       }},
      {"trade_report_account_invest_stat.txtpb",
       "2100000000002059403100000000000000c099030000000080842e41c80303d903000000000000d03f",
       [] {
         return make<goproto::quant::trade_report::AccountInvestStatInfo>(
             [](goproto::quant::trade_report::AccountInvestStatInfo& m) {
               m.set_avalibleamt(100.5);
               m.set_monthprofit(-2);
               m.set_initamt(1000000);
               m.set_opentimes(3);
               m.set_winrate(0.25);
             });
       }},
      {"velkan_order_cancel.txtpb", "0881808080808080101002302a",
       [] {
         return make<goproto::quant::velkan::OrderActionReq>([](goproto::quant::velkan::OrderActionReq& m) {
           // 9007199254740993 is 2^53 + 1, the first integer a double cannot hold exactly, so it
           // catches any route through floating point.
           m.set_tradingid(9007199254740993LL);
           m.set_ordertype(goproto::quant::velkan::ORDER_TYPE_CANCEL);
           m.set_orderid(42);
         });
       }},
      {"admin_ai_strategy_operate.txtpb", "0807120d01ac02ffffffffffffffffff0118c801",
       [] {
         return make<goproto::quant::admin::AiStrategyOperateReq>([](goproto::quant::admin::AiStrategyOperateReq& m) {
           m.set_userid(7);
           m.add_strategyidlist(1);
           m.add_strategyidlist(300);
           // A negative entry beside 300, a value above 127, puts multi-byte numbers of both signs
           // in one list.
           m.add_strategyidlist(-1);
           m.set_operatetype(goproto::quant::admin::AI_STRATEGY_OP_DELETE);
         });
       }},
      {"indicator_indicators.txtpb",
       "3a100801120c08051a066f72616e67652001603c7a00a20112080c120e0a0c0a014e110000000000002240",
       [] {
         return make<indicator::Indicators>([](indicator::Indicators& m) {
           m.mutable_ma_bias()->set_enable(true);
           auto* line = m.mutable_ma_bias()->add_item();
           line->set_value(5);
           line->set_color("orange");
           line->set_enable(true);
           m.set_currentduration(indicator::M1);
           // `set_enable(false)` writes a default but still creates `boll_pb`, so the empty
           // submessage is present in the expected bytes.
           m.mutable_boll_pb()->set_enable(false);
           (*(*m.mutable_userconfig())[12].mutable_params())["N"] = 9;
         });
       }},
      {"account_login_rsp.txtpb", "1a1208ffffffffffffffff7f3206e5bca0e4b8892203746f6b",
       [] {
         return make<goproto::quant::account::AccountLoginRsp>([](goproto::quant::account::AccountLoginRsp& m) {
           // `INT64_MAX` checks the largest positive 64-bit value.
           m.mutable_accountinfo()->set_id(9223372036854775807LL);
           m.mutable_accountinfo()->set_name("张三");
           m.set_token("tok");
         });
       }},
      {"divozi_relay_futures_to_bank.txtpb",
       "08051204383030311a162210363232323030303031313131323232325202d5c52100000000007397402a027077",
       [] {
         return make<goproto::quant::divozi_relay::FuturesToBankReq>(
             [](goproto::quant::divozi_relay::FuturesToBankReq& m) {
               m.set_userid(5);
               m.set_investorid("8001");
               m.mutable_info()->set_bankaccount("6222000011112222");
               m.mutable_info()->set_customername(std::string("\xd5\xc5", 2));
               m.set_tradeamount(1500.75);
               m.set_futurepassword("pw");
             });
       }},
  };
  return all;
}

// Our encoder writes exactly the reference bytes for each fixture.
TEST(GoldenEncoding, BuiltMessagesEncodeToTheReferenceBytes) {
  for (const auto& c : cases()) {
    SCOPED_TRACE(c.fixture);
    // Comparing hex text makes a failure print both encodings as readable digits.
    EXPECT_EQ(toHex(c.build()->SerializeAsString()), c.hex);
  }
}

// And reads them back into the same message, so replies carrying these shapes decode intact.
TEST(GoldenEncoding, ReferenceBytesDecodeToTheBuiltMessage) {
  for (const auto& c : cases()) {
    SCOPED_TRACE(c.fixture);
    auto built = c.build();
    // `New()` makes an empty message of the built message's concrete type without naming it.
    std::unique_ptr<Message> decoded(built->New());
    // An `ASSERT` inside the loop ends the whole test at the first row that fails to decode, so
    // later rows go unchecked.
    ASSERT_TRUE(decoded->ParseFromString(fromHex(c.hex)));
    EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(*decoded, *built))
        << decoded->DebugString() << "\nvs\n"
        << built->DebugString();
  }
}

// Keeps the fixtures honest: each still describes the message its bytes were made from.
TEST(GoldenEncoding, FixturesDescribeTheBuiltMessages) {
  for (const auto& c : cases()) {
    SCOPED_TRACE(c.fixture);
    auto built = c.build();
    std::unique_ptr<Message> parsed(built->New());
    // The fixture is parsed into the same concrete type, so a field renamed in the schema but not
    // in the text fails the parse.
    ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(readFixture(c.fixture), parsed.get()));
    EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(*parsed, *built));
  }
}

}  // namespace
