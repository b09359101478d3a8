// Shared requests as the builders make them. Golden hex was produced with
//   protoc --encode=<type> -I app/gateway_proto <file.proto> < fixture | xxd -p
// from the text fixture quoted beside each case.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "rules_test_support.h"
#include "utils/message_rules/account.h"
#include "utils/message_rules/admin_accounts.h"
#include "utils/message_rules/admin_market.h"
#include "utils/message_rules/admin_session.h"
#include "utils/message_rules/dates.h"
#include "utils/message_rules/quote.h"
#include "utils/message_rules/records.h"
#include "utils/message_rules/simulator.h"
#include "utils/message_rules/trade_report.h"

namespace velkan::gateway::rules {
namespace {

using test::hexOf;

// Holds a builder next to the expected hex of its encoding. The builder runs only inside the loop,
// so a mismatch is reported under the trace of its fixture.
struct GoldenCase {
  const char* fixture;  // the protoc text the hex came from
  std::function<std::string()> build;
  const char* hex;
};

// Each builder must match protoc byte for byte, so it may set only the fields named in its
// fixture. In the fixtures the system formula list has no user id, and the user list gets an
// Offset only when one is passed. An empty id list leaves StrategyIDList out entirely.
TEST(Requests, GoldenBytes) {
  // The Delete case captures ids by reference, which holds because every case runs within this
  // test body.
  const std::int64_t ids[] = {5, 300};
  const GoldenCase cases[] = {
      {"admin.KLineFormulaListReq { IndicatorType: 1 WantNum: 100 Status: 1 }",
       [] { return hexOf(admin::formulaListRequest(admin::FormulaList::System)); }, "200130643801"},
      {"admin.KLineFormulaListReq { UserID: 123456789012 IndicatorType: 2 WantNum: 100 }",
       [] { return hexOf(admin::formulaListRequest(admin::FormulaList::User, 123456789012)); },
       "0894b4e4f4cb0320023064"},
      {"admin.KLineFormulaListReq { UserID: 123456789012 IndicatorType: 2 Offset: 100 WantNum: 100 }",
       [] { return hexOf(admin::formulaListRequest(admin::FormulaList::User, 123456789012, 100)); },
       "0894b4e4f4cb03200228643064"},
      {"admin.GetAiStrategyInfoListReq { UserID: 1 Offset: 200 WantNum: 200 }",
       [] { return hexOf(admin::strategyListRequest(1, std::nullopt, std::nullopt, 200)); }, "080118c80120c801"},
      {"admin.GetInstrumentCodeListReq { WantNum: 20 }", [] { return hexOf(admin::instrumentSearchRequest("")); },
       "2014"},
      {R"(admin.AppUpgradeGetLastVersionReq { UserID: 1 Version: "1.2.0" Platform: "windows" Channel: "default" })",
       [] { return hexOf(admin::upgradeRequest(1, "1.2.0")); },
       "08011a05312e322e30220777696e646f77732a0764656661756c74"},
      {"admin.InvestorOrderListReq { userID: 1 page {} }",
       [] {
         // The query sets only userId, yet the fixture shows an empty page message being sent as
         // well.
         admin::OrderListQuery query;
         query.userId = 1;
         return hexOf(admin::orderListRequest(query));
       },
       "08011200"},
      {R"(quote.GetBarReq { ExchangeID: "SHFE" InstrumentID: "rb2505" BarType: TIME BarDuration: 60 WantNum: 500 })",
       [] { return hexOf(quote::barRequest("SHFE", "rb2505", 60, quote::kHistoryBars)); },
       "0a045348464512067262323530351801690000000000004e4078f403"},
      {"admin.AiStrategyOperateReq { UserID: 7 StrategyIDList: [5, 300] OperateType: 200 }",
       [&] { return hexOf(admin::strategyOperateRequest(7, ids, admin::StrategyOperation::Delete)); },
       "0807120305ac0218c801"},
      {"admin.AiStrategyOperateReq { UserID: 7 OperateType: 200 }",
       [] { return hexOf(admin::strategyOperateRequest(7, {}, admin::StrategyOperation::Delete)); }, "080718c801"},
      {R"(admin.CommitAppBizLogReq { UserID: 3 InvestorID: "8001" Summary: "ok" LogType: 1 })",
       [] { return hexOf(admin::commitBizLogRequest(3, "8001", "ok", false)); }, "080312043830303122026f6b2801"},
      {"simulator.SimulatorTaskTerminateReq { UserID: 3 TaskID: 77 SimulateType: 1 }",
       [] { return hexOf(simulator::terminateRequest(3, 77)); }, "0803104d1801"},
      {"simulator.GetSimulatorTaskV2ListReq { UserID: 3 WantNum: 100 }",
       [] { return hexOf(simulator::taskListRequest(3, 1, std::nullopt, "")); }, "08031864"},
  };
  // SCOPED_TRACE attaches the fixture text, so a failure names the message and fields it expected.
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.fixture);
    EXPECT_EQ(c.build(), c.hex);
  }
}

TEST(Requests, OrderListSendsOnlyTheFiltersGiven) {
  // Only the filters set on the query are copied: page, status type, exchange and instrument go
  // through, while trading id, trade mode and investor stay at their zero values. kFilledOrders
  // becomes status type 3.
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
  // With no trading id known, the order-entry lookup asks by account, trader type 1. With one, it
  // asks by trading id, type 0. The cancel lookup asks by trading id, type 0, with no investor.
  const auto entry = admin::tradingRecordForOrderEntry(5, std::nullopt, "8001");
  EXPECT_EQ(entry.tradertype(), 1);
  EXPECT_EQ(entry.investorid(), "8001");
  const auto named = admin::tradingRecordForOrderEntry(5, 77, "8001");
  EXPECT_EQ(named.tradertype(), 0);
  EXPECT_EQ(named.tradingid(), 77);
  const auto cancel = admin::tradingRecordForCancel(5, 77);
  EXPECT_TRUE(cancel.investorid().empty());
  EXPECT_EQ(cancel.tradertype(), 0);

  // The record that routes the action is the one asked for, wherever the reply holds it; records of
  // other accounts alone answer another request.
  const auto record = [](std::int64_t id, const std::string& investor, const std::string& server) {
    goproto::quant::db_model::InstrumentTrading r;
    r.set_id(id);
    r.set_investorid(investor);
    r.set_serveraddr(server);
    return r;
  };
  // mine and sameAccount share an account but differ in id and server, so id lookups can tell them
  // apart; otherAccount differs in both.
  const auto mine = record(77, "8001", "10.0.0.2:9000");
  const auto sameAccount = record(78, "8001", "10.0.0.2:9001");
  const auto otherAccount = record(90, "9002", "other");
  struct Case {
    const char* what;
    goproto::quant::admin::UserInstrumentTradingListReq asked;
    std::vector<goproto::quant::db_model::InstrumentTrading> answered;
    std::optional<std::string> server;  // of the record taken
    bool answers;
  };
  // tradingRecord takes the record that matches what was asked, wherever it sits in the reply.
  // answersTradingRecords is true for an empty reply or one holding such a record. It is false
  // when every record matches something else.
  const Case cases[] = {
      {"no record", entry, {}, std::nullopt, true},
      {"the account's record", entry, {mine}, "10.0.0.2:9000", true},
      {"another account's first", entry, {otherAccount, mine}, "10.0.0.2:9000", true},
      {"another account's alone", entry, {otherAccount}, std::nullopt, false},
      {"the record named after another of its account", named, {sameAccount, mine}, "10.0.0.2:9000", true},
      {"another record of the account alone", named, {sameAccount}, std::nullopt, false},
      {"the order's record for a cancel", cancel, {otherAccount, mine}, "10.0.0.2:9000", true},
      {"another account's record for a cancel", cancel, {otherAccount}, std::nullopt, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    goproto::quant::admin::UserInstrumentTradingListRsp rsp;
    for (const auto& r : k.answered) *rsp.add_infolist() = r;
    const auto* taken = admin::tradingRecord(rsp, k.asked);
    // Each test record has its own server address, so the address shows which record was taken.
    EXPECT_EQ(taken ? std::make_optional(taken->serveraddr()) : std::nullopt, k.server);
    EXPECT_EQ(admin::answersTradingRecords(rsp, k.asked), k.answers);
  }
}

// A margin rate answers its request when it names the account and the instrument asked for, or
// names none (no record); a rate of another account or instrument answers another request.
TEST(Requests, TheMarginRateOfTheAccountAndInstrumentAskedFor) {
  const auto asked = admin::marginRateRequest("8001", "SHFE", "rb2605");
  const auto rate = [](const std::string& investor, const std::string& instrument) {
    goproto::quant::admin::GetInvestorMarginRateRsp rsp;
    rsp.mutable_info()->set_investorid(investor);
    rsp.mutable_info()->set_instrumentid(instrument);
    rsp.mutable_info()->set_longmarginratiobymoney(0.12);
    return rsp;
  };
  struct Case {
    const char* what;
    goproto::quant::admin::GetInvestorMarginRateReq asked;
    goproto::quant::admin::GetInvestorMarginRateRsp answered;
    bool answers;
  };
  // A field is compared only when both the reply and the request name it. An empty investor or
  // instrument in the reply, or no account in the request, matches anything. A named mismatch on
  // either field means the reply answers another request.
  const Case cases[] = {
      {"no record", asked, {}, true},
      {"the account's rate of the instrument", asked, rate("8001", "rb2605"), true},
      {"a rate that names neither", asked, rate("", ""), true},
      {"another instrument's rate", asked, rate("8001", "cu2605"), false},
      {"another account's rate", asked, rate("9002", "rb2605"), false},
      {"asked without an account", admin::marginRateRequest("", "SHFE", "rb2605"), rate("9002", "rb2605"), true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(admin::answersMarginRate(k.answered, k.asked), k.answers);
  }
}

TEST(Requests, AccountRequests) {
  // With login type 1 the same identity goes into both username and phone.
  const auto login = account::loginRequest("13800000000", "pw", 1, "");
  EXPECT_EQ(login.username(), "13800000000");
  EXPECT_EQ(login.phone(), "13800000000");
  EXPECT_EQ(login.logintype(), 1);

  goproto::quant::account::AccountRegisterRsp registration;
  registration.set_retcode(3);
  registration.set_retmsg("welcome");
  registration.mutable_accountinfo()->set_id(9007199254740993LL);
  registration.set_token("t");
  // The login reply keeps the account and token but not the registration's code and message, which
  // become 0 and empty. The id 9007199254740993 is 2^53 + 1, which a double cannot hold exactly,
  // so it checks that the id passes through as an integer.
  const auto session = account::loginReplyOf(registration);
  EXPECT_EQ(session.retcode(), 0);
  EXPECT_TRUE(session.retmsg().empty());
  EXPECT_EQ(session.accountinfo().id(), 9007199254740993LL);
  EXPECT_EQ(session.token(), "t");

  // A known user name wins, and the typed name is the fallback when none is known.
  EXPECT_EQ(account::verifyCodeRequest(std::string("alice"), "typed", "138").username(), "alice");
  EXPECT_EQ(account::verifyCodeRequest(std::nullopt, "typed", "138").username(), "typed");
  // With no user id given the field stays 0.
  EXPECT_FALSE(account::accountDetailRequest(std::nullopt).userid());

  // The gz log upload with user 4 gets a gzip content type and that user id. The png upload
  // without a user leaves the content type empty and the user id 0.
  const auto log = account::fileUploadRequest("gz", 4, true);
  EXPECT_EQ(log.contenttype(), "application/gzip");
  EXPECT_EQ(log.userid(), 4);
  const auto image = account::fileUploadRequest("png", std::nullopt, false);
  EXPECT_TRUE(image.contenttype().empty());
  EXPECT_EQ(image.userid(), 0);

  // The notifications page has a fixed size of 20, and the number passed in becomes the current
  // page.
  EXPECT_EQ(account::notificationsRequest(3).page().pagesize(), 20);
  EXPECT_EQ(account::notificationsRequest(3).page().current(), 3);
}

TEST(Requests, SessionRequests) {
  // Without a user id the request sends 0; platform and channel are fixed strings.
  const auto upgrade = admin::upgradeRequest(std::nullopt, "1.0.0");
  EXPECT_EQ(upgrade.userid(), 0);
  EXPECT_EQ(upgrade.platform(), "windows");
  EXPECT_EQ(upgrade.channel(), "default");

  const std::string address = "https://oss.example/logs/a.gz";
  // The address of the uploaded file is sent as the log content.
  EXPECT_EQ(admin::logsUploadRequest(2, address).logcontent(), address);

  struct SliceCase {
    std::uint64_t size;
    std::optional<std::uint64_t> offset;
    std::uint64_t length;
  };
  // At most the last 10,000,000 bytes are sent. An empty file gives no slice, and a file of up to
  // that size goes whole from offset 0. One byte more starts at offset 1, so the length stays
  // 10,000,000.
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
  // An end time that is given is carried unchanged.
  EXPECT_EQ(quote::barRequest("SHFE", "rb2505", 60, 1, 1700000000).endtime(), 1700000000);

  const goproto::quant::quote::InstrumentItem items[] = {
      quote::instrumentItem("SHFE", "rb2505"), quote::instrumentItem("DCE", "m2505"),
      quote::instrumentItem("SHFE", "rb2505"), quote::instrumentItem("INE", "rb2505")};
  // A repeated exchange and instrument pair is dropped, but the same id on another exchange is
  // kept, in first-seen order. Only itemlist is filled, not the id list.
  const auto batch = quote::newestBarsRequest(items);
  ASSERT_EQ(batch.itemlist_size(), 3);
  EXPECT_EQ(batch.itemlist(0).exchangeid(), "SHFE");
  EXPECT_EQ(batch.itemlist(1).exchangeid(), "DCE");
  EXPECT_EQ(batch.itemlist(2).exchangeid(), "INE");
  EXPECT_EQ(batch.instrumentidlist_size(), 0);

  // A live request asks for ticks after the given time, with comparison GT and a limit of 200; a
  // non-live one leaves the comparison empty.
  const auto live = quote::tickHistoryRequest("SHFE", "rb2505", 5, true);
  EXPECT_EQ(live.timecomparetype(), "GT");
  EXPECT_EQ(live.limit(), 200);
  EXPECT_TRUE(quote::tickHistoryRequest("SHFE", "rb2505", 5, false).timecomparetype().empty());
  // With no timestamp the field stays 0.
  EXPECT_FALSE(quote::lastTicksRequest("SHFE", "rb2505", std::nullopt).timestamp());
  // 1000 gives 900, a bound 100 below the value passed in.
  EXPECT_EQ(quote::firstTickPageBound(1000), 900);
}

// The tick taken from a reply of an instrument's latest ticks is one of that instrument, wherever
// the reply holds it; ticks of other instruments alone answer another request.
TEST(Requests, TheLatestTickOfTheInstrumentAskedFor) {
  const auto tick = [](const std::string& id, double last) {
    goproto::quant::quote::Tick t;
    t.set_instrumentid(id);
    t.set_lastprice(last);
    return t;
  };
  struct Case {
    const char* what;
    std::string asked;
    std::vector<goproto::quant::quote::Tick> answered;
    std::optional<double> taken;  // the last price of the tick taken
    bool answers;
  };
  // tickOf takes the tick whose id equals the one asked, even when it is not the first in the
  // reply. A tick with an empty id matches no code. With no code asked nothing is taken, yet
  // answersTicks still accepts the reply. An empty reply also answers.
  const Case cases[] = {
      {"no tick", "m2605", {}, std::nullopt, true},
      {"the instrument's", "m2605", {tick("m2605", 3012)}, 3012, true},
      {"another month's first", "m2605", {tick("m2609", 3105), tick("m2605", 3012)}, 3012, true},
      {"another month's alone", "m2605", {tick("m2609", 3105)}, std::nullopt, false},
      {"one without a code", "m2605", {tick("", 3012)}, std::nullopt, false},
      {"no code asked", "", {tick("m2609", 3105)}, std::nullopt, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    goproto::quant::quote::TicksLastRsp rsp;
    for (const auto& t : k.answered) *rsp.add_data() = t;
    const auto* taken = quote::tickOf(rsp, k.asked);
    EXPECT_EQ(taken ? std::make_optional(taken->lastprice()) : std::nullopt, k.taken);
    EXPECT_EQ(quote::answersTicks(rsp, k.asked), k.answers);
  }
}

TEST(Requests, PagesBecomeOffsetAndCount) {
  // Pages count from 1 and offset is (page − 1) × size. Page 3 of 100 gives 200 and page 1 of 20
  // gives 0. The task list's page 4, at its fixed 100 per page, gives 300.
  const auto positions = admin::positionsRequest(9, "8001", admin::pageInfo(3, 100));
  EXPECT_EQ(positions.offset(), 200);
  EXPECT_EQ(positions.wantnum(), 100);
  const auto balance = trade_report::balanceDetailRequest(9, "8001", 1, 20);
  EXPECT_EQ(balance.offset(), 0);
  EXPECT_EQ(balance.wantnum(), 20);
  const auto tasks = simulator::taskListRequest(9, 4, std::string("rb2505"), "MA");
  EXPECT_EQ(tasks.offset(), 300);
  EXPECT_EQ(tasks.wantnum(), 100);
  EXPECT_EQ(tasks.instrumentid(), "rb2505");
  EXPECT_EQ(tasks.tasklabel(), "MA");
}

TEST(Requests, BusinessLogs) {
  // dayNumber's day is written as an integer of year, month and day digits.
  EXPECT_EQ(admin::bizLogRequest("8001", dayNumber(2026, 3, 9)).logdate(), 20260309);
  // The fourth argument gives the log a fixed title, and false leaves the title empty; the golden
  // case shows log type 1 with false too.
  const auto first = admin::commitBizLogRequest(1, "8001", "买入", true);
  EXPECT_EQ(first.title(), "交易下单");
  EXPECT_EQ(first.logtype(), 1);
  EXPECT_TRUE(admin::commitBizLogRequest(1, "8001", "确认", false).title().empty());
}

TEST(Requests, StrategyListFilters) {
  // Without filters the list asks for 200 and leaves instrument and investor empty; filters that
  // are given are copied. A run log request leaves task id 0 unless one is given.
  const auto all = admin::strategyListRequest(1, std::nullopt, std::nullopt);
  EXPECT_EQ(all.wantnum(), 200);
  EXPECT_TRUE(all.instrumentid().empty());
  const auto chart = admin::strategyListRequest(1, std::string("rb2505"), std::string("8001"));
  EXPECT_EQ(chart.instrumentid(), "rb2505");
  EXPECT_EQ(chart.investorid(), "8001");
  EXPECT_FALSE(admin::runLogRequest(1, 2, std::nullopt).taskid());
  EXPECT_EQ(admin::runLogRequest(1, 2, 3).taskid(), 3);
}

TEST(Requests, StatisticsPeriodDates) {
  using namespace std::chrono;
  const year_month_day today{year(2026), month(3), day(3)};
  struct Case {
    std::int32_t days;
    std::int64_t begin;
  };
  // The begin date is today minus the period's days, written as year-month-day digits, and the end
  // is today. The 7-day period crosses into the previous month, and the 180-day one into the
  // previous year. 0 days sends a begin of 0.
  const Case cases[] = {{7, 20260224}, {30, 20260201}, {180, 20250904}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.days);
    const auto req = trade_report::intervalStatRequest(1, "8001", c.days, today);
    EXPECT_EQ(req.begindate(), c.begin);
    EXPECT_EQ(req.enddate(), 20260303);
  }
}

TEST(Requests, TestResults) {
  // A deep test sets simulate type 1 and a quick one 0; result type stays 0 either way.
  const auto quick = trade_report::testResultRequest(1, 9, false);
  EXPECT_EQ(quick.simulatetype(), 0);
  EXPECT_EQ(quick.resulttype(), 0);
  EXPECT_EQ(trade_report::testResultRequest(1, 9, true).simulatetype(), 1);
}

TEST(Requests, QuickTestSpeedAndWindow) {
  struct Case {
    std::string_view text;
    std::optional<std::int32_t> speed;
  };
  // The exact text "120" gives nullopt and "30" gives 30. Text that is not wholly an integer,
  // including empty text and "30x", gives 120, and so does a value past the int32 range.
  const Case cases[] = {{"120", std::nullopt}, {"abc", 120}, {"30", 30}, {"", 120}, {"30x", 120}, {"99999999999", 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(simulator::testSpeed(c.text), c.speed);
  }

  // QuickTest holds only a pointer to strategy, so strategy must outlive both requests built
  // below.
  goproto::quant::db_model::AiStrategyInfo strategy =
      records::quickTestStrategy(11, "MA", "rb2505", "SHFE", goproto::quant::strategy::My);
  simulator::QuickTest first;
  first.userId = 1;
  first.strategy = &strategy;
  // The first run has no window and no speed text, so start, end and speed are 0; strategy id and
  // exchange come from the strategy record.
  const auto firstReq = simulator::quickTestRequest(first);
  EXPECT_EQ(firstReq.starttime(), 0);
  EXPECT_EQ(firstReq.endtime(), 0);
  EXPECT_EQ(firstReq.testspeed(), 0);
  EXPECT_EQ(firstReq.strategyid(), 11);
  EXPECT_EQ(firstReq.exchangeid(), "SHFE");

  goproto::quant::simulator::SubmitSimulatorTaskRsp reply;
  reply.set_starttime(1700000000);
  reply.set_endtime(1700086400);
  simulator::QuickTest again = first;
  // windowOf takes start and end from the earlier reply so the repeat covers the same period; the
  // speed text "30" becomes speed 30.
  again.repeatOf = simulator::windowOf(reply);
  again.speedText = "30";
  const auto againReq = simulator::quickTestRequest(again);
  EXPECT_EQ(againReq.starttime(), 1700000000);
  EXPECT_EQ(againReq.endtime(), 1700086400);
  EXPECT_EQ(againReq.testspeed(), 30);
}

TEST(Requests, DeepBackTestChecksInOrder) {
  simulator::DeepTest complete;
  complete.userId = 1;
  complete.strategyId = 2;
  complete.exchangeId = "SHFE";
  complete.instrumentId = "rb2505";
  complete.label = "t1";
  complete.startTime = 1700000000;
  complete.endTime = 1700086400;
  struct Case {
    std::function<void(simulator::DeepTest&)> change;
    const char* warning;  // empty when the request is built
  };
  // The checks run in a fixed order and the first failure is reported: label, then start, then
  // end, then the end against now. Clearing label and start together still gives the label
  // warning, and clearing start and end gives the start warning. An end one second after now is
  // refused.
  const Case cases[] = {
      {[](auto&) {}, ""},
      {[](auto& t) {
         t.label.clear();
         t.startTime = 0;
       },
       "请输入回测标签"},
      {[](auto& t) {
         t.startTime = 0;
         t.endTime = 0;
       },
       "请选择开始时间"},
      {[](auto& t) { t.endTime = 0; }, "请选择结束时间"},
      {[](auto& t) { t.now = t.endTime - 1; }, "结束时间不能晚于当前时间"},
      {[](auto& t) { t.now = t.endTime; }, ""},  // an end right now is over
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    // Each case changes a fresh copy of complete, so changes from one case never reach the next.
    simulator::DeepTest test = complete;
    c.change(test);
    const auto req = simulator::deepTestRequest(test);
    // An empty warning marks a case that must build; req then holds the request, otherwise the
    // warning.
    if (*c.warning == '\0') {
      ASSERT_TRUE(req.ok());
      EXPECT_EQ(req->exchangeid(), "SHFE");
      EXPECT_EQ(req->tasklabel(), "t1");
    } else {
      ASSERT_FALSE(req.ok());
      EXPECT_EQ(req.warning(), c.warning);
    }
  }
}

TEST(Requests, BackTestTaskActions) {
  goproto::quant::db_model::SimulatorTaskInfoV2 task;
  task.set_id(40);
  task.set_userid(6);
  task.set_taskstatus(3);
  // The retest keeps the task's user and id, sets status back to 0 from 3, and uses the new window
  // of 100 to 200.
  const auto retest = simulator::retestRequest(task, 100, 200);
  EXPECT_EQ(retest.userid(), 6);
  EXPECT_EQ(retest.taskid(), 40);
  EXPECT_EQ(retest.taskstatus(), 0);
  EXPECT_EQ(retest.starttime(), 100);
  const std::int64_t ids[] = {1, 2};
  // Every id passed is listed, and the confirmation question puts the count into a fixed sentence.
  EXPECT_EQ(simulator::deleteTasksRequest(6, ids).taskidlist_size(), 2);
  EXPECT_EQ(simulator::deleteTasksQuestion(2), "确认删除选中的 2 项回测记录");
}

}  // namespace
}  // namespace velkan::gateway::rules
