#pragma once
// The simulator's tasks: quick tests and deep back-tests of the users' strategies, moving from
// queued (about 1 s) to running (3 s × 120 / speed, the day reached advancing) to finished on a
// clock of their own that tests speed up or step. A finished task's result is computed once
// (sim::runBackTest) and its order and profit files are written once, in the real framing, and
// served on the web responder. Knobs, set by tests alone, shape the odd cases the app must
// survive; nothing a request carries (a label included) changes the rules a task runs by. A task,
// as asked and as it went, is kept (KeptStore) before it is answered, and runs on after a restart
// on a clock that goes on from one run to the next; its result and files are made again.
// Thread-safe; no Qt.
//
//   sim::SimulatorTasks tasks(market, http, kept);
//   auto id = tasks.submit({.owner = 7, .strategyId = 42, .instrumentId = "rb2505", ...});
//   auto view = tasks.view(7, id);        // status, the day reached, and once finished the result

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/strategy/strategy.pb.h"
#include "local_gateway/sim/back_test.h"
#include "local_gateway/sim/kept_store.h"
#include "local_gateway/sim/market.h"

namespace velkan::local_gateway {
class HttpResponder;
}

namespace velkan::local_gateway::sim {

inline constexpr std::int32_t kTaskQueued = 0;
inline constexpr std::int32_t kTaskRunning = 1;
inline constexpr std::int32_t kTaskFinished = 2;
inline constexpr std::int32_t kTaskFailed = 3;
inline constexpr std::int32_t kTaskTerminated = 4;

// The odd cases, for the tasks submitted while they are set.
struct SimulatorKnobs {
  std::optional<std::string> failWith = {};  // tasks end failed with this reason ("" for none)
  bool rejectSubmissions = false;            // submissions are refused
  std::chrono::milliseconds slowReplies{0};  // result replies come this late
  std::int64_t orderCount = 0;               // above 0: exactly this many orders (at most 1,000,000)
  bool filesNotFound = false;                // the files answer 404 with an HTML page
  bool truncatedFiles = false;               // the files' gzip streams are cut short
  bool nonUtf8Order = false;                 // the second order's remark is not UTF-8 in the file
  bool inlineOrdersOnly = false;             // no files: the orders come inside the result reply
  bool twoInstruments = false;               // orders alternate between two instruments
};

struct TaskRequest {
  std::int64_t owner = 0;
  std::int64_t strategyId = 0;
  bool deep = false;  // a deep back-test (listed) rather than a quick test
  std::string exchangeId;
  std::string instrumentId;
  std::string label;
  std::int64_t startSec = 0;  // 0 with endSec 0: the last five weekdays
  std::int64_t endSec = 0;
  std::int32_t speed = 120;
  // Seeded history: the task has run to its end when submitted.
  bool finishedAlready = false;
  // Every user may read the task (the back-test behind a published template); only its owner
  // changes it.
  bool readableByAll = false;
};

struct TaskView {
  goproto::quant::db_model::SimulatorTaskInfoV2 info;  // status, the day reached, window, names
  std::string failure;                                 // the reason of a failed task
  std::shared_ptr<const BackTestResult> result;        // once finished
  std::int64_t endedSec = 0;                           // once finished: when, on the market's clock
  std::string orderUrl, profitUrl;                     // the files, once finished (empty inline)
  bool inlineOrders = false;
  std::chrono::milliseconds replyDelay{0};
};

class SimulatorTasks {
 public:
  // Takes the tasks `kept` holds.
  SimulatorTasks(const Market& market, HttpResponder& http, KeptStore& kept);
  ~SimulatorTasks();

  // A strategy's saved record, when a store knows it (its periods, exits, label and mode).
  using StrategyLookup =
      std::function<std::optional<goproto::quant::strategy::StrategyRsp>(std::int64_t userId, std::int64_t id)>;
  void setStrategyLookup(StrategyLookup lookup);

  // The new task's ID and its window; nullopt when submissions are refused, or when it could not
  // be kept (*notKept set then). The changes below report that the same way.
  struct Submitted {
    std::int64_t taskId;
    std::int64_t startSec, endSec;
  };
  std::optional<Submitted> submit(TaskRequest request, bool* notKept = nullptr);
  // The task as its owner sees it now; nullopt for an unknown task or another user's.
  std::optional<TaskView> view(std::int64_t owner, std::int64_t taskId);
  // The owner's deep back-tests, newest first.
  std::vector<goproto::quant::db_model::SimulatorTaskInfoV2> list(std::int64_t owner, const std::string& instrumentId,
                                                                  const std::string& labelSearch);
  // The owner's quick tests, newest first: no request lists them, the tests read them here.
  std::vector<goproto::quant::db_model::SimulatorTaskInfoV2> quickTests(std::int64_t owner);
  // Runs a task again over a new window: queued, its old result and files gone. False when unknown.
  bool rerun(std::int64_t owner, std::int64_t taskId, std::int64_t startSec, std::int64_t endSec,
             bool* notKept = nullptr);
  // False when unknown; a finished or failed task stays as it is.
  bool terminate(std::int64_t owner, std::int64_t taskId, bool* notKept = nullptr);
  int remove(std::int64_t owner, const std::vector<std::int64_t>& taskIds, bool* notKept = nullptr);

  // Test controls.
  void setKnobs(SimulatorKnobs knobs);
  SimulatorKnobs knobs() const;
  // The tasks' clock runs this many times faster than the wall clock (1 by default).
  void setClockScale(double scale);
  // Moves the tasks' clock on.
  void advanceClock(std::chrono::milliseconds by);
  // Result requests received for a task, and submissions received.
  int resultRequests(std::int64_t taskId) const;
  void countResultRequest(std::int64_t taskId);
  int submissions() const;
  // The paths of a finished task's files (for the responder's request counts).
  std::vector<std::string> filePaths(std::int64_t taskId) const;

 private:
  struct Task;
  std::int64_t clockMs() const;
  std::int32_t statusOf(const Task& task, std::int64_t nowMs, std::int64_t* reachedSec) const;
  // The owner's tasks that `wanted` takes, newest first.
  std::vector<goproto::quant::db_model::SimulatorTaskInfoV2> listed(
      std::int64_t owner, const std::function<bool(const TaskRequest&)>& wanted);
  // Keeps `changed` as they stand and the removal of `removed`, with the ID counter.
  bool keep(const std::vector<const Task*>& changed, const std::vector<std::int64_t>& removed = {});
  void finish(Task& task);
  void dropFiles(Task& task);
  BackTestSetup setupFor(const Task& task) const;
  const Instrument* instrumentFor(const std::string& instrumentId, std::int64_t seed) const;

  const Market& market_;
  HttpResponder& http_;
  KeptStore& kept_;
  mutable std::mutex mutex_;
  std::map<std::int64_t, std::unique_ptr<Task>> tasks_;
  StrategyLookup lookup_;
  SimulatorKnobs knobs_;
  std::int64_t nextId_ = 880'000'001;
  int submissions_ = 0;
  std::map<std::int64_t, int> resultRequests_;
  double scale_ = 1;
  std::int64_t clockBaseMs_ = 0;  // the tasks' clock when the scale last changed
  std::chrono::steady_clock::time_point clockBaseAt_;
};

}  // namespace velkan::local_gateway::sim
