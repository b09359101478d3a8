#pragma once
// Requests of the simulator: the quick test, the deep back-test with its checks, the
// task list and its actions, and how the submit reply is shown.

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/simulator/simulator.pb.h"
#include "utils/message_rules/checked.h"

namespace velkan::gateway::rules::simulator {

namespace pb = goproto::quant::simulator;

// The tested period of a quick test as the gateway chose it, kept for a repeat.
struct TestWindow {
  std::int64_t startTime = 0;
  std::int64_t endTime = 0;
};
TestWindow windowOf(const pb::SubmitSimulatorTaskRsp& rsp);

// The replay speed field of the quick-test dialog.
inline constexpr std::string_view kDefaultSpeedText = "120";
inline constexpr std::int32_t kDefaultSpeed = 120;
// Unchanged text sends no speed; a whole number is sent as typed; anything else 120.
std::optional<std::int32_t> testSpeed(std::string_view text);

struct QuickTest {
  std::int64_t userId = 0;
  const goproto::quant::db_model::AiStrategyInfo* strategy = nullptr;  // ID, instrument, exchange
  std::optional<TestWindow> repeatOf;                                  // the previous reply's window for "重测"
  std::string speedText{kDefaultSpeedText};
  bool tickReplay = false;  // offered for formula-mode strategies only
};
pb::SubmitSimulatorTaskReq quickTestRequest(const QuickTest& test);

struct DeepTest {
  std::int64_t userId = 0;
  std::int64_t strategyId = 0;
  std::string exchangeId;
  std::string instrumentId;
  std::string label;
  std::int64_t startTime = 0;  // 0 counts as not chosen
  std::int64_t endTime = 0;
  bool tickReplay = false;
  std::int64_t now = 0;  // seconds; an end after it is refused (0: not checked)
};
// Checks label, start and end in that order, then that the end has come (no bars exist after
// now), and refuses with the dialog's warning.
Checked<pb::SubmitSimulatorTaskV2Req> deepTestRequest(const DeepTest& test);
// Tick replay of a deep back-test is offered for formula strategies and custom ones.
bool offersDeepTickReplay(std::int32_t strategyMode, std::int32_t strategyType);

// The submit reply: a RetCode below 1 is shown as success, anything else as a warning.
enum class Toast { Success, Warning };
Toast submitToast(const pb::SubmitSimulatorTaskV2Rsp& rsp);

// A submission whose answer was lost or could not be read may have started its task. No list
// names the quick tests, so a quick test's outcome stays unknown; a deep back-test is looked for
// in the list of the user's tasks of its instrument and label.
inline constexpr std::string_view kQuickTestUnknown = "测试提交结果未知，网关可能已开始该测试";
inline constexpr std::string_view kSameQuickTestUnknown = "上一次测试提交结果未知，再次测试可能重复";
inline constexpr std::string_view kDeepTestChecking = "回测提交结果未知，正在核对回测列表";
inline constexpr std::string_view kDeepTestFound = "已查到该回测任务：";
inline constexpr std::string_view kDeepTestNotFound = "未查到该回测任务，请确认后重新提交";
inline constexpr std::string_view kDeepTestUnchecked =
    "回测提交结果未知，无法核对回测列表，请在「深度测试」中查看后再提交";
inline constexpr std::string_view kSameDeepTestUnknown = "上一次相同回测提交结果未知，是否仍要提交？";
// The task of a list that the submission made: its strategy, instrument and label, and not
// among the tasks listed before it left.
bool madeBy(const goproto::quant::db_model::SimulatorTaskInfoV2& task, const pb::SubmitSimulatorTaskV2Req& sent,
            const std::set<std::int64_t>& before);
// Two submissions of one back-test: strategy, label and period.
bool sameDeepTest(const pb::SubmitSimulatorTaskV2Req& a, const pb::SubmitSimulatorTaskV2Req& b);

inline constexpr std::int32_t kTaskPageSize = 100;
// The search text is sent only when it is not empty; the instrument only when given.
pb::GetSimulatorTaskV2ListReq taskListRequest(std::int64_t userId, std::int32_t page,
                                              std::optional<std::string> instrumentId, std::string_view search);
// Runs a task again over the chosen period: status back to queued.
pb::UpdateSimulatorTaskInfoV2Req retestRequest(const goproto::quant::db_model::SimulatorTaskInfoV2& task,
                                               std::int64_t startTime, std::int64_t endTime);
pb::DeleteSimulatorTaskInfoV2Req deleteTasksRequest(std::int64_t userId, std::span<const std::int64_t> taskIds);
pb::SimulatorTaskTerminateReq terminateRequest(std::int64_t userId, std::int64_t taskId);

// The questions asked before the actions.
std::string deleteTasksQuestion(std::size_t count);
inline constexpr std::string_view kTerminateQuestion = "是否中止该回测";
inline constexpr std::string_view kRetestQuestion = "确认重新测试";
inline constexpr std::string_view kReplaceTestQuestion = "是否终止未完成的测试？";

}  // namespace velkan::gateway::rules::simulator
