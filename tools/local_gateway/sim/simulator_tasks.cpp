/*
 * Simulates back-test tasks whose status follows a clock that can be scaled and advanced: queued
 * for the first second, running for a span set by speed, then finished or failed by the task's
 * knobs unless terminated. Each change to the task set is written to the KeptStore before it is
 * applied in memory, so a failed write leaves memory as it was. The first view of a finished task
 * runs the back test and registers gzip order and profit files on the HTTP responder. Knobs are
 * copied into a task at submission, so setKnobs affects only later tasks.
 */
#include "local_gateway/sim/simulator_tasks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "local_gateway/http_responder.h"
#include "local_gateway/sim/kept_state.pb.h"
#include "local_gateway/sim/record_files.h"

namespace velkan::local_gateway::sim {

namespace db = goproto::quant::db_model;

namespace {

// For its first 1000 ms after creation, a task reports queued.
constexpr std::int64_t kQueuedMs = 1000;
// Running time at speed 120; runningMs scales it inversely with speed.
constexpr std::int64_t kRunningMsAt120 = 3000;
// Upper bound that setKnobs clamps orderCount to.
constexpr std::int64_t kMaxOrders = 1'000'000;

// Speed zero or below counts as 120. Speed 240 gives 1500 ms and 60 gives 6000 ms. A very high
// speed such as 1000000 gives 360000 / 1000000 = 0, raised to 1 so the running span is never
// empty.
std::int64_t runningMs(std::int32_t speed) {
  const std::int32_t s = speed > 0 ? speed : 120;
  return std::max<std::int64_t>(1, kRunningMsAt120 * 120 / s);
}

// The files' special bytes: the first order's remark and position cost hold the separator, the
// first profit item's remark (its last field) ends in a newline.
void markSeparators(BackTestResult& r) {
  // Only the first order is altered; the others keep their bytes.
  if (!r.orders.empty()) {
    auto& o = r.orders.front();
    o.set_orderremark(o.orderremark() + "\n\n均线金叉");
    // memcpy reinterprets the double's bits without breaking aliasing rules.
    std::uint64_t bits;
    const double cost = o.positioncost();
    std::memcpy(&bits, &cost, sizeof bits);
    // Clears mantissa bits 8 to 23 and sets them to two 0x0A bytes. Protobuf writes doubles
    // little-endian, so these become bytes 1 and 2 of the encoded field.
    bits = (bits & ~0xFFFF00ull) | 0x0A0A00ull;  // a change far below a cent
    double marked;
    std::memcpy(&marked, &bits, sizeof marked);
    o.set_positioncost(marked);
  }
  // Only the first profit item gets the trailing newline.
  if (!r.profits.empty()) r.profits.front().set_remark(r.profits.front().remark() + "\n");
}

// Like recordFile but at level 1, not the default 6. With nonUtf8 it writes the second order
// (index 1) by hand, so at least two orders are needed for that record to appear.
std::string orderFile(const std::vector<db::Order>& orders, bool nonUtf8) {
  std::string raw;
  raw.reserve(orders.size() * 300);
  for (std::size_t i = 0; i < orders.size(); ++i) {
    if (nonUtf8 && i == 1) {
      // Bytes no UTF-8 text holds, put in after encoding (the encoder would refuse them).
      db::Order o = orders[i];
      // A same-length placeholder is serialized and then swapped for two raw bytes, so the length
      // prefix in the encoded message stays correct.
      o.set_orderremark("@@");
      std::string bytes = o.SerializeAsString();
      const auto at = bytes.find("@@");
      if (at != std::string::npos) bytes.replace(at, 2, "\xff\xfe");
      raw += bytes;
      // Two newlines are appended here in place of appendRecord's separator.
      raw += "\n\n";
      continue;
    }
    appendRecord(raw, orders[i]);
  }
  return gzip(raw, 1);
}

// Body served when the files-not-found knob is on.
std::string notFoundPage() { return "<html><head><title>404 Not Found</title></head><body>Not Found</body></html>"; }

// Wall-clock milliseconds since the epoch, used only as the starting base of the tasks' clock.
std::int64_t wallClockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// One submitted task. Its status is not stored but derived from createdMs and the clock by
// statusOf, except when endedAs is set.
struct SimulatorTasks::Task {
  std::int64_t id = 0;
  // Start and end are already normalised by submit (filled in if both zero, swapped if reversed).
  TaskRequest request;
  // A copy of the knobs in force at submission.
  SimulatorKnobs knobs;
  std::int64_t createdMs = 0;           // on the tasks' clock
  std::int64_t createdSec = 0;          // market time, for CreateTime
  int generation = 1;                   // runs of this task (re-runs get new file addresses)
  std::optional<std::int32_t> endedAs;  // terminated
  // Built on the first view that finds the task finished, and reset by rerun. The shared pointer
  // lets a TaskView keep the result after a rerun drops it.
  std::shared_ptr<const BackTestResult> result;
  // Either empty or exactly {orders route, profits route}, as finish registers them.
  std::vector<std::string> paths;

  // Writes everything except the id (the map key), result and paths, so after a restart results
  // and files are rebuilt on the next finished view.
  void keepIn(kept::Task* out) const {
    out->set_owner(request.owner);
    out->set_strategy_id(request.strategyId);
    out->set_deep(request.deep);
    out->set_exchange_id(request.exchangeId);
    out->set_instrument_id(request.instrumentId);
    out->set_label(request.label);
    out->set_start_sec(request.startSec);
    out->set_end_sec(request.endSec);
    out->set_speed(request.speed);
    out->set_readable_by_all(request.readableByAll);
    auto* k = out->mutable_knobs();
    // Written only when set, so that from can tell absence by has_fail_with.
    if (knobs.failWith) k->set_fail_with(*knobs.failWith);
    k->set_slow_replies_ms(knobs.slowReplies.count());
    k->set_order_count(knobs.orderCount);
    k->set_files_not_found(knobs.filesNotFound);
    k->set_truncated_files(knobs.truncatedFiles);
    k->set_non_utf8_order(knobs.nonUtf8Order);
    k->set_inline_orders_only(knobs.inlineOrdersOnly);
    k->set_two_instruments(knobs.twoInstruments);
    out->set_created_ms(createdMs);
    out->set_created_sec(createdSec);
    out->set_generation(generation);
    if (endedAs) out->set_ended_as(*endedAs);
  }
  // Mirrors keepIn field for field. A task restored here has no result or routes until it is
  // viewed finished.
  static std::unique_ptr<Task> from(std::int64_t id, const kept::Task& saved) {
    auto task = std::make_unique<Task>();
    task->id = id;
    auto& r = task->request;
    r.owner = saved.owner();
    r.strategyId = saved.strategy_id();
    r.deep = saved.deep();
    r.exchangeId = saved.exchange_id();
    r.instrumentId = saved.instrument_id();
    r.label = saved.label();
    r.startSec = saved.start_sec();
    r.endSec = saved.end_sec();
    r.speed = saved.speed();
    r.readableByAll = saved.readable_by_all();
    const auto& k = saved.knobs();
    if (k.has_fail_with()) task->knobs.failWith = k.fail_with();
    task->knobs.slowReplies = std::chrono::milliseconds(k.slow_replies_ms());
    task->knobs.orderCount = k.order_count();
    task->knobs.filesNotFound = k.files_not_found();
    task->knobs.truncatedFiles = k.truncated_files();
    task->knobs.nonUtf8Order = k.non_utf8_order();
    task->knobs.inlineOrdersOnly = k.inline_orders_only();
    task->knobs.twoInstruments = k.two_instruments();
    task->createdMs = saved.created_ms();
    task->createdSec = saved.created_sec();
    // A saved generation of zero comes back as 1, matching a new task's default.
    task->generation = std::max(1, saved.generation());
    if (saved.has_ended_as()) task->endedAs = saved.ended_as();
    return task;
  }
};

// The tasks' clock starts at the wall clock's time and never falls behind a task kept before, so
// that a task goes on where a restart found it.
SimulatorTasks::SimulatorTasks(const Market& market, HttpResponder& http, KeptStore& kept)
    : market_(market),
      http_(http),
      kept_(kept),
      clockBaseMs_(wallClockMs()),
      clockBaseAt_(std::chrono::steady_clock::now()) {
  // Restores every kept task and moves the clock base up to the latest kept creation time.
  const auto& state = kept_.state();
  for (const auto& [id, saved] : state.tasks()) {
    tasks_[id] = Task::from(id, saved);
    clockBaseMs_ = std::max(clockBaseMs_, saved.created_ms());
  }
  // nextId_ only moves up, so ids already given out are never reused.
  nextId_ = std::max(nextId_, state.next_task_id());
}

// Sends a delta, not the whole state: the changed tasks, removed ids and the current next id.
// Callers must already have set nextId_ to its new value before calling.
bool SimulatorTasks::keep(const std::vector<const Task*>& changed, const std::vector<std::int64_t>& removed) {
  kept::State change;
  for (const Task* task : changed) task->keepIn(&(*change.mutable_tasks())[task->id]);
  for (const auto id : removed) change.add_removed_tasks(id);
  change.set_next_task_id(nextId_);
  return kept_.keep(change);
}

// Removes every task's routes from the responder.
SimulatorTasks::~SimulatorTasks() {
  std::lock_guard lock(mutex_);
  for (auto& [id, task] : tasks_) dropFiles(*task);
}

void SimulatorTasks::setStrategyLookup(StrategyLookup lookup) {
  std::lock_guard lock(mutex_);
  lookup_ = std::move(lookup);
}

// Base plus steady-clock time elapsed, times the scale. With scale 2 and 500 ms elapsed, it gives
// base + 1000.
std::int64_t SimulatorTasks::clockMs() const {
  const auto since = std::chrono::steady_clock::now() - clockBaseAt_;
  return clockBaseMs_ + static_cast<std::int64_t>(std::chrono::duration<double, std::milli>(since).count() * scale_);
}

// Rebasing first keeps time already passed at the old scale, so the clock never jumps when the
// scale changes. A scale of zero or below becomes 1.
void SimulatorTasks::setClockScale(double scale) {
  std::lock_guard lock(mutex_);
  clockBaseMs_ = clockMs();
  clockBaseAt_ = std::chrono::steady_clock::now();
  scale_ = scale > 0 ? scale : 1;
}

// Moves every task's status forward at once. Advancing by 4000 ms takes a task just submitted at
// speed 120 past queued and running to its end.
void SimulatorTasks::advanceClock(std::chrono::milliseconds by) {
  std::lock_guard lock(mutex_);
  clockBaseMs_ += by.count();
}

void SimulatorTasks::setKnobs(SimulatorKnobs knobs) {
  std::lock_guard lock(mutex_);
  // orderCount is clamped to 0..1000000 before the knobs are stored.
  knobs.orderCount = std::clamp<std::int64_t>(knobs.orderCount, 0, kMaxOrders);
  knobs_ = std::move(knobs);
}

SimulatorKnobs SimulatorTasks::knobs() const {
  std::lock_guard lock(mutex_);
  return knobs_;
}

// Returns 0 for a task id never counted.
int SimulatorTasks::resultRequests(std::int64_t taskId) const {
  std::lock_guard lock(mutex_);
  const auto found = resultRequests_.find(taskId);
  return found == resultRequests_.end() ? 0 : found->second;
}

void SimulatorTasks::countResultRequest(std::int64_t taskId) {
  std::lock_guard lock(mutex_);
  ++resultRequests_[taskId];
}

int SimulatorTasks::submissions() const {
  std::lock_guard lock(mutex_);
  return submissions_;
}

// A copy, so the caller can use it after the lock is released.
std::vector<std::string> SimulatorTasks::filePaths(std::int64_t taskId) const {
  std::lock_guard lock(mutex_);
  const auto found = tasks_.find(taskId);
  return found == tasks_.end() ? std::vector<std::string>{} : found->second->paths;
}

// Counts every attempt, even rejected ones. A nullopt with notKept untouched means the
// rejectSubmissions knob refused the task.
std::optional<SimulatorTasks::Submitted> SimulatorTasks::submit(TaskRequest request, bool* notKept) {
  KeptAccess lock(mutex_, kept_);
  ++submissions_;
  SimulatorKnobs knobs = knobs_;
  if (knobs.rejectSubmissions) return std::nullopt;
  // Both zero means "no range", filled from lastWeekdays for five days before the market clock's
  // now.
  if (request.startSec == 0 && request.endSec == 0) {
    std::tie(request.startSec, request.endSec) = lastWeekdays(market_.clock().nowSeconds(), 5);
  }
  // A reversed range is swapped so start ≤ end.
  if (request.endSec < request.startSec) std::swap(request.startSec, request.endSec);
  auto task = std::make_unique<Task>();
  task->id = nextId_++;
  // Marks the refusal as a storage failure for the caller.
  const auto refuse = [&]() -> std::optional<Submitted> {
    if (notKept) *notKept = true;
    return std::nullopt;
  };
  task->request = std::move(request);
  task->knobs = std::move(knobs);
  task->createdMs = clockMs();
  task->createdSec = market_.clock().nowSeconds();
  // Backdates creation by the whole queued and running time plus a margin, so statusOf reports the
  // task finished at once. At speed 120, took is 4000, so createdMs moves back 4001 and createdSec
  // moves back 5.
  if (task->request.finishedAlready) {
    const std::int64_t took = kQueuedMs + runningMs(task->request.speed);
    task->createdMs -= took + 1;
    task->createdSec -= took / 1000 + 1;
  }
  const Submitted out{task->id, task->request.startSec, task->request.endSec};
  // The task is kept before it enters the map. On failure its id is handed back, so the next
  // submission reuses it.
  if (!keep({task.get()})) {
    --nextId_;
    return refuse();
  }
  tasks_.emplace(task->id, std::move(task));
  // If release fails, the task stays in memory but the caller is told it was not kept.
  if (!lock.release()) return refuse();
  return out;
}

// Trace at speed 120: elapsed 500 gives queued. Elapsed 2500 gives running with reached = start +
// span × 1500 / 3000, the midpoint. Elapsed 4000 or more gives finished or failed.
std::int32_t SimulatorTasks::statusOf(const Task& task, std::int64_t nowMs, std::int64_t* reachedSec) const {
  const auto& r = task.request;
  if (reachedSec) *reachedSec = r.startSec;
  // A stored end state wins over the clock.
  if (task.endedAs) return *task.endedAs;
  const std::int64_t elapsed = nowMs - task.createdMs;
  if (elapsed < kQueuedMs) return kTaskQueued;
  const std::int64_t run = runningMs(r.speed);
  if (elapsed < kQueuedMs + run) {
    if (reachedSec) *reachedSec = r.startSec + (r.endSec - r.startSec) * (elapsed - kQueuedMs) / run;
    return kTaskRunning;
  }
  if (reachedSec) *reachedSec = r.endSec;
  // failWith decides the outcome only once the running span is over.
  return task.knobs.failWith ? kTaskFailed : kTaskFinished;
}

// Tries an exact match first, then a main instrument chosen by |seed| modulo their count, then the
// first instrument, and only returns nullptr for an empty market. With 3 mains and seed -7, it
// picks index 1.
const Instrument* SimulatorTasks::instrumentFor(const std::string& instrumentId, std::int64_t seed) const {
  if (const Instrument* found = market_.find(instrumentId)) return found;
  std::vector<const Instrument*> mains;
  for (const auto& i : market_.instruments())
    if (i.isMain) mains.push_back(&i);
  if (mains.empty()) return market_.instruments().empty() ? nullptr : &market_.instruments().front();
  return mains[static_cast<std::size_t>(std::abs(seed)) % mains.size()];
}

// The strategy from the lookup, if any, is applied first. The instrument, window and order count
// set after it override what the strategy gave.
BackTestSetup SimulatorTasks::setupFor(const Task& task) const {
  const auto& r = task.request;
  BackTestSetup s;
  s.userId = r.owner;
  s.strategyId = r.strategyId;
  if (lookup_) {
    if (auto strategy = lookup_(r.owner, r.strategyId)) s = withStrategy(s, *strategy);
  }
  s.instrument = instrumentFor(r.instrumentId, r.strategyId);
  // The second instrument is the first main instrument that differs from the first.
  if (task.knobs.twoInstruments && s.instrument) {
    for (const auto& i : market_.instruments()) {
      if (i.isMain && &i != s.instrument) {
        s.secondInstrument = &i;
        break;
      }
    }
  }
  s.startSec = r.startSec;
  s.endSec = r.endSec;
  s.orderCount = task.knobs.orderCount;
  return s;
}

// Does nothing once a result exists, so repeated views do not rerun the back test.
void SimulatorTasks::finish(Task& task) {
  if (task.result) return;
  auto result = std::make_shared<BackTestResult>(runBackTest(market_, setupFor(task)));
  markSeparators(*result);
  task.result = result;
  // Inline-only tasks get a result but no files, so paths stays empty and views carry no URLs.
  if (task.knobs.inlineOrdersOnly) return;
  // Putting the generation in the path gives a rerun new addresses, such as
  // /simulator/7-2/orders.gz after /simulator/7-1/orders.gz.
  const std::string base = "/simulator/" + std::to_string(task.id) + "-" + std::to_string(task.generation);
  const std::string orders = base + "/orders.gz", profits = base + "/profits.gz";
  auto orderBody = std::make_shared<std::string>(orderFile(result->orders, task.knobs.nonUtf8Order));
  auto profitBody = std::make_shared<std::string>(recordFile(result->profits));
  const bool notFound = task.knobs.filesNotFound, truncated = task.knobs.truncatedFiles;
  // The handlers capture the flags and the shared body by value, so a route keeps serving its
  // bytes even after the task's result is reset.
  auto serve = [notFound, truncated](std::shared_ptr<std::string> body) {
    return [notFound, truncated, body](const HttpRequest&) {
      if (notFound) {
        return HttpReply{.status = 404, .headers = {{"Content-Type", "text/html"}}, .body = notFoundPage()};
      }
      // A truncated body keeps the first two thirds: 900 bytes become 600.
      std::string bytes = truncated ? body->substr(0, body->size() * 2 / 3) : *body;
      return HttpReply{.headers = {{"Content-Type", "application/octet-stream"}}, .body = std::move(bytes)};
    };
  };
  http_.route(orders, serve(orderBody));
  http_.route(profits, serve(profitBody));
  task.paths = {orders, profits};
}

void SimulatorTasks::dropFiles(Task& task) {
  for (const auto& path : task.paths) http_.removeRoute(path);
  task.paths.clear();
}

// Other users see a task only if it is readable by all. Otherwise they get nullopt, the same as
// for a missing id.
std::optional<TaskView> SimulatorTasks::view(std::int64_t owner, std::int64_t taskId) {
  std::lock_guard lock(mutex_);
  const auto found = tasks_.find(taskId);
  if (found == tasks_.end() || (found->second->request.owner != owner && !found->second->request.readableByAll))
    return std::nullopt;
  Task& task = *found->second;
  const auto& r = task.request;
  TaskView v;
  std::int64_t reached = 0;
  const std::int32_t status = statusOf(task, clockMs(), &reached);
  auto& info = v.info;
  info.set_id(task.id);
  info.set_userid(r.owner);
  info.set_taskstatus(status);
  info.set_createtime(task.createdSec);
  info.set_strategyid(r.strategyId);
  info.set_exchangeid(r.exchangeId);
  info.set_instrumentid(r.instrumentId);
  info.set_teststarttime(r.startSec);
  info.set_testendtime(r.endSec);
  info.set_tasklabel(r.label);
  info.set_taskcurrenttime(reached);
  if (const Instrument* i = market_.find(r.instrumentId)) info.set_instrumentname(i->name);
  if (lookup_) {
    if (auto strategy = lookup_(r.owner, r.strategyId)) info.set_strategylabel(strategy->mainconfig().label());
  }
  v.replyDelay = task.knobs.slowReplies;
  if (status == kTaskFailed) v.failure = *task.knobs.failWith;
  // The first finished view builds the result and files under the lock; later views reuse them.
  if (status == kTaskFinished) {
    finish(task);
    v.result = task.result;
    // Integer seconds, truncated: at speed 120, (1000 + 3000) / 1000 gives createdSec + 4.
    v.endedSec = task.createdSec + (kQueuedMs + runningMs(r.speed)) / 1000;
    v.inlineOrders = task.knobs.inlineOrdersOnly;
    // URLs are set only when both files were registered. indicatorDataUrl points at the order
    // file.
    if (task.paths.size() == 2) {
      v.orderUrl = http_.url(task.paths[0]);
      v.profitUrl = http_.url(task.paths[1]);
      info.set_indicatordataurl(http_.url(task.paths[0]));
    }
  }
  return v;
}

// Only deep tasks. An empty instrument or label filter matches all; the label filter matches
// substrings.
std::vector<db::SimulatorTaskInfoV2> SimulatorTasks::list(std::int64_t owner, const std::string& instrumentId,
                                                          const std::string& labelSearch) {
  return listed(owner, [&](const TaskRequest& r) {
    return r.deep && (instrumentId.empty() || r.instrumentId == instrumentId) &&
           (labelSearch.empty() || r.label.find(labelSearch) != std::string::npos);
  });
}

// Quick tests are the owner's non-deep tasks, with no further filter.
std::vector<db::SimulatorTaskInfoV2> SimulatorTasks::quickTests(std::int64_t owner) {
  return listed(owner, [](const TaskRequest& r) { return !r.deep; });
}

// Ids are collected newest id first under the lock, which is released before view takes it again.
// A task removed in between is skipped because view returns nullopt.
std::vector<db::SimulatorTaskInfoV2> SimulatorTasks::listed(std::int64_t owner,
                                                            const std::function<bool(const TaskRequest&)>& wanted) {
  std::vector<std::int64_t> ids;
  {
    std::lock_guard lock(mutex_);
    for (auto it = tasks_.rbegin(); it != tasks_.rend(); ++it) {
      const auto& r = it->second->request;
      if (r.owner == owner && wanted(r)) ids.push_back(it->first);
    }
  }
  std::vector<db::SimulatorTaskInfoV2> out;
  for (auto id : ids)
    if (auto v = view(owner, id)) out.push_back(std::move(v->info));
  return out;
}

// Only the owner may rerun, whatever readableByAll says. A start or end of zero or below keeps the
// old value, and createdSec stays the same.
bool SimulatorTasks::rerun(std::int64_t owner, std::int64_t taskId, std::int64_t startSec, std::int64_t endSec,
                           bool* notKept) {
  KeptAccess lock(mutex_, kept_);
  const auto found = tasks_.find(taskId);
  if (found == tasks_.end() || found->second->request.owner != owner) return false;
  Task& task = *found->second;
  Task next;
  next.id = task.id;
  next.request = task.request;
  next.knobs = task.knobs;
  next.createdSec = task.createdSec;
  next.generation = task.generation + 1;
  if (startSec > 0) next.request.startSec = startSec;
  if (endSec > 0) next.request.endSec = endSec;
  next.createdMs = clockMs();
  // The copy is kept before the live task is touched, so a failed write leaves the old run, result
  // and routes in place.
  if (!keep({&next})) {
    if (notKept) *notKept = true;
    return false;
  }
  // Old routes, result and termination are dropped, so the task runs again from queued with a new
  // generation.
  dropFiles(task);
  task.result.reset();
  task.endedAs.reset();
  task.request = next.request;
  task.createdMs = next.createdMs;
  task.generation = next.generation;
  if (!lock.release()) {
    if (notKept) *notKept = true;
    return false;
  }
  return true;
}

// Only a queued or running task changes. Any other status returns true with nothing done.
bool SimulatorTasks::terminate(std::int64_t owner, std::int64_t taskId, bool* notKept) {
  KeptAccess lock(mutex_, kept_);
  const auto found = tasks_.find(taskId);
  if (found == tasks_.end() || found->second->request.owner != owner) return false;
  Task& task = *found->second;
  const std::int32_t status = statusOf(task, clockMs(), nullptr);
  if (status != kTaskQueued && status != kTaskRunning) return true;
  task.endedAs = kTaskTerminated;
  // On a failed write the termination is undone in memory too.
  if (!keep({&task})) {
    task.endedAs.reset();
    if (notKept) *notKept = true;
    return false;
  }
  if (!lock.release()) {
    if (notKept) *notKept = true;
    return false;
  }
  return true;
}

// Ids are filtered to existing, owned, distinct tasks. For {5, 5, 9} with 9 missing, only 5 is
// removed and the call returns 1.
int SimulatorTasks::remove(std::int64_t owner, const std::vector<std::int64_t>& taskIds, bool* notKept) {
  KeptAccess lock(mutex_, kept_);
  std::vector<std::int64_t> removed;
  for (auto id : taskIds) {
    const auto found = tasks_.find(id);
    if (found != tasks_.end() && found->second->request.owner == owner &&
        std::find(removed.begin(), removed.end(), id) == removed.end())
      removed.push_back(id);
  }
  if (removed.empty()) return 0;
  if (!keep({}, removed)) {
    if (notKept) *notKept = true;
    return 0;
  }
  for (auto id : removed) {
    const auto found = tasks_.find(id);
    dropFiles(*found->second);
    tasks_.erase(found);
  }
  // Tasks are already erased from memory here, so the count is returned even when release reports
  // the change not kept.
  if (!lock.release() && notKept) *notKept = true;
  return static_cast<int>(removed.size());
}

}  // namespace velkan::local_gateway::sim
