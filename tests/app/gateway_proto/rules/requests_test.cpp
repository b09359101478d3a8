// Requests as the builders make them. Golden hex was produced with
//   protoc --encode=<type> -I app/gateway_proto <file.proto> < fixture | xxd -p
// from the text fixture quoted beside each case.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "rules/admin_accounts.h"
#include "rules/relay.h"
#include "rules/simulator.h"
#include "rules/strategy.h"
#include "rules/strategy_template.h"
#include "rules/trade_report.h"
#include "rules_test_support.h"
#include "utils/message_rules/admin_market.h"
#include "utils/message_rules/dates.h"
#include "utils/message_rules/records.h"

namespace velkan::gateway::rules {
namespace {

using test::hexOf;

// Each case pairs a builder with the hex expected for its fixture. The builder runs inside the
// loop, under a trace of that fixture.
struct GoldenCase {
  const char* fixture;  // the protoc text the hex came from
  std::function<std::string()> build;
  const char* hex;
};

TEST(Requests, GoldenBytes) {
  // The first lambda captures ids by reference; that is sound because every build runs in the loop
  // below, while ids is still in scope.
  const std::int64_t ids[] = {5, 300};
  // The fixtures show what builders leave out. With an empty id list, StrategyIDList is absent
  // rather than written empty. Page 1 of the task list sends WantNum 100 and no offset. A new MACD
  // indicator has Config3 preset to 26, 12, 9 and empty other configs. An import by code with an
  // empty second argument sets ShareType 1.
  const GoldenCase cases[] = {
      {"admin.AiStrategyOperateReq { UserID: 7 StrategyIDList: [5, 300] OperateType: 200 }",
       [&] { return hexOf(admin::strategyOperateRequest(7, ids, admin::StrategyOperation::Delete)); },
       "0807120305ac0218c801"},
      {"admin.AiStrategyOperateReq { UserID: 7 OperateType: 200 }",
       [] { return hexOf(admin::strategyOperateRequest(7, {}, admin::StrategyOperation::Delete)); }, "080718c801"},
      {"velkan.OrderActionReq { tradingId: 42 orderType: ORDER_TYPE_CANCEL orderId: 9000000000 }",
       [] {
         // Instrument and investor ids are set on the order, yet the fixture has only tradingId,
         // orderType and orderId, so cancelAction must not copy them.
         goproto::quant::db_model::Order order;
         order.set_id(9000000000);
         order.set_tradingid(42);
         order.set_instrumentid("rb2505");
         order.set_investorid("8001");
         return hexOf(relay::cancelAction(order));
       },
       "082a10023080b4c4c321"},
      {"strategy.Indicator { Type: MACD Config1 {} Config2 {} Config3 {N1: 26 N2: 12 N3: 9} Config4 {} }",
       [] { return hexOf(strategy::newIndicator(goproto::quant::strategy::MACD)); }, "22002a003206081a100c18093a00"},
      {"simulator.SimulatorTaskTerminateReq { UserID: 3 TaskID: 77 SimulateType: 1 }",
       [] { return hexOf(simulator::terminateRequest(3, 77)); }, "0803104d1801"},
      {R"(admin.CommitAppBizLogReq { UserID: 3 InvestorID: "8001" Summary: "ok" LogType: 1 })",
       [] { return hexOf(admin::commitBizLogRequest(3, "8001", "ok", false)); }, "080312043830303122026f6b2801"},
      {"simulator.GetSimulatorTaskV2ListReq { UserID: 3 WantNum: 100 }",
       [] { return hexOf(simulator::taskListRequest(3, 1, std::nullopt, "")); }, "08031864"},
      {"strategy_product.StrategyTemplateInfoListReq { SimulatorTaskID: 88 }",
       [] { return hexOf(strategy_template::templateOfTaskRequest(88)); }, "3858"},
      {R"(strategy.StrategyImportReq { Info { ShareCode: "AB12" ShareType: 1 } })",
       [] { return hexOf(strategy::importByCode("AB12", "")); }, "12082204414231322801"},

  };
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.fixture);
    // Comparing hex text rather than raw bytes makes a failure message readable.
    EXPECT_EQ(c.build(), c.hex);
  }
}

TEST(Requests, PagesBecomeOffsetAndCount) {
  // Pages are 1-based and the offset is (page - 1) × count, so page 3 of 100 gives 200.
  const auto positions = admin::positionsRequest(9, "8001", admin::pageInfo(3, 100));
  EXPECT_EQ(positions.offset(), 200);
  EXPECT_EQ(positions.wantnum(), 100);
  const auto balance = trade_report::balanceDetailRequest(9, "8001", 1, 20);
  EXPECT_EQ(balance.offset(), 0);
  EXPECT_EQ(balance.wantnum(), 20);
  // The task list's count is 100 here, so page 4 gives offset 300.
  const auto tasks = simulator::taskListRequest(9, 4, std::string("rb2505"), "MA");
  EXPECT_EQ(tasks.offset(), 300);
  EXPECT_EQ(tasks.wantnum(), 100);
  EXPECT_EQ(tasks.instrumentid(), "rb2505");
  EXPECT_EQ(tasks.tasklabel(), "MA");
  // Tag 5, page 2 of 12 gives offset 12. The request also carries status 1 and user id 0.
  const auto templates = strategy_template::marketListRequest("", 5, 2, 12);
  EXPECT_EQ(templates.offset(), 12);
  EXPECT_EQ(templates.status(), 1);
  EXPECT_EQ(templates.tagid(), 5);
  EXPECT_EQ(templates.userid(), 0);
}

TEST(Requests, BusinessLogs) {
  // The day number comes back in logdate as the yyyymmdd integer 20260309.
  EXPECT_EQ(admin::bizLogRequest("8001", dayNumber(2026, 3, 9)).logdate(), 20260309);
  // Passing true sets the order title, while false leaves it empty. The log type is 1 either way,
  // as the golden case with false also shows.
  const auto first = admin::commitBizLogRequest(1, "8001", "买入", true);
  EXPECT_EQ(first.title(), "交易下单");
  EXPECT_EQ(first.logtype(), 1);
  EXPECT_TRUE(admin::commitBizLogRequest(1, "8001", "确认", false).title().empty());
}

TEST(Requests, StrategyListFilters) {
  // With neither filter, the list asks for 200 rows and leaves the instrument empty. Given both,
  // each goes to its own field.
  const auto all = admin::strategyListRequest(1, std::nullopt, std::nullopt);
  EXPECT_EQ(all.wantnum(), 200);
  EXPECT_TRUE(all.instrumentid().empty());
  const auto chart = admin::strategyListRequest(1, std::string("rb2505"), std::string("8001"));
  EXPECT_EQ(chart.instrumentid(), "rb2505");
  EXPECT_EQ(chart.investorid(), "8001");
  // With no task given, runLogRequest leaves taskid at 0.
  EXPECT_FALSE(admin::runLogRequest(1, 2, std::nullopt).taskid());
  EXPECT_EQ(admin::runLogRequest(1, 2, 3).taskid(), 3);
}

TEST(Requests, StatisticsPeriodDates) {
  using namespace std::chrono;
  // Begin dates are today minus the period in days. From 2026-03-03, 7 days gives 20260224, 30
  // gives 20260201 and 180 gives 20250904. Period 0 sends begin 0, and the end is always today as
  // yyyymmdd.
  const year_month_day today{year(2026), month(3), day(3)};
  struct Case {
    std::int32_t days;
    std::int64_t begin;
  };
  const Case cases[] = {{7, 20260224}, {30, 20260201}, {180, 20250904}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.days);
    const auto req = trade_report::intervalStatRequest(1, "8001", c.days, today);
    EXPECT_EQ(req.begindate(), c.begin);
    EXPECT_EQ(req.enddate(), 20260303);
  }
}

TEST(Requests, TestResults) {
  // Only the flag changes simulatetype, 0 for false and 1 for true; resulttype stays 0.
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
  // The text "120" gives nullopt and "30" gives 30. Text that is not a number, is empty, has
  // trailing characters or is too large for int32 gives 120.
  const Case cases[] = {{"120", std::nullopt}, {"abc", 120}, {"30", 30}, {"", 120}, {"30x", 120}, {"99999999999", 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(simulator::testSpeed(c.text), c.speed);
  }

  // QuickTest holds the strategy by pointer, so strategy must outlive every quickTestRequest call.
  goproto::quant::db_model::AiStrategyInfo strategy =
      records::quickTestStrategy(11, "MA", "rb2505", "SHFE", goproto::quant::strategy::My);
  simulator::QuickTest first;
  first.userId = 1;
  first.strategy = &strategy;
  // With no repeatOf and no speed text, start, end and speed are all sent as 0.
  const auto firstReq = simulator::quickTestRequest(first);
  EXPECT_EQ(firstReq.starttime(), 0);
  EXPECT_EQ(firstReq.endtime(), 0);
  EXPECT_EQ(firstReq.testspeed(), 0);
  EXPECT_EQ(firstReq.strategyid(), 11);
  EXPECT_EQ(firstReq.exchangeid(), "SHFE");

  goproto::quant::simulator::SubmitSimulatorTaskRsp reply;
  reply.set_starttime(1700000000);
  reply.set_endtime(1700086400);
  // The repeat is a copy of first whose repeatOf comes from the previous reply's window, so that
  // window's start and end are sent again. Speed text "30" sets the speed.
  simulator::QuickTest again = first;
  again.repeatOf = simulator::windowOf(reply);
  again.speedText = "30";
  const auto againReq = simulator::quickTestRequest(again);
  EXPECT_EQ(againReq.starttime(), 1700000000);
  EXPECT_EQ(againReq.endtime(), 1700086400);
  EXPECT_EQ(againReq.testspeed(), 30);
}

// deepTestRequest reports only the first missing item, in a fixed order. With label and start both
// missing, the label warning wins; with start and end both missing, the start warning wins. The
// result exposes ok(), -> for the request and warning() when refused.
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    // Each case edits a fresh copy of complete, so one case's changes can't leak into the next.
    simulator::DeepTest test = complete;
    c.change(test);
    const auto req = simulator::deepTestRequest(test);
    // An empty warning marks the case that must build.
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
  // The user and task ids come from the record. taskstatus is reset to 0 even though the record
  // had 3, and the new start time comes from the argument.
  const auto retest = simulator::retestRequest(task, 100, 200);
  EXPECT_EQ(retest.userid(), 6);
  EXPECT_EQ(retest.taskid(), 40);
  EXPECT_EQ(retest.taskstatus(), 0);
  EXPECT_EQ(retest.starttime(), 100);
  const std::int64_t ids[] = {1, 2};
  EXPECT_EQ(simulator::deleteTasksRequest(6, ids).taskidlist_size(), 2);
  // The confirmation text carries the count of selected records.
  EXPECT_EQ(simulator::deleteTasksQuestion(2), "确认删除选中的 2 项回测记录");
}

TEST(Requests, TemplateRequests) {
  goproto::quant::db_model::SimulatorTaskInfoV2 task;
  task.set_id(40);
  task.set_strategyid(12);
  task.set_strategylabel("双均线");
  // The template is named after the task's strategy label and keeps both the strategy and task
  // ids.
  auto info = strategy_template::templateFromTask(task);
  EXPECT_EQ(info.templatename(), "双均线");
  EXPECT_EQ(info.strategyid(), 12);
  EXPECT_EQ(info.simulatortaskid(), 40);

  // userid is sent only while the template id is 0; with id 3 it is sent as 0.
  EXPECT_EQ(strategy_template::saveRequest(5, info).userid(), 5);
  info.set_id(3);
  EXPECT_EQ(strategy_template::saveRequest(5, info).userid(), 0);

  // toggleTag adds a missing tag and removes one already present, so 8, 9, 8 leaves just 9.
  strategy_template::toggleTag(info, 8);
  strategy_template::toggleTag(info, 9);
  strategy_template::toggleTag(info, 8);
  ASSERT_EQ(info.templatetagidlist_size(), 1);
  EXPECT_EQ(info.templatetagidlist(0), 9);

  // Apply maps to status 3 and Withdraw to 0. For release, Online is 1 and Offline is 2. The tag
  // list request serializes to nothing.
  EXPECT_EQ(strategy_template::auditRequest(5, 3, strategy_template::AuditAction::Apply).info().status(), 3);
  EXPECT_EQ(strategy_template::auditRequest(5, 3, strategy_template::AuditAction::Withdraw).info().status(), 0);
  EXPECT_EQ(strategy_template::releaseRequest(3, strategy_template::ReleaseAction::Online).status(), 1);
  EXPECT_EQ(strategy_template::releaseRequest(3, strategy_template::ReleaseAction::Offline).status(), 2);
  EXPECT_EQ(strategy_template::shareLinkTail(info), "app-share.html?id=3");
  EXPECT_EQ(strategy_template::tagListRequest().ByteSizeLong(), 0u);
}

}  // namespace
}  // namespace velkan::gateway::rules
