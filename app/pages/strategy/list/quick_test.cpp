// The quick test and the start of a deep back-test, as operations of the strategy list's
// controller (the 测试器 tab reads the quick test's state from it).
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "command/admin_commands.h"
#include "command/simulator_commands.h"
#include "command/trade_report_commands.h"
#include "controllers/user_controller.h"
#include "framework/page.h"
#include "framework/root.h"
#include "framework/route_names.h"
#include "framework/routes.h"
#include "grpc/grpc_request.h"
#include "pages/quote_detail/deep_test/record_lists.h"
#include "pages/quote_detail/quote_chart.h"
#include "pages/quote_detail/quote_detail_controller.h"
#include "pages/strategy/list/my_strategy_list_controller.h"
#include "pages/strategy/list/quote_detail_link.h"
#include "utils/format/format.h"
#include "utils/message_rules/labels.h"
#include "utils/message_rules/records.h"
#include "utils/message_rules/simulator.h"
#include "utils/message_rules/trade_report.h"
#include "widgets/form_field/date_time_field.h"
#include "widgets/form_field/edit_field.h"
#include "widgets/form_field/switch_list_tile_field.h"
#include "widgets/nested_navigator.h"
#include "widgets/notify.h"

namespace velkan {

using namespace strategy;
namespace cmd = gateway::cmd;
namespace sim = gateway::rules::simulator;
namespace report = gateway::rules::trade_report;
using deep_test::PollGate;

namespace {

constexpr std::int32_t kFormulaMode = 4;
const QString kTickReplayHint = QStringLiteral("使用 Tick 回放测试结果更准确，但会增加回测时间");

QString text(std::string_view words) { return QString::fromUtf8(words.data(), qsizetype(words.size())); }

using TaskList = goproto::quant::simulator::GetSimulatorTaskV2ListRsp;

// The user's deep back-tests of the submission's instrument and label, newest first: where the
// task it makes shows.
gateway::GatewayCall<TaskList> sameLabelTasks(const goproto::quant::simulator::SubmitSimulatorTaskV2Req& sent,
                                              QObject* context) {
  return gateway::grpcRequest(cmd::GET_SIMULATOR_TASK_V2_LIST_REQ_CMD,
                              sim::taskListRequest(sent.userid(), 1, sent.instrumentid(), sent.tasklabel()),
                              {.context = context, .quiet = true});
}

QLabel* hint(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  QFont f = label->font();
  f.setPointSize(12);
  label->setFont(f);
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, hintColor(parent));
  label->setPalette(p);
  return label;
}

}  // namespace

void MyStrategyListController::showPanel(int index) {
  auto* detail = Registry::findOrNull<QuoteDetailController>();
  if (detail && detail->panelTab()) detail->panelTab.set(index);
}

void MyStrategyListController::toQuoteDetailPage(const StrategyInfo& strategy, int panelIndex) {
  const auto saved = strategies();
  const QVariantMap map{{QStringLiteral("ExchangeID"), QString::fromStdString(strategy.exchangeid())},
                        {QStringLiteral("InstrumentID"), QString::fromStdString(strategy.instrumentid())},
                        {QStringLiteral("InstrumentName"), QString::fromStdString(strategy.instrumentname())},
                        {QStringLiteral("panelIndex"), panelIndex}};
  QWidget* page = routes::build(routes::kQuoteDetail, map);
  if (!page) return;
  // Back from the page the list shows what it showed before, until its next poll.
  connect(page, &QObject::destroyed, this, [this, saved] { strategies.update([&](auto& shown) { shown = saved; }); });
  if (homeContext && lg(homeContext))
    to(homeContext, page);
  else
    toRoot(homeContext ? homeContext.data() : requireRootWindow(), page);
}

void MyStrategyListController::startTest(const StrategyInfo& strategy, TestOptions options) {
  auto req = std::make_shared<goproto::quant::simulator::SubmitSimulatorTaskReq>();
  if (options.startTime) req->set_starttime(*options.startTime);
  if (options.endTime) req->set_endtime(*options.endTime);
  if (options.confirmText.isEmpty()) return submitTest(strategy, req);

  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  if (unknownQuickTest_ == strategy.id()) {
    auto* warning = new QLabel(text(sim::kSameQuickTestUnknown), content);
    warning->setObjectName(QStringLiteral("testWarning"));
    warning->setWordWrap(true);
    warning->setStyleSheet(QStringLiteral("color: %1;").arg(kRiseColor.name()));
    column->addWidget(warning);
  }
  column->addWidget(new QLabel(QStringLiteral("倍速"), content));
  auto* speed =
      new QLineEdit(QString::fromUtf8(sim::kDefaultSpeedText.data(), int(sim::kDefaultSpeedText.size())), content);
  speed->setObjectName(QStringLiteral("testSpeed"));
  // An untouched field sends no speed; typed text is sent as a whole number, else 120.
  connect(speed, &QLineEdit::textEdited, speed, [req](const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    req->set_testspeed(ok ? value : sim::kDefaultSpeed);
  });
  column->addWidget(speed);
  column->addWidget(hint(QStringLiteral("默认120，最低20，倍速越高，测试越快完成，但测试精度越低"), content));
  if (strategy.strategymode() == kFormulaMode) {
    column->addWidget(
        new form::SwitchListTileField(req.get(), "IsRealTimeKline", {.label = QStringLiteral("Tick 回放")}));
    column->addWidget(hint(kTickReplayHint, content));
  }
  confirm({.title = options.confirmText, .content = content}).then(this, [this, strategy, req](bool ok) {
    if (ok) submitTest(strategy, req);
  });
}

void MyStrategyListController::submitTest(const StrategyInfo& strategy,
                                          std::shared_ptr<goproto::quant::simulator::SubmitSimulatorTaskReq> req) {
  req->set_userid(UserController::currentUserId().value_or(0));
  req->set_instrumentid(strategy.instrumentid());
  req->set_exchangeid(strategy.exchangeid());
  req->set_strategyid(strategy.id());
  const auto go = [this, strategy, req] {
    if (!quoteDetailOpen()) toQuoteDetailPage(strategy, 2);
    showPanel(2);
    // The test is followed only once the gateway has taken it; until then, as long as a slow
    // gateway takes, the window shows that the submission is under way.
    QPointer<Overlay> busy(openLoadingBarrier());
    gateway::grpcRequest(cmd::SUBMIT_SIMULATOR_TASK_REQ_CMD, *req, {.context = this})
        .then([this, strategy](const goproto::quant::simulator::SubmitSimulatorTaskRsp& rsp) {
          // Only now does the tab switch to the new test: a refused submission leaves the
          // followed test as it was.
          if (unknownQuickTest_ == strategy.id()) unknownQuickTest_.reset();
          beginTest(strategy, rsp.starttime(), rsp.endtime());
          testTaskId = rsp.taskid();
          testing.set(true);
          startTestTimer();
        })
        .fail([this, strategy, req](const gateway::GatewayError& e) {
          if (e.outcomeUnknown()) return quickTestUnknown(strategy, *req);
          // The gateway's own refusal is on screen already; anything else is said here.
          if (e.kind != gateway::GatewayError::Kind::Command)
            errorMessage(QString::fromStdString(gateway::userMessage(e)));
          if (!testPolling()) testing.set(false);
        })
        .finally([busy] {
          if (busy) busy->closeWith();
        });
  };
  if (!testing()) return go();
  confirm({.title = QString::fromUtf8(sim::kReplaceTestQuestion.data(), int(sim::kReplaceTestQuestion.size()))})
      .then(this, [this, go](bool stop) {
        if (stop) {
          stopTestTimer();
          testing.set(false);
        }
        go();
      });
}

void MyStrategyListController::beginTest(const StrategyInfo& strategy, std::int64_t startTime, std::int64_t endTime) {
  testGate_.restart();
  testLogs.Clear();
  // The earlier test's records are not this one's, even if its files fail to arrive, nor are its
  // marks on the chart, which only a finished test replaces: one that fails or is stopped would
  // leave them there.
  testOrders = std::make_shared<const std::vector<goproto::quant::db_model::Order>>();
  testProfits = std::make_shared<const std::vector<goproto::quant::trade_report::StrategyProfitItem>>();
  if (auto* chart = Registry::findOrNull<QuoteChart>()) chart->updateOrders({});
  testError.set({});
  testResult.set(std::nullopt);
  testStrategy.set(strategy);
  auto window = std::make_shared<goproto::quant::simulator::SubmitSimulatorTaskReq>();
  window->set_starttime(startTime);
  window->set_endtime(endTime);
  testWindow.set(std::move(window));
}

void MyStrategyListController::quickTestUnknown(const StrategyInfo& strategy,
                                                const goproto::quant::simulator::SubmitSimulatorTaskReq& sent) {
  // The gateway may have started the test, and no list names quick tests: it can be neither
  // followed nor ruled out. The tab shows the strategy with that, not "暂无测试" nor a failure,
  // and no earlier test goes on in its place.
  const QString unknown = text(sim::kQuickTestUnknown);
  errorMessage(unknown);
  unknownQuickTest_ = strategy.id();
  stopTestTimer();
  testTaskId = 0;
  for (const char* part : {"result", "log"}) testReloads_->done(part);
  beginTest(strategy, sent.starttime(), sent.endtime());
  testError.set(unknown);
  testing.set(false);
}

void MyStrategyListController::startTestTimer() {
  if (testTimer_) return;
  testTimer_ = new QTimer(this);
  testTimer_->setInterval(testPollMs);
  connect(testTimer_, &QTimer::timeout, this, [this] { fetchTestResult(); });
  testTimer_->start();
}

void MyStrategyListController::stopTestTimer() {
  delete testTimer_;
  testTimer_ = nullptr;
}

void MyStrategyListController::retryFetchTestResult() {
  testing.set(true);
  testError.set({});
  startTestTimer();
}

void MyStrategyListController::fetchTestResult() {
  const auto ticket = testGate_.begin();
  if (!ticket) return;  // the previous poll, or its downloads, still out
  const std::int64_t taskId = testTaskId;
  const auto userId = UserController::currentUserId();
  const auto failed = [this, ticket = *ticket, taskId](const QString& text) {
    if (!testGate_.current(ticket)) return;
    stopTestTimer();
    testing.set(false);
    testError.set(text);
    // The failure stays on the tab until the poll asked again then has an answer.
    testReloads_->failed("result", [this, taskId] {
      if (taskId == testTaskId) fetchTestResult();
    });
    finishTestPoll(ticket, taskId);
  };
  if (!userId) {
    QTimer::singleShot(0, this, [failed] { failed(QStringLiteral("未登录")); });
    return;
  }
  gateway::grpcRequest(cmd::TRADE_REPORT_SIMULATOR_RESULT_REQ_CMD, report::testResultRequest(*userId, taskId, false),
                       {.context = this, .quiet = true})
      .then([this, ticket = *ticket, taskId](const goproto::quant::trade_report::GetSimulatorTestResultRsp& rsp) {
        if (!testGate_.current(ticket)) return;
        testReloads_->done("result");
        testResult.set(rsp);
        // After a failed poll the task is followed again, as 重试 does.
        if (!testError().isEmpty()) retryFetchTestResult();
        afterTestResult(ticket, taskId);
      })
      .fail([failed](const gateway::GatewayError& e) { failed(QString::fromStdString(gateway::userMessage(e))); });
}

void MyStrategyListController::afterTestResult(PollGate::Ticket ticket, std::int64_t taskId) {
  const auto& r = *testResult();
  if (report::testPhase(r.taskstatus()) != report::TestPhase::Finished) return finishTestPoll(ticket, taskId);
  testOrders =
      std::make_shared<const std::vector<goproto::quant::db_model::Order>>(r.orderlist().begin(), r.orderlist().end());
  const auto orderFile = [this, ticket, taskId] {
    const auto address = report::orderFileAddress(*testResult());
    if (!address || !testGate_.firstFetch(*address)) return finishTestPoll(ticket, taskId);
    deep_test::loadOrders(*address, this, [this, ticket, taskId](Orders list) {
      if (!testGate_.current(ticket)) return;
      testOrders = std::move(list);
      finishTestPoll(ticket, taskId);
    });
  };
  const auto address = report::profitFileAddress(r);
  if (!address) {
    // A finished test without a profit list has no profits, not the previous test's.
    testProfits = std::make_shared<const std::vector<goproto::quant::trade_report::StrategyProfitItem>>();
    return orderFile();
  }
  if (!testGate_.firstFetch(*address)) return orderFile();
  deep_test::loadProfits(*address, this, [this, ticket, orderFile](Profits list) {
    if (!testGate_.current(ticket)) return;
    testProfits = std::move(list);
    orderFile();
  });
}

void MyStrategyListController::finishTestPoll(PollGate::Ticket ticket, std::int64_t taskId) {
  (void)taskId;
  const auto& r = testResult();
  if (r && report::testPhase(r->taskstatus()) == report::TestPhase::Finished) {
    if (auto* chart = Registry::findOrNull<QuoteChart>()) chart->updateOrders(*testOrders);
    testResult.refresh();  // the views read the new lists
  }
  if (r && report::testPhase(r->taskstatus()) != report::TestPhase::Running &&
      report::testPhase(r->taskstatus()) != report::TestPhase::Ended) {
    fetchCodeLogs();
    stopTestTimer();
    testing.set(false);
  }
  testGate_.end(ticket);
}

void MyStrategyListController::fetchCodeLogs() {
  goproto::quant::admin::GetSimulatorLogReq req;
  req.set_userid(UserController::currentUserId().value_or(0));
  if (testStrategy()) req.set_strategyid(testStrategy()->id());
  req.set_taskid(testTaskId);
  const std::int64_t taskId = testTaskId;
  gateway::grpcRequest(cmd::GET_SIMILATOR_LOG_REQ_CMD, req, {.context = this})
      .then([this, taskId](const goproto::quant::admin::GetSimulatorLogRsp& rsp) {
        if (taskId != testTaskId) return;  // a log of a test no longer followed
        testReloads_->done("log");
        testLogs = rsp.loglist();
        testResult.refresh();
      })
      .fail([this, taskId](const gateway::GatewayError&) {
        if (taskId != testTaskId) return;
        testReloads_->failed("log", [this, taskId] {
          if (taskId == testTaskId) fetchCodeLogs();
        });
      });
}

void MyStrategyListController::startDeepTest(const StrategyInfo& strategy) {
  auto req = std::make_shared<goproto::quant::simulator::SubmitSimulatorTaskV2Req>();
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  auto* label =
      new form::EditField(req.get(), "TaskLabel", {.label = QStringLiteral("回测标签"), .maxLines = 1}, content);
  label->setObjectName(QStringLiteral("taskLabel"));
  column->addWidget(label);
  for (const auto& [field, text] : {std::pair{"StartTime", "开始时间"}, std::pair{"EndTime", "结束时间"}}) {
    auto* f = new form::DateTimeField(req.get(), field,
                                      {.label = QString::fromUtf8(text), .withTime = true, .clearable = true}, content);
    f->setObjectName(QString::fromLatin1(field));
    column->addWidget(f);
  }
  column->addWidget(hint(QStringLiteral("深度回测时间跨度越长，回测耗时越长，请耐心等待"), content));
  if (sim::offersDeepTickReplay(strategy.strategymode(), strategy.strategytype())) {
    column->addWidget(
        new form::SwitchListTileField(req.get(), "IsRealTimeKline", {.label = QStringLiteral("Tick 回放")}));
    column->addWidget(hint(kTickReplayHint, content));
  }
  QPointer<MyStrategyListController> self(this);
  confirm(
      {.title = QStringLiteral("开始深度回测"),
       .content = content,
       .onOk = [self, strategy, req](Overlay* dialog, PressHold hold) {
         if (!self) return;
         const auto checked = sim::deepTestRequest({.userId = UserController::currentUserId().value_or(0),
                                                    .strategyId = strategy.id(),
                                                    .exchangeId = strategy.exchangeid(),
                                                    .instrumentId = strategy.instrumentid(),
                                                    .label = req->tasklabel(),
                                                    .startTime = req->starttime(),
                                                    .endTime = req->endtime(),
                                                    .tickReplay = req->isrealtimekline(),
                                                    .now = QDateTime::currentSecsSinceEpoch()});
         if (!checked) return warningMessage(QString::fromStdString(checked.warning()));
         const auto sent = *checked;
         QPointer<QWidget> open(dialog);
         if (!self->unknownDeepTest_ || !sim::sameDeepTest(*self->unknownDeepTest_, sent))
           return self->submitDeepTest(strategy, sent, open, hold.releaser());
         // The same back-test went before and its outcome is not known: it may be running.
         confirm({.title = text(sim::kSameDeepTestUnknown)}).then(self, [self, strategy, sent, open, hold](bool ok) {
           if (ok && self) self->submitDeepTest(strategy, sent, open, hold.releaser());
         });
       }});
}

void MyStrategyListController::submitDeepTest(const StrategyInfo& strategy,
                                              const goproto::quant::simulator::SubmitSimulatorTaskV2Req& sent,
                                              QPointer<QWidget> dialog, std::function<void()> release) {
  // The tasks of this label before the submission leaves: what tells the task it makes, should its
  // answer be lost, from an earlier one of the same label.
  auto before = ListBefore::read(sameLabelTasks(sent, this),
                                 [](const TaskList& rsp) -> const auto& { return rsp.infolist(); });
  // 确定 stays inactive until the outcome is known: a second press would start a second task.
  before->whenKnown(this, kListBeforeWait, [this, before, strategy, sent, dialog, release] {
    const auto known = before->ids();
    gateway::grpcRequest(cmd::SUBMIT_SIMULATOR_TASK_V2_REQ_CMD, sent, {.context = this})
        .then([this, strategy, sent, dialog, release](const goproto::quant::simulator::SubmitSimulatorTaskV2Rsp& rsp) {
          if (auto* open = qobject_cast<Overlay*>(dialog.data())) open->closeWith(true);
          if (unknownDeepTest_ && sim::sameDeepTest(*unknownDeepTest_, sent)) unknownDeepTest_.reset();
          const QString said = QString::fromStdString(rsp.retmsg());
          if (sim::submitToast(rsp) == sim::Toast::Success) {
            successMessage(said);
            deepTestTaken(strategy, rsp.taskid());
          } else {
            warningMessage(said);
            deepTestTaken(strategy, 0);
          }
          release();
        })
        .fail([this, strategy, sent, known, dialog, release](const gateway::GatewayError& e) {
          if (e.outcomeUnknown()) return checkDeepTest(strategy, sent, known, dialog, release);
          // The gateway's own refusal is on screen already; anything else is said here. The dialog
          // stays for another try.
          if (e.kind != gateway::GatewayError::Kind::Command)
            errorMessage(QString::fromStdString(gateway::userMessage(e)));
          release();
        });
  });
}

void MyStrategyListController::checkDeepTest(const StrategyInfo& strategy,
                                             const goproto::quant::simulator::SubmitSimulatorTaskV2Req& sent,
                                             std::optional<ListBefore::Ids> before, QPointer<QWidget> dialog,
                                             std::function<void()> release) {
  // Without the tasks of before, an earlier task of the label cannot be told from this one.
  if (!before) {
    if (auto* open = qobject_cast<Overlay*>(dialog.data())) open->closeWith(false);
    release();
    return deepTestUnknown(strategy, sent);
  }
  message(text(sim::kDeepTestChecking));
  auto found = std::make_shared<goproto::quant::db_model::SimulatorTaskInfoV2>();
  new OutcomeCheck(
      kOutcomeReadings,
      [this, sent, before = *before, found](OutcomeCheck::Seen seen) {
        sameLabelTasks(sent, this)
            .then([sent, before, found, seen](const TaskList& rsp) {
              for (const auto& task : rsp.infolist()) {
                if (!sim::madeBy(task, sent, before)) continue;
                *found = task;
                return seen(OutcomeCheck::Sighting::found);
              }
              seen(OutcomeCheck::Sighting::absent);
            })
            .fail([seen](const gateway::GatewayError&) { seen(OutcomeCheck::Sighting::unread); });
      },
      [this, strategy, sent, found, dialog, release](OutcomeCheck::Verdict verdict) {
        release();
        if (verdict == OutcomeCheck::Verdict::notFound) return warningMessage(text(sim::kDeepTestNotFound));
        if (auto* open = qobject_cast<Overlay*>(dialog.data()))
          open->closeWith(verdict == OutcomeCheck::Verdict::found);
        if (verdict == OutcomeCheck::Verdict::unchecked) return deepTestUnknown(strategy, sent);
        if (unknownDeepTest_ && sim::sameDeepTest(*unknownDeepTest_, sent)) unknownDeepTest_.reset();
        const auto status = gateway::rules::labelOf(gateway::rules::records::taskStatusLabels(), found->taskstatus());
        message(text(sim::kDeepTestFound) + text(status.value_or("--")));
        deepTestTaken(strategy, found->id());
      },
      this);
}

void MyStrategyListController::deepTestUnknown(const StrategyInfo& strategy,
                                               const goproto::quant::simulator::SubmitSimulatorTaskV2Req& sent) {
  errorMessage(text(sim::kDeepTestUnchecked));
  unknownDeepTest_ = sent;
  // The 深度测试 list, where the task shows if it was taken, once the gateway answers again.
  deepTestTaken(strategy, 0);
}

void MyStrategyListController::deepTestTaken(const StrategyInfo& strategy, std::int64_t taskId) {
  if (taskId != 0) deepTestSubmitted.set({taskId, std::chrono::steady_clock::now()});
  if (!quoteDetailOpen()) toQuoteDetailPage(strategy, 3);
  showPanel(3);
}

}  // namespace velkan
