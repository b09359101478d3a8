// The deep back-test list of the quote detail page's panel against the local gateway: paging
// and its request, ticking and deleting, terminating, downloading and opening a result.
#include "pages/quote_detail/deep_test/deep_test_list_page.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <mutex>

#include "command/simulator_commands.h"
#include "command/trade_report_commands.h"
#include "deep_test_fixture.h"
#include "framework/page.h"
#include "pages/quote_detail/deep_test/deep_test_result_page.h"
#include "user_input.h"
#include "widgets/data_grid/table_row.h"
#include "widgets/focus_ring.h"
#include "widgets/nested_navigator.h"
#include "widgets/notify.h"
#include "widgets/shrink_label.h"

namespace velkan::test {
namespace {

namespace cmd = gateway::cmd;
namespace simpb = goproto::quant::simulator;
using local_gateway::CallInfo;
using local_gateway::HandlerResult;
using Task = DeepTestListPage::Task;

class DeepTestListPageTest : public DeepTestFixture {
 protected:
  void SetUp() override {
    DeepTestFixture::SetUp();
    registerControllers(mainContract("rb").instrumentId, mainContract("rb").exchangeId);
    for (int i = 0; i < 3; ++i) tasks_.push_back(task(100 + i, i == 2 ? 2 : i));
    tasks_[2].set_indicatordataurl("https://files.example/indicators/102.csv");
    gateway_.handlers().on(
        cmd::GET_SIMULATOR_TASK_V2_LIST_REQ_CMD, [this](const simpb::GetSimulatorTaskV2ListReq& req, const CallInfo&) {
          std::lock_guard lock(mutex_);
          simpb::GetSimulatorTaskV2ListRsp rsp;
          for (std::size_t i = req.offset(); i < tasks_.size() && i < std::size_t(req.offset() + req.wantnum()); ++i)
            *rsp.add_infolist() = tasks_[i];
          return HandlerResult::ok(rsp);
        });
    gateway_.handlers().on(cmd::DELETE_SIMULATOR_TASK_INFO_V2_REQ_CMD,
                           [this](const simpb::DeleteSimulatorTaskInfoV2Req& req, const CallInfo&) {
                             std::lock_guard lock(mutex_);
                             std::erase_if(tasks_, [&](const Task& t) {
                               return std::find(req.taskidlist().begin(), req.taskidlist().end(), t.id()) !=
                                      req.taskidlist().end();
                             });
                             return HandlerResult::ok(simpb::DeleteSimulatorTaskInfoV2Rsp{});
                           });
    gateway_.handlers().on(cmd::SIMULATOR_TASK_TERMINATE_REQ_CMD,
                           [this](const simpb::SimulatorTaskTerminateReq& req, const CallInfo&) {
                             std::lock_guard lock(mutex_);
                             for (Task& t : tasks_)
                               if (t.id() == req.taskid()) t.set_taskstatus(4);
                             return HandlerResult::ok(simpb::SimulatorTaskTerminateRsp{});
                           });
    DeepTestListController::setUrlOpener([this](const QUrl& url) {
      opened_.push_back(url.toString());
      return browser_;
    });

    panel_ = new NestedNavigator(page_ = new DeepTestListPage);
    panel_->resize(700, 600);
    panel_->show();
  }
  void TearDown() override {
    delete panel_;
    DeepTestListController::setUrlOpener({});
    DeepTestFixture::TearDown();
  }

  static Task task(std::int64_t id, int status) {
    Task t;
    t.set_id(id);
    t.set_taskstatus(status);
    t.set_tasklabel("标签" + std::to_string(id));
    t.set_strategylabel("双均线");
    t.set_instrumentname("螺纹钢");
    t.set_instrumentid("rb2405");
    return t;
  }
  DataGridController<Task>& grid() const { return *page_->controller()->grid(); }
  bool loaded(std::size_t rows) const { return grid().loaded() && grid().items().size() == rows; }

  std::mutex mutex_;
  std::vector<Task> tasks_;
  std::vector<QString> opened_;
  bool browser_ = true;  // what the URL handler answers
  NestedNavigator* panel_ = nullptr;
  DeepTestListPage* page_ = nullptr;
};

TEST_F(DeepTestListPageTest, AsksForTheUsersTasksWithTheSearchAndTheFilter) {
  ASSERT_TRUE(waitUntil([&] { return loaded(3); }));
  auto req = lastRequest<simpb::GetSimulatorTaskV2ListReq>(cmd::GET_SIMULATOR_TASK_V2_LIST_REQ_CMD.number);
  EXPECT_EQ(req.userid(), gateway_.sessions().demoUserId());
  EXPECT_EQ(req.offset(), 0);
  EXPECT_EQ(req.wantnum(), 100);
  EXPECT_TRUE(req.instrumentid().empty());
  EXPECT_TRUE(req.tasklabel().empty());

  // Typed text and the filter go with the next reload of the second.
  QTest::keyClicks(page_->searchInput(), "run-1");
  press(page_->filterButton());
  EXPECT_TRUE(page_->controller()->onlyCurrentInstrument());
  const int before = received(cmd::GET_SIMULATOR_TASK_V2_LIST_REQ_CMD.number);
  ASSERT_TRUE(waitUntil([&] { return received(cmd::GET_SIMULATOR_TASK_V2_LIST_REQ_CMD.number) > before; }));
  req = lastRequest<simpb::GetSimulatorTaskV2ListReq>(cmd::GET_SIMULATOR_TASK_V2_LIST_REQ_CMD.number);
  EXPECT_EQ(req.tasklabel(), "run-1");
  EXPECT_EQ(req.instrumentid(), mainContract("rb").instrumentId);

  // Clearing reloads at once, without the text.
  const int cleared = received(cmd::GET_SIMULATOR_TASK_V2_LIST_REQ_CMD.number);
  page_->clearSearch();
  EXPECT_TRUE(page_->searchInput()->text().isEmpty());
  ASSERT_TRUE(waitUntil([&] { return received(cmd::GET_SIMULATOR_TASK_V2_LIST_REQ_CMD.number) > cleared; }));
  EXPECT_TRUE(lastRequest<simpb::GetSimulatorTaskV2ListReq>(cmd::GET_SIMULATOR_TASK_V2_LIST_REQ_CMD.number)
                  .tasklabel()
                  .empty());
}

TEST_F(DeepTestListPageTest, TicksAllAndDeletesTheTickedTasksInOneRequest) {
  ASSERT_TRUE(waitUntil([&] { return loaded(3); }));
  auto& c = *page_->controller();
  EXPECT_FALSE(page_->deleteButton()->isVisible());
  c.toggleAll();
  EXPECT_EQ(c.selectedIds().size(), 3u);
  EXPECT_TRUE(page_->deleteButton()->isVisible());
  c.toggleAll();
  EXPECT_TRUE(c.selectedIds().empty()) << "all ticked: the header box clears them";
  c.toggleAll();
  c.toggle(tasks_[1]);
  c.toggle(tasks_[1]);
  ASSERT_EQ(c.selectedIds().size(), 3u);

  press(page_->deleteButton());
  EXPECT_TRUE(dialogTexts().contains("确认删除选中的 3 项回测记录"));
  answer("取消");
  EXPECT_EQ(c.selectedIds().size(), 3u);
  press(page_->deleteButton());
  answer("确定");
  ASSERT_TRUE(waitUntil([&] { return c.selectedIds().empty() && loaded(0); }));
  const auto req = lastRequest<simpb::DeleteSimulatorTaskInfoV2Req>(cmd::DELETE_SIMULATOR_TASK_INFO_V2_REQ_CMD.number);
  EXPECT_EQ(req.taskidlist_size(), 3);
  EXPECT_EQ(received(cmd::DELETE_SIMULATOR_TASK_INFO_V2_REQ_CMD.number), 1);
}

TEST_F(DeepTestListPageTest, RowActionsFollowTheStatus) {
  ASSERT_TRUE(waitUntil([&] { return loaded(3); }));
  // Queued (100) and running (101) can be stopped; the finished one (102) has a web address.
  auto& c = *page_->controller();
  Task plain = task(9, 2);
  plain.set_indicatordataurl("file:///etc/passwd");
  c.download(plain);
  c.download(tasks_[2]);
  ASSERT_EQ(opened_.size(), 1u) << "only web addresses reach the URL handler";
  EXPECT_EQ(opened_[0], "https://files.example/indicators/102.csv");
  // Without a browser to open it, the address is on the clipboard and the user is told.
  QGuiApplication::clipboard()->clear();
  browser_ = false;
  c.download(tasks_[2]);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "https://files.example/indicators/102.csv");
  EXPECT_TRUE(waitUntil([] {
    for (Toast* t : openToasts())
      if (t->title() == "没有可用的浏览器, 下载地址已复制到剪贴板") return true;
    return false;
  }));

  c.terminate(tasks_[1]);
  EXPECT_TRUE(dialogTexts().contains("是否中止该回测"));
  answer("确定");
  ASSERT_TRUE(waitUntil([&] { return received(cmd::SIMULATOR_TASK_TERMINATE_REQ_CMD.number) == 1; }));
  const auto req = lastRequest<simpb::SimulatorTaskTerminateReq>(cmd::SIMULATOR_TASK_TERMINATE_REQ_CMD.number);
  EXPECT_EQ(req.taskid(), 101);
  EXPECT_EQ(req.simulatetype(), 1);
  ASSERT_TRUE(waitUntil([&] { return grid().items().size() == 3 && grid().items()[1].taskstatus() == 4; }));

  // The reload rebuilt the rows; the old rows' buttons are only queued for deletion until now.
  flushDeletes();
  int stop = 0, download = 0;
  for (auto* b : page_->grid()->findChildren<QPushButton*>()) {
    stop += b->text() == "中止";
    download += b->text() == "下载";
  }
  EXPECT_EQ(stop, 1) << "queued only, now that 101 is stopped";
  EXPECT_EQ(download, 1);
}

// A task opened from the list waits for its first poll with what the list knows of it: a running
// test says so, a finished one that its result is on the way.
TEST_F(DeepTestListPageTest, AnOpenedTaskWaitsSayingWhatTheListKnows) {
  ASSERT_TRUE(waitUntil([&] { return loaded(3); }));
  // The result takes its time.
  gateway_.setFault(gateway::kSelectorTradeReport, cmd::TRADE_REPORT_SIMULATOR_RESULT_REQ_CMD.number,
                    {.delay = std::chrono::milliseconds(60'000)});
  const struct {
    const char* label;
    const char* waiting;
  } cases[] = {
      {"标签101", "测试进行中, 请耐心等待..."},
      {"标签102", "测试已完成, 结果加载中..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ShrinkLabel* row = nullptr;
    for (ShrinkLabel* l : page_->findChildren<ShrinkLabel*>())
      if (l->text() == QString::fromUtf8(c.label) && l->isVisible()) row = l;
    ASSERT_NE(row, nullptr);
    test::press(row);
    ASSERT_TRUE(waitUntil([&] { return panel_->navigator()->depth() == 2; }));
    auto* result = qobject_cast<DeepTestResultPage*>(panel_->navigator()->top());
    ASSERT_NE(result, nullptr);
    test::processPending();
    auto* waiting = result->findChild<QLabel*>(QStringLiteral("waitingText"));
    ASSERT_NE(waiting, nullptr);
    EXPECT_TRUE(waiting->isVisible());
    EXPECT_EQ(waiting->text().toStdString(), c.waiting);
    pop(result);
    ASSERT_TRUE(waitUntil([&] { return panel_->navigator()->depth() == 1; }));
    test::processPending();
  }
  gateway_.stop();  // the answers still held are cut short
}

// A task's row without the mouse: Tab comes to it, which shows the ring, and Return, Enter or
// Space opens its result as a click does, once; back from it, the focus is on the row again.
// Return on the row's box opens nothing and ticks nothing: the box keeps to Space.
TEST_F(DeepTestListPageTest, ARowOpensItsTaskFromTheKeyboardAsOnAClick) {
  showKeyboardFocus();
  ASSERT_TRUE(waitUntil([&] { return loaded(3); }));
  panel_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(panel_));
  // The label cell of a task, and its row, as the list shows them now (a reload builds anew).
  const auto labelOf = [&](const char* label) -> ShrinkLabel* {
    for (ShrinkLabel* l : page_->findChildren<ShrinkLabel*>())
      if (l->isVisible() && l->text() == QString::fromUtf8(label)) return l;
    return nullptr;
  };
  const auto rowOf = [&](const char* label) -> QWidget* {
    for (QWidget* w = labelOf(label); w; w = w->parentWidget())
      if (qobject_cast<TableRow*>(w)) return w;
    return nullptr;
  };
  const struct {
    const char* label;
    Qt::Key key;  // none: a click
    Qt::KeyboardModifiers modifiers;
    std::int64_t id;
  } opens[] = {{"标签101", Qt::Key_unknown, {}, 101},  // while the label is in view: Tab scrolls the rows sideways
               {"标签100", Qt::Key_Return, {}, 100},
               {"标签101", Qt::Key_Space, {}, 101},
               {"标签102", Qt::Key_Enter, Qt::KeypadModifier, 102}};
  for (const auto& open : opens) {
    SCOPED_TRACE(open.label);
    QWidget* row = rowOf(open.label);
    ASSERT_NE(row, nullptr);
    if (open.key == Qt::Key_unknown) {
      test::press(labelOf(open.label));
    } else {
      page_->filterButton()->setFocus(Qt::OtherFocusReason);
      ASSERT_TRUE(test::tabTo(row, 40)) << "Tab never comes to the row";
      EXPECT_NE(focusRingOf(row), nullptr) << "the row shows no focus";
      test::keyToFocus(open.key, open.modifiers);
    }
    ASSERT_TRUE(waitUntil([&] { return panel_->navigator()->depth() >= 2; })) << "nothing opened";
    EXPECT_EQ(panel_->navigator()->depth(), 2) << "opened more than once";
    auto* result = qobject_cast<DeepTestResultPage*>(panel_->navigator()->top());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->info().id(), open.id);
    pop(result);
    ASSERT_TRUE(waitUntil([&] { return panel_->navigator()->depth() == 1; }));
    if (open.key != Qt::Key_unknown)
      EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == rowOf(open.label); }))
          << "the focus is not back on the row";
  }
  auto* box = rowOf("标签101")->findChild<QCheckBox*>();
  ASSERT_NE(box, nullptr);
  page_->filterButton()->setFocus(Qt::OtherFocusReason);
  ASSERT_TRUE(test::tabTo(box, 40));
  test::keyToFocus(Qt::Key_Return);
  test::processPending();
  EXPECT_EQ(panel_->navigator()->depth(), 1) << "Return on the box opened the task";
  EXPECT_TRUE(page_->controller()->selectedIds().empty());
  gateway_.stop();  // the answers still held are cut short
}

TEST_F(DeepTestListPageTest, ATapOpensTheResultInsideThePanel) {
  ASSERT_TRUE(waitUntil([&] { return loaded(3); }));
  page_->open(tasks_[2]);
  ASSERT_EQ(panel_->navigator()->depth(), 2);
  auto* result = qobject_cast<DeepTestResultPage*>(panel_->navigator()->top());
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(result->fullPage());
  EXPECT_EQ(result->info().id(), 102);
}

}  // namespace
}  // namespace velkan::test
