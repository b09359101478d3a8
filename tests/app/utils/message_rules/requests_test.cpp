// Shared requests as the builders make them. Golden hex was produced with
//   protoc --encode=<type> -I app/gateway_proto <file.proto> < fixture | xxd -p
// from the text fixture quoted beside each case.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "rules_test_support.h"
#include "utils/message_rules/account.h"
#include "utils/message_rules/admin_market.h"
#include "utils/message_rules/admin_session.h"
#include "utils/message_rules/quote.h"

namespace velkan::gateway::rules {
namespace {

using test::hexOf;

struct GoldenCase {
  const char* fixture;  // the protoc text the hex came from
  std::function<std::string()> build;
  const char* hex;
};

TEST(Requests, GoldenBytes) {
  const GoldenCase cases[] = {
      {"admin.KLineFormulaListReq { IndicatorType: 1 WantNum: 100 Status: 1 }",
       [] { return hexOf(admin::formulaListRequest(admin::FormulaList::System)); }, "200130643801"},
      {"admin.KLineFormulaListReq { UserID: 123456789012 IndicatorType: 2 WantNum: 100 }",
       [] { return hexOf(admin::formulaListRequest(admin::FormulaList::User, 123456789012)); },
       "0894b4e4f4cb0320023064"},
      {"admin.GetInstrumentCodeListReq { WantNum: 20 }", [] { return hexOf(admin::instrumentSearchRequest("")); },
       "2014"},
      {R"(admin.AppUpgradeGetLastVersionReq { UserID: 1 Version: "1.2.0" Platform: "windows" Channel: "default" })",
       [] { return hexOf(admin::upgradeRequest(1, "1.2.0")); },
       "08011a05312e322e30220777696e646f77732a0764656661756c74"},
      {"admin.InvestorOrderListReq { userID: 1 page {} }",
       [] {
         admin::OrderListQuery query;
         query.userId = 1;
         return hexOf(admin::orderListRequest(query));
       },
       "08011200"},
      {R"(quote.GetBarReq { ExchangeID: "SHFE" InstrumentID: "rb2505" BarType: TIME BarDuration: 60 WantNum: 500 })",
       [] { return hexOf(quote::barRequest("SHFE", "rb2505", 60, quote::kHistoryBars)); },
       "0a045348464512067262323530351801690000000000004e4078f403"},
  };
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.fixture);
    EXPECT_EQ(c.build(), c.hex);
  }
}

TEST(Requests, OrderListSendsOnlyTheFiltersGiven) {
  admin::OrderListQuery query;
  query.userId = 5;
  query.page = admin::pageInfo(2, 10);
  query.statusType = admin::kFilledOrders;
  query.exchangeId = "SHFE";
  query.instrumentId = "rb2505";
  const auto req = admin::orderListRequest(query);
  EXPECT_EQ(req.page().current(), 2);
  EXPECT_EQ(req.statustype(), 3);
  EXPECT_EQ(req.instrumentid(), "rb2505");
  EXPECT_EQ(req.tradingid(), 0);
  EXPECT_EQ(req.trademode(), 0);
  EXPECT_TRUE(req.investorid().empty());
}

TEST(Requests, TradingRecordLookups) {
  const auto entry = admin::tradingRecordForOrderEntry(5, std::nullopt, "8001");
  EXPECT_EQ(entry.tradertype(), 1);
  EXPECT_EQ(entry.investorid(), "8001");
  const auto named = admin::tradingRecordForOrderEntry(5, 77, "8001");
  EXPECT_EQ(named.tradertype(), 0);
  EXPECT_EQ(named.tradingid(), 77);
  const auto cancel = admin::tradingRecordForCancel(5, 77);
  EXPECT_TRUE(cancel.investorid().empty());
  EXPECT_EQ(cancel.tradertype(), 0);

  goproto::quant::admin::UserInstrumentTradingListRsp rsp;
  EXPECT_EQ(admin::orderServerAddress(rsp), std::nullopt);
  rsp.add_infolist()->set_serveraddr("10.0.0.2:9000");
  rsp.add_infolist()->set_serveraddr("other");
  EXPECT_EQ(admin::orderServerAddress(rsp), "10.0.0.2:9000");
}

TEST(Requests, AccountRequests) {
  const auto login = account::loginRequest("13800000000", "pw", 1, "");
  EXPECT_EQ(login.username(), "13800000000");
  EXPECT_EQ(login.phone(), "13800000000");
  EXPECT_EQ(login.logintype(), 1);

  goproto::quant::account::AccountRegisterRsp registration;
  registration.set_retcode(3);
  registration.set_retmsg("welcome");
  registration.mutable_accountinfo()->set_id(9007199254740993LL);
  registration.set_token("t");
  const auto session = account::loginReplyOf(registration);
  EXPECT_EQ(session.retcode(), 0);
  EXPECT_TRUE(session.retmsg().empty());
  EXPECT_EQ(session.accountinfo().id(), 9007199254740993LL);
  EXPECT_EQ(session.token(), "t");

  EXPECT_EQ(account::verifyCodeRequest(std::string("alice"), "typed", "138").username(), "alice");
  EXPECT_EQ(account::verifyCodeRequest(std::nullopt, "typed", "138").username(), "typed");
  EXPECT_FALSE(account::accountDetailRequest(std::nullopt).userid());

  const auto log = account::fileUploadRequest("gz", 4, true);
  EXPECT_EQ(log.contenttype(), "application/gzip");
  EXPECT_EQ(log.userid(), 4);
  const auto image = account::fileUploadRequest("png", std::nullopt, false);
  EXPECT_TRUE(image.contenttype().empty());
  EXPECT_EQ(image.userid(), 0);

  EXPECT_EQ(account::notificationsRequest(3).page().pagesize(), 20);
  EXPECT_EQ(account::notificationsRequest(3).page().current(), 3);
}

TEST(Requests, SessionRequests) {
  const auto upgrade = admin::upgradeRequest(std::nullopt, "1.0.0");
  EXPECT_EQ(upgrade.userid(), 0);
  EXPECT_EQ(upgrade.platform(), "windows");
  EXPECT_EQ(upgrade.channel(), "default");

  const std::string address = "https://oss.example/logs/a.gz";
  EXPECT_EQ(admin::logsUploadRequest(2, address).logcontent(), address);

  struct SliceCase {
    std::uint64_t size;
    std::optional<std::uint64_t> offset;
    std::uint64_t length;
  };
  const SliceCase slices[] = {
      {0, std::nullopt, 0}, {1, 0, 1}, {10'000'000, 0, 10'000'000}, {10'000'001, 1, 10'000'000}};
  for (const SliceCase& c : slices) {
    SCOPED_TRACE(c.size);
    const auto slice = admin::logUploadSlice(c.size);
    ASSERT_EQ(slice.has_value(), c.offset.has_value());
    if (slice) {
      EXPECT_EQ(slice->offset, *c.offset);
      EXPECT_EQ(slice->length, c.length);
    }
  }
}

TEST(Requests, Quotes) {
  // Without an end time field 17 is absent from the wire.
  EXPECT_EQ(hexOf(quote::barRequest("SHFE", "rb2505", 60, 1)).find("8801"), std::string::npos);
  EXPECT_EQ(quote::barRequest("SHFE", "rb2505", 60, 1, 1700000000).endtime(), 1700000000);

  const goproto::quant::quote::InstrumentItem items[] = {
      quote::instrumentItem("SHFE", "rb2505"), quote::instrumentItem("DCE", "m2505"),
      quote::instrumentItem("SHFE", "rb2505"), quote::instrumentItem("INE", "rb2505")};
  const auto batch = quote::newestBarsRequest(items);
  ASSERT_EQ(batch.itemlist_size(), 3);
  EXPECT_EQ(batch.itemlist(0).exchangeid(), "SHFE");
  EXPECT_EQ(batch.itemlist(1).exchangeid(), "DCE");
  EXPECT_EQ(batch.itemlist(2).exchangeid(), "INE");
  EXPECT_EQ(batch.instrumentidlist_size(), 0);

  const auto live = quote::tickHistoryRequest("SHFE", "rb2505", 5, true);
  EXPECT_EQ(live.timecomparetype(), "GT");
  EXPECT_EQ(live.limit(), 200);
  EXPECT_TRUE(quote::tickHistoryRequest("SHFE", "rb2505", 5, false).timecomparetype().empty());
  EXPECT_FALSE(quote::lastTicksRequest("SHFE", "rb2505", std::nullopt).timestamp());
  EXPECT_EQ(quote::firstTickPageBound(1000), 900);
}

}  // namespace
}  // namespace velkan::gateway::rules
