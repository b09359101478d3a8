// The local gateway's simulator: quick tests and deep back-tests moving through their phases on
// the tasks' clock, results whose figures, orders and profits come from the same fills, record
// files fetched as the app fetches them, the knobs for the odd cases, and a running strategy's
// figures. Through the app's own request function at a stopped market clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>

#include "command/admin_commands.h"
#include "command/simulator_commands.h"
#include "command/trade_report_commands.h"
#include "grpc/grpc_request.h"
#include "local_gateway/http_responder.h"
#include "local_gateway/local_gateway.h"
#include "local_gateway/services/market_service.h"
#include "local_gateway/services/simulator_service.h"
#include "local_gateway/sim/back_test.h"
#include "local_gateway/sim/calendar.h"
#include "local_gateway/sim/trading_hours.h"
#include "service_fixture.h"
#include "test_support.h"
#include "utils/fetch/record_file.h"

namespace velkan::gateway::testing {
namespace {

namespace sp = goproto::quant::simulator;
namespace tr = goproto::quant::trade_report;
using goproto::quant::db_model::Order;
using local_gateway::LocalGateway;
using local_gateway::sim::SimulatorKnobs;

// Wednesday 2025-03-05 10:15:00 in Beijing.
constexpr std::int64_t kSimulatorNow = 1'741'140'900;

// Fetches a record file the way the app does, through fetchList with a local QObject as the
// callback's context. It waits up to 20000 for the callback and returns an empty list if the
// callback never came.
template <typename T>
fetch::RecordList<T> download(const std::string& url) {
  std::optional<fetch::RecordList<T>> result;
  QObject context;
  fetch::fetchList<T>(QString::fromStdString(url), &context, [&result](fetch::RecordList<T> r) { result = r; });
  EXPECT_TRUE(waitFor([&] { return result.has_value(); }, 20000));
  return result.value_or(fetch::RecordList<T>{});
}

class SimulatorServiceTest : public ServiceFixture {
 protected:
  // HasFatalFailure is checked because an ASSERT inside startGateway returns only from that
  // helper. Without the check, SetUp would go on to issue a token on a gateway that failed to
  // start. The demo user's token then goes on the fake host, so later requests run as that user.
  void SetUp() override {
    startGateway({.marketStartMs = kSimulatorNow * 1000});
    if (HasFatalFailure()) return;
    host_->token = gateway_->sessions().issue(gateway_->sessions().demoUserId(), "demo");
  }
  // The simulator tasks of the running gateway, whose clock the tests step by hand.
  local_gateway::sim::SimulatorTasks& tasks() { return gateway_->service<local_gateway::SimulatorService>().tasks(); }
  // Later requests carry a newly issued token for userId.
  void loginAs(std::int64_t userId) { host_->token = gateway_->sessions().issue(userId, "user"); }

  // Submits a quick test on SHFE rb2505. A start and end of 0 leave the window to the server,
  // which takes the last five weekdays.
  std::optional<sp::SubmitSimulatorTaskRsp> quickTest(std::int64_t strategyId = 42, std::int64_t start = 0,
                                                      std::int64_t end = 0, std::string* error = nullptr) {
    sp::SubmitSimulatorTaskReq req;
    req.set_strategyid(strategyId);
    req.set_exchangeid("SHFE");
    req.set_instrumentid("rb2505");
    req.set_starttime(start);
    req.set_endtime(end);
    return reply(cmd::SUBMIT_SIMULATOR_TASK_REQ_CMD, req, error);
  }
  // Asks for a task's result. error gets the text when the request fails.
  std::optional<tr::GetSimulatorTestResultRsp> result(std::int64_t taskId, std::string* error = nullptr) {
    tr::GetSimulatorTestResultReq req;
    req.set_taskid(taskId);
    return reply(cmd::TRADE_REPORT_SIMULATOR_RESULT_REQ_CMD, req, error);
  }
  // Steps the tasks' clock past the end of a task at the default speed.
  void finishTasks() { tasks().advanceClock(std::chrono::milliseconds(5000)); }
};

// The exchanges' hours, minutes after midnight in Beijing: [from, to) of each day session, and the
// end of the night session that starts at 21:00 on a weekday (0 without one; past 24:00 it runs into
// the next morning).
struct ExchangeHours {
  const char* product;
  std::vector<std::pair<int, int>> day;
  int nightEnd;
};
// Minutes count from Beijing midnight: 540 is 09:00, 615 is 10:15, 690 is 11:30, 810 is 13:30 and
// 900 is 15:00. A nightEnd of 1500 is 25:00, which is 01:00 the next morning.
const ExchangeHours kExchangeHours[] = {
    {"rb", {{540, 615}, {630, 690}, {810, 900}}, 1380},  // 21:00-23:00
    {"cu", {{540, 615}, {630, 690}, {810, 900}}, 1500},  // to 01:00
    {"au", {{540, 615}, {630, 690}, {810, 900}}, 1590},  // to 02:30
    {"SR", {{540, 615}, {630, 690}, {810, 900}}, 1380},  //
    {"si", {{540, 615}, {630, 690}, {810, 900}}, 0},     // no night session
    {"IF", {{570, 690}, {780, 900}}, 0},                 // 09:30-11:30, 13:00-15:00
    {"510050_O", {{570, 690}, {780, 900}}, 0},           // the ETF options
};

// Whether the exchanges trade `hours` at the minute starting at `sec`.
bool inSession(const ExchangeHours& hours, std::int64_t sec) {
  using namespace local_gateway::sim;
  // Adds eight hours to turn epoch seconds into Beijing local seconds, which are then split into a
  // day number and a minute of the day.
  const std::int64_t local = sec + 8 * 3600;
  const std::int64_t day = local / 86400;
  const int minute = int(local % 86400 / 60);
  // Days whose weekday value is 0 or 6 have no sessions.
  const auto weekdayOn = [](std::int64_t d) { return weekday(d) != 0 && weekday(d) != 6; };
  if (weekdayOn(day)) {
    for (const auto& [from, to] : hours.day)
      if (minute >= from && minute < to) return true;
    // This day's night runs from 21:00 to nightEnd, cut at midnight. The hours after midnight
    // belong to the day before. For cu, 00:30 on a Saturday is minute 30 < 1500 − 1440 = 60 after
    // a Friday, so it trades; 00:30 on a Monday follows a Sunday, so it does not.
    if (hours.nightEnd > 0 && minute >= 21 * 60 && minute < std::min(hours.nightEnd, 24 * 60)) return true;
  }
  // The part of the night before that runs past midnight.
  return hours.nightEnd > 24 * 60 && weekdayOn(day - 1) && minute < hours.nightEnd - 24 * 60;
}

// What a back-test of `product` trades: its main contract, or its first listed instrument for a
// product without one (the ETF options).
const local_gateway::sim::Instrument* tradedOf(const local_gateway::sim::Market& market, const char* product) {
  // Falls back to the first listed instrument of the product when the market has no main contract
  // for it.
  if (const auto* main = market.mainContract(product)) return main;
  for (const auto& i : market.instruments())
    if (i.productId == product) return &i;
  return nullptr;
}

// A product's trading minutes are those of its exchange's hours.
TEST(BackTestCalendar, TradingMinutesAndTimes) {
  using namespace local_gateway::sim;
  // Monday 2025-03-03 00:00 to Monday 2025-03-10 00:00 in Beijing.
  const std::int64_t monday = 1'740'931'200;
  Market market({.startMs = monday * 1000});
  for (const auto& hours : kExchangeHours) {
    SCOPED_TRACE(hours.product);
    const Instrument* instrument = tradedOf(market, hours.product);
    ASSERT_NE(instrument, nullptr);
    // tradingMinutes gives the starting second of each traded minute in the week.
    const auto minutes = tradingMinutes(*instrument, monday, monday + 7 * 86400);
    const std::set<std::int64_t> traded(minutes.begin(), minutes.end());
    EXPECT_TRUE(std::is_sorted(minutes.begin(), minutes.end()));
    // A set as large as the list means the list has no duplicates.
    EXPECT_EQ(traded.size(), minutes.size());
    int wrong = 0;
    for (std::int64_t sec = monday; sec < monday + 7 * 86400; sec += 60)
      if (inSession(hours, sec) != bool(traded.count(sec)) && ++wrong <= 3)
        ADD_FAILURE() << beijingDateTime(sec) << (traded.count(sec) ? " traded" : " not traded");
    // Every minute of the week is checked. The first three mismatches are reported and the rest
    // only counted.
    EXPECT_EQ(wrong, 0);
  }
  // A night past midnight counts to the weekday it opened on, that of a Friday too.
  struct Day {
    const char* at;
    std::int64_t sec;
    std::int64_t weekday;
  };
  const Day days[] = {
      {"Tuesday morning", monday + 86400 + 10 * 3600, 20250304},
      {"Friday night", monday + 4 * 86400 + 22 * 3600, 20250307},
      {"after Friday's midnight", monday + 5 * 86400 + 2 * 3600, 20250307},
      {"Sunday", monday + 6 * 86400 + 12 * 3600, 20250307},
  };
  // weekdayOf gives the yyyymmdd of the weekday a moment belongs to. A night past midnight counts
  // to the day it opened on, and a weekend moment counts back to Friday 20250307.
  for (const auto& d : days) EXPECT_EQ(weekdayOf(d.sec), d.weekday) << d.at;
  // beijingYmd is the plain calendar date, which on Friday at 22:00 is the same day.
  EXPECT_EQ(beijingYmd(monday + 4 * 86400 + 22 * 3600), 20250307);
  // The five weekdays before Wednesday 2025-03-05: Wednesday 02-26 to Tuesday 03-04.
  const auto [from, to] = lastWeekdays(kSimulatorNow, 5);
  EXPECT_EQ(beijingDateTime(from), "2025-02-26 00:00:00");
  EXPECT_EQ(beijingDateTime(to), "2025-03-05 00:00:00");
}

// Strategies and back-tests trade in each exchange's sessions: the morning break of the commodity
// exchanges, the index futures' and ETF options' later open and earlier afternoon, and the night
// sessions that some products have and others do not.
TEST_F(SimulatorServiceTest, BackTestsTradeInTheExchangesSessions) {
  auto& market = gateway_->service<local_gateway::MarketService>().market();
  const auto [from, to] = local_gateway::sim::lastWeekdays(kSimulatorNow, 5);
  for (const auto& hours : kExchangeHours) {
    SCOPED_TRACE(hours.product);
    const local_gateway::sim::Instrument* instrument = tradedOf(market, hours.product);
    ASSERT_NE(instrument, nullptr);
    // Periods of 2 and 3 make the two averages cross often, enough to place more than 20 orders on
    // each product in five weekdays.
    const auto result = local_gateway::sim::runBackTest(market, {.investment = 10'000'000,
                                                                 .fastPeriod = 2,
                                                                 .slowPeriod = 3,
                                                                 .instrument = instrument,
                                                                 .startSec = from,
                                                                 .endSec = to});
    ASSERT_GT(result.orders.size(), 20u);
    int outside = 0, afterMidnight = 0;
    for (const auto& o : result.orders) {
      // Each order is checked by the minute it falls in.
      const std::int64_t minute = o.ticktimestamp() / 60 * 60;
      if (!inSession(hours, minute) && ++outside <= 3)
        ADD_FAILURE() << "traded at " << local_gateway::sim::beijingDateTime(o.ticktimestamp());
      // Counts orders placed between 00:00 and 06:00 Beijing time. There must be some exactly when
      // the night session runs past midnight.
      afterMidnight += (minute + 8 * 3600) % 86400 < 6 * 3600;
    }
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(afterMidnight > 0, hours.nightEnd > 24 * 60) << "a night past midnight trades";
  }
}

TEST_F(SimulatorServiceTest, AQuickTestIsQueuedThenRunsThenFinishesOnTheTasksClock) {
  auto submitted = quickTest();
  ASSERT_TRUE(submitted);
  const auto [from, to] = local_gateway::sim::lastWeekdays(kSimulatorNow, 5);
  EXPECT_EQ(submitted->starttime(), from);  // no window: the last five weekdays
  EXPECT_EQ(submitted->endtime(), to);
  // The status is 0 right after submission. After 1500 ms of the tasks' clock it is 1, with no
  // fund figures yet, and after finishTasks it is 2.
  EXPECT_EQ(result(submitted->taskid())->taskstatus(), 0);
  tasks().advanceClock(std::chrono::milliseconds(1500));
  const auto running = result(submitted->taskid());
  EXPECT_EQ(running->taskstatus(), 1);
  EXPECT_FALSE(running->has_fundinfo());
  // While the task runs, its current time lies inside its window.
  const auto view = tasks().view(gateway_->sessions().demoUserId(), submitted->taskid());
  EXPECT_GT(view->info.taskcurrenttime(), from);
  EXPECT_LT(view->info.taskcurrenttime(), to);
  finishTasks();
  const auto done = result(submitted->taskid());
  EXPECT_EQ(done->taskstatus(), 2);
  EXPECT_FALSE(done->orderlisturl().empty());
  // The server counts each of the three result requests above.
  EXPECT_EQ(tasks().resultRequests(submitted->taskid()), 3);
}

TEST_F(SimulatorServiceTest, ATaskRunsFasterAtAHigherSpeedAndWithAScaledClock) {
  sp::SubmitSimulatorTaskReq req;
  req.set_strategyid(1);
  req.set_testspeed(1200);  // 0.3 s of running
  const auto fast = reply(cmd::SUBMIT_SIMULATOR_TASK_REQ_CMD, req);
  ASSERT_TRUE(fast);
  // 1400 ms of the tasks' clock covers the 0.3 s run with time to spare.
  tasks().advanceClock(std::chrono::milliseconds(1400));
  EXPECT_EQ(result(fast->taskid())->taskstatus(), 2);
  // With the clock scaled by 100 the tasks' clock follows real time, so the task finishes during
  // the wait without advanceClock.
  tasks().setClockScale(100);
  const auto scaled = quickTest();
  EXPECT_TRUE(waitFor([&] { return result(scaled->taskid())->taskstatus() == 2; }, 10000));
}

TEST_F(SimulatorServiceTest, FiguresOrdersAndProfitsComeFromTheSameFills) {
  const auto submitted = quickTest();
  finishTasks();
  const auto rsp = result(submitted->taskid());
  ASSERT_EQ(rsp->taskstatus(), 2);
  const auto orders = download<Order>(rsp->orderlisturl());
  const auto profits = download<tr::StrategyProfitItem>(rsp->strategyprofitlisturl());
  ASSERT_TRUE(orders.ok()) << orders.detail;
  ASSERT_TRUE(profits.ok()) << profits.detail;
  ASSERT_FALSE(profits.records->empty());
  // Each profit record is one round trip of two orders, so there are twice as many orders.
  EXPECT_EQ(orders.records->size(), profits.records->size() * 2);
  EXPECT_EQ(std::int64_t(orders.records->size()), rsp->investstat().totalordernum());
  // The files hold the separator inside a string and a double, and a record ending in 0x0A.
  EXPECT_NE(orders.records->front().orderremark().find("\n\n"), std::string::npos);
  EXPECT_EQ(profits.records->front().remark().back(), '\n');

  double sum = 0, daily = 0;
  for (const auto& p : *profits.records) sum += p.profit();
  for (const auto& d : rsp->dailyprofitlist()) daily += d.profit();
  // The last record's accuprofit, the accumulated profit, the sum of daily profits, and final
  // minus initial equity must all equal the sum of the per-trade profits.
  EXPECT_NEAR(profits.records->back().accuprofit(), sum, 1e-6);
  EXPECT_NEAR(rsp->fundinfo().accumulateprofit(), sum, 1e-6);
  EXPECT_NEAR(daily, sum, 1e-6);
  EXPECT_NEAR(rsp->fundinfo().periodfinalequity(), rsp->fundinfo().periodinitequity() + sum, 1e-6);
  ASSERT_EQ(rsp->equitylist_size(), rsp->dailyprofitlist_size());
  EXPECT_NEAR(rsp->equitylist(rsp->equitylist_size() - 1).equity(), rsp->fundinfo().periodfinalequity(), 1e-6);
  // One daily entry for each weekday of the five-day window.
  EXPECT_EQ(rsp->dailyprofitlist_size(), 5);
  // The win and loss counts arrive as strings. Together they count the closed trades.
  const std::int64_t wins = std::stoll(rsp->investstat().tradewintimes());
  const std::int64_t losses = std::stoll(rsp->investstat().tradelosstimes());
  EXPECT_EQ(wins + losses, std::int64_t(profits.records->size()));
  for (const auto& o : *orders.records) {
    // Each order's ticktime text is its timestamp written in Beijing time.
    EXPECT_EQ(o.ticktime(), local_gateway::sim::beijingDateTime(o.ticktimestamp()));
    EXPECT_EQ(o.instrumentid(), "rb2505");
  }
  // Files are written once: asking again gives the same addresses.
  EXPECT_EQ(result(submitted->taskid())->orderlisturl(), rsp->orderlisturl());
}

TEST_F(SimulatorServiceTest, KnobsShapeTheOddCases) {
  struct Case {
    const char* name;
    SimulatorKnobs knobs;
  };
  // A failWith holding an empty string still marks failure, since the check below tests has_value.
  // The failed task then reports that empty text as its retmsg.
  const Case cases[] = {
      {"failed", {.failWith = ""}},
      {"inline orders", {.failWith = std::nullopt, .inlineOrdersOnly = true}},
      {"404 files", {.failWith = std::nullopt, .filesNotFound = true}},
      {"truncated files", {.failWith = std::nullopt, .truncatedFiles = true}},
      {"non-UTF-8 order", {.failWith = std::nullopt, .nonUtf8Order = true}},
      {"1001 orders", {.failWith = std::nullopt, .orderCount = 1001}},
      {"two instruments", {.failWith = std::nullopt, .orderCount = 8, .twoInstruments = true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tasks().setKnobs(c.knobs);
    const auto submitted = quickTest();
    finishTasks();
    const auto rsp = result(submitted->taskid());
    ASSERT_TRUE(rsp);
    if (c.knobs.failWith) {
      EXPECT_EQ(rsp->taskstatus(), 3);
      EXPECT_EQ(rsp->retmsg(), "");
      EXPECT_FALSE(rsp->has_fundinfo());
      continue;
    }
    ASSERT_EQ(rsp->taskstatus(), 2);
    // With inline orders only, the reply has no file addresses and carries the orders itself.
    if (c.knobs.inlineOrdersOnly) {
      EXPECT_TRUE(rsp->orderlisturl().empty());
      EXPECT_TRUE(rsp->strategyprofitlisturl().empty());
      EXPECT_EQ(rsp->orderlist_size(), rsp->investstat().totalordernum());
      continue;
    }
    const auto orders = download<Order>(rsp->orderlisturl());
    if (c.knobs.filesNotFound) {
      // A missing file shows as a Status fault and a cut file as Truncated. With one non-UTF-8
      // order, that record is skipped and the rest are read.
      EXPECT_EQ(orders.fault, fetch::RecordFault::Status);
    } else if (c.knobs.truncatedFiles) {
      EXPECT_EQ(orders.fault, fetch::RecordFault::Truncated);
    } else if (c.knobs.nonUtf8Order) {
      EXPECT_TRUE(orders.ok());
      EXPECT_EQ(orders.skipped, 1u);
      EXPECT_EQ(std::int64_t(orders.records->size()), rsp->investstat().totalordernum() - 1);
    } else {
      ASSERT_TRUE(orders.ok());
      // orderCount sets how many orders the file holds, and twoInstruments spreads them over two
      // instruments.
      EXPECT_EQ(std::int64_t(orders.records->size()), c.knobs.orderCount);
      std::set<std::string> instruments;
      for (const auto& o : *orders.records) instruments.insert(o.instrumentid());
      EXPECT_EQ(instruments.size(), c.knobs.twoInstruments ? 2u : 1u);
    }
  }
}

TEST_F(SimulatorServiceTest, RefusedSubmissions) {
  // With submissions rejected, the quick test's request fails with an error text. The deep
  // submission still gets a reply, with retcode 1. Both attempts are counted.
  tasks().setKnobs({.failWith = std::nullopt, .rejectSubmissions = true});
  std::string error;
  EXPECT_FALSE(quickTest(42, 0, 0, &error));
  EXPECT_FALSE(error.empty());
  sp::SubmitSimulatorTaskV2Req deep;
  deep.set_tasklabel("t");
  const auto rsp = reply(cmd::SUBMIT_SIMULATOR_TASK_V2_REQ_CMD, deep);
  ASSERT_TRUE(rsp);
  EXPECT_EQ(rsp->retcode(), 1);
  EXPECT_EQ(tasks().submissions(), 2);
}

TEST_F(SimulatorServiceTest, DeepBackTestsAreListedRerunTerminatedAndDeleted) {
  auto submit = [&](const std::string& label, const std::string& instrument) {
    sp::SubmitSimulatorTaskV2Req req;
    req.set_strategyid(42);
    req.set_instrumentid(instrument);
    req.set_tasklabel(label);
    // The window runs from ten to three days before the market clock.
    req.set_starttime(kSimulatorNow - 10 * 86400);
    req.set_endtime(kSimulatorNow - 3 * 86400);
    auto rsp = reply(cmd::SUBMIT_SIMULATOR_TASK_V2_REQ_CMD, req);
    EXPECT_EQ(rsp->retcode(), 0);
    EXPECT_EQ(rsp->retmsg(), "提交成功");
    return rsp->taskid();
  };
  const auto a = submit("均线 a", "rb2505");
  // The failing knob is in force only for b's submission.
  tasks().setKnobs({.failWith = "回测数据不足"});
  const auto b = submit("均线 b", "au2506");
  tasks().setKnobs({});
  quickTest();  // quick tests are not listed
  auto list = [&](const std::string& instrument, const std::string& search) {
    sp::GetSimulatorTaskV2ListReq req;
    req.set_instrumentid(instrument);
    req.set_tasklabel(search);
    req.set_wantnum(100);
    std::vector<std::int64_t> ids;
    std::string error;
    const auto rsp = reply(cmd::GET_SIMULATOR_TASK_V2_LIST_REQ_CMD, req, &error);
    EXPECT_TRUE(rsp) << error;
    if (rsp)
      for (const auto& t : rsp->infolist()) ids.push_back(t.id());
    return ids;
  };
  // Deep tests are listed newest first. Filtering by instrument keeps only a, and searching for
  // "b" matches only b's label.
  EXPECT_EQ(list("", ""), (std::vector<std::int64_t>{b, a}));
  EXPECT_EQ(list("rb2505", ""), (std::vector<std::int64_t>{a}));
  EXPECT_EQ(list("", "b"), (std::vector<std::int64_t>{b}));
  finishTasks();
  EXPECT_EQ(result(b)->taskstatus(), 3);  // the knob in force when it was submitted
  // b reports the text its knob set.
  EXPECT_EQ(result(b)->retmsg(), "回测数据不足");
  const auto first = result(a);
  ASSERT_EQ(first->taskstatus(), 2);

  sp::UpdateSimulatorTaskInfoV2Req rerun;
  rerun.set_taskid(a);
  rerun.set_starttime(kSimulatorNow - 20 * 86400);
  rerun.set_endtime(kSimulatorNow - 13 * 86400);
  // A re-run with a new window sends the task back to status 0 and removes the files of the
  // earlier run.
  ASSERT_TRUE(reply(cmd::UPDATE_SIMULATOR_TASK_INFO_V2_REQ_CMD, rerun));
  EXPECT_EQ(result(a)->taskstatus(), 0);
  EXPECT_EQ(download<Order>(first->orderlisturl()).fault, fetch::RecordFault::Status);  // the old files are gone
  finishTasks();
  const auto second = result(a);
  EXPECT_EQ(second->taskstatus(), 2);
  EXPECT_NE(second->orderlisturl(), first->orderlisturl());  // a re-run's files have new addresses

  const auto c = submit("c", "rb2505");
  sp::SimulatorTaskTerminateReq stop;
  stop.set_taskid(c);
  ASSERT_TRUE(reply(cmd::SIMULATOR_TASK_TERMINATE_REQ_CMD, stop));
  finishTasks();
  // A terminated task ends in status 4.
  EXPECT_EQ(result(c)->taskstatus(), 4);

  sp::DeleteSimulatorTaskInfoV2Req del;
  del.add_taskidlist(a);
  del.add_taskidlist(c);
  ASSERT_TRUE(reply(cmd::DELETE_SIMULATOR_TASK_INFO_V2_REQ_CMD, del));
  // Deleting a and c leaves only b listed.
  EXPECT_EQ(list("", ""), (std::vector<std::int64_t>{b}));

  // Another user sees none of them.
  loginAs(gateway_->sessions().demoUserId() + 1);
  // A different user id gets an error for b's result and an empty list.
  std::string error;
  EXPECT_FALSE(result(b, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(list("", "").empty());
}

// Whatever a user names a deep back-test, it runs by the same rules: a label is a label, never a
// switch of the simulation (its money rule, its failures, its files or its pace).
TEST_F(SimulatorServiceTest, ALabelChangesNothingOfTheBackTest) {
  auto submit = [&](const std::string& label) {
    sp::SubmitSimulatorTaskV2Req req;
    req.set_strategyid(42);
    req.set_instrumentid("rb2505");
    req.set_tasklabel(label);
    req.set_starttime(kSimulatorNow - 10 * 86400);
    req.set_endtime(kSimulatorNow - 3 * 86400);
    auto rsp = reply(cmd::SUBMIT_SIMULATOR_TASK_V2_REQ_CMD, req);
    EXPECT_TRUE(rsp && rsp->retcode() == 0) << label;
    return rsp ? rsp->taskid() : 0;
  };
  // Labels with bracketed words run alongside a plain label. Each must finish like the plain one:
  // the same final equity, the same order count, a readable order file of rb2505 orders only, and
  // no reply delay.
  const char* labels[] = {"Z[orders=3000]", "均线 [fail]", "均线 [slow]",      "均线 [404]", "均线 [truncated]",
                          "均线 [non-utf8]", "均线 [inline]", "均线 [two][orders=8]"};
  const auto plain = submit("均线");
  std::vector<std::pair<std::string, std::int64_t>> marked;
  for (const char* label : labels) marked.emplace_back(label, submit(label));
  finishTasks();
  const auto expected = result(plain);
  ASSERT_TRUE(expected);
  ASSERT_EQ(expected->taskstatus(), 2);
  const auto expectedOrders = download<Order>(expected->orderlisturl());
  ASSERT_TRUE(expectedOrders.ok()) << expectedOrders.detail;
  for (const auto& [label, id] : marked) {
    SCOPED_TRACE(label);
    const auto view = tasks().view(gateway_->sessions().demoUserId(), id);
    ASSERT_TRUE(view);
    // A replyDelay of 0 means the task answers at once.
    EXPECT_EQ(view->replyDelay.count(), 0) << "answered late";
    const auto rsp = result(id);
    ASSERT_TRUE(rsp);
    EXPECT_EQ(rsp->taskstatus(), 2);
    EXPECT_GE(rsp->fundinfo().periodfinalequity(), 0);
    EXPECT_DOUBLE_EQ(rsp->fundinfo().periodfinalequity(), expected->fundinfo().periodfinalequity());
    EXPECT_EQ(rsp->investstat().totalordernum(), expected->investstat().totalordernum());
    EXPECT_FALSE(rsp->orderlisturl().empty()) << "the orders come in their file";
    const auto orders = download<Order>(rsp->orderlisturl());
    EXPECT_TRUE(orders.ok()) << orders.detail;
    EXPECT_EQ(orders.skipped, 0u);
    EXPECT_EQ(orders.records->size(), expectedOrders.records->size());
    for (const auto& o : *orders.records) EXPECT_EQ(o.instrumentid(), "rb2505");
  }
}

TEST_F(SimulatorServiceTest, ARunningStrategysFiguresAgreeWithItsProfitList) {
  goproto::quant::admin::GetAiStrategyInfoListReq mine;
  const auto strategies = reply(cmd::GET_AI_STRATEGY_LIST_REQ_CMD, mine);
  ASSERT_TRUE(strategies);
  ASSERT_GE(strategies->infolist_size(), 2);
  std::set<double> totals;
  for (const auto& strategy : strategies->infolist()) {
    SCOPED_TRACE(strategy.strategylabel());
    tr::GetStrategyOverviewStatReq overview;
    overview.set_strategyid(strategy.id());
    const auto stat = reply(cmd::TRADE_REPORT_GET_STRATEGY_OVERVIEW_STAT_REQ_CMD, overview);
    ASSERT_TRUE(stat);
    double sum = 0;
    std::vector<std::int64_t> times;
    // Reads the profits in pages of three by offset, and a short page ends the loop. When the
    // count is a multiple of three, the last page read is empty.
    for (int page = 0;; ++page) {
      tr::GetStrategyProfitDetailListReq req;
      req.set_strategyid(strategy.id());
      req.set_offset(page * 3);
      req.set_wantnum(3);
      const auto rsp = reply(cmd::TRADE_REPORT_GET_STRATEGY_PROFIT_DETAIL_LIST_REQ_CMD, req);
      ASSERT_TRUE(rsp);
      for (const auto& p : rsp->infolist()) sum += p.profit(), times.push_back(p.tradingtime());
      if (rsp->infolist_size() < 3) break;
    }
    ASSERT_FALSE(times.empty());
    // Sorted when read from the end means the trading times never increase from first to last.
    EXPECT_TRUE(std::is_sorted(times.rbegin(), times.rend()));  // newest first
    // The accumulated profit is the sum of the closed trades plus the profit on the position still
    // held.
    EXPECT_NEAR(stat->fundinfo().accumulateprofit(), sum + stat->fundinfo().positionprofit(), 1e-6)
        << "the closed trades and what is held";
    double daily = 0;
    for (const auto& d : stat->dailyprofitlist()) daily += d.profit();
    // The daily profits add up to the same accumulated figure.
    EXPECT_NEAR(daily, stat->fundinfo().accumulateprofit(), 1e-6);
    EXPECT_FALSE(stat->dailyprofitlist().empty());
    totals.insert(stat->fundinfo().accumulateprofit());
  }
  // At least two strategies must differ in their accumulated profit.
  EXPECT_GT(totals.size(), 1u) << "each strategy has traded otherwise";
  // A strategy the user does not have has no figures.
  tr::GetStrategyOverviewStatReq unknown;
  unknown.set_strategyid(777);
  std::string error;
  // The unknown id 777 gets an error whose text is fixed.
  EXPECT_FALSE(reply(cmd::TRADE_REPORT_GET_STRATEGY_OVERVIEW_STAT_REQ_CMD, unknown, &error));
  EXPECT_EQ(error, "策略不存在");
}

TEST_F(SimulatorServiceTest, ScriptsLogTheirStartEachOrderAndTheirEnd) {
  // The shipped Python strategy, readable by every user.
  const auto submitted = quickTest(kPythonTemplateStrategyId);
  finishTasks();
  const auto rsp = result(submitted->taskid());
  ASSERT_EQ(rsp->taskstatus(), 2);
  goproto::quant::admin::GetSimulatorLogReq req;
  req.set_taskid(submitted->taskid());
  const auto logs = reply(cmd::GET_SIMILATOR_LOG_REQ_CMD, req);
  ASSERT_TRUE(logs);
  ASSERT_GE(logs->loglist_size(), 2);
  EXPECT_EQ(logs->loglist(0).logcontent(), "策略启动");
  EXPECT_EQ(logs->loglist(logs->loglist_size() - 1).logcontent(), "策略结束");
  // One log line per order sits between the start line and the end line.
  EXPECT_EQ(logs->loglist_size(), rsp->investstat().totalordernum() + 2);

  // A strategy of conditions writes no log.
  const auto plain = quickTest(4242);
  finishTasks();
  ASSERT_EQ(result(plain->taskid())->taskstatus(), 2);
  req.set_taskid(plain->taskid());
  // Strategy 4242 finishes without writing a single log line.
  EXPECT_EQ(reply(cmd::GET_SIMILATOR_LOG_REQ_CMD, req)->loglist_size(), 0);
}

// A back-test that opened nothing says why, a script's between its start and its end, a strategy
// of conditions' alone: no lot the money pays for, or no signal in the window.
TEST_F(SimulatorServiceTest, ABackTestThatTradedNothingSaysWhy) {
  const auto [from, to] = local_gateway::sim::lastWeekdays(kSimulatorNow, 5);
  struct Case {
    const char* name;
    const char* product;
    std::int64_t start, end;
    const char* why;
  };
  // The second window runs from 10:00 to 10:10 of the first weekday, 600 s in all.
  const Case cases[] = {
      // A lot of gold holds more margin than the default investment of 100,000.
      {"gold on the default investment", "au", from, to, "资金不足开仓一手"},
      // Ten minutes: the slow average never forms.
      {"ten minutes of rebar", "rb", from + 9 * 3600 + 3600, from + 9 * 3600 + 4200, "无开仓信号"},
  };
  struct Kind {
    const char* name;
    std::int64_t strategyId;
    bool script;
  };
  // The shipped Python strategy, and a strategy nobody saved, traded on the default conditions.
  const Kind kinds[] = {{"a script", kPythonTemplateStrategyId, true}, {"conditions", 4242, false}};
  for (const auto& kind : kinds) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(kind.name) + ": " + c.name);
      const auto* instrument = gateway_->service<local_gateway::MarketService>().market().mainContract(c.product);
      ASSERT_TRUE(instrument);
      sp::SubmitSimulatorTaskReq submit;
      submit.set_strategyid(kind.strategyId);
      submit.set_exchangeid(instrument->exchangeId);
      submit.set_instrumentid(instrument->instrumentId);
      submit.set_starttime(c.start);
      submit.set_endtime(c.end);
      // Both cases submit a quick test on the product's main contract.
      const auto submitted = reply(cmd::SUBMIT_SIMULATOR_TASK_REQ_CMD, submit);
      ASSERT_TRUE(submitted);
      finishTasks();
      const auto done = result(submitted->taskid());
      ASSERT_EQ(done->taskstatus(), 2);
      EXPECT_EQ(done->investstat().totalordernum(), 0);
      goproto::quant::admin::GetSimulatorLogReq req;
      req.set_taskid(submitted->taskid());
      const auto logs = reply(cmd::GET_SIMILATOR_LOG_REQ_CMD, req);
      ASSERT_TRUE(logs);
      std::vector<std::string> lines;
      for (const auto& l : logs->loglist()) lines.push_back(l.logcontent());
      // A script logs its start, the reason and its end, while a strategy of conditions logs only
      // the reason. The reason line names the reason and the instrument.
      ASSERT_EQ(lines.size(), kind.script ? 3u : 1u);
      if (kind.script) {
        EXPECT_EQ(lines.front(), "策略启动");
        EXPECT_EQ(lines.back(), "策略结束");
      }
      const std::string& why = lines[kind.script ? 1 : 0];
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
      EXPECT_NE(why.find(instrument->instrumentId), std::string::npos) << why;
    }
  }
}

TEST_F(SimulatorServiceTest, ARunningStrategysDetailAgreesWithItsOverview) {
  goproto::quant::admin::GetAiStrategyDetailInfoReq req;
  req.set_strategyid(kPythonTemplateStrategyId);
  const auto detail = reply(cmd::GET_AI_STRATEGY_DETAIL_INFO_REQ_CMD, req);
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->info().strategylabel(), "Python 默认脚本");
  tr::GetStrategyOverviewStatReq overview;
  overview.set_strategyid(kPythonTemplateStrategyId);
  const auto stat = reply(cmd::TRADE_REPORT_GET_STRATEGY_OVERVIEW_STAT_REQ_CMD, overview);
  // The strategy detail's profit and win rate equal the overview's.
  EXPECT_EQ(detail->info().accuprofit(), stat->fundinfo().accumulateprofit());
  EXPECT_EQ(detail->info().winrate(), stat->investstat().winpercentage());
}

}  // namespace
}  // namespace velkan::gateway::testing
