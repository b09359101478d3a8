// How replies and records are read where the app looks past the envelope: the codes
// that decide what a page does next, and the actions a record offers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "rules/admin_accounts.h"
#include "rules/simulator.h"
#include "rules/strategy.h"
#include "rules/strategy_template.h"
#include "rules/trade_report.h"
#include "utils/message_rules/admin_session.h"
#include "utils/message_rules/records.h"

namespace velkan::gateway::rules {
namespace {

// classifySave looks only at code. The neighbours 98 and 100 show that Conflict needs exactly 99,
// not a range, and 0 is Saved like them.
TEST(Replies, StrategySaveConflictIsCode99Only) {
  const std::pair<std::int32_t, strategy::SaveResult> cases[] = {{99, strategy::SaveResult::Conflict},
                                                                 {0, strategy::SaveResult::Saved},
                                                                 {98, strategy::SaveResult::Saved},
                                                                 {100, strategy::SaveResult::Saved}};
  for (const auto& [code, result] : cases) {
    goproto::quant::strategy::StrategyEditRsp rsp;
    rsp.set_code(code);
    EXPECT_EQ(strategy::classifySave(rsp), result) << code;
  }
}

// The toast follows the sign of retcode. Zero and -3 give Success, 1 and 7 give Warning, so this
// is more than a zero versus non-zero check.
TEST(Replies, DeepBackTestSubmitShowsRetMsgBySign) {
  const std::pair<std::int32_t, simulator::Toast> cases[] = {{0, simulator::Toast::Success},
                                                             {-3, simulator::Toast::Success},
                                                             {1, simulator::Toast::Warning},
                                                             {7, simulator::Toast::Warning}};
  for (const auto& [code, toast] : cases) {
    goproto::quant::simulator::SubmitSimulatorTaskV2Rsp rsp;
    rsp.set_retcode(code);
    EXPECT_EQ(simulator::submitToast(rsp), toast) << code;
  }
}

TEST(Replies, TestResultPhases) {
  const std::pair<std::int32_t, trade_report::TestPhase> cases[] = {
      {0, trade_report::TestPhase::Running},  {1, trade_report::TestPhase::Running},
      {2, trade_report::TestPhase::Finished}, {3, trade_report::TestPhase::Failed},
      {4, trade_report::TestPhase::Ended},    {-1, trade_report::TestPhase::Ended}};
  // Statuses 0 and 1 are Running, 2 Finished and 3 Failed. Both 4 and the out-of-range -1 are
  // Ended.
  for (const auto& [status, phase] : cases) EXPECT_EQ(trade_report::testPhase(status), phase) << status;

  goproto::quant::trade_report::GetSimulatorTestResultRsp rsp;
  rsp.set_taskstatus(3);
  // With retmsg unset, the failure text falls back to an unknown-reason tail; once retmsg is set,
  // it follows the same prefix.
  EXPECT_EQ(trade_report::testFailureText(rsp), "测试失败: 未知原因");
  rsp.set_retmsg("合约不存在");
  EXPECT_EQ(trade_report::testFailureText(rsp), "测试失败: 合约不存在");
}

TEST(Replies, ChartedYields) {
  const std::pair<double, double> cases[] = {{0.0123, 1.23},
                                             {std::numeric_limits<double>::infinity(), 0},
                                             {-std::numeric_limits<double>::infinity(), 0},
                                             {std::nan(""), 0}};
  // A yield fraction becomes a percentage, so 0.0123 is charted as 1.23. Either infinity and NaN
  // are each charted as 0.
  for (const auto& [yield, charted] : cases) EXPECT_DOUBLE_EQ(trade_report::chartedYield(yield), charted);

  google::protobuf::RepeatedPtrField<goproto::quant::trade_report::DailyProfitInfo> days;
  for (double profit : {10.0, -4.0, 2.5}) days.Add()->set_profit(profit);
  // Totals accumulate in order: 10, then 10 - 4 = 6, then 6 + 2.5 = 8.5.
  EXPECT_EQ(trade_report::runningTotals(days), (std::vector<double>{10, 6, 8.5}));
}

TEST(Replies, StrategyOperationsOffered) {
  using Op = admin::StrategyOperation;
  // A running strategy (status 1) is offered the three stop variants in this order; every other
  // status listed gets Run alone.
  EXPECT_EQ(admin::operationsOffered(1), (std::vector<Op>{Op::JustStop, Op::CloseAndStop, Op::CloseKeepRun}));
  for (std::int32_t status : {0, 2, 3, 4}) EXPECT_EQ(admin::operationsOffered(status), std::vector<Op>{Op::Run});
}

TEST(Replies, BatchDeleteRefusedForRunningOrHoldingStrategies) {
  // Builds a strategy from just a trading status and a position, the two fields the batch-delete
  // check is given here.
  auto strategyWith = [](std::int32_t status, double position) {
    goproto::quant::db_model::AiStrategyInfo info;
    info.set_tradingstatus(status);
    info.set_position(position);
    return info;
  };
  struct Case {
    std::vector<goproto::quant::db_model::AiStrategyInfo> chosen;
    std::optional<std::string> warning;
  };
  // Status 1 blocks deletion, and so does any non-zero position. The fourth case lists the holding
  // strategy first and reports the position warning. An empty selection gets no refusal.
  const Case cases[] = {
      {{strategyWith(2, 0), strategyWith(0, 0)}, std::nullopt},
      {{strategyWith(2, 0), strategyWith(1, 0)}, "策略正在运行，请先关闭"},
      {{strategyWith(2, 0.5)}, "策略存在持仓，请先平仓"},
      {{strategyWith(2, 3), strategyWith(1, 0)}, "策略存在持仓，请先平仓"},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto refusal = admin::checkBatchDelete(c.chosen);
    // Only the warning text is compared. A missing refusal becomes nullopt, so both outcomes fit
    // one EXPECT_EQ.
    EXPECT_EQ(refusal ? std::optional<std::string>(refusal->warning) : std::nullopt, c.warning);
  }
}

TEST(Replies, TemplateActionsOffered) {
  using strategy_template::AuditAction;
  using strategy_template::ReleaseAction;
  struct Case {
    std::int64_t id;
    std::int32_t audit;
    std::int32_t status;
    std::optional<AuditAction> auditAction;
    std::optional<ReleaseAction> releaseAction;
  };
  // Id 0 gets no action at all. Audit 0 offers Apply and audit 3 offers Withdraw. Once approved
  // (4), release status 1 offers Offline, while 2 or 0 offers Online. Audit 5 and the unknown 9
  // get nothing.
  const Case cases[] = {
      {0, 0, 0, std::nullopt, std::nullopt},          {1, 0, 0, AuditAction::Apply, std::nullopt},
      {1, 3, 0, AuditAction::Withdraw, std::nullopt}, {1, 4, 1, std::nullopt, ReleaseAction::Offline},
      {1, 4, 2, std::nullopt, ReleaseAction::Online}, {1, 4, 0, std::nullopt, ReleaseAction::Online},
      {1, 5, 1, std::nullopt, std::nullopt},          {1, 9, 1, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    goproto::quant::strategy_product::StrategyTemplateInfo info;
    info.set_id(c.id);
    info.set_auditstatus(c.audit);
    info.set_status(c.status);
    EXPECT_EQ(strategy_template::auditActionOffered(info), c.auditAction) << c.audit;
    EXPECT_EQ(strategy_template::releaseActionOffered(info), c.releaseAction) << c.audit << "/" << c.status;
  }
}

// These readers return a value only for http and https addresses. A UNC share path, a file scheme
// and an unset URL all come back as nullopt.
TEST(Records, OtherServerAddressesAreWebAddressesOnly) {
  goproto::quant::db_model::AppUpgradeInfo release;
  release.set_id(2);
  release.set_appurl("https://dl.example/setup-2.0.exe");
  EXPECT_EQ(records::installerAddress(release), "https://dl.example/setup-2.0.exe");
  release.set_appurl("\\\\share\\setup.exe");
  EXPECT_EQ(records::installerAddress(release), std::nullopt);

  goproto::quant::trade_report::GetSimulatorTestResultRsp result;
  EXPECT_EQ(trade_report::orderFileAddress(result), std::nullopt);
  result.set_orderlisturl("http://oss.example/orders.gz");
  result.set_strategyprofitlisturl("file:///etc/passwd");
  EXPECT_EQ(trade_report::orderFileAddress(result), "http://oss.example/orders.gz");
  EXPECT_EQ(trade_report::profitFileAddress(result), std::nullopt);
}

}  // namespace
}  // namespace velkan::gateway::rules
