// The quick test and the deep back-test start of the strategy list's controller against the
// local gateway's simulator: the dialogs and what they send, the states the 测试器 tab reads,
// and the mends (one poll outstanding, files once per task, no stale strategy or profits).
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "command/admin_commands.h"
#include "command/simulator_commands.h"
#include "command/trade_report_commands.h"
#include "framework/page.h"
#include "gateway_outage.h"
#include "goproto/quant/simulator/simulator.pb.h"
#include "grpc/channel.h"
#include "local_gateway/http_responder.h"
#include "local_gateway/services/simulator_service.h"
#include "pages/quote_detail/quote_chart.h"
#include "pages/quote_detail/tester_result/tester_result_page.h"
#include "pages/strategy/editor/strategy_edit_page.h"
#include "pages/strategy/list/my_strategy_list.h"
#include "pages/strategy/list/my_strategy_list_controller.h"
#include "pages/strategy/list/strategy_list_model.h"
#include "screenshot.h"
#include "strategy_fixture.h"
#include "user_input.h"
#include "widgets/busy_button.h"
#include "widgets/form_field/date_time_field.h"
#include "widgets/form_field/edit_field.h"
#include "widgets/form_field/switch.h"
#include "widgets/form_field/switch_list_tile_field.h"
#include "widgets/shrink_label.h"

namespace velkan::strategy_test {
namespace {

namespace simpb = goproto::quant::simulator;
using Info = goproto::quant::db_model::AiStrategyInfo;

constexpr std::uint32_t kSimulator = 57;

class QuickTestTest : public StrategyFixture {
 protected:
  void SetUp() override {
    StrategyFixture::SetUp();
    list_ = Registry::put(std::make_unique<MyStrategyListController>(60'000));
    list_->testPollMs = 50;
    tasks().setClockScale(20);
  }
  local_gateway::sim::SimulatorTasks& tasks() { return gateway_->service<local_gateway::SimulatorService>().tasks(); }
  Info strategy(std::int64_t id, int mode = 1, int type = 0) const {
    Info s;
    s.set_id(id);
    s.set_instrumentid("rb2605");
    s.set_exchangeid("SHFE");
    s.set_strategymode(mode);
    s.set_strategytype(type);
    return s;
  }
  std::vector<simpb::SubmitSimulatorTaskReq> quickSubmissions() const {
    return sent<simpb::SubmitSimulatorTaskReq>(gateway::cmd::SUBMIT_SIMULATOR_TASK_REQ_CMD.number, kSimulator);
  }
  // In the open test dialog: the speed field offers 120; types `typed` (none: leaves it), starts,
  // and gives the submission that follows the `before` earlier ones.
  void typeSpeedAndStart(const char* typed, int before, simpb::SubmitSimulatorTaskReq* req) {
    auto* speed = Overlay::open().last()->findChild<QLineEdit*>("testSpeed");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->text(), "120");
    if (typed) {
      speed->clear();
      QTest::keyClicks(speed, typed);
    }
    ASSERT_TRUE(answer(true));
    ASSERT_TRUE(waitUntil([&] { return int(quickSubmissions().size()) == before + 1; }));
    *req = quickSubmissions().back();
  }
  QStringList dialogLabels() const {
    QStringList out;
    for (QLabel* l : Overlay::open().last()->findChildren<QLabel*>()) out << l->text();
    return out;
  }
  bool finished() const { return !list_->testing() && list_->testResult() && list_->testResult()->taskstatus() == 2; }
  // The test submitted after the one followed at `before` has finished (the earlier one's
  // finished state holds until the new submission's reply arrives).
  bool finishedAfter(std::int64_t before) const { return list_->testTaskId != before && finished(); }

  // The deep back-test dialog of a strategy, open and filled with a label and a period.
  static Overlay* filledDeepTestDialog() {
    if (!waitUntil([] { return !Overlay::open().isEmpty(); })) return nullptr;
    Overlay* dialog = Overlay::open().last();
    dialog->findChild<form::EditField*>("taskLabel")->text()->setText(QStringLiteral("三月"));
    dialog->findChild<form::DateTimeField*>("StartTime")->update(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    dialog->findChild<form::DateTimeField*>("EndTime")->update(QDateTime(QDate(2026, 3, 6), QTime(15, 0)));
    return dialog;
  }

  MyStrategyListController* list_ = nullptr;
};

TEST_F(QuickTestTest, TheSpeedIsSentOnlyWhenEditedAndTickReplayOnlyForFormulas) {
  const struct {
    const char* typed;  // nullptr: untouched
    std::optional<int> sent;
  } cases[] = {{nullptr, std::nullopt}, {"60", 60}, {"abc", 120}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed ? c.typed : "untouched");
    const std::int64_t before = list_->testTaskId;
    list_->startTest(strategy(1'900'000'000'000'000'001));
    ASSERT_TRUE(waitUntil([] { return !Overlay::open().isEmpty(); }));
    EXPECT_TRUE(dialogLabels().contains("开始测试"));
    EXPECT_FALSE(dialogLabels().contains("Tick 回放"));
    simpb::SubmitSimulatorTaskReq req;
    ASSERT_NO_FATAL_FAILURE(typeSpeedAndStart(c.typed, n, &req));
    EXPECT_EQ(req.testspeed(), c.sent.value_or(0)) << "0: not sent";
    EXPECT_EQ(req.userid(), user_->userId().value_or(-1));
    ++n;
    ASSERT_TRUE(waitUntil([&] { return finishedAfter(before); }, 20000));
  }
  // A formula strategy offers tick replay.
  list_->startTest(strategy(7, 4));
  ASSERT_TRUE(waitUntil([] { return !Overlay::open().isEmpty(); }));
  EXPECT_TRUE(dialogLabels().contains("Tick 回放"));
}

TEST_F(QuickTestTest, TheDialogsShowTheirFieldsAndHintsWhole) {
  struct Opened {
    const char* name;
    std::function<void()> open;
    const char* field;  // the input that must keep its height
    const char* hintStart;
  };
  const Opened dialogs[] = {
      {"quick_test_dialog", [&] { list_->startTest(strategy(51)); }, "testSpeed", "默认120，最低20"},
      {"deep_test_dialog", [&] { list_->startDeepTest(strategy(52)); }, "taskLabel", "深度回测时间跨度越长"},
  };
  // On a shown window, as a user sees them: a hidden one never lays its dialogs out.
  sandbox_.root()->resize(1280, 800);
  sandbox_.root()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(sandbox_.root()));
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.name);
    d.open();
    ASSERT_TRUE(waitUntil([] { return !Overlay::open().isEmpty() && Overlay::open().last()->isVisible(); }));
    Overlay* dialog = Overlay::open().last();
    QLineEdit* input = dialog->findChild<QLineEdit*>(d.field);
    if (!input) input = dialog->findChild<QWidget*>(d.field)->findChild<QLineEdit*>();
    ASSERT_NE(input, nullptr);
    input->setText(QStringLiteral("三月螺纹钢双均线 gjpqy 120"));
    // Laid out once the panel stands at its own width (at least 320 px), not a new widget's 100.
    auto* panel = dialog->findChild<QFrame*>(QStringLiteral("dialogPanel"));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(waitUntil([&] { return panel->isVisible() && panel->width() >= 320; }));
    test::processPending();
    test::saveScreenshot(dialog, d.name);
    // A line is as tall as its text asks, and the wrapped hint has every line it needs.
    EXPECT_GE(input->height(), input->sizeHint().height());
    QLabel* hint = nullptr;
    for (QLabel* l : dialog->findChildren<QLabel*>())
      if (l->text().startsWith(QString::fromUtf8(d.hintStart))) hint = l;
    ASSERT_NE(hint, nullptr);
    EXPECT_GE(hint->height(), hint->heightForWidth(hint->width())) << hint->width();
    ASSERT_TRUE(answer(false));
    ASSERT_TRUE(waitUntil([] { return Overlay::open().isEmpty(); }));
  }
}

TEST_F(QuickTestTest, TheEditorSavesThenTestsTheSavedStrategy) {
  list_->fetch();
  ASSERT_TRUE(waitUntil([&] { return !list_->strategies().empty(); }, 20000));
  const auto seeded = list_->strategies().front();
  StrategyEditController::Req byId;
  byId.mutable_mainconfig()->set_id(seeded.id());
  auto* nav = new Navigator(sandbox_.root());
  nav->resize(800, 900);
  nav->push(new QWidget);
  QPointer<StrategyEditPage> page =
      new StrategyEditPage(byId, {gateway::kPythonTemplateStrategyId, gateway::kFormulaTemplateStrategyId});
  nav->push(page);
  sandbox_.root()->show();
  nav->show();
  ASSERT_TRUE(waitUntil([&] { return !page->controller().loading(); }, 20000));
  ASSERT_TRUE(page->testButton()->isVisible()) << "a saved strategy can be tested";

  const struct {
    const char* typed;  // nullptr: untouched
    std::optional<int> sent;
  } cases[] = {{nullptr, std::nullopt}, {"60", 60}, {"abc", 120}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed ? c.typed : "untouched");
    const std::int64_t before = list_->testTaskId;
    const int saves = sentCount(gateway::cmd::USER_STRATEGY_EDIT_REQ_CMD.number);
    test::press(page->testButton());
    // The save goes first; the test's dialog carries the editor's title.
    ASSERT_TRUE(waitUntil([] { return !Overlay::open().isEmpty(); }, 20000));
    EXPECT_EQ(sentCount(gateway::cmd::USER_STRATEGY_EDIT_REQ_CMD.number), saves + 1);
    EXPECT_TRUE(dialogLabels().contains("保存并测试"));
    simpb::SubmitSimulatorTaskReq req;
    ASSERT_NO_FATAL_FAILURE(typeSpeedAndStart(c.typed, n, &req));
    EXPECT_EQ(req.testspeed(), c.sent.value_or(0)) << "0: not sent";
    EXPECT_EQ(req.strategyid(), seeded.id());
    EXPECT_EQ(req.instrumentid(), seeded.instrumentid());
    EXPECT_EQ(req.exchangeid(), seeded.exchangeid());
    ++n;
    ASSERT_TRUE(waitUntil([&] { return finishedAfter(before); }, 20000));
    EXPECT_EQ(list_->testStrategy()->id(), seeded.id());
  }
}

TEST_F(QuickTestTest, AFinishedTestHoldsTheGatewaysOrdersProfitsAndLog) {
  list_->startTest(strategy(11), {.confirmText = {}});
  ASSERT_TRUE(waitUntil([&] { return list_->testing(); }));
  EXPECT_EQ(list_->testStrategy()->id(), 11);
  EXPECT_GT(list_->testWindow()->starttime(), 0) << "the gateway's period, for a re-test";
  ASSERT_TRUE(waitUntil([&] { return finished(); }, 20000));
  EXPECT_TRUE(list_->testError().isEmpty());
  const auto view = tasks().view(user_->userId().value_or(0), list_->testTaskId);
  ASSERT_TRUE(view && view->result);
  // The script log of this task is asked for once it has finished.
  ASSERT_TRUE(waitUntil([&] { return sentCount(gateway::cmd::GET_SIMILATOR_LOG_REQ_CMD.number) == 1; }));
  const auto logReq = sent<goproto::quant::admin::GetSimulatorLogReq>(gateway::cmd::GET_SIMILATOR_LOG_REQ_CMD.number);
  EXPECT_EQ(logReq[0].taskid(), list_->testTaskId);
  EXPECT_EQ(logReq[0].strategyid(), 11);
  EXPECT_EQ(list_->testOrders->size(), view->result->orders.size());
  EXPECT_EQ(list_->testProfits->size(), view->result->profits.size());
  EXPECT_FALSE(list_->testProfits->empty());
  // Each record file was fetched once.
  for (const auto& path : tasks().filePaths(list_->testTaskId)) EXPECT_EQ(gateway_->http().requests(path), 1) << path;

  // A finished test without files: the inline orders, and no profits rather than the last test's.
  tasks().setKnobs({.inlineOrdersOnly = true});
  list_->startTest(strategy(12), {.confirmText = {}});
  ASSERT_TRUE(waitUntil([&] { return list_->testStrategy()->id() == 12; }));
  ASSERT_TRUE(waitUntil([&] { return finished(); }, 20000));
  EXPECT_TRUE(list_->testProfits->empty());
  EXPECT_EQ(int(list_->testOrders->size()), list_->testResult()->orderlist_size());
}

TEST_F(QuickTestTest, AFailedRecordFileShowsWhatWasReadAndNeverTheEarlierTestsRecords) {
  // An earlier test with its profits in place.
  tasks().setKnobs({.orderCount = 2000});
  list_->startTest(strategy(41), {.confirmText = {}});
  ASSERT_TRUE(waitUntil([&] { return finished(); }, 20000));
  ASSERT_FALSE(list_->testProfits->empty());

  const struct {
    const char* name;
    local_gateway::sim::SimulatorKnobs knobs;
    bool cut;  // the files arrive cut short rather than not at all
  } cases[] = {
      {"missing files", {.orderCount = 2000, .filesNotFound = true}, false},
      {"files cut short", {.orderCount = 2000, .truncatedFiles = true}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (Toast* t : openToasts()) t->dismiss();
    const std::int64_t before = list_->testTaskId;
    tasks().setKnobs(c.knobs);
    list_->startTest(strategy(42), {.confirmText = {}});
    ASSERT_TRUE(waitUntil([&] { return finishedAfter(before); }, 20000));
    const auto view = tasks().view(user_->userId().value_or(0), list_->testTaskId);
    ASSERT_TRUE(view && view->result);
    const auto& profits = *list_->testProfits;
    const auto& orders = *list_->testOrders;
    if (!c.cut) {
      EXPECT_TRUE(profits.empty());
      EXPECT_TRUE(orders.empty());
      EXPECT_TRUE(waitUntil([] { return toastShown("记录文件不存在或无法访问"); }));
      continue;
    }
    // The records before the cut, in file order, and their number said with the fault.
    ASSERT_GT(profits.size(), 0u);
    EXPECT_LT(profits.size(), view->result->profits.size());
    for (std::size_t i = 0; i < profits.size(); ++i)
      ASSERT_EQ(profits[i].SerializeAsString(), view->result->profits[i].SerializeAsString()) << i;
    ASSERT_GT(orders.size(), 0u);
    EXPECT_LT(orders.size(), view->result->orders.size());
    EXPECT_EQ(orders.front().id(), view->result->orders.front().id());
    for (std::size_t n : {profits.size(), orders.size()})
      EXPECT_TRUE(waitUntil([n] { return toastShown(QStringLiteral("记录文件已损坏, 已读取 %1 条记录").arg(n)); }))
          << n << " in " << toastTitles().join(" | ").toStdString();
  }
}

// The chart marks the orders of the test the tab shows: a new test takes the earlier one's marks
// off as it starts, whether it then fails on the simulator or is still running.
TEST_F(QuickTestTest, ANewTestTakesTheEarlierTestsMarksOffTheChart) {
  auto* chart =
      static_cast<PlaceholderQuoteChart*>(Registry::put<QuoteChart>(std::make_unique<PlaceholderQuoteChart>()));
  const struct {
    const char* name;
    local_gateway::sim::SimulatorKnobs knobs;
    double clockScale;
  } cases[] = {
      {"fails", {.failWith = "策略运行出错"}, 20},
      {"still running", {}, 0.01},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tasks().setKnobs({});
    tasks().setClockScale(20);
    const std::int64_t before = list_->testTaskId;
    list_->startTest(strategy(61), {.confirmText = {}});
    ASSERT_TRUE(waitUntil([&] { return finishedAfter(before); }, 20000));
    ASSERT_FALSE(chart->markedOrders().empty()) << "the finished test's orders are marked";

    tasks().setKnobs(c.knobs);
    tasks().setClockScale(c.clockScale);
    const std::int64_t marked = list_->testTaskId;
    list_->startTest(strategy(62), {.confirmText = {}});
    ASSERT_TRUE(waitUntil([&] { return list_->testTaskId != marked; }));
    EXPECT_TRUE(chart->markedOrders().empty()) << "the earlier test's marks stay";
    if (c.knobs.failWith) {
      ASSERT_TRUE(waitUntil(
          [&] { return !list_->testing() && list_->testResult() && list_->testResult()->taskstatus() == 3; }, 20000));
      EXPECT_TRUE(chart->markedOrders().empty());
    }
  }
}

TEST_F(QuickTestTest, SlowRepliesKeepOnePollOutstanding) {
  tasks().setKnobs({.slowReplies = std::chrono::milliseconds(400)});
  list_->startTest(strategy(13), {.confirmText = {}});
  ASSERT_TRUE(waitUntil([&] { return list_->testing(); }));
  const std::int64_t task = list_->testTaskId;
  ASSERT_TRUE(waitUntil([&] { return list_->testResult().has_value(); }, 20000));
  // Eight ticks went by while the first reply was out: at most the next poll has gone.
  EXPECT_LE(tasks().resultRequests(task), 2);
  ASSERT_TRUE(waitUntil([&] { return finished(); }, 30000));
  for (const auto& path : tasks().filePaths(task)) EXPECT_EQ(gateway_->http().requests(path), 1) << path;
}

TEST_F(QuickTestTest, ARefusedSubmissionLeavesTheFollowedTestAsItWas) {
  tasks().setClockScale(0.01);  // the first test stays queued
  list_->startTest(strategy(21), {.confirmText = {}});
  ASSERT_TRUE(waitUntil([&] { return list_->testing(); }));
  const std::int64_t first = list_->testTaskId;

  tasks().setKnobs({.rejectSubmissions = true});
  list_->startTest(strategy(22), {.confirmText = {}});
  ASSERT_TRUE(waitUntil([] { return !Overlay::open().isEmpty(); }));
  EXPECT_TRUE(dialogLabels().contains("是否终止未完成的测试？"));
  ASSERT_TRUE(answer(false));  // keep following the first
  ASSERT_TRUE(waitUntil([&] { return quickSubmissions().size() == 2; }));
  ASSERT_TRUE(waitUntil([&] { return !host_->toasts.empty(); }));
  test::processPending();
  EXPECT_EQ(list_->testTaskId, first);
  EXPECT_EQ(list_->testStrategy()->id(), 21) << "the tab still shows the test it follows";
  EXPECT_TRUE(list_->testing());
  EXPECT_TRUE(list_->testPolling());
}

// A slow gateway: from 确定 on, a spinner holds the window until the submission's answer; then the
// test is followed, or, when no answer comes in time, the tab says its outcome is unknown (the
// gateway may have taken it), never a failure.
TEST_F(QuickTestTest, ASlowSubmissionShowsProgressAtOnceThenItsOutcome) {
  sandbox_.root()->resize(1000, 700);
  test::showExposed(sandbox_.root());
  const auto spinning = [] {
    for (Overlay* o : Overlay::open())
      if (o->isVisible() && o->content() && o->content()->objectName() == QStringLiteral("loadingBox")) return true;
    return false;
  };
  const auto submit = [&](std::int64_t id) {
    list_->startTest(strategy(id));
    ASSERT_TRUE(waitUntil([] { return !Overlay::open().isEmpty(); }));
    const auto before = quickSubmissions().size();
    ASSERT_TRUE(answer(true));
    test::processPending();
    EXPECT_TRUE(spinning()) << "progress at once";
    EXPECT_TRUE(waitUntil([&] { return quickSubmissions().size() == before + 1; }));
  };
  const auto& cmd = gateway::cmd::SUBMIT_SIMULATOR_TASK_REQ_CMD;

  // Answered after a while: the spinner goes and the test is followed.
  gateway_->setFault(cmd.defaultSelector, cmd.number, Fault{.delay = std::chrono::milliseconds(1500)});
  ASSERT_NO_FATAL_FAILURE(submit(61));
  EXPECT_FALSE(list_->testing()) << "not followed before its answer";
  ASSERT_TRUE(waitUntil([&] { return !spinning(); }, 10000));
  ASSERT_TRUE(list_->testing());
  ASSERT_TRUE(list_->testStrategy());
  EXPECT_EQ(list_->testStrategy()->id(), 61);
  ASSERT_TRUE(waitUntil([&] { return finished(); }, 20000));

  // No answer within the deadline: the spinner goes and the outcome is told to be unknown.
  test::ShortDeadline deadline(*gateway_, std::chrono::milliseconds(700));
  gateway_->setFault(cmd.defaultSelector, cmd.number, Fault{.delay = std::chrono::seconds(3)});
  host_->toasts.clear();
  ASSERT_NO_FATAL_FAILURE(submit(62));
  ASSERT_TRUE(waitUntil([&] { return !spinning(); }, 10000));
  ASSERT_TRUE(waitUntil([&] { return toastShown(QStringLiteral("测试提交结果未知，网关可能已开始该测试")); }, 10000))
      << toastTitles().join(" | ").toStdString();
  EXPECT_TRUE(host_->toasts.empty()) << host_->toasts.front();
  EXPECT_FALSE(list_->testing());
  EXPECT_EQ(list_->testStrategy()->id(), 62) << "the tab names the test whose outcome is unknown";
  EXPECT_EQ(list_->testError(), QStringLiteral("测试提交结果未知，网关可能已开始该测试"));
}

// A submission that cannot reach the gateway (stopped before 确定) says why on screen, in the
// app's words, for the quick test and the deep back-test alike.
TEST_F(QuickTestTest, ASubmissionThatCannotReachTheGatewaySaysWhy) {
  // The connection may have been up when the call left, or never: either way the app's words,
  // the first saying that the gateway may have taken it.
  const QStringList quickWords = {"无法连接网关，请检查网络或网关地址", "测试提交结果未知，网关可能已开始该测试"};
  const QStringList deepWords = {"无法连接网关，请检查网络或网关地址",
                                 "回测提交结果未知，无法核对回测列表，请在「深度测试」中查看后再提交"};
  list_->startTest(strategy(41));
  ASSERT_TRUE(waitUntil([] { return !Overlay::open().isEmpty(); }));
  gateway_->stop();
  ASSERT_TRUE(answer(true));
  ASSERT_TRUE(waitUntil([&] { return !openToasts().isEmpty(); }, 10000));
  ASSERT_EQ(toastTitles().size(), 1);
  EXPECT_TRUE(quickWords.contains(toastTitles().front())) << toastTitles().front().toStdString();
  EXPECT_FALSE(list_->testing());

  for (Toast* t : openToasts()) t->dismiss();
  list_->startDeepTest(strategy(31, 1, 1));
  Overlay* dialog = filledDeepTestDialog();
  ASSERT_NE(dialog, nullptr);
  test::press(dialog->findChild<QPushButton*>(QStringLiteral("okButton")));
  ASSERT_TRUE(waitUntil([&] { return !openToasts().isEmpty(); }, 10000));
  ASSERT_EQ(toastTitles().size(), 1);
  EXPECT_TRUE(deepWords.contains(toastTitles().front())) << toastTitles().front().toStdString();
  EXPECT_TRUE(host_->toasts.empty());
}

// A result poll that fails shows the app's words on the 测试器 tab, never the transport's
// English ("Deadline Exceeded").
TEST_F(QuickTestTest, AFailedResultPollShowsTheAppsWords) {
  struct Restore {
    ~Restore() { gateway::setTransportSettings({}); }
  } restore;
  tasks().setClockScale(0.01);  // the test stays queued
  list_->startTest(strategy(42), {.confirmText = {}});
  ASSERT_TRUE(waitUntil([&] { return list_->testing() && list_->testResult().has_value(); }, 10000));
  gateway::setTransportSettings({.unaryDeadline = std::chrono::milliseconds(200)});
  gateway_->setFault(gateway::kSelectorTradeReport, gateway::cmd::TRADE_REPORT_SIMULATOR_RESULT_REQ_CMD.number,
                     Fault{.delay = std::chrono::milliseconds(1500)});
  ASSERT_TRUE(waitUntil([&] { return !list_->testError().isEmpty(); }, 10000));
  EXPECT_EQ(list_->testError(), "网关响应超时，请稍后重试");
  EXPECT_FALSE(list_->testing());
}

// A result poll that fails, whether the gateway cannot be reached or answers what cannot be read,
// is asked again while its failure stays on the 测试器 tab, and once the gateway answers the test
// is followed to its end as if nothing had failed: its records and its log.
TEST_F(QuickTestTest, AFailedResultPollIsAskedAgainWhenTheGatewayAnswersAgain) {
  using Poll = decltype(gateway::cmd::TRADE_REPORT_SIMULATOR_RESULT_REQ_CMD);
  for (const test::Outage& c : test::kNoAnswers) {
    SCOPED_TRACE(c.name);
    tasks().setClockScale(0.01);  // queued until the gateway answers again
    list_->startTest(strategy(42), {.confirmText = {}});
    ASSERT_TRUE(waitUntil([&] { return list_->testing() && list_->testResult().has_value(); }, 10000));
    gateway_->setFault(Poll::defaultSelector, Poll::number, c.fault);
    ASSERT_TRUE(waitUntil([&] { return !list_->testError().isEmpty(); }, 10000));
    const int asked = received(Poll::defaultSelector, Poll::number);
    EXPECT_TRUE(waitUntil([&] { return received(Poll::defaultSelector, Poll::number) > asked; }, 20000))
        << "never asked again";
    EXPECT_FALSE(list_->testError().isEmpty()) << "the failure stays while it is asked again";
    const int logs = sentCount(gateway::cmd::GET_SIMILATOR_LOG_REQ_CMD.number);
    tasks().setClockScale(20);
    gateway_->clearFaults();
    EXPECT_TRUE(waitUntil([&] { return finished() && list_->testError().isEmpty(); }, 20000));
    const auto view = tasks().view(user_->userId().value_or(0), list_->testTaskId);
    ASSERT_TRUE(view && view->result);
    EXPECT_EQ(list_->testOrders->size(), view->result->orders.size());
    EXPECT_EQ(list_->testProfits->size(), view->result->profits.size());
    EXPECT_TRUE(waitUntil([&] { return sentCount(gateway::cmd::GET_SIMILATOR_LOG_REQ_CMD.number) > logs; }));
  }
}

TEST_F(QuickTestTest, TheDeepBackTestDialogChecksThenSubmitsAndCloses) {
  list_->startDeepTest(strategy(31, 1, 1));
  ASSERT_TRUE(waitUntil([] { return !Overlay::open().isEmpty(); }));
  EXPECT_TRUE(dialogLabels().contains("开始深度回测"));
  EXPECT_FALSE(dialogLabels().contains("Tick 回放")) << "a market strategy in another mode";
  // The dialog deletes itself once closed.
  const QPointer<Overlay> dialog(Overlay::open().last());
  auto* label = dialog->findChild<form::EditField*>("taskLabel");

  ASSERT_NE(label, nullptr);

  const auto press = [&] { test::press(dialog->findChild<QPushButton*>(QStringLiteral("okButton"))); };
  press();
  ASSERT_TRUE(waitUntil([] { return toastShown("请输入回测标签"); }));
  EXPECT_FALSE(dialog->isClosed());
  label->text()->setText(QStringLiteral("三月"));
  press();
  ASSERT_TRUE(waitUntil([] { return toastShown("请选择开始时间"); }));
  dialog->findChild<form::DateTimeField*>("StartTime")->update(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
  // No bars exist after now: an end still to come is refused.
  dialog->findChild<form::DateTimeField*>("EndTime")->update(QDateTime::currentDateTime().addDays(1));
  press();
  ASSERT_TRUE(waitUntil([] { return toastShown("结束时间不能晚于当前时间"); }));
  EXPECT_FALSE(dialog->isClosed());
  dialog->findChild<form::DateTimeField*>("EndTime")->update(QDateTime(QDate(2026, 3, 6), QTime(15, 0)));
  press();
  ASSERT_TRUE(waitUntil([&] { return !dialog || dialog->isClosed(); }));
  const auto sentReqs =
      sent<simpb::SubmitSimulatorTaskV2Req>(gateway::cmd::SUBMIT_SIMULATOR_TASK_V2_REQ_CMD.number, kSimulator);
  ASSERT_EQ(sentReqs.size(), 1u);
  EXPECT_EQ(sentReqs[0].tasklabel(), "三月");
  EXPECT_EQ(sentReqs[0].strategyid(), 31);
  EXPECT_EQ(sentReqs[0].starttime(), QDateTime(QDate(2026, 3, 2), QTime(9, 0)).toSecsSinceEpoch());
  ASSERT_TRUE(waitUntil([] { return toastShown("提交成功"); }));
}

TEST_F(QuickTestTest, ADoubleClickOnTheDeepBackTestsOkStartsOneTask) {
  const auto cmd = gateway::cmd::SUBMIT_SIMULATOR_TASK_V2_REQ_CMD.number;
  // The gateway holds its answer: the second click comes while the first request is out.
  gateway_->setFault(kSimulator, cmd, Fault{.delay = std::chrono::milliseconds(300)});
  list_->startDeepTest(strategy(31, 1, 1));
  Overlay* dialog = filledDeepTestDialog();
  ASSERT_NE(dialog, nullptr);
  auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("okButton"));
  test::doubleClickAt(ok);
  EXPECT_TRUE(isBusy(ok)) << "it takes no press while the request is out";
  ASSERT_TRUE(waitUntil([] { return toastShown("提交成功"); }, 10000));
  test::processPending();
  EXPECT_EQ(sent<simpb::SubmitSimulatorTaskV2Req>(cmd, kSimulator).size(), 1u);
}

// Tick 回放 of either dialog, toggled as a user does, by the mouse and by Space, is sent.
TEST_F(QuickTestTest, TickReplayIsSentAsToggled) {
  sandbox_.root()->show();
  const auto deep = [&] {
    return sent<simpb::SubmitSimulatorTaskV2Req>(gateway::cmd::SUBMIT_SIMULATOR_TASK_V2_REQ_CMD.number, kSimulator);
  };
  struct Dialog {
    const char* name;
    std::function<void()> open;
    std::function<void(Overlay*)> fill;  // what the dialog needs before it submits
    std::function<std::size_t()> count;
    std::function<bool()> sentReplay;
    bool quick;
  };
  const Dialog dialogs[] = {
      {"测试", [&] { list_->startTest(strategy(7, 4)); }, [](Overlay*) {}, [&] { return quickSubmissions().size(); },
       [&] { return quickSubmissions().back().isrealtimekline(); }, true},
      {"深度回测", [&] { list_->startDeepTest(strategy(31, 1, 0)); },
       [](Overlay* dialog) {
         dialog->findChild<form::EditField*>("taskLabel")->text()->setText(QStringLiteral("三月"));
         dialog->findChild<form::DateTimeField*>("StartTime")->update(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
         dialog->findChild<form::DateTimeField*>("EndTime")->update(QDateTime(QDate(2026, 3, 6), QTime(15, 0)));
       },
       [&] { return deep().size(); }, [&] { return deep().back().isrealtimekline(); }, false},
  };
  for (const Dialog& d : dialogs) {
    for (const auto& how : test::kToggleWays) {
      SCOPED_TRACE(std::string(d.name) + " " + how.how);
      d.open();
      ASSERT_TRUE(waitUntil([] { return !Overlay::open().isEmpty() && Overlay::open().last()->isVisible(); }));
      Overlay* dialog = Overlay::open().last();
      auto* field = dialog->findChild<form::SwitchListTileField*>();
      ASSERT_NE(field, nullptr);
      d.fill(dialog);
      how.toggle(field->toggle());
      EXPECT_TRUE(field->toggle()->isChecked());
      const std::size_t before = d.count();
      const std::int64_t followed = list_->testTaskId;
      ASSERT_TRUE(answer(true));
      ASSERT_TRUE(waitUntil([&] { return d.count() == before + 1; }));
      EXPECT_TRUE(d.sentReplay());
      ASSERT_TRUE(waitUntil([] { return Overlay::open().isEmpty(); }));
      // A quick test still running would ask first whether to end it.
      if (d.quick) ASSERT_TRUE(waitUntil([&] { return finishedAfter(followed); }, 20000));
    }
  }
}

// A submission whose answer cannot be read (or got lost once the gateway had taken it) may have
// started a task all the same. As a trader sees it on the strategy list and the 测试器 tab beside it:
// the deep back-test is looked for in the gateway's list and shown as the task it is, the dialog
// closed as after a readable answer; a quick test, which no list names, is said to be unknown, and
// a second start of it warns first. Either way the gateway holds one task, not a failure and a
// duplicate.
class UnreadableSubmissionTest : public QuickTestTest {
 protected:
  void SetUp() override {
    QuickTestTest::SetUp();
    if (HasFatalFailure()) return;
    QWidget* window = sandbox_.root();
    window->resize(1280, 700);
    list_view_ = new MyStrategyList(false, window);
    list_view_->setGeometry(0, 0, 780, 700);
    tester_ = new TesterResultPage(window);
    tester_->setGeometry(780, 0, 500, 700);
    test::showExposed(window);
    list_view_->show();
    tester_->show();
    ASSERT_TRUE(waitUntil([&] { return list_->strategies().size() == 6u; }, 20000));
  }
  std::int64_t owner() const { return user_->userId().value_or(0); }
  // Taps the first row, unless its action bar is open already, and presses its action `text`.
  void pressRowAction(const char* text) {
    QTableView* rows = list_view_->fixedView();
    if (!list_view_->actionBar() || !list_view_->actionBar()->isVisible())
      test::press(rows->viewport(), rows->visualRect(rows->model()->index(0, 1)).center());
    ASSERT_TRUE(waitUntil([&] { return list_view_->actionBar() && list_view_->actionBar()->isVisible(); }));
    QPushButton* action = nullptr;
    for (auto* b : list_view_->actionBar()->findChildren<QPushButton*>())
      if (b->text() == QString::fromUtf8(text)) action = b;
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(test::scrollIntoView(action));
    test::press(action);
    ASSERT_TRUE(waitUntil([] { return !Overlay::open().isEmpty() && Overlay::open().last()->isVisible(); }));
  }
  // The deep back-test dialog filled as a trader does: the label typed, the period picked.
  static void fillDeepTest(Overlay* dialog, const QString& label) {
    test::commitText(dialog->findChild<form::EditField*>("taskLabel")->findChild<QLineEdit*>(), label);
    dialog->findChild<form::DateTimeField*>("StartTime")->update(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    dialog->findChild<form::DateTimeField*>("EndTime")->update(QDateTime(QDate(2026, 3, 6), QTime(15, 0)));
  }
  static bool dialogSays(const QString& text) {
    if (Overlay::open().isEmpty()) return false;
    for (QLabel* l : Overlay::open().last()->findChildren<QLabel*>())
      if (l->isVisible() && l->text().contains(text)) return true;
    return false;
  }
  QStringList testerTexts() const {
    QStringList out;
    for (QLabel* l : tester_->findChildren<QLabel*>())
      if (l->isVisible()) out << l->text();
    for (ShrinkLabel* l : tester_->findChildren<ShrinkLabel*>())
      if (l->isVisible()) out << l->text();
    return out;
  }
  bool unreadableToastShown() const {
    return std::find(host_->toasts.begin(), host_->toasts.end(), "网关回复无法解析，请稍后重试") != host_->toasts.end();
  }

  MyStrategyList* list_view_ = nullptr;
  TesterResultPage* tester_ = nullptr;
};

TEST_F(UnreadableSubmissionTest, TheTaskTheGatewayTookIsShownNotADuplicate) {
  const auto& quick = gateway::cmd::SUBMIT_SIMULATOR_TASK_REQ_CMD;
  const auto& deep = gateway::cmd::SUBMIT_SIMULATOR_TASK_V2_REQ_CMD;
  const auto& listed = gateway::cmd::GET_SIMULATOR_TASK_V2_LIST_REQ_CMD;
  struct Case {
    const char* what;
    bool deep;
    Fault submit;
    // On the deep back-tests' list as the submission leaves, and once it has left.
    Fault listBefore, listAfter;
    // What the trader is told last: the task found, or that its outcome is unknown.
    const char* told;
    bool found;
  };
  const auto half = local_gateway::firstHalf;
  const Case cases[] = {
      {"测试 answered by half a reply", false, {.garbleOuter = half}, {}, {}, "测试提交结果未知", false},
      {"测试 answered by a reply that says nothing", false, {.innerError = ""}, {}, {}, "测试提交结果未知", false},
      {"深度回测 answered by half a reply", true, {.garbleOuter = half}, {}, {}, "已查到该回测任务", true},
      {"深度回测 answered by 48 bytes of 0xFF",
       true,
       {.garbleOuter = local_gateway::unreadableBytes},
       {},
       {},
       "已查到该回测任务",
       true},
      {"深度回测 lost once taken", true, {.transportFailureAfterHandling = true}, {}, {}, "已查到该回测任务", true},
      {"深度回测 answered by half a reply, its list unreadable after",
       true,
       {.garbleOuter = half},
       {},
       test::kUnreadable,
       "回测提交结果未知，无法核对回测列表",
       false},
      {"深度回测 answered by half a reply, its list unreachable throughout",
       true,
       {.garbleOuter = half},
       test::kUnreachable,
       test::kUnreachable,
       "回测提交结果未知，无法核对回测列表",
       false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (Toast* t : openToasts()) t->dismiss();
    host_->toasts.clear();
    gateway_->clearFaults();
    const QString label = QStringLiteral("回测%1").arg(++n);
    const std::size_t quickBefore = tasks().quickTests(owner()).size();
    const auto deepTasks = [&] { return tasks().list(owner(), "", label.toStdString()).size(); };

    ASSERT_NO_FATAL_FAILURE(pressRowAction(c.deep ? "深度回测" : "测试"));
    QPointer<Overlay> dialog(Overlay::open().last());
    if (c.deep) fillDeepTest(dialog, label);
    gateway_->setFault(kSimulator, c.deep ? deep.number : quick.number, c.submit);
    gateway_->setFault(kSimulator, listed.number, c.listBefore);
    const int submitted = received(kSimulator, c.deep ? deep.number : quick.number);
    test::press(dialog->findChild<QPushButton*>(QStringLiteral("okButton")));
    ASSERT_TRUE(waitUntil([&] { return received(kSimulator, c.deep ? deep.number : quick.number) > submitted; }));
    gateway_->setFault(kSimulator, listed.number, c.listAfter);
    EXPECT_TRUE(waitUntil(
        [&] {
          for (Toast* t : openToasts())
            if (t->title().startsWith(QString::fromUtf8(c.told))) return true;
          return false;
        },
        15000))
        << toastTitles().join(" | ").toStdString();
    EXPECT_FALSE(unreadableToastShown()) << "the outcome is not a failure";

    if (c.deep) {
      // Closed as after a readable answer; the gateway holds one task of the label.
      EXPECT_TRUE(waitUntil([&] { return !dialog || dialog->isClosed(); }));
      EXPECT_EQ(deepTasks(), 1u);
      if (!c.found) {
        // A second start of the same back-test asks first; 取消 sends nothing.
        gateway_->clearFaults();
        ASSERT_NO_FATAL_FAILURE(pressRowAction("深度回测"));
        QPointer<Overlay> again(Overlay::open().last());
        fillDeepTest(again, label);
        const auto sentBefore = sent<simpb::SubmitSimulatorTaskV2Req>(deep.number, kSimulator).size();
        test::press(again->findChild<QPushButton*>(QStringLiteral("okButton")));
        ASSERT_TRUE(waitUntil([] { return dialogSays(QStringLiteral("上一次相同回测提交结果未知")); }));
        ASSERT_TRUE(answer(false));
        test::processPending();
        EXPECT_EQ(sent<simpb::SubmitSimulatorTaskV2Req>(deep.number, kSimulator).size(), sentBefore);
        for (Overlay* o : Overlay::open()) o->closeWith();
      } else {
        const auto tasks = this->tasks().list(owner(), "", label.toStdString());
        ASSERT_EQ(tasks.size(), 1u);
        EXPECT_EQ(list_->deepTestSubmitted().id, tasks.front().id()) << "the 深度测试 list keeps its row";
      }
      EXPECT_EQ(deepTasks(), 1u);
      continue;
    }
    // The quick test: one task at the gateway, and 测试器 names the strategy with the unknown
    // outcome rather than "暂无测试".
    EXPECT_EQ(tasks().quickTests(owner()).size(), quickBefore + 1);
    ASSERT_TRUE(waitUntil([&] {
      return testerTexts().contains(QStringLiteral("测试提交结果未知，网关可能已开始该测试"));
    })) << testerTexts().join(" | ").toStdString();
    EXPECT_FALSE(testerTexts().contains(QStringLiteral("暂无测试")));
    EXPECT_TRUE(testerTexts().contains(QString::fromStdString(list_view_->model()->strategyAt(0)->strategylabel())));
    // 重测 warns before a second start; 取消 starts nothing.
    gateway_->clearFaults();
    for (Toast* t : openToasts()) t->dismiss();  // off the tab's header
    ASSERT_NE(tester_->reTestButton(), nullptr);
    test::press(tester_->reTestButton());
    ASSERT_TRUE(waitUntil([] { return dialogSays(QStringLiteral("上一次测试提交结果未知，再次测试可能重复")); }));
    ASSERT_TRUE(answer(false));
    test::processPending();
    EXPECT_EQ(tasks().quickTests(owner()).size(), quickBefore + 1);
  }
}

// A deep back-test whose connection failed before the gateway took it is not in the list: the
// trader is told so, and the dialog, still filled in, takes another press, which starts the one task.
TEST_F(UnreadableSubmissionTest, ADeepBackTestTheGatewayNeverTookCanBeSentAgain) {
  const auto& deep = gateway::cmd::SUBMIT_SIMULATOR_TASK_V2_REQ_CMD;
  const QString label = QStringLiteral("未达");
  ASSERT_NO_FATAL_FAILURE(pressRowAction("深度回测"));
  QPointer<Overlay> dialog(Overlay::open().last());
  fillDeepTest(dialog, label);
  gateway_->setFault(kSimulator, deep.number, {.transportFailure = true, .times = 1});
  auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("okButton"));
  test::press(ok);
  ASSERT_TRUE(waitUntil([] { return toastShown(QStringLiteral("未查到该回测任务，请确认后重新提交")); }, 15000))
      << toastTitles().join(" | ").toStdString();
  ASSERT_TRUE(dialog && !dialog->isClosed());
  EXPECT_TRUE(waitUntil([&] { return ok->isEnabled(); }));
  EXPECT_TRUE(tasks().list(owner(), "", label.toStdString()).empty());

  test::press(ok);
  ASSERT_TRUE(waitUntil([&] { return !dialog || dialog->isClosed(); }, 10000));
  EXPECT_TRUE(waitUntil([] { return toastShown(QStringLiteral("提交成功")); }));
  EXPECT_EQ(tasks().list(owner(), "", label.toStdString()).size(), 1u);
}

}  // namespace
}  // namespace velkan::strategy_test
