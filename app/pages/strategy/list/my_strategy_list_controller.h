#pragma once
// The one controller behind every list of the user's strategies (the home tab's and the quote
// detail panel's): the last list reply, the filters, the sort order, the ticks of a batch
// operation and the row whose action bar is open. Registered once per session.
//
//   auto& list = Registry::find<MyStrategyListController>();
//   velkan::hold(view, &list);          // the 2-second poll runs while a list view is on screen
//   list.sort(SortKey::TotalProfit);    // descending, then flips
//   list.actionAll(StrategyOperation::Run);
//
// The list is the whole of it, asked for page after page (200 a page), so that the search and
// the sorting reach every strategy. One list fetch is outstanding at a time: a tick while one runs
// only marks that another is due when it ends. A change of filter (account, instrument), a cleared search and a batch
// operation start a new generation; a reply of an older generation is dropped, so a slow reply
// for the previous filter never shows another account's strategies.

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "framework/gateway_return.h"
#include "framework/observable.h"
#include "framework/outcome_check.h"
#include "framework/registry.h"
#include "goproto/quant/simulator/simulator.pb.h"
#include "goproto/quant/trade_report/trade_report.pb.h"
#include "pages/quote_detail/deep_test/poll_gate.h"
#include "pages/quote_detail/tester_result/quick_test_state.h"
#include "pages/strategy/list/strategy_list_rules.h"

namespace velkan {

// How a quick test starts: the dialog's title (none: no dialog) and the period of a re-test.
struct QuickTestOptions {
  QString confirmText = QStringLiteral("开始测试");
  std::optional<std::int64_t> startTime = std::nullopt;
  std::optional<std::int64_t> endTime = std::nullopt;
};

class MyStrategyListController : public QuickTestState {
  Q_OBJECT
 public:
  static constexpr int kPollMs = 2000;

  explicit MyStrategyListController(int pollMs = kPollMs);

  Rx<QString> investorFilter;  // the home tab's account filter; empty for all accounts
  Rx<std::vector<std::int64_t>> selectedIds;
  Rx<std::optional<strategy::StrategyInfo>> activeStrategy;
  Rx<strategy::SortOrder> sortOrder;
  Rx<std::vector<strategy::StrategyInfo>> strategies;
  Rx<bool> onlyCurrentInstrument{false};
  // The list shown is the last good reply's, and the polls after it failed: its figures are old.
  Rx<bool> listStale{false};
  // The home tab's list, where pages open when no detail page is open.
  QPointer<QWidget> homeContext;

  void onInit() override;

  // Asks for the list (quietly); see the class comment for the one outstanding request.
  void fetch();
  // A new generation, then fetch: earlier replies no longer show.
  void refetch();
  bool fetching() const { return inFlight_; }
  // List replies (and failures) received so far.
  int repliesReceived() const { return replies_; }

  void sort(strategy::SortKey key);
  void toggle(const strategy::StrategyInfo& info);
  void toggleAll();
  void filter(bool onlyCurrent);
  void activate(const strategy::StrategyInfo& info);
  // A tapped row: activate, then hand its instrument to an open quote detail page.
  void tap(const strategy::StrategyInfo& info);

  // Asks, checks a deletion, sends the operation on the ticked strategies; on success "操作成功",
  // a fresh list and no ticks.
  void actionAll(strategy::StrategyOperation operation);
  // 全部平仓 of one strategy: asks, then closes its position and keeps it running.
  void closePosition(const strategy::StrategyInfo& info);

  // ---- The quick test the 测试器 tab shows (its state is QuickTestState's, under which this
  // controller is registered too), and the start of a deep back-test ----
  // One task is followed at a time, by one poll outstanding; a reply (or record file) of a task
  // no longer followed is dropped, and each file is fetched once per task.
  std::int64_t testTaskId = 0;
  static constexpr int kTestPollMs = 2000;
  int testPollMs = kTestPollMs;

  using TestOptions = QuickTestOptions;
  // The quick test: the dialog, then the submission; the quote detail page shows 测试器. A
  // submission whose answer was lost or could not be read may have started the test, which no
  // list names: the tab says the outcome is unknown, and the next start of that strategy's test
  // warns first.
  void startTest(const strategy::StrategyInfo& strategy, TestOptions options = {});
  void startTest(const strategy::StrategyInfo& strategy, std::int64_t startTime, std::int64_t endTime) override {
    startTest(strategy, TestOptions{.startTime = startTime, .endTime = endTime});
  }
  // One poll of the followed task. A failed poll, or a failed log of a finished task, is asked
  // again when the gateway answers again (framework/gateway_return.h).
  void fetchTestResult();
  // Follows the same task again (重试).
  void retryFetchTestResult() override;
  void fetchCodeLogs();
  bool testPolling() const { return testTimer_ != nullptr; }
  // The deep back-test dialog; its 确定 submits, and the quote detail page shows 深度测试. A
  // submission whose answer was lost or could not be read is looked for in the gateway's list,
  // with 确定 held meanwhile (framework/outcome_check.h): found, the dialog closes as after the
  // answer; not found, it stays for another try; when the list cannot be read either, it closes
  // with the outcome unknown, and the same back-test submitted again asks first.
  void startDeepTest(const strategy::StrategyInfo& strategy);
  // The deep back-test the gateway took last, and when: the 深度测试 list that shows next keeps
  // its row, which the user opens next, clear of the toast that says it was taken.
  struct SubmittedTask {
    std::int64_t id = 0;
    std::chrono::steady_clock::time_point at{};
    bool operator==(const SubmittedTask&) const = default;
  };
  Rx<SubmittedTask> deepTestSubmitted;
  // Opens the quote detail page of the strategy's instrument on panel `panelIndex`; when it
  // closes the list shows again what it showed before.
  void toQuoteDetailPage(const strategy::StrategyInfo& strategy, int panelIndex);

 private:
  void operate(std::vector<std::int64_t> ids, strategy::StrategyOperation operation, bool clearTicks);

  void submitTest(const strategy::StrategyInfo& strategy,
                  std::shared_ptr<goproto::quant::simulator::SubmitSimulatorTaskReq> req);
  // The tab turns to a new test of `strategy` over `window`: nothing of the earlier one shows.
  void beginTest(const strategy::StrategyInfo& strategy, std::int64_t startTime, std::int64_t endTime);
  void quickTestUnknown(const strategy::StrategyInfo& strategy,
                        const goproto::quant::simulator::SubmitSimulatorTaskReq& sent);
  void submitDeepTest(const strategy::StrategyInfo& strategy,
                      const goproto::quant::simulator::SubmitSimulatorTaskV2Req& sent, QPointer<QWidget> dialog,
                      std::function<void()> release);
  void checkDeepTest(const strategy::StrategyInfo& strategy,
                     const goproto::quant::simulator::SubmitSimulatorTaskV2Req& sent,
                     std::optional<ListBefore::Ids> before, QPointer<QWidget> dialog, std::function<void()> release);
  // The gateway took the back-test (`taskId`, 0 when unknown), as its answer or the list says.
  void deepTestTaken(const strategy::StrategyInfo& strategy, std::int64_t taskId);
  void deepTestUnknown(const strategy::StrategyInfo& strategy,
                       const goproto::quant::simulator::SubmitSimulatorTaskV2Req& sent);
  void startTestTimer();
  void stopTestTimer();
  void afterTestResult(deep_test::PollGate::Ticket ticket, std::int64_t taskId);
  void finishTestPoll(deep_test::PollGate::Ticket ticket, std::int64_t taskId);
  // Switches an open quote detail page's panel.
  static void showPanel(int index);

  QPointer<QTimer> testTimer_;
  deep_test::PollGate testGate_;
  Reloads* testReloads_ = new Reloads(this);
  // The strategy whose quick test, and the deep back-test, whose outcome was not learnt.
  std::optional<std::int64_t> unknownQuickTest_;
  std::optional<goproto::quant::simulator::SubmitSimulatorTaskV2Req> unknownDeepTest_;

  bool inFlight_ = false;
  bool due_ = false;
  bool loaded_ = false;  // a list reply has come
  int generation_ = 0;
  int replies_ = 0;
};

}  // namespace velkan
