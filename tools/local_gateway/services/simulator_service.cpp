// The simulator service: submissions of quick tests and deep back-tests, the list of a user's
// deep back-tests, re-runs, deletions and terminations, over the shared simulator tasks.
#include "local_gateway/services/simulator_service.h"

#include <algorithm>
#include <optional>

#include "command/simulator_commands.h"
#include "local_gateway/request_bounds.h"
#include "local_gateway/services.h"
#include "local_gateway/sim/kept_store.h"

namespace velkan::local_gateway {
namespace {

namespace simpb = goproto::quant::simulator;

// A test window the simulator cannot walk: an end outside the request times, or ends more than
// ten years apart. A window of 0 to 0 is the simulator's default (its last weekdays); on a re-run
// an end of 0 keeps the task's own, so only ends that are both given make a span.
std::optional<HandlerResult> windowRefusal(std::int64_t startSec, std::int64_t endSec, bool rerun = false) {
  // Both ends are checked against the request times before any span is measured, so an end out of
  // range gives the time refusal even when the window would also be too long.
  if (!requestSeconds(startSec) || !requestSeconds(endSec)) return timeRefusal();
  // On a submission one given end is enough to make a span: start 0 with end 1000 measures 1000
  // seconds from zero. On a re-run a start of 0 also keeps the task's own start, so the span is
  // measured only when both ends are non-zero.
  const bool span = rerun ? startSec != 0 && endSec != 0 : startSec != 0 || endSec != 0;
  // Taking max minus min ignores the order of the ends: start 500 with end 100 measures 400, the
  // same as 100 to 500.
  if (span && std::max(startSec, endSec) - std::min(startSec, endSec) > kLongestTestSeconds)
    return HandlerResult::error(std::string(kTestTooLong));
  return std::nullopt;
}

// Every handler refuses a caller without a session before it touches the tasks. Each task action
// is made for the session's user ID, so which tasks a user may see or change is decided by
// sim::SimulatorTasks.
class SimulatorServiceImpl final : public SimulatorService {
 public:
  explicit SimulatorServiceImpl(sim::SimulatorTasks& tasks) : tasks_(tasks) {
    // A quick test. The reply echoes the start and end the simulator settled on, which can differ
    // from the request when 0 to 0 asked for the default window.
    handlers_.on(gateway::cmd::SUBMIT_SIMULATOR_TASK_REQ_CMD,
                 [this](const simpb::SubmitSimulatorTaskReq& req, const CallInfo& call) {
                   if (!call.session) return HandlerResult::error(std::string(kLoginFirst));
                   if (auto refusal = windowRefusal(req.starttime(), req.endtime())) return *refusal;
                   // submit sets notKept when the change could not be kept. It is checked before
                   // the result, so that case gets bookRefusal and not the generic failure text.
                   bool notKept = false;
                   auto submitted = tasks_.submit({.owner = call.session->userId,
                                                   .strategyId = req.strategyid(),
                                                   .exchangeId = req.exchangeid(),
                                                   .instrumentId = req.instrumentid(),
                                                   .label = {},
                                                   .startSec = req.starttime(),
                                                   .endSec = req.endtime(),
                                                   .speed = req.testspeed() > 0 ? req.testspeed() : 120},
                                                  &notKept);
                   if (notKept) return bookRefusal(sim::notKeptRefusal());
                   if (!submitted) return HandlerResult::error("测试提交失败");
                   simpb::SubmitSimulatorTaskRsp rsp;
                   rsp.set_taskid(submitted->taskId);
                   rsp.set_starttime(submitted->startSec);
                   rsp.set_endtime(submitted->endSec);
                   // The same fallback as the submission: a speed of zero or below becomes 120, so
                   // the reply states the speed the task was given.
                   rsp.set_testspeed(req.testspeed() > 0 ? req.testspeed() : 120);
                   return HandlerResult::ok(rsp);
                 });
    // A deep back-test always runs at speed 120 and carries the user's label. Unlike the quick
    // test, a failed submit is not an error: it is an ok reply with retcode 1, which the client
    // reads from the body.
    handlers_.on(gateway::cmd::SUBMIT_SIMULATOR_TASK_V2_REQ_CMD,
                 [this](const simpb::SubmitSimulatorTaskV2Req& req, const CallInfo& call) {
                   if (!call.session) return HandlerResult::error(std::string(kLoginFirst));
                   if (auto refusal = windowRefusal(req.starttime(), req.endtime())) return *refusal;
                   bool notKept = false;
                   auto submitted = tasks_.submit({.owner = call.session->userId,
                                                   .strategyId = req.strategyid(),
                                                   .deep = true,
                                                   .exchangeId = req.exchangeid(),
                                                   .instrumentId = req.instrumentid(),
                                                   .label = req.tasklabel(),
                                                   .startSec = req.starttime(),
                                                   .endSec = req.endtime(),
                                                   .speed = 120},
                                                  &notKept);
                   if (notKept) return bookRefusal(sim::notKeptRefusal());
                   simpb::SubmitSimulatorTaskV2Rsp rsp;
                   if (!submitted) {
                     rsp.set_retcode(1);
                     rsp.set_retmsg("回测任务已满, 请稍后再试");
                   } else {
                     rsp.set_retcode(0);
                     rsp.set_retmsg("提交成功");
                     rsp.set_taskid(submitted->taskId);
                   }
                   return HandlerResult::ok(rsp);
                 });
    handlers_.on(gateway::cmd::GET_SIMULATOR_TASK_V2_LIST_REQ_CMD,
                 [this](const simpb::GetSimulatorTaskV2ListReq& req, const CallInfo& call) {
                   if (!call.session) return HandlerResult::error(std::string(kLoginFirst));
                   // The task store filters by user, instrument and label. The paging below works
                   // on what it returns.
                   const auto all = tasks_.list(call.session->userId, req.instrumentid(), req.tasklabel());
                   simpb::GetSimulatorTaskV2ListRsp rsp;
                   // A negative offset counts as 0, and a wantnum of 0 or below means everything
                   // from the offset. With 10 tasks, offset 8 and wantnum 5 give items 8 and 9.
                   const std::size_t from = static_cast<std::size_t>(std::max(0, req.offset()));
                   const std::size_t want = req.wantnum() > 0 ? static_cast<std::size_t>(req.wantnum()) : all.size();
                   for (std::size_t i = from; i < all.size() && i < from + want; ++i) *rsp.add_infolist() = all[i];
                   return HandlerResult::ok(rsp);
                 });
    handlers_.on(gateway::cmd::UPDATE_SIMULATOR_TASK_INFO_V2_REQ_CMD,
                 [this](const simpb::UpdateSimulatorTaskInfoV2Req& req, const CallInfo& call) {
                   if (!call.session) return HandlerResult::error(std::string(kLoginFirst));
                   // The re-run flag lets an end of 0 keep the task's own end, so only given ends
                   // are measured.
                   if (auto refusal = windowRefusal(req.starttime(), req.endtime(), true)) return *refusal;
                   bool notKept = false;
                   // A false return means either that the change was not kept or that this user
                   // has no such task; notKept decides which refusal is sent.
                   if (!tasks_.rerun(call.session->userId, req.taskid(), req.starttime(), req.endtime(), &notKept)) {
                     return notKept ? bookRefusal(sim::notKeptRefusal()) : HandlerResult::error("任务不存在");
                   }
                   return HandlerResult::ok(simpb::UpdateSimulatorTaskInfoV2Rsp());
                 });
    handlers_.on(gateway::cmd::DELETE_SIMULATOR_TASK_INFO_V2_REQ_CMD,
                 [this](const simpb::DeleteSimulatorTaskInfoV2Req& req, const CallInfo& call) {
                   if (!call.session) return HandlerResult::error(std::string(kLoginFirst));
                   bool notKept = false;
                   // Deletion returns no per-ID outcome, so unknown IDs are not refused. Only a
                   // change that could not be kept is.
                   tasks_.remove(call.session->userId, {req.taskidlist().begin(), req.taskidlist().end()}, &notKept);
                   if (notKept) return bookRefusal(sim::notKeptRefusal());
                   return HandlerResult::ok(simpb::DeleteSimulatorTaskInfoV2Rsp());
                 });
    handlers_.on(gateway::cmd::SIMULATOR_TASK_TERMINATE_REQ_CMD,
                 [this](const simpb::SimulatorTaskTerminateReq& req, const CallInfo& call) {
                   if (!call.session) return HandlerResult::error(std::string(kLoginFirst));
                   bool notKept = false;
                   // As with the re-run, a false return is told apart by notKept: a change that
                   // was not kept, or no such task of this user.
                   if (!tasks_.terminate(call.session->userId, req.taskid(), &notKept))
                     return notKept ? bookRefusal(sim::notKeptRefusal()) : HandlerResult::error("任务不存在");
                   return HandlerResult::ok(simpb::SimulatorTaskTerminateRsp());
                 });
  }

  // Tests get the same task store the handlers use, not a copy of it.
  sim::SimulatorTasks& tasks() override { return tasks_; }

 private:
  sim::SimulatorTasks& tasks_;
};

}  // namespace

// The tasks come from setup.simulator, the same object the strategy, template and trade report
// services are built with, so all of them see one set of tasks.
std::unique_ptr<Service> makeSimulatorService(const ServiceSetup& setup) {
  return std::make_unique<SimulatorServiceImpl>(setup.simulator);
}

}  // namespace velkan::local_gateway
