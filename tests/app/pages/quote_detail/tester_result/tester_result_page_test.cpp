// The 测试器 tab over a quick-test state: nothing before the state exists, the period row, the
// running, failed and finished states, the tabs and the narrow layout.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDateTime>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "framework/focus_return.h"
#include "pages/product_detail/backtest/stat_info.h"
#include "pages/product_detail/backtest/tester_report.h"
#include "pages/quote_detail/code_logs/code_logs.h"
#include "pages/quote_detail/tester_result/profit_list.h"
#include "pages/quote_detail/tester_result/tester_result_page.h"
#include "qt_app.h"
#include "user_input.h"
#include "widgets/form_field/date_time_field.h"

namespace velkan {
namespace {

class FakeQuickTest : public QuickTestState {
 public:
  struct Start {
    std::int64_t strategyId, startTime, endTime;
  };
  std::vector<Start> starts;
  int retries = 0;
  void startTest(const goproto::quant::db_model::AiStrategyInfo& s, std::int64_t start, std::int64_t end) override {
    starts.push_back({s.id(), start, end});
  }
  void retryFetchTestResult() override { ++retries; }
};

bool shows(QWidget* root, const QString& text) {
  for (auto* label : root->findChildren<QLabel*>())
    if (label->isVisibleTo(root) && label->text() == text) return true;
  return false;
}

class TesterResultPageTest : public ::testing::Test {
 protected:
  void SetUp() override { test::app(); }
  void TearDown() override {
    Registry::reset();
    test::flushDeletes();
  }
  FakeQuickTest& registerState() {
    auto* state = Registry::put(std::make_unique<FakeQuickTest>());
    Registry::alias<QuickTestState>(state);
    return *state;
  }
  static goproto::quant::db_model::AiStrategyInfo strategy() {
    goproto::quant::db_model::AiStrategyInfo s;
    s.set_id(42);
    s.set_strategylabel("双均线");
    s.set_instrumentid("rb2505");
    return s;
  }
  static goproto::quant::trade_report::GetSimulatorTestResultRsp status(int taskStatus, std::string why = {}) {
    goproto::quant::trade_report::GetSimulatorTestResultRsp r;
    r.set_taskstatus(taskStatus);
    r.set_retmsg(why);
    return r;
  }
};

TEST_F(TesterResultPageTest, ShowsNothingUntilTheStateIsRegisteredThenNoTestYet) {
  TesterResultPage page;
  page.resize(500, 700);
  page.show();
  EXPECT_EQ(page.header(), nullptr);
  registerState();
  page.hide();
  page.show();  // shown again: the tab finds the state
  test::processPending();
  ASSERT_NE(page.header(), nullptr);
  EXPECT_TRUE(shows(page.header(), QStringLiteral("暂无测试")));
  EXPECT_EQ(page.reTestButton(), nullptr);
  EXPECT_EQ(page.tabs(), nullptr);
}

TEST_F(TesterResultPageTest, RunningFailedAndFinishedStates) {
  auto& state = registerState();
  TesterResultPage page;
  page.resize(500, 700);
  page.show();
  state.testStrategy.set(strategy());
  state.testResult.set(status(2));  // an older result is held while the new test runs
  state.testing.set(true);
  EXPECT_TRUE(shows(page.body(), QStringLiteral("测试进行中, 请耐心等待...")));
  EXPECT_EQ(page.tabs(), nullptr);
  EXPECT_TRUE(shows(page.header(), QStringLiteral("rb2505")));

  state.testResult.set(std::nullopt);
  state.testing.set(false);
  state.testError.set(QStringLiteral("网络错误"));
  EXPECT_TRUE(shows(page.body(), QStringLiteral("网络错误")));
  EXPECT_EQ(page.tabs(), nullptr);
  EXPECT_TRUE(page.body()->findChildren<QPushButton*>().empty());

  state.testError.set({});
  state.testResult.set(status(3));
  EXPECT_TRUE(shows(page.body(), QStringLiteral("测试失败: 未知原因")));
  ASSERT_NE(page.tabs(), nullptr);
  auto buttons = page.body()->findChildren<QPushButton*>();
  ASSERT_EQ(buttons.size(), 1);
  EXPECT_EQ(buttons[0]->text(), QStringLiteral("重试"));
  test::press(buttons[0]);
  EXPECT_EQ(state.retries, 1);

  state.testResult.set(status(2));
  EXPECT_NE(qobject_cast<TesterReport*>(page.body()), nullptr);
  test::press(page.tabs()->button(3));
  EXPECT_NE(qobject_cast<CodeLogs*>(page.body()), nullptr);
  test::press(page.tabs()->button(2));
  EXPECT_NE(qobject_cast<ProfitList*>(page.body()), nullptr);
  // The tab chosen last shows again after the next test.
  state.testing.set(true);
  state.testing.set(false);
  EXPECT_NE(qobject_cast<ProfitList*>(page.body()), nullptr);
  EXPECT_EQ(page.tabIndex(), 2);

  // The state goes (its controller was disposed): the tab empties and a tab choice touches
  // none of the buttons that went with it; a new state is found when the tab shows again.
  Registry::remove<FakeQuickTest>();
  test::flushDeletes();
  EXPECT_EQ(page.header(), nullptr);
  EXPECT_EQ(page.tabs(), nullptr);
  EXPECT_EQ(page.reTestButton(), nullptr);
  page.setTabIndex(1);
  auto& next = registerState();
  next.testStrategy.set(strategy());
  next.testResult.set(status(2));
  page.hide();
  page.show();
  test::processPending();
  ASSERT_NE(page.tabs(), nullptr);
  EXPECT_TRUE(page.tabs()->button(1)->isChecked());
}

// The log comes after the finished test's result (the views read it through a refresh of the
// result): the period row, the tabs and the report stay as they are, and so does the focus on
// them, wherever Tab brought it; the log shows under its tab.
TEST_F(TesterResultPageTest, AFinishedTestStaysAsItIsWhenItsLogComesIn) {
  auto& state = registerState();
  state.testStrategy.set(strategy());
  auto result = status(2);
  result.mutable_fundinfo()->set_initamt(100000);
  state.testResult.set(result);
  TesterResultPage page;
  page.resize(800, 700);
  page.show();
  page.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
  auto* report = qobject_cast<TesterReport*>(page.body());
  ASSERT_NE(report, nullptr);
  ASSERT_NE(report->statInfo(), nullptr);
  QPointer<QWidget> header = page.header();
  QPointer<QWidget> stat = report->statInfo();
  const QList<QPointer<QWidget>> stops{page.reTestButton(), page.tabs()->button(0), stopsIn(stat).value(0)};
  for (const QPointer<QWidget>& focused : stops) {
    ASSERT_TRUE(focused) << "gone with what was built anew";
    SCOPED_TRACE(focused->metaObject()->className());
    ASSERT_TRUE(test::tabTo(focused));
    state.testLogs.Add()->set_logcontent("策略启动");
    state.testResult.refresh();
    test::processPending();
    test::flushDeletes();
    EXPECT_TRUE(header && page.header() == header) << "the period row was built anew";
    EXPECT_TRUE(stat && report->statInfo() == stat) << "the report's figures were built anew";
    EXPECT_TRUE(focused && focused->hasFocus()) << "the focus went";
  }
  test::press(page.tabs()->button(3));
  auto* logs = qobject_cast<CodeLogs*>(page.body());
  ASSERT_NE(logs, nullptr);
  EXPECT_TRUE(logs->textView()->toPlainText().contains(QStringLiteral("策略启动")));
}

TEST_F(TesterResultPageTest, ReTestSendsThePeriodAndStandsAloneWhenNarrow) {
  auto& state = registerState();
  state.testStrategy.set(strategy());
  state.testWindow()->set_starttime(1710000000);
  state.testWindow()->set_endtime(1710500000);
  TesterResultPage page;
  page.resize(390, 700);
  page.show();
  test::processPending();
  ASSERT_NE(page.reTestButton(), nullptr);
  auto fields = page.header()->findChildren<form::DateTimeField*>();
  ASSERT_EQ(fields.size(), 2);
  EXPECT_EQ(fields[0]->parentWidget()->width(), 358);
  EXPECT_GE(page.reTestButton()->width(), 358);
  test::press(page.reTestButton());
  ASSERT_EQ(state.starts.size(), 1u);
  EXPECT_EQ(state.starts[0].strategyId, 42);
  EXPECT_EQ(state.starts[0].startTime, 1710000000);
  EXPECT_EQ(state.starts[0].endTime, 1710500000);

  page.resize(800, 700);
  test::processPending();
  EXPECT_EQ(page.header()->findChildren<form::DateTimeField*>()[0]->parentWidget()->width(),
            TesterResultPage::kPeriodWidth);

  // A new test replaces the period: the fields of the header being replaced read the old one
  // until they are gone (their first reading comes after the replacement).
  std::weak_ptr<goproto::quant::simulator::SubmitSimulatorTaskReq> old = state.testWindow();
  auto next = std::make_shared<goproto::quant::simulator::SubmitSimulatorTaskReq>();
  next->set_starttime(1720000000);
  state.testWindow.set(next);
  EXPECT_FALSE(old.expired());
  test::flushDeletes();
  test::processPending();
  EXPECT_TRUE(old.expired());
  EXPECT_EQ(page.header()->findChildren<form::DateTimeField*>()[0]->text(),
            QStringLiteral("2024/7/3 17:46"));  // the exchange's time, whatever the machine's zone
}

}  // namespace
}  // namespace velkan
