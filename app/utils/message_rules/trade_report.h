#pragma once
// Requests of the trade report service with their fixed values, the period tabs of the
// account statistics, and how a simulator result is read.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "goproto/quant/trade_report/trade_report.pb.h"
#include "utils/message_rules/labels.h"

namespace velkan::gateway::rules::trade_report {

namespace pb = goproto::quant::trade_report;

// The account statistics tabs with the days they look back (0: the whole history).
std::span<const Label> statisticsPeriods();  // 近1周 7, 近1月 30, 近6月 180, 全部 0
// BeginDate today minus the days (0 for the whole history), EndDate today, as yyyymmdd.
pb::InvestorIntervalStatReq intervalStatRequest(std::int64_t userId, std::string investorId, std::int32_t days,
                                                std::chrono::year_month_day today);

pb::GetInvestorBalanceDetailListReq balanceDetailRequest(std::int64_t userId, std::string investorId, std::int32_t page,
                                                         std::int32_t pageSize);
pb::GetStrategyProfitDetailListReq strategyProfitRequest(std::int64_t userId, std::int64_t strategyId,
                                                         std::int32_t page, std::int32_t pageSize);
pb::GetStrategyOverviewStatReq strategyOverviewRequest(std::int64_t userId, std::int64_t strategyId);

// A test's result: ResultType 0, and SimulateType 1 for deep back-tests.
pb::GetSimulatorTestResultReq testResultRequest(std::int64_t userId, std::int64_t taskId, bool deepBackTest);

// What a result's TaskStatus tells the page: keep asking while the task is queued or
// running; show the report when it finished; show the failure when it failed. Any
// other status ends the asking with nothing to show.
enum class TestPhase { Running, Finished, Failed, Ended };
TestPhase testPhase(std::int32_t taskStatus);
// "测试失败: " and the reply's reason, "未知原因" when it gives none.
std::string testFailureText(const pb::GetSimulatorTestResultRsp& rsp);
// What a result page says while it waits: that the test runs, or, once it has finished, that its
// result is on the way.
std::string waitingText(TestPhase phase);

// The order and profit-list files of a result are fetched only from web addresses;
// without one the page keeps the reply's order list and an empty profit list.
std::optional<std::string> orderFileAddress(const pb::GetSimulatorTestResultRsp& rsp);
std::optional<std::string> profitFileAddress(const pb::GetSimulatorTestResultRsp& rsp);

// A yield as charted, in percent: × 100; an infinite or undefined yield is not known (NaN), a
// gap in the chart, never 0.
double chartedYield(double yield);
// Daily profits summed from the first day ("总收益").
std::vector<double> runningTotals(const google::protobuf::RepeatedPtrField<pb::DailyProfitInfo>& days);

}  // namespace velkan::gateway::rules::trade_report
