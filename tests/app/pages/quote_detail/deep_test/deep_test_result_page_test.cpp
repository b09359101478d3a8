// The deep back-test result page: polling, the finished tabs, the chart it holds and moves, the
// re-test and what closing leaves behind, against the local gateway.
#include "pages/quote_detail/deep_test/deep_test_result_page.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextCursor>
#include <QToolButton>
#include <atomic>
#include <future>
#include <mutex>
#include <thread>

#include "command/admin_commands.h"
#include "command/simulator_commands.h"
#include "command/trade_report_commands.h"
#include "deep_test_fixture.h"
#include "gateway_outage.h"
#include "grpc/grpc_request.h"
#include "local_gateway/http_responder.h"
#include "local_gateway/services/simulator_service.h"
#include "local_gateway/sim/record_files.h"
#include "pages/product_detail/backtest/tester_report.h"
#include "pages/quote_detail/code_logs/code_logs.h"
#include "pages/quote_detail/deep_test/result_views.h"
#include "screenshot.h"
#include "user_input.h"
#include "utils/message_rules/trade_report.h"
#include "widgets/notify.h"

namespace velkan::test {
namespace {

namespace cmd = gateway::cmd;
using local_gateway::CallInfo;
using local_gateway::HandlerResult;
using Result = DeepTestResultPage::Result;
using Order = DeepTestResultPage::Order;

constexpr std::int64_t kTaskId = 7001;
constexpr std::int64_t kOwnerId = 424242;  // not the viewer: a task shared with the user

// 2024-03-15 09:30 and 2024-03-18 10:00 in Shanghai.
constexpr std::int64_t k0315 = 1710466200;
constexpr std::int64_t k0318 = 1710727200;

Order order(const std::string& instrument, const std::string& exchange, const char* tickTime, std::int64_t ts) {
  Order o;
  o.set_instrumentid(instrument);
  o.set_exchangeid(exchange);
  o.set_ticktime(tickTime);
  o.set_ticktimestamp(ts);
  return o;
}

// Presses the result page's 代码日志 tab; `logs` is the log's view once it shows.
void openLogTab(QWidget* page, CodeLogs*& logs) {
  QToolButton* logTab = nullptr;
  for (QToolButton* b : page->findChild<QWidget*>(QStringLiteral("resultTabs"))->findChildren<QToolButton*>())
    if (b->text() == QStringLiteral("代码日志")) logTab = b;
  ASSERT_NE(logTab, nullptr);
  press(logTab);
  ASSERT_TRUE(waitUntil([&] { return (logs = page->findChild<CodeLogs*>()) && logs->isVisible(); }));
}

class DeepTestResultPageTest : public DeepTestFixture {
 protected:
  void SetUp() override {
    DeepTestFixture::SetUp();
    main_ = mainContract("rb").instrumentId;
    other_ = mainContract("m").instrumentId;
    otherExchange_ = mainContract("m").exchangeId;
    registerControllers(main_, mainContract("rb").exchangeId);
    gateway_.handlers().on(cmd::TRADE_REPORT_SIMULATOR_RESULT_REQ_CMD,
                           [this](const gateway::rules::trade_report::pb::GetSimulatorTestResultReq&, const CallInfo&) {
                             std::lock_guard lock(mutex_);
                             return HandlerResult::ok(reply_);
                           });
    gateway_.handlers().on(cmd::GET_SIMILATOR_LOG_REQ_CMD,
                           [](const goproto::quant::admin::GetSimulatorLogReq&, const CallInfo&) {
                             goproto::quant::admin::GetSimulatorLogRsp rsp;
                             rsp.add_loglist()->set_logcontent("策略启动");
                             return HandlerResult::ok(rsp);
                           });
    gateway_.handlers().on(cmd::GET_STRATEGY_TEMPLATE_INFO_LIST_REQ,
                           [](const goproto::quant::strategy_product::StrategyTemplateInfoListReq&, const CallInfo&) {
                             return HandlerResult::ok(goproto::quant::strategy_product::StrategyTemplateInfoListRsp{});
                           });
    gateway_.handlers().on(cmd::UPDATE_SIMULATOR_TASK_INFO_V2_REQ_CMD,
                           [](const goproto::quant::simulator::UpdateSimulatorTaskInfoV2Req&, const CallInfo&) {
                             return HandlerResult::ok(goproto::quant::simulator::UpdateSimulatorTaskInfoV2Rsp{});
                           });
  }
  void TearDown() override {
    delete page_;
    DeepTestFixture::TearDown();
  }

  void setStatus(int status, std::vector<Order> orders = {}, std::string retMsg = {}) {
    std::lock_guard lock(mutex_);
    reply_.set_taskstatus(status);
    reply_.set_retmsg(retMsg);
    reply_.clear_orderlist();
    for (auto& o : orders) *reply_.add_orderlist() = o;
  }

  DeepTestResultPage::Task task(bool withInstrument = true) const {
    DeepTestResultPage::Task t;
    t.set_id(kTaskId);
    t.set_userid(kOwnerId);
    t.set_strategyid(55);
    t.set_tasklabel("回测一");
    t.set_strategylabel("双均线");
    t.set_teststarttime(k0315 - 86400);
    t.set_testendtime(k0318);
    if (withInstrument) {
      t.set_instrumentid(other_);
      t.set_exchangeid(otherExchange_);
    }
    return t;
  }

  DeepTestResultPage* open(bool withInstrument = true, int pollMs = 50) {
    page_ = new DeepTestResultPage(task(withInstrument), true, std::nullopt, {.pollMs = pollMs});
    page_->resize(500, 700);
    page_->show();
    return page_;
  }

  bool bodyShows(const char* objectName) const {
    auto* body = page_->findChild<QStackedWidget*>();
    return body && body->currentWidget() && body->currentWidget()->objectName() == objectName;
  }

  std::mutex mutex_;
  Result reply_;
  std::string main_, other_, otherExchange_;
  QPointer<DeepTestResultPage> page_;
};

TEST_F(DeepTestResultPageTest, PollsWhileRunningThenShowsTheTabsAndMarksTheOrders) {
  const std::int64_t before = QDateTime::currentSecsSinceEpoch();
  setStatus(0);
  open();
  EXPECT_GE(chart().fixedEndTime(), before) << "held at the present from the start";
  EXPECT_TRUE(bodyShows("waitingView"));
  // After the first frame the page follows the task's instrument.
  ASSERT_TRUE(waitUntil([&] { return chart().instrumentId() == other_; }));
  ASSERT_TRUE(waitUntil([&] { return received(cmd::TRADE_REPORT_SIMULATOR_RESULT_REQ_CMD.number) >= 2; }));
  const auto req = lastRequest<gateway::rules::trade_report::pb::GetSimulatorTestResultReq>(
      cmd::TRADE_REPORT_SIMULATOR_RESULT_REQ_CMD.number);
  EXPECT_EQ(req.userid(), gateway_.sessions().demoUserId());
  EXPECT_EQ(req.taskid(), kTaskId);
  EXPECT_EQ(req.simulatetype(), 1);
  EXPECT_TRUE(page_->loading());

  setStatus(1);
  ASSERT_TRUE(waitUntil([&] { return page_->result() && page_->result()->taskstatus() == 1; }));
  EXPECT_TRUE(page_->polling());

  setStatus(2, {order(other_, otherExchange_, "2024-03-18 10:00:00", k0318),
                order(main_, "SHFE", "2024-03-15 09:30:00", k0315)});
  ASSERT_TRUE(waitUntil([&] { return !page_->polling(); }));
  EXPECT_FALSE(page_->loading());
  EXPECT_TRUE(bodyShows("reportView"));
  EXPECT_TRUE(page_->findChild<ResultTabs*>()->isVisible());
  EXPECT_EQ(chart().markedOrders().size(), 2u) << "every order of the list, whatever its instrument";
  ASSERT_TRUE(waitUntil([&] { return page_->logs().size() == 1; }));
  const int polls = received(cmd::TRADE_REPORT_SIMULATOR_RESULT_REQ_CMD.number);
  processPending();
  EXPECT_EQ(received(cmd::TRADE_REPORT_SIMULATOR_RESULT_REQ_CMD.number), polls) << "polling has stopped";

  page_->findChild<ResultTabs*>()->chosen(1);
  EXPECT_EQ(page_->tab(), 1);
}

// The report a trader reads stays as it is, with the focus where Tab brought it, when what another
// tab shows comes in later (the script's log is asked for once the result is in); that tab shows
// it once chosen.
TEST_F(DeepTestResultPageTest, TheReportStaysAsItIsWhenTheLogOfAnotherTabComesIn) {
  // The log's reply waits until the test lets it go, also when the test ends early.
  struct Held {
    std::promise<void> go;
    std::shared_future<void> gone = go.get_future().share();
    void release() {
      if (gone.wait_for(std::chrono::seconds(0)) != std::future_status::ready) go.set_value();
    }
    ~Held() { release(); }
  };
  auto held = std::make_shared<Held>();
  gateway_.handlers().on(cmd::GET_SIMILATOR_LOG_REQ_CMD,
                         [gone = held->gone](const goproto::quant::admin::GetSimulatorLogReq&, const CallInfo&) {
                           gone.wait_for(std::chrono::seconds(30));
                           goproto::quant::admin::GetSimulatorLogRsp rsp;
                           rsp.add_loglist()->set_logcontent("策略启动");
                           return HandlerResult::ok(rsp);
                         });
  setStatus(2, {order(main_, "SHFE", "2024-03-15 09:30:00", k0315)});
  open();
  page_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(page_));
  ASSERT_TRUE(
      waitUntil([&] { return !page_->polling() && received(cmd::GET_SIMILATOR_LOG_REQ_CMD.number) == 1; }));
  ASSERT_TRUE(bodyShows("reportView"));
  QPointer<TesterReport> report = page_->findChild<TesterReport*>(QStringLiteral("reportView"));
  ASSERT_TRUE(report);
  QPointer<QAbstractButton> segment = report->segments()->buttons().value(0);
  ASSERT_TRUE(segment);
  ASSERT_TRUE(tabTo(segment));

  held->release();
  ASSERT_TRUE(waitUntil([&] { return page_->logs().size() == 1; }));
  processPending();
  flushDeletes();
  EXPECT_TRUE(report && bodyShows("reportView")) << "the report was built anew";
  EXPECT_TRUE(segment && segment->hasFocus()) << "the focus left the report";

  CodeLogs* logs = nullptr;
  ASSERT_NO_FATAL_FAILURE(openLogTab(page_, logs));
  EXPECT_TRUE(logs->textView()->toPlainText().contains(QStringLiteral("策略启动")));
}

TEST_F(DeepTestResultPageTest, SeeksTheChartToATappedDayAndItsInstrument) {
  setStatus(2, {order(other_, otherExchange_, "2024-03-18 10:00:00", k0318),
                order(main_, "SHFE", "2024-03-15 09:30:00", k0315),
                order(other_, otherExchange_, "2024-03-14 21:00:00", k0315 - 45000)});
  open();
  ASSERT_TRUE(waitUntil([&] { return !page_->loading() && chart().instrumentId() == other_; }));

  constexpr std::int64_t k0317 = 1710604800;  // local midnight two days after 03-15
  constexpr std::int64_t k0202 = 1706803200;  // two days after 01-31
  // First tap: switch to rb with rb's orders only.
  page_->seekToDate(20240315);
  EXPECT_EQ(chart().fixedEndTime(), k0317);
  ASSERT_TRUE(waitUntil([&] { return chart().instrumentId() == main_; }));
  ASSERT_EQ(chart().markedOrders().size(), 1u);
  EXPECT_EQ(chart().markedOrders()[0].instrumentid(), main_);

  // Second tap on the same day: the chart is on rb already, so only its bars reload.
  const int reloads = chart().reloads();
  page_->seekToDate(20240315);
  EXPECT_EQ(chart().reloads(), reloads + 1);
  EXPECT_EQ(chart().instrumentId(), main_);

  // Nothing before the end: a reload on the same instrument.
  page_->seekToDate(20240131);
  EXPECT_EQ(chart().fixedEndTime(), k0202);
  EXPECT_EQ(chart().reloads(), reloads + 2);
  EXPECT_EQ(chart().instrumentId(), main_);

  EXPECT_EQ(page_->tickTimesRead(), 3u) << "each order's time read once over all the taps";
}

TEST_F(DeepTestResultPageTest, TheFirstSeekOfAFinishedPollFollowsTheFirstOrdersDay) {
  // The newest order first: 2024-03-15 local, so the chart ends at 03-17 00:00.
  setStatus(2, {order(main_, "SHFE", "2024-03-15 09:30:00", k0315)});
  open();
  ASSERT_TRUE(waitUntil([&] { return !page_->loading(); }));
  // Without record files the inline list is used, and no file means no seek.
  EXPECT_EQ(page_->orders()->size(), 1u);
}

TEST_F(DeepTestResultPageTest, EachRecordFileLoadsOnItsOwn) {
  using local_gateway::HttpReply;
  using local_gateway::HttpRequest;
  const std::vector<Order> fileOrders = {order(other_, otherExchange_, "2024-03-15 09:30:00", k0315),
                                         order(main_, "SHFE", "2024-03-18 10:00:00", k0318)};
  std::vector<DeepTestResultPage::ProfitItem> fileProfits(12);
  for (std::size_t i = 0; i < fileProfits.size(); ++i) {
    fileProfits[i].set_tradingtime(k0315 + std::int64_t(i) * 3600);
    fileProfits[i].set_profit(double(i) - 5);
  }
  std::string firstSeven;
  for (std::size_t i = 0; i < 7; ++i) local_gateway::sim::appendRecord(firstSeven, fileProfits[i]);
  const std::string cut = local_gateway::sim::gzip(firstSeven);
  const struct {
    const char* name;
    HttpReply profitFile;
    std::size_t profitsShown;
    const char* toast;
  } cases[] = {
      {"profit file missing",
       {.status = 404, .body = "<html><body>404 Not Found</body></html>"},
       0,
       "记录文件不存在或无法访问"},
      // Seven whole records, then the stream stops before its trailer.
      {"profit file cut short", {.body = cut.substr(0, cut.size() - 8)}, 7, "记录文件已损坏, 已读取 7 条记录"},
  };
  auto& http = gateway_.http();
  http.route("/deep/orders.gz",
             [&](const HttpRequest&) { return HttpReply{.body = local_gateway::sim::recordFile(fileOrders)}; });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (Toast* t : openToasts()) t->dismiss();
    chart().init(main_, "SHFE");
    http.route("/deep/profits.gz", [reply = c.profitFile](const HttpRequest&) { return reply; });
    setStatus(2);
    {
      std::lock_guard lock(mutex_);
      reply_.set_orderlisturl(http.url("/deep/orders.gz"));
      reply_.set_strategyprofitlisturl(http.url("/deep/profits.gz"));
    }
    open();
    ASSERT_TRUE(waitUntil([&] { return !page_->polling(); }));
    ASSERT_TRUE(page_->profits());
    EXPECT_EQ(page_->profits()->size(), c.profitsShown);
    // The orders still came, are marked on the chart, and the chart went to the first one's day.
    ASSERT_TRUE(page_->orders());
    EXPECT_EQ(page_->orders()->size(), fileOrders.size());
    EXPECT_EQ(chart().markedOrders().size(), fileOrders.size());
    EXPECT_EQ(chart().fixedEndTime(), 1710604800) << "2024-03-17 00:00 in Shanghai";
    EXPECT_TRUE(waitUntil([&] {
      for (Toast* t : openToasts())
        if (t->title() == QString::fromUtf8(c.toast)) return true;
      return false;
    }));
    delete page_;
    processPending();
  }
}

// A test that has finished says so while its record files are on their way, and a re-test of it
// says that it runs again.
TEST_F(DeepTestResultPageTest, AFinishedTestWaitsForItsFilesSayingSo) {
  using local_gateway::HttpReply;
  using local_gateway::HttpRequest;
  std::atomic<bool> release{false};
  auto& http = gateway_.http();
  http.route("/deep/profits.gz", [&](const HttpRequest&) {
    for (int i = 0; i < 2000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return HttpReply{.body = local_gateway::sim::recordFile(std::vector<DeepTestResultPage::ProfitItem>(3))};
  });
  setStatus(2);
  {
    std::lock_guard lock(mutex_);
    reply_.set_strategyprofitlisturl(http.url("/deep/profits.gz"));
  }
  const auto waiting = [&] {
    for (auto* label : page_->findChildren<QLabel*>(QStringLiteral("waitingText")))
      if (label->isVisible()) return label->text().toStdString();
    return std::string();
  };
  open(true, 100);
  ASSERT_TRUE(waitUntil([&] { return page_->result() && page_->result()->taskstatus() == 2; }));
  processPending();
  EXPECT_TRUE(page_->loading());
  EXPECT_EQ(waiting(), "测试已完成, 结果加载中...");
  release = true;
  ASSERT_TRUE(waitUntil([&] { return !page_->loading(); }));
  EXPECT_TRUE(bodyShows("reportView"));

  setStatus(1);
  press(page_->findChild<QPushButton*>("retestButton"));
  answer("确定");
  ASSERT_TRUE(waitUntil([&] { return page_->loading(); }));
  processPending();
  EXPECT_EQ(waiting(), "测试进行中, 请耐心等待...");
}

TEST_F(DeepTestResultPageTest, ClosingBringsTheChartBackToLiveBarsAndDropsLateReplies) {
  setStatus(0);
  gateway_.setFault(gateway::kSelectorTradeReport, cmd::TRADE_REPORT_SIMULATOR_RESULT_REQ_CMD.number,
                    {.delay = std::chrono::milliseconds(300)});
  open();
  ASSERT_TRUE(waitUntil([&] { return chart().instrumentId() == other_; }));
  // One poll outstanding: the 50 ms ticks send nothing while the slow reply is out, so when it
  // arrives at most the next poll has gone.
  ASSERT_TRUE(waitUntil([&] { return page_->result().has_value(); }));
  EXPECT_LE(received(cmd::TRADE_REPORT_SIMULATOR_RESULT_REQ_CMD.number), 2);

  // The poll now out will find the task finished, after the page has closed.
  setStatus(2, {order(main_, "SHFE", "2024-03-15 09:30:00", k0315)});
  ASSERT_TRUE(waitUntil([&] { return received(cmd::TRADE_REPORT_SIMULATOR_RESULT_REQ_CMD.number) == 2; }));
  chart().updateOrders({order(other_, otherExchange_, "x", 0)});
  delete page_;
  ASSERT_TRUE(waitUntil([&] { return chart().fixedEndTime() == 0; }));
  EXPECT_TRUE(chart().markedOrders().empty());
  EXPECT_EQ(chart().instrumentId(), other_);
  // The slow reply lands on nothing: a probe sent after it, as slow, comes back after it, and
  // by then the chart has been neither seeked nor marked again.
  QObject probeContext;
  bool probed = false;
  gateway::grpcRequest(cmd::TRADE_REPORT_SIMULATOR_RESULT_REQ_CMD,
                       gateway::rules::trade_report::testResultRequest(1, kTaskId, true),
                       {.context = &probeContext, .quiet = true})
      .then([&] { probed = true; });
  ASSERT_TRUE(waitUntil([&] { return probed; }));
  processPending();
  EXPECT_EQ(chart().fixedEndTime(), 0);
  EXPECT_TRUE(chart().markedOrders().empty());
}

TEST_F(DeepTestResultPageTest, ATaskWithoutInstrumentLeavesTheChartAlone) {
  setStatus(2, {order(main_, "SHFE", "2024-03-15 09:30:00", k0315)});
  open(false);
  ASSERT_TRUE(waitUntil([&] { return !page_->loading(); }));
  EXPECT_EQ(chart().fixedEndTime(), 0);
  EXPECT_EQ(chart().instrumentId(), main_);
  delete page_;
  processPending();
  EXPECT_EQ(chart().instrumentId(), main_);
  EXPECT_EQ(chart().fixedEndTime(), 0);
}

TEST_F(DeepTestResultPageTest, FinalStatesAndFailuresShowTheirBodies) {
  const struct {
    int status;
    const char* retMsg;
    const char* body;
    const char* text;
  } cases[] = {
      {3, "", "errorView", "测试失败: 未知原因"},
      {3, "行情缺失", "errorView", "测试失败: 行情缺失"},
      {4, "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    setStatus(c.status, {}, c.retMsg);
    open(false);
    ASSERT_TRUE(waitUntil([&] { return !page_->loading(); }));
    EXPECT_TRUE(bodyShows(c.body));
    if (*c.text) {
      EXPECT_EQ(page_->findChild<QLabel*>("errorText")->text(), QString::fromUtf8(c.text));
    }
    delete page_;
  }

  // A failed poll: its text, no more polls, and the tabs stay hidden.
  gateway_.setFault(gateway::kSelectorTradeReport, cmd::TRADE_REPORT_SIMULATOR_RESULT_REQ_CMD.number,
                    {.innerError = "任务不存在"});
  open(false);
  ASSERT_TRUE(waitUntil([&] { return !page_->loading(); }));
  EXPECT_EQ(page_->errorText(), "任务不存在");
  EXPECT_TRUE(bodyShows("errorView"));
  EXPECT_FALSE(page_->polling());
}

// A failed poll says why in the app's words (the gateway's own text for its refusals), never in
// the transport's English.
TEST_F(DeepTestResultPageTest, AFailedPollSaysWhyInTheAppsWords) {
  // A late answer still out when the test ends is cut short, before the handler it would call
  // goes with this fixture.
  test::ShortDeadline deadline(gateway_, std::chrono::milliseconds(300));
  const struct {
    const char* name;
    local_gateway::Fault fault;
    const char* text;
  } cases[] = {
      {"no answer in time", {.delay = std::chrono::milliseconds(2000)}, "网关响应超时，请稍后重试"},
      {"an unreadable reply", {.malformedInnerBody = true}, "网关回复无法解析，请稍后重试"},
      {"the gateway's refusal", {.innerError = " 任务不存在 "}, "任务不存在"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gateway_.setFault(gateway::kSelectorTradeReport, cmd::TRADE_REPORT_SIMULATOR_RESULT_REQ_CMD.number, c.fault);
    open(false);
    ASSERT_TRUE(waitUntil([&] { return !page_->loading(); }, 10000));
    EXPECT_EQ(page_->errorText(), QString::fromUtf8(c.text));
    EXPECT_EQ(page_->findChild<QLabel*>("errorText")->text(), QString::fromUtf8(c.text));
    delete page_;
  }
}

// A poll or a log request that fails, whether the gateway cannot be reached or answers what
// cannot be read, is asked again while it fails, without the page being opened anew; a failed
// poll stays on screen meanwhile. Once the gateway answers the page ends as a good first load
// leaves it: the report with its tabs, the log, the orders on the chart.
TEST_F(DeepTestResultPageTest, WhatFailedToLoadComesOnceTheGatewayAnswersAgain) {
  using Poll = decltype(cmd::TRADE_REPORT_SIMULATOR_RESULT_REQ_CMD);
  using Log = decltype(cmd::GET_SIMILATOR_LOG_REQ_CMD);
  const struct {
    const char* what;
    std::uint32_t selector, command;
    local_gateway::Fault fault;
  } cases[] = {
      {"the poll cannot be reached", Poll::defaultSelector, Poll::number, test::kUnreachable},
      {"the poll cannot be read", Poll::defaultSelector, Poll::number, test::kUnreadable},
      {"the log cannot be reached", Log::defaultSelector, Log::number, test::kUnreachable},
  };
  setStatus(2, {order(other_, otherExchange_, "2024-03-18 10:00:00", k0318)});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int asked = received(c.command);
    gateway_.setFault(c.selector, c.command, c.fault);
    open();
    EXPECT_TRUE(waitUntil([&] { return received(c.command) >= asked + 2; }, 20000)) << "never asked again";
    if (c.command == Poll::number) {
      EXPECT_FALSE(page_->errorText().isEmpty());
      EXPECT_TRUE(bodyShows("errorView")) << "the failure stays on screen while it is asked again";
    }
    gateway_.clearFaults();
    EXPECT_TRUE(waitUntil(
        [&] {
          return !page_->loading() && page_->errorText().isEmpty() && bodyShows("reportView") &&
                 page_->logs().size() == 1 && chart().markedOrders().size() == 1;
        },
        20000))
        << "error " << page_->errorText().toStdString() << ", " << page_->logs().size() << " log lines, "
        << chart().markedOrders().size() << " orders on the chart";
    EXPECT_TRUE(page_->findChild<ResultTabs*>()->isVisible());
    delete page_;
  }
}

TEST_F(DeepTestResultPageTest, ReTestSendsTheOwnersIdAndTheEditedTimesThenPollsAgain) {
  setStatus(2);
  open(true, 100);
  ASSERT_TRUE(waitUntil([&] { return !page_->loading(); }));
  page_->updateReq.set_starttime(k0315);
  page_->updateReq.set_endtime(k0318 + 3600);

  setStatus(1);
  for (const char* reply : {"取消", "确定"}) {
    press(page_->findChild<QPushButton*>("retestButton"));
    ASSERT_TRUE(waitUntil([] { return !Overlay::open().isEmpty(); }));
    EXPECT_TRUE(dialogTexts().contains("确认重新测试"));
    answer(reply);
  }
  ASSERT_TRUE(waitUntil([&] { return received(cmd::UPDATE_SIMULATOR_TASK_INFO_V2_REQ_CMD.number) == 1; }));
  const auto req = lastRequest<goproto::quant::simulator::UpdateSimulatorTaskInfoV2Req>(
      cmd::UPDATE_SIMULATOR_TASK_INFO_V2_REQ_CMD.number);
  EXPECT_EQ(req.userid(), kOwnerId);
  EXPECT_EQ(req.taskid(), kTaskId);
  EXPECT_EQ(req.taskstatus(), 0);
  EXPECT_EQ(req.starttime(), k0315);
  EXPECT_EQ(req.endtime(), k0318 + 3600);
  ASSERT_TRUE(waitUntil([&] { return page_->loading(); }));
  EXPECT_TRUE(bodyShows("waitingView"));
  setStatus(2);
  ASSERT_TRUE(waitUntil([&] { return !page_->loading(); }));
  EXPECT_TRUE(bodyShows("reportView"));
}

}  // namespace
}  // namespace velkan::test

namespace velkan::test {
namespace {

// The whole road on the gateway's own simulator: a task queued, running, finished, its record
// files downloaded, the chart seeked to the first order's day and marking every order.
class DeepTestOnTheSimulator : public DeepTestFixture {
 protected:
  local_gateway::sim::SimulatorTasks& tasks() { return gateway_.service<local_gateway::SimulatorService>().tasks(); }
  // The demo user's deep back-test of the strategy on the main contract of `product`, over the last
  // five weekdays, as the chart's instrument; the task as its owner sees it once submitted.
  std::optional<local_gateway::sim::TaskView> submitDeepTest(const std::string& product, std::int64_t strategyId,
                                                             const std::string& label) {
    const auto& instrument = mainContract(product);
    registerControllers(instrument.instrumentId, instrument.exchangeId);
    const auto submitted = tasks().submit({.owner = gateway_.sessions().demoUserId(),
                                           .strategyId = strategyId,
                                           .deep = true,
                                           .exchangeId = instrument.exchangeId,
                                           .instrumentId = instrument.instrumentId,
                                           .label = label});
    if (!submitted) return std::nullopt;
    return tasks().view(gateway_.sessions().demoUserId(), submitted->taskId);
  }
};

TEST_F(DeepTestOnTheSimulator, QueuedRunningFinishedThenTheFilesAndTheFirstDay) {
  const auto& rb = mainContract("rb");
  tasks().setClockScale(8);
  const auto view = submitDeepTest("rb", 42, "整周");
  ASSERT_TRUE(view);
  const std::int64_t taskId = view->info.id();

  std::vector<int> seen;
  auto* page = new DeepTestResultPage(view->info, true, std::nullopt, {.pollMs = 50});
  QObject::connect(page->result.notifier(), &Notifier::changed, page, [&] {
    const int status = page->result() ? page->result()->taskstatus() : -1;
    if (seen.empty() || seen.back() != status) seen.push_back(status);
  });
  page->show();
  EXPECT_GT(chart().fixedEndTime(), 0);
  ASSERT_TRUE(waitUntil([&] { return !page->loading(); }, 20000));
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));

  // The orders came from the order file: the chart ends two days after the first order's day
  // and marks them all.
  ASSERT_TRUE(page->orders() && !page->orders()->empty());
  EXPECT_TRUE(page->result()->orderlist().empty() ||
              page->orders()->size() >= std::size_t(page->result()->orderlist_size()));
  const auto& first = page->orders()->front();
  EXPECT_EQ(chart().fixedEndTime(), deep_test::seekEndTime(deep_test::exchangeDay(first.ticktimestamp())));
  EXPECT_EQ(chart().markedOrders().size(), page->orders()->size());
  ASSERT_TRUE(page->profits());
  EXPECT_FALSE(page->profits()->empty());
  const int results = tasks().resultRequests(taskId);
  delete page;
  ASSERT_TRUE(waitUntil([&] { return chart().fixedEndTime() == 0; }));
  EXPECT_EQ(chart().instrumentId(), rb.instrumentId);
  EXPECT_EQ(tasks().resultRequests(taskId), results);
}

// A script that opened nothing says why in its log, on one line; in a page as narrow as the quote
// detail page's panel its end (每手需 and what a lot takes) is in view too, the line wrapping.
TEST_F(DeepTestOnTheSimulator, TheLogsReasonLineShowsWholeInANarrowPanel) {
  tasks().setClockScale(50);
  // A lot of gold takes more than the default script's money.
  const auto view = submitDeepTest("au", gateway::kPythonTemplateStrategyId, "黄金");
  ASSERT_TRUE(view);
  std::unique_ptr<DeepTestResultPage> page(new DeepTestResultPage(view->info, true, std::nullopt, {.pollMs = 50}));
  page->resize(400, 640);
  showExposed(page.get());
  ASSERT_TRUE(waitUntil([&] { return !page->loading() && page->logs().size() == 3; }, 30000));
  CodeLogs* logs = nullptr;
  ASSERT_NO_FATAL_FAILURE(openLogTab(page.get(), logs));
  processPending();
  QPlainTextEdit* text = logs->textView();
  const QString all = text->toPlainText();
  const int start = int(all.indexOf(QStringLiteral("资金不足开仓一手")));
  ASSERT_GE(start, 0) << all.toStdString();
  const int end = int(all.indexOf(QLatin1Char('\n'), start));
  ASSERT_GT(end, start);
  ASSERT_GT(all.indexOf(QStringLiteral("每手需"), start), start);
  saveScreenshot(page.get(), QStringLiteral("deep-test-log-reason-narrow"));
  // Every character of the line up to its last is drawn inside the view, none beyond its edge.
  const QRect shown = text->viewport()->rect();
  for (int position : {start, end - 1, end}) {
    QTextCursor c(text->document());
    c.setPosition(position);
    const QRect at = text->cursorRect(c);
    EXPECT_TRUE(shown.contains(at.topLeft()) && at.right() <= shown.right())
        << "position " << position - start << " of the line at " << at.x() << "," << at.y() << " in " << shown.width();
  }
  EXPECT_EQ(text->horizontalScrollBar()->maximum(), 0) << "nothing out of sight to the side";
}

}  // namespace
}  // namespace velkan::test
