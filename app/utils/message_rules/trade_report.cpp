/*
 * Builds the protobuf requests for the trade report service and reads parts of a simulator test
 * reply. Each request builder fills the user id, the request's key and fixed fields. List requests
 * first go through `paged`, so every list turns a page and a page size into an offset and a count
 * the same way. The result helpers map a task status to a phase, pick the waiting and failure
 * texts, pass a file address on only when `isWebAddress` accepts it, scale yields to percent, and
 * add up daily profits. No state is shared between the functions.
 */
#include "utils/message_rules/trade_report.h"

#include <algorithm>
#include <cmath>

#include "utils/message_rules/dates.h"
#include "utils/message_rules/paging.h"
#include "utils/message_rules/web_address.h"

namespace velkan::gateway::rules::trade_report {

namespace {

// The days value is what `intervalStatRequest` takes; the 0 of the last tab goes to its else
// branch.
constexpr Label kPeriods[] = {{7, "近1周"}, {30, "近1月"}, {180, "近6月"}, {0, "全部"}};

// Splits the chrono date into plain year, month and day numbers for `dayNumber`.
std::int64_t dayNumberOf(std::chrono::year_month_day day) {
  return dayNumber(static_cast<int>(day.year()), static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
}

// A page of a list asked for by offset and count.
template <typename Req>
Req paged(std::int64_t userId, std::int32_t page, std::int32_t pageSize) {
  // The offset and the wanted count both come from `windowOf`, so paging has one rule.
  const Window window = windowOf(page, pageSize);
  Req req;
  req.set_userid(userId);
  req.set_offset(window.offset);
  req.set_wantnum(window.wantNum);
  return req;
}

}  // namespace

std::span<const Label> statisticsPeriods() { return kPeriods; }

pb::InvestorIntervalStatReq intervalStatRequest(std::int64_t userId, std::string investorId, std::int32_t days,
                                                std::chrono::year_month_day today) {
  pb::InvestorIntervalStatReq req;
  req.set_userid(userId);
  req.set_investorid(std::move(investorId));
  if (days > 0) {
    // `year_month_day` has no day arithmetic, so the date goes through `sys_days`; 30 days back
    // from the 10th lands in the month before.
    const std::chrono::sys_days begin = std::chrono::sys_days(today) - std::chrono::days(days);
    req.set_begindate(dayNumberOf(std::chrono::year_month_day(begin)));
  } else {
    req.set_begindate(0);
  }
  // EndDate is today on every tab, including the whole history.
  req.set_enddate(dayNumberOf(today));
  return req;
}

pb::GetInvestorBalanceDetailListReq balanceDetailRequest(std::int64_t userId, std::string investorId, std::int32_t page,
                                                         std::int32_t pageSize) {
  auto req = paged<pb::GetInvestorBalanceDetailListReq>(userId, page, pageSize);
  req.set_investorid(std::move(investorId));
  return req;
}

pb::GetStrategyProfitDetailListReq strategyProfitRequest(std::int64_t userId, std::int64_t strategyId,
                                                         std::int32_t page, std::int32_t pageSize) {
  auto req = paged<pb::GetStrategyProfitDetailListReq>(userId, page, pageSize);
  req.set_strategyid(strategyId);
  return req;
}

pb::GetStrategyOverviewStatReq strategyOverviewRequest(std::int64_t userId, std::int64_t strategyId) {
  pb::GetStrategyOverviewStatReq req;
  req.set_userid(userId);
  req.set_strategyid(strategyId);
  return req;
}

pb::GetSimulatorTestResultReq testResultRequest(std::int64_t userId, std::int64_t taskId, bool deepBackTest) {
  pb::GetSimulatorTestResultReq req;
  req.set_userid(userId);
  req.set_resulttype(0);
  req.set_taskid(taskId);
  // Without a deep back-test, SimulateType keeps the message's default.
  if (deepBackTest) req.set_simulatetype(1);
  return req;
}

TestPhase testPhase(std::int32_t taskStatus) {
  // Statuses 0 and 1 both count as running; negative or unknown numbers end the polling.
  switch (taskStatus) {
    case 0:
    case 1:
      return TestPhase::Running;
    case 2:
      return TestPhase::Finished;
    case 3:
      return TestPhase::Failed;
    default:
      return TestPhase::Ended;
  }
}

std::string testFailureText(const pb::GetSimulatorTestResultRsp& rsp) {
  return "测试失败: " + (rsp.retmsg().empty() ? std::string("未知原因") : rsp.retmsg());
}

std::string waitingText(TestPhase phase) {
  // Every phase other than Finished, Failed and Ended included, gets the running text.
  return phase == TestPhase::Finished ? "测试已完成, 结果加载中..." : "测试进行中, 请耐心等待...";
}

std::optional<std::string> orderFileAddress(const pb::GetSimulatorTestResultRsp& rsp) {
  // An empty or relative address gives nullopt rather than an address the page would fetch.
  if (!isWebAddress(rsp.orderlisturl())) return std::nullopt;
  return rsp.orderlisturl();
}

std::optional<std::string> profitFileAddress(const pb::GetSimulatorTestResultRsp& rsp) {
  if (!isWebAddress(rsp.strategyprofitlisturl())) return std::nullopt;
  return rsp.strategyprofitlisturl();
}

// Both NaN and ±infinity give NaN; 0.053 becomes 5.3.
double chartedYield(double yield) { return std::isfinite(yield) ? yield * 100 : std::nan(""); }

std::vector<double> runningTotals(const google::protobuf::RepeatedPtrField<pb::DailyProfitInfo>& days) {
  std::vector<double> totals;
  totals.reserve(days.size());
  // The sum carries across days: profits 10, −4, 6 give 10, 6, 12. An empty list gives an empty
  // vector.
  double sum = 0;
  for (const pb::DailyProfitInfo& day : days) {
    sum += day.profit();
    totals.push_back(sum);
  }
  return totals;
}

}  // namespace velkan::gateway::rules::trade_report
