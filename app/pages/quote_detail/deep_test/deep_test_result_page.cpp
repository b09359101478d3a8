/*
 * Polls the gateway for one back-test task's result and, once the task has finished, fetches its
 * profit and order record files, marks the orders on the registered quote chart and asks for the
 * script's log. Reactive values drive the body: it is rebuilt whenever the result, loading, error
 * or tab changes, while the orders, profits and log rebuild it only while their own tab shows.
 * Each poll runs fetchTestResult, afterResult, loadProfitFile, loadOrderFile and then finishPoll
 * under one PollGate ticket. A reply holding a ticket that is no longer current does nothing, and
 * no new poll begins until finishPoll ends the ticket. The constructor pins the chart at a fixed
 * end time on the task's instrument, and the destructor hands it back to live bars.
 */
#include "pages/quote_detail/deep_test/deep_test_result_page.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "command/admin_commands.h"
#include "command/simulator_commands.h"
#include "command/trade_report_commands.h"
#include "controllers/user_controller.h"
#include "framework/route_names.h"
#include "framework/routes.h"
#include "grpc/grpc_request.h"
#include "pages/quote_detail/deep_test/result_views.h"
#include "pages/quote_detail/page_seams.h"
#include "pages/quote_detail/quote_chart.h"
#include "pages/quote_detail/quote_detail_controller.h"
#include "pages/strategy/list/my_strategy_list_controller.h"
#include "pages/strategy_template/rules/strategy_template.h"
#include "utils/format/format.h"
#include "utils/message_rules/trade_report.h"
#include "widgets/app_bar.h"
#include "widgets/form_field/date_time_field.h"
#include "widgets/loading.h"
#include "widgets/notify.h"
#include "widgets/paint_helpers.h"

namespace velkan {

namespace cmd = gateway::cmd;
namespace report = gateway::rules::trade_report;
namespace template_rules = gateway::rules::strategy_template;
using deep_test::PollGate;

// Keeps the order list and the TickTimes built from it side by side, so seekToDate always plans on
// the list that was last set; setOrders replaces both together.
struct DeepTestResultPage::TimeCache {
  deep_test::RecordList<Order> list;
  deep_test::TickTimes times;
};

namespace {

// Header width in pixels below which relayout_ stacks the dates above the 重测 button.
constexpr int kNarrowHeader = 392;

// Empty when nobody is logged in; fetchTestResult then fails with 未登录 instead of sending a
// request.
std::optional<std::int64_t> currentUserId() {
  const auto* user = UserController::current();
  return user ? user->userId() : std::nullopt;
}

// Epoch values up to 10,000,000,000 are seconds, larger ones milliseconds.
std::int64_t epochSeconds(std::int64_t value) { return value > 10'000'000'000LL ? value / 1000 : value; }

// Empty results and every phase other than Finished count as not finished, Failed and Running
// included.
bool finished(const std::optional<DeepTestResultPage::Result>& r) {
  return r && report::testPhase(r->taskstatus()) == report::TestPhase::Finished;
}

}  // namespace

// updateReq is filled before buildHeader runs, because the header's date fields edit that request.
DeepTestResultPage::DeepTestResultPage(Task info, bool fullPage, std::optional<int> tabIndex, Options options,
                                       QWidget* parent)
    : Page(parent),
      info_(std::move(info)),
      fullPage_(fullPage),
      options_(options),
      times_(std::make_unique<TimeCache>()) {
  (void)tabIndex;  // the first tab at creation, whatever the embedding view chose
  setObjectName(QStringLiteral("deepTestResultPage"));
  updateReq.set_userid(info_.userid());  // the task's owner, not the viewer
  updateReq.set_taskid(info_.id());
  // The same status value that reTest writes into info_ when the task is queued again.
  updateReq.set_taskstatus(0);
  updateReq.set_starttime(info_.teststarttime());
  updateReq.set_endtime(info_.testendtime());

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (fullPage_) {
    auto* bar = new AppBar(QString::fromStdString(info_.tasklabel()), this);
    addPublishAction(bar);
    column->addWidget(bar);
    buildHeader(column);
  }
  body_ = new QStackedWidget(this);
  column->addWidget(body_, 1);
  // Rebuilds the whole body on any change of the result, loading flag, error text or tab.
  watch(
      body_, [this] { buildBody(); }, result, loading, errorText, tab);
  // The records and the log come after the result: each builds the body anew only while its own
  // tab shows, so that the report a trader is reading (and tabbing through) stays as it is.
  const auto whileShown = [this](int index) {
    return [this, index] {
      // The guard also means that a late record or log value has no effect while the page is
      // waiting or showing an error.
      if (!loading() && finished(result()) && tab() == index) buildBody();
    };
  };
  watch(body_, whileShown(1), orders);
  watch(body_, whileShown(2), profits);
  watch(body_, whileShown(3), logs);

  // The first poll goes out at once; the timer started afterwards only asks again every pollMs.
  fetchTestResult();
  fetchStrategyTemplate();
  startTimer();

  if (info_.instrumentid().empty()) return;  // the chart is left alone
  if (auto* chart = Registry::findOrNull<QuoteChart>())
    chart->setFixedEndTime(QDateTime::currentMSecsSinceEpoch() / 1000);
  // Runs once the constructor has returned, from the event loop.
  QTimer::singleShot(0, this, [this] { followInstrument(); });
}

DeepTestResultPage::~DeepTestResultPage() {
  // The timer stops without a rebuild: the views are going.
  delete pollTimer_;
  // Ends the current ticket, so replies still in flight no longer count as current.
  gate_.close();
  if (info_.instrumentid().empty()) return;
  // After the page is gone: the chart returns to live bars of the task's instrument, unless the
  // quote detail page went with it (its controllers are no longer the registered ones).
  QPointer<QuoteChart> chart = Registry::findOrNull<QuoteChart>();
  QPointer<QuoteDetailController> detail = Registry::findOrNull<QuoteDetailController>();
  if (!chart || !detail) return;
  // Captures QPointers and copies of the ids because the page is already gone when this runs;
  // queued on the chart, the call is dropped if the chart is destroyed first.
  QTimer::singleShot(0, chart, [chart, detail, id = info_.instrumentid(), exchange = info_.exchangeid()] {
    // Checks again at run time, since another quote detail page may have registered its own chart
    // or controller in the meantime.
    if (!chart || !detail || Registry::findOrNull<QuoteChart>() != chart ||
        Registry::findOrNull<QuoteDetailController>() != detail)
      return;
    chart->updateOrders({});
    chart->setFixedEndTime(0);
    detail->setInstrument(id, exchange);
  });
}

// Points the order entry, or failing that the detail controller, at the task's instrument.
void DeepTestResultPage::followInstrument() {
  auto* detail = Registry::findOrNull<QuoteDetailController>();
  if (!detail) return;
  goproto::quant::admin::InstrumentCodeInfo code;
  code.set_exchangeid(info_.exchangeid());
  code.set_instrumentid(info_.instrumentid());
  code.set_instrumentname(info_.instrumentname());
  // When the order entry accepts the instrument, the selected position is cleared; otherwise the
  // detail controller switches instrument directly.
  if (quote_detail::setOrderEntryInstrument(code))
    quote_detail::clearSelectedPosition();
  else
    detail->setInstrument(info_.instrumentid(), info_.exchangeid());
  // The strategy rows no longer point at the chart's instrument.
  if (auto* list = Registry::findOrNull<MyStrategyListController>()) list->activeStrategy.set(std::nullopt);
}

// Setting loading to false also rebuilds the body and shows the tabs, because both are watched.
void DeepTestResultPage::stopTimer() {
  delete pollTimer_;
  pollTimer_ = nullptr;
  loading.set(false);
}

// stopTimer runs first, so repeated calls never leave two timers. The call clears the old error
// and log, then shows the waiting view until a poll ends. The timer's first tick comes only after
// pollMs.
void DeepTestResultPage::startTimer() {
  stopTimer();
  errorText.set({});
  logs.set({});
  loading.set(true);
  if (!pollTimer_) {
    pollTimer_ = new QTimer(this);
    pollTimer_->setInterval(options_.pollMs);
    connect(pollTimer_, &QTimer::timeout, this, [this] { fetchTestResult(); });
    pollTimer_->start();
  }
}

void DeepTestResultPage::fetchTestResult() {
  const auto ticket = gate_.begin();
  if (!ticket) return;  // the previous poll, or its downloads, still out
  const auto userId = currentUserId();
  // A failure from an earlier ticket is ignored. Otherwise it stops polling, so the error view
  // shows, and registers a re-ask. finishPoll then fetches the log and releases the gate.
  auto failed = [this, t = *ticket](const QString& text) {
    if (!gate_.current(t)) return;
    errorText.set(text);
    stopTimer();
    // Asked again when the gateway answers again; the failure stays on screen until an answer.
    reloads_->failed("result", [this] { fetchTestResult(); });
    finishPoll(t);
  };
  if (!userId) {
    // Posted to the event loop, so in the constructor it lands after startTimer has cleared
    // errorText rather than being wiped by it.
    QTimer::singleShot(0, this, [failed] { failed(QStringLiteral("未登录")); });
    return;
  }
  gateway::grpcRequest(cmd::TRADE_REPORT_SIMULATOR_RESULT_REQ_CMD, report::testResultRequest(*userId, info_.id(), true),
                       {.context = this, .quiet = true})
      .then([this, t = *ticket](const Result& rsp) {
        if (!gate_.current(t)) return;
        reloads_->done("result");
        result.set(rsp);
        // After a failed poll the page goes on as from a first poll that answered: a task still
        // queued or running is followed again.
        if (!errorText().isEmpty()) {
          errorText.set({});
          // Example: a poll fails while the task is running, so the timer is deleted; the re-asked
          // poll then answers Running and polling restarts. If it answers Finished instead, no
          // timer is needed and the record files are loaded next.
          if (report::testPhase(rsp.taskstatus()) == report::TestPhase::Running) startTimer();
        }
        afterResult(t);
      })
      .fail([failed](const gateway::GatewayError& e) { failed(QString::fromStdString(gateway::userMessage(e))); });
}

void DeepTestResultPage::afterResult(PollGate::Ticket ticket) {
  // Until the task has finished there are no files to load, so the poll ends here.
  if (!finished(result())) return finishPoll(ticket);
  const auto& inline_ = result()->orderlist();
  // The orders carried inline in the result are shown first; the order file, when it exists,
  // replaces them.
  setOrders(std::make_shared<const std::vector<Order>>(inline_.begin(), inline_.end()));
  loadProfitFile(ticket);
}

void DeepTestResultPage::loadProfitFile(PollGate::Ticket ticket) {
  const auto address = report::profitFileAddress(*result());
  // Skipped when there is no profit file or its address was already fetched in this run.
  if (!address || !gate_.firstFetch(*address)) return loadOrderFile(ticket);
  deep_test::loadProfits(*address, this, [this, ticket](deep_test::RecordList<ProfitItem> list) {
    if (!gate_.current(ticket)) return;
    profits.set(std::move(list));
    // The orders do not depend on the profits: a failed profit file still brings them, their
    // marks and the seek to the first one.
    loadOrderFile(ticket);
  });
}

void DeepTestResultPage::loadOrderFile(PollGate::Ticket ticket) {
  const auto address = report::orderFileAddress(*result());
  // Likewise for the order file: with no file or an already fetched address, the poll ends here.
  if (!address || !gate_.firstFetch(*address)) return finishPoll(ticket);
  deep_test::loadOrders(*address, this, [this, ticket](deep_test::RecordList<Order> list) {
    if (!gate_.current(ticket)) return;
    setOrders(std::move(list));
    // The first order's time may be in seconds or milliseconds. For example, 1,700,000,000,000
    // becomes 1,700,000,000 before it is turned into a trading day to seek to.
    if (!orders()->empty()) seekToDate(deep_test::exchangeDay(epochSeconds(orders()->front().ticktimestamp())));
    finishPoll(ticket);
  });
}

// Orders reach the chart only for a finished task. Any state that is not Running, including no
// result after a failure, stops polling and asks for the log. Ending the ticket last lets the next
// poll begin.
void DeepTestResultPage::finishPoll(PollGate::Ticket ticket) {
  if (finished(result()) && orders())
    if (auto* chart = Registry::findOrNull<QuoteChart>()) chart->updateOrders(*orders());
  if (!result() || report::testPhase(result()->taskstatus()) != report::TestPhase::Running) {
    stopTimer();
    fetchCodeLogs();
  }
  gate_.end(ticket);
}

void DeepTestResultPage::setOrders(deep_test::RecordList<Order> list) {
  times_->list = list;
  // The TickTimes are rebuilt before orders.set notifies watchers, so a rebuild or seek triggered
  // by it sees a matching cache.
  times_->times = list ? deep_test::TickTimes(*list) : deep_test::TickTimes();
  orders.set(std::move(list));
}

std::size_t DeepTestResultPage::tickTimesRead() const { return times_->times.read(); }

void DeepTestResultPage::seekToDate(std::int64_t day) {
  auto* chart = Registry::findOrNull<QuoteChart>();
  if (!chart) return;
  const std::span<const Order> list = times_->list ? std::span<const Order>(*times_->list) : std::span<const Order>();
  // The plan gives a fixed end time and, when the day's trading was in another instrument than the
  // chart's, the index of an order in that instrument.
  const auto plan = deep_test::planSeek(day, list, times_->times, chart->instrumentId());
  if (!plan) return;  // an unreadable order time: nothing changes
  chart->setFixedEndTime(plan->fixedEndTime);
  if (plan->switchTo) {
    const Order& found = list[*plan->switchTo];
    if (auto* detail = Registry::findOrNull<QuoteDetailController>())
      detail->setInstrument(found.instrumentid(), found.exchangeid());
    // After a switch only that instrument's orders are marked, and the bars are not reloaded here.
    chart->updateOrders(deep_test::ordersOf(list, found.instrumentid()));
    return;
  }
  chart->reloadBars();
}

void DeepTestResultPage::addPublishAction(AppBar* bar) {
  // Without the publishing route the app bar gets no button at all.
  if (!routes::provided(routes::kStrategyTemplateRequest)) return;
  auto* publish = new QToolButton(bar);
  publish->setObjectName(QStringLiteral("publishTemplate"));
  publish->setToolTip(QStringLiteral("申请发布到策略模板"));
  publish->setAutoRaise(true);
  publish->setCursor(Qt::PointingHandCursor);
  publish->setIconSize(QSize(22, 22));
  publish->setIcon(paint::lineIcon(palette().color(QPalette::ButtonText), [](QPainter& p) {
    p.drawEllipse(QPointF(18, 5), 2.5, 2.5);
    p.drawEllipse(QPointF(6, 12), 2.5, 2.5);
    p.drawEllipse(QPointF(18, 19), 2.5, 2.5);
    p.drawLine(QPointF(8.2, 10.8), QPointF(15.8, 6.2));
    p.drawLine(QPointF(8.2, 13.2), QPointF(15.8, 17.8));
  }));
  connect(publish, &QToolButton::clicked, this, [this] {
    // The form receives the whole task serialized as bytes under taskInfo.
    const QVariantMap argument{{QStringLiteral("taskInfo"), QByteArray::fromStdString(info_.SerializeAsString())}};
    if (QWidget* form = routes::build(routes::kStrategyTemplateRequest, argument)) to(this, form);
  });
  static_cast<QHBoxLayout*>(bar->layout())->addWidget(publish);
  // Offered only once the page knows that no template was made from this back-test; it does not
  // ask again after the form closes.
  watch(
      publish, [this, publish] { publish->setVisible(templateKnown() && !strategyTemplate()); }, strategyTemplate,
      templateKnown);
}

void DeepTestResultPage::fetchStrategyTemplate() {
  using Templates = goproto::quant::strategy_product::StrategyTemplateInfoListRsp;
  const std::int64_t task = info_.id();
  // A template of another back-test says nothing about this one: whether one exists stays unknown.
  auto answers = gateway::answering<Templates>(
      [task](const Templates& rsp) { return template_rules::answersTemplateOfTask(rsp, task); });
  gateway::grpcRequest(cmd::GET_STRATEGY_TEMPLATE_INFO_LIST_REQ, template_rules::templateOfTaskRequest(task),
                       {.context = this, .answers = std::move(answers)})
      .then([this, task](const Templates& rsp) {
        reloads_->done("template");
        const auto* made = template_rules::templateOfTask(rsp, task);
        // The template is set before templateKnown, so the button is never shown while
        // strategyTemplate still holds its initial empty value.
        strategyTemplate.set(made ? std::optional<Template>(*made) : std::nullopt);
        templateKnown.set(true);
      })
      .fail(
          [this](const gateway::GatewayError&) { reloads_->failed("template", [this] { fetchStrategyTemplate(); }); });
}

void DeepTestResultPage::fetchCodeLogs() {
  goproto::quant::admin::GetSimulatorLogReq req;
  // A logged-out user sends the request without a user id.
  if (const auto userId = currentUserId()) req.set_userid(*userId);
  req.set_strategyid(info_.strategyid());
  req.set_taskid(info_.id());
  gateway::grpcRequest(cmd::GET_SIMILATOR_LOG_REQ_CMD, req, {.context = this})
      .then([this](const goproto::quant::admin::GetSimulatorLogRsp& rsp) {
        reloads_->done("logs");
        logs.set(rsp.loglist());
      })
      .fail([this](const gateway::GatewayError&) {
        // A poll that is to be asked again asks for the log itself when it ends.
        if (!reloads_->pending("result")) reloads_->failed("logs", [this] { fetchCodeLogs(); });
      });
}

void DeepTestResultPage::reTest() {
  confirm({.title = QStringLiteral("确认重新测试")}).then(this, [this](bool ok) {
    if (!ok) return;
    // Sends the task with the period from the header's date fields.
    gateway::grpcRequest(cmd::UPDATE_SIMULATOR_TASK_INFO_V2_REQ_CMD, updateReq, {.context = this, .userStarted = true})
        .then([this] {
          gate_.restart();  // a poll of the earlier run no longer counts
          // The earlier run's result is not this one's: the task is queued again.
          info_.set_taskstatus(0);
          // With the result cleared, the waiting view reads info_'s reset status. The first poll
          // of the new run waits for the timer's first tick.
          result.set(std::nullopt);
          startTimer();
        });
  });
}

// An empty choice selects the report tab, index 0.
void DeepTestResultPage::setTabIndex(std::optional<int> tabIndex) { tab.set(tabIndex.value_or(0)); }

void DeepTestResultPage::buildHeader(QVBoxLayout* column) {
  auto* header = new QWidget(this);
  header->setObjectName(QStringLiteral("deepTestHeader"));
  auto* lines = new QVBoxLayout(header);
  lines->setContentsMargins(16, 8, 16, 8);
  lines->setSpacing(8);

  auto* dates = new QWidget(header);
  auto* dateRow = new QHBoxLayout(dates);
  dateRow->setContentsMargins(0, 0, 0, 0);
  QFont small = font();
  small.setPixelSize(12);
  const auto field = [&](const char* name, const char* hint) {
    // Each field edits the updateReq field of the given name.
    auto* f = new form::DateTimeField(&updateReq, name,
                                      {.hint = QString::fromUtf8(hint), .withTime = true, .style = small}, dates);
    f->setObjectName(QString::fromLatin1(name));
    return f;
  };
  dateRow->addWidget(field("StartTime", "开始时间"), 1);
  dateRow->addWidget(new QLabel(QStringLiteral("-"), dates));
  dateRow->addWidget(field("EndTime", "结束时间"), 1);
  auto* retest = new QPushButton(QStringLiteral("重测"), header);
  retest->setObjectName(QStringLiteral("retestButton"));
  connect(retest, &QPushButton::clicked, this, [this] { reTest(); });

  auto* top = new QBoxLayout(QBoxLayout::LeftToRight);
  top->addWidget(dates);
  top->addStretch(1);
  top->addWidget(retest);
  lines->addLayout(top);
  // Narrow panels put the button on a line of its own under the dates.
  relayout_ = [top, dates, retest](int width) {
    const bool narrow = width < kNarrowHeader;
    top->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // Example: at width 360 the header is narrow and the dates get 328 pixels, which is 360 minus
    // the 16-pixel margin on each side. At width 500 they keep a fixed 268.
    dates->setFixedWidth(narrow ? std::max(0, width - 32) : 268);
    retest->setSizePolicy(narrow ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
  };
  // The width may not be final yet; resizeEvent applies relayout_ again on every resize.
  relayout_(width());

  auto* strategy = new QLabel(header);
  strategy->setObjectName(QStringLiteral("strategyLabel"));
  strategy->setText(QString::fromStdString(info_.strategylabel()));
  strategy->setTextFormat(Qt::PlainText);
  // Ignored horizontally, so a long strategy label never widens the panel.
  strategy->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  lines->addWidget(strategy);
  auto* instrument = new QLabel(QString::fromStdString(info_.instrumentid()), header);
  instrument->setTextFormat(Qt::PlainText);
  QFont hintFont = font();
  hintFont.setPixelSize(12);
  instrument->setFont(hintFont);
  QPalette hint = instrument->palette();
  hint.setColor(QPalette::WindowText, hintColor(this));
  instrument->setPalette(hint);
  lines->addWidget(instrument);

  auto* tabs = new ResultTabs({"测试报告", "做单明细", "收益明细", "代码日志"}, header);
  tabs->setObjectName(QStringLiteral("resultTabs"));
  connect(tabs, &ResultTabs::chosen, this, [this](int i) { tab.set(i); });
  watch(
      tabs,
      [this, tabs] {
        // The tabs are hidden while the page waits or shows an error, because no tab's view
        // applies then.
        tabs->setVisible(!loading() && errorText().isEmpty());
        tabs->setCurrent(tab());
      },
      loading, errorText, tab);
  lines->addWidget(tabs);
  column->addWidget(header);
}

void DeepTestResultPage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  if (relayout_) relayout_(event->size().width());
}

void DeepTestResultPage::buildBody() {
  while (body_->count() > 0) {
    QWidget* old = body_->widget(0);
    body_->removeWidget(old);
    // Each old view is removed from the stack and deleted later, so at most one view is ever left
    // in the stack.
    old->deleteLater();
  }
  QWidget* view = nullptr;
  // Branches are tried in order. A finished result wins over an error text, so after a failed
  // re-ask the last report stays readable.
  if (loading()) {
    // A test known to have finished (by the last poll, else by the list it was opened from) is
    // loading its result, not running.
    const auto phase = report::testPhase(result() ? result()->taskstatus() : info_.taskstatus());
    view = waitingView(QString::fromStdString(report::waitingText(phase)), body_);
  } else if (finished(result())) {
    switch (tab()) {
      case 0:
        view = reportView(
            *result(), [this](std::int64_t day) { seekToDate(day); }, body_);
        break;
      case 1:
        view = ordersView(orders(), body_);
        break;
      case 2:
        view = profitsView(profits(), body_);
        break;
      // Covers the log tab and any tab index above 3.
      default:
        view = new CodeLogs(logs(), body_);
        break;
    }
  } else if (!errorText().isEmpty()) {
    view = errorView(errorText(), body_);
  } else if (result() && report::testPhase(result()->taskstatus()) == report::TestPhase::Failed) {
    view = errorView(QString::fromStdString(report::testFailureText(*result())), body_);
  } else {
    // Neither waiting, finished, failed nor in error: an empty view.
    view = new QWidget(body_);
  }
  body_->addWidget(view);
}

}  // namespace velkan
