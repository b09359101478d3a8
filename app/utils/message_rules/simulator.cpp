/*
 * Turns the inputs of the simulator dialogs into gateway requests and interprets the replies.
 * Quick tests are built without checks, while deep back-tests are validated first and refused with
 * a warning text. The task list is paged through the shared window rule. After a submission whose
 * reply was lost, madeBy and sameDeepTest compare sent requests with listed tasks to find a task
 * that may already exist, or to warn about one.
 */
#include "utils/message_rules/simulator.h"

#include <charconv>

#include "utils/message_rules/paging.h"

namespace velkan::gateway::rules::simulator {

TestWindow windowOf(const pb::SubmitSimulatorTaskRsp& rsp) { return {rsp.starttime(), rsp.endtime()}; }

std::optional<std::int32_t> testSpeed(std::string_view text) {
  if (text == kDefaultSpeedText) return std::nullopt;
  std::int32_t speed = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, speed);
  // from_chars skips no blanks and stops at the first non-digit, so " 60", "6a" and a number
  // beyond int32 all fall back to 120, as does an empty field.
  if (text.empty() || error != std::errc() || stop != end) return kDefaultSpeed;
  return speed;
}

pb::SubmitSimulatorTaskReq quickTestRequest(const QuickTest& test) {
  pb::SubmitSimulatorTaskReq req;
  req.set_userid(test.userId);
  // Without a strategy, the request carries no strategy, instrument or exchange.
  if (test.strategy) {
    req.set_strategyid(test.strategy->id());
    req.set_instrumentid(test.strategy->instrumentid());
    req.set_exchangeid(test.strategy->exchangeid());
  }
  if (test.repeatOf) {
    req.set_starttime(test.repeatOf->startTime);
    req.set_endtime(test.repeatOf->endTime);
  }
  if (auto speed = testSpeed(test.speedText)) req.set_testspeed(*speed);
  if (test.tickReplay) req.set_isrealtimekline(true);
  return req;
}

Checked<pb::SubmitSimulatorTaskV2Req> deepTestRequest(const DeepTest& test) {
  // The checks run in dialog order, so only the first missing field is reported.
  if (test.label.empty()) return Refusal{"请输入回测标签"};
  if (test.startTime == 0) return Refusal{"请选择开始时间"};
  if (test.endTime == 0) return Refusal{"请选择结束时间"};
  if (test.now > 0 && test.endTime > test.now) return Refusal{"结束时间不能晚于当前时间"};
  pb::SubmitSimulatorTaskV2Req req;
  req.set_userid(test.userId);
  req.set_exchangeid(test.exchangeId);
  req.set_instrumentid(test.instrumentId);
  req.set_strategyid(test.strategyId);
  req.set_starttime(test.startTime);
  req.set_endtime(test.endTime);
  req.set_tasklabel(test.label);
  req.set_isrealtimekline(test.tickReplay);
  return req;
}

bool offersDeepTickReplay(std::int32_t strategyMode, std::int32_t strategyType) {
  return strategyMode == goproto::quant::strategy::My || strategyType == 0;
}

Toast submitToast(const pb::SubmitSimulatorTaskV2Rsp& rsp) {
  return rsp.retcode() < 1 ? Toast::Success : Toast::Warning;
}

pb::GetSimulatorTaskV2ListReq taskListRequest(std::int64_t userId, std::int32_t page,
                                              std::optional<std::string> instrumentId, std::string_view search) {
  // The name is qualified so the page window helper is found; this namespace's own windowOf would
  // otherwise hide it.
  const Window window = rules::windowOf(page, kTaskPageSize);
  pb::GetSimulatorTaskV2ListReq req;
  req.set_userid(userId);
  req.set_offset(window.offset);
  req.set_wantnum(window.wantNum);
  if (instrumentId) req.set_instrumentid(std::move(*instrumentId));
  if (!search.empty()) req.set_tasklabel(std::string(search));
  return req;
}

bool madeBy(const goproto::quant::db_model::SimulatorTaskInfoV2& task, const pb::SubmitSimulatorTaskV2Req& sent,
            const std::set<std::int64_t>& before) {
  // Excluding the IDs listed before the submission keeps an older task with the same strategy,
  // instrument and label from being taken for the new one.
  return task.strategyid() == sent.strategyid() && task.instrumentid() == sent.instrumentid() &&
         task.tasklabel() == sent.tasklabel() && !before.count(task.id());
}

bool sameDeepTest(const pb::SubmitSimulatorTaskV2Req& a, const pb::SubmitSimulatorTaskV2Req& b) {
  // Instrument and tick replay are not compared.
  return a.strategyid() == b.strategyid() && a.tasklabel() == b.tasklabel() && a.starttime() == b.starttime() &&
         a.endtime() == b.endtime();
}

pb::UpdateSimulatorTaskInfoV2Req retestRequest(const goproto::quant::db_model::SimulatorTaskInfoV2& task,
                                               std::int64_t startTime, std::int64_t endTime) {
  pb::UpdateSimulatorTaskInfoV2Req req;
  req.set_userid(task.userid());
  req.set_taskid(task.id());
  // 0 is the queued status in the task status captions.
  req.set_taskstatus(0);
  req.set_starttime(startTime);
  req.set_endtime(endTime);
  return req;
}

pb::DeleteSimulatorTaskInfoV2Req deleteTasksRequest(std::int64_t userId, std::span<const std::int64_t> taskIds) {
  pb::DeleteSimulatorTaskInfoV2Req req;
  req.set_userid(userId);
  // IDs are copied in the given order, and repeats are kept.
  req.mutable_taskidlist()->Add(taskIds.begin(), taskIds.end());
  return req;
}

pb::SimulatorTaskTerminateReq terminateRequest(std::int64_t userId, std::int64_t taskId) {
  pb::SimulatorTaskTerminateReq req;
  req.set_userid(userId);
  req.set_taskid(taskId);
  req.set_simulatetype(1);
  return req;
}

std::string deleteTasksQuestion(std::size_t count) { return "确认删除选中的 " + std::to_string(count) + " 项回测记录"; }

}  // namespace velkan::gateway::rules::simulator
