#pragma once
// The result of one deep back-test: while the task is queued or running the page asks every
// 2 seconds and shows a waiting text; once it has finished, the report, the orders, the profit
// records and the script's log in four tabs. It drives the quote detail page's chart while it is
// open: the chart holds at a fixed end time, marks the back-test's orders, and a tapped report
// day moves it to that day (and to the instrument traded then); closing the page brings the
// chart back to live bars.
//
//   to(listView, new DeepTestResultPage(task, /*fullPage*/ true));     // from the deep test list
//   auto* body = new DeepTestResultPage(taskRecord(id), false, 1);     // embedded, orders tab
//
// One poll is outstanding at a time, and its record files are fetched once per run; a reply
// that arrives after a re-test started or after the page closed changes nothing. A failed poll,
// template check or log request is asked again when the gateway answers again
// (framework/gateway_return.h); after a failed poll the page then goes on as from its first.

#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "framework/gateway_return.h"
#include "framework/observable.h"
#include "framework/page.h"
#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/simulator/simulator.pb.h"
#include "goproto/quant/strategy_product/strategy_product.pb.h"
#include "goproto/quant/trade_report/trade_report.pb.h"
#include "pages/quote_detail/code_logs/code_logs.h"
#include "pages/quote_detail/deep_test/poll_gate.h"
#include "pages/quote_detail/deep_test/record_lists.h"
#include "pages/quote_detail/deep_test/seek_rules.h"

class QVBoxLayout;
class QStackedWidget;

namespace velkan {

class AppBar;
class QuoteChart;

struct DeepTestResultOptions {
  int pollMs = 2000;  // between polls while the task is queued or running
};

class DeepTestResultPage : public Page {
  Q_OBJECT
 public:
  using Task = goproto::quant::db_model::SimulatorTaskInfoV2;
  using Result = goproto::quant::trade_report::GetSimulatorTestResultRsp;
  using Order = goproto::quant::db_model::Order;
  using ProfitItem = goproto::quant::trade_report::StrategyProfitItem;
  using Template = goproto::quant::strategy_product::StrategyTemplateInfo;

  using Options = DeepTestResultOptions;

  DeepTestResultPage(Task info, bool fullPage, std::optional<int> tabIndex = std::nullopt, Options options = {},
                     QWidget* parent = nullptr);
  DeepTestResultPage(Task info, bool fullPage, std::optional<int> tabIndex, QWidget* parent)
      : DeepTestResultPage(std::move(info), fullPage, tabIndex, Options{}, parent) {}
  ~DeepTestResultPage() override;

  const Task& info() const { return info_; }
  bool fullPage() const { return fullPage_; }

  Rx<std::optional<Result>> result;
  Rx<bool> loading{true};
  Rx<QString> errorText;
  Rx<CodeLogs::Logs> logs;
  Rx<deep_test::RecordList<Order>> orders;
  Rx<deep_test::RecordList<ProfitItem>> profits;
  Rx<std::optional<Template>> strategyTemplate;
  // The template check has answered: until then whether a template exists is unknown.
  Rx<bool> templateKnown{false};
  Rx<int> tab{0};
  // The re-test request; the two date fields edit its StartTime and EndTime.
  goproto::quant::simulator::UpdateSimulatorTaskInfoV2Req updateReq;

  // Moves the chart to the day (yyyyMMdd) and the instrument traded then; the report's charts
  // call it with a tapped day. Returns when the reloads have started.
  void seekToDate(std::int64_t day);
  // Asks "确认重新测试" and runs the task again over the edited period.
  void reTest();
  // The embedding view chose another tab (none: the first).
  void setTabIndex(std::optional<int> tabIndex);

  void startTimer();
  void stopTimer();
  bool polling() const { return pollTimer_ != nullptr; }
  // One poll; nothing while the previous one (with its downloads) is still out.
  void fetchTestResult();
  // How many TickTime texts of the current order list were read so far.
  std::size_t tickTimesRead() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct TimeCache;

  void fetchStrategyTemplate();
  // The app bar's "申请发布到策略模板", while the publishing form is provided.
  void addPublishAction(AppBar* bar);
  void fetchCodeLogs();
  void afterResult(deep_test::PollGate::Ticket ticket);
  void loadProfitFile(deep_test::PollGate::Ticket ticket);
  void loadOrderFile(deep_test::PollGate::Ticket ticket);
  void finishPoll(deep_test::PollGate::Ticket ticket);
  void setOrders(deep_test::RecordList<Order> list);
  void followInstrument();
  void buildHeader(QVBoxLayout* column);
  void buildBody();

  Task info_;
  bool fullPage_;
  Options options_;
  QPointer<QTimer> pollTimer_;
  deep_test::PollGate gate_;
  std::unique_ptr<TimeCache> times_;
  QStackedWidget* body_ = nullptr;
  std::function<void(int)> relayout_;
  Reloads* reloads_ = new Reloads(this);
};

}  // namespace velkan
