#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QtConcurrent>
#include <functional>
#include <optional>

#include "framework/page.h"
#include "qt_app.h"
#include "scripted_pages.h"
#include "user_input.h"
#include "widgets/busy_button.h"
#include "widgets/data_grid/data_grid.h"
#include "widgets/loading.h"
#include "widgets/notify.h"
#include "widgets/press_hold.h"
#include "widgets/tap_target.h"

namespace velkan {
namespace {

class NotifyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::app();
    root_ = std::make_unique<QWidget>();
    root_->resize(1280, 800);
    root_->show();
    setRootWindow(root_.get());
  }
  void TearDown() override {
    setRootWindow(nullptr);
    root_.reset();
    test::flushDeletes();
  }
  static QPushButton* button(Overlay* o, const QString& text) {
    for (auto* b : o->findChildren<QPushButton*>())
      if (b->text() == text) return b;
    return nullptr;
  }
  static Overlay* top() { return Overlay::open().isEmpty() ? nullptr : Overlay::open().last(); }
  std::unique_ptr<QWidget> root_;
};

TEST_F(NotifyTest, HelpersNeedTheRootWindow) {
  setRootWindow(nullptr);
  EXPECT_THROW(errorMessage("x"), std::logic_error);
  EXPECT_THROW(confirm(), std::logic_error);
}

TEST_F(NotifyTest, ToastsOfEachTypeStackAndCloseByThemselves) {
  message("信息", "第一行\n2\n3\n4\n5\n6\n7\n8\n9\n10");
  successMessage("成功");
  warningMessage("警告");
  errorMessage("错误");
  const QList<Toast*> toasts = openToasts();
  ASSERT_EQ(toasts.size(), 4);
  EXPECT_EQ(toasts[0]->type(), ToastType::Info);
  EXPECT_EQ(toasts[0]->description(), "第一行\n2\n3\n4\n5\n6\n7\n8");  // at most 8 lines
  EXPECT_EQ(toasts[3]->type(), ToastType::Error);
  EXPECT_EQ(toasts[3]->title(), "错误");
  EXPECT_TRUE(toasts[3]->description().isEmpty());
  // Top right, one below the other.
  EXPECT_EQ(toasts[0]->geometry().right(), root_->width() - 17);
  EXPECT_LT(toasts[0]->y(), toasts[1]->y());
  for (Toast* t : toasts) {
    EXPECT_EQ(t->closeTimer()->interval(), 6000);
    EXPECT_TRUE(t->closeTimer()->isActive());
    t->closeTimer()->setInterval(1);  // let the 6-second close happen now
    t->closeTimer()->start();
  }
  EXPECT_TRUE(test::waitUntil([] { return openToasts().isEmpty(); }));
}

TEST_F(NotifyTest, ToastsGoWithTheWindowTheyAreShownOver) {
  message("一");
  errorMessage("二");
  ASSERT_EQ(openToasts().size(), 2);
  setRootWindow(nullptr);
  root_.reset();  // the window closed with its toasts still up
  EXPECT_TRUE(openToasts().isEmpty());
  // A later window stacks its own toasts from the top again.
  root_ = std::make_unique<QWidget>();
  root_->resize(800, 600);
  root_->show();
  setRootWindow(root_.get());
  warningMessage("三");
  ASSERT_EQ(openToasts().size(), 1);
  EXPECT_EQ(openToasts()[0]->y(), 16);
}

// A failure that every call of a page meets says so once: the toast that shows it stays up as long
// as it keeps coming. Another text, description or type is another toast; the column keeps the
// newest few; texts of any length are cut to what a toast shows.
TEST_F(NotifyTest, OneToastPerMessageAtATime) {
  for (int i = 0; i < 10; ++i) errorMessage("网络错误，请稍后重试");
  ASSERT_EQ(openToasts().size(), 1);
  Toast* first = openToasts()[0];
  first->closeTimer()->stop();
  errorMessage("网络错误，请稍后重试");
  EXPECT_EQ(openToasts(), QList<Toast*>{first});
  EXPECT_TRUE(first->closeTimer()->isActive()) << "shown again for a full duration";

  struct Case {
    const char* name;
    std::function<void()> show;
  } others[] = {
      {"another type", [] { warningMessage("网络错误，请稍后重试"); }},
      {"another text", [] { errorMessage("下单失败"); }},
      {"a description", [] { message("网络错误，请稍后重试", "详情"); }},
  };
  int expected = 1;
  for (const Case& c : others) {
    SCOPED_TRACE(c.name);
    c.show();
    c.show();
    EXPECT_EQ(openToasts().size(), ++expected);
  }

  for (int i = 0; i < 20; ++i) message(QStringLiteral("通知 %1").arg(i));
  const QList<Toast*> up = openToasts();
  ASSERT_EQ(up.size(), Toast::kMaxOnScreen);
  EXPECT_EQ(up.last()->title(), "通知 19");
  EXPECT_EQ(up.first()->title(), QStringLiteral("通知 %1").arg(20 - Toast::kMaxOnScreen));
  for (Toast* t : up) EXPECT_GE(t->y() + t->height(), 0);
  // One shown again is as new as the last come: a full column closes the others first.
  Toast* again = up.first();
  message(again->title());
  message("通知 20");
  message("通知 21");
  EXPECT_TRUE(openToasts().contains(again));
  EXPECT_EQ(openToasts().size(), Toast::kMaxOnScreen);

  const QString huge(2'000'000, QLatin1Char('x'));
  message(huge, huge);
  Toast* big = openToasts().last();
  EXPECT_LE(big->title().size(), Toast::kMaxTitleChars + 1);
  EXPECT_LE(big->description().size(), Toast::kMaxDescriptionChars + 1);
  message(huge, huge);
  EXPECT_EQ(openToasts().last(), big) << "a cut text is still the same message";
}

// A toast comes where it covers no control the user may want next: a button, a tab, a field or a
// view that acts as a button, each pressed through the window while the toast is up. What is only
// shown (a label, a list's rows) may lie beneath it, and so may a control where there is no room
// at all.
TEST_F(NotifyTest, ToastsLeaveTheControlsBeneathThemFree) {
  struct Case {
    const char* name;
    std::function<QWidget*(QWidget* parent, std::function<void()> used)> make;
  } cases[] = {
      {"a button in the corner",
       [](QWidget* parent, std::function<void()> used) {
         auto* b = new QPushButton(QStringLiteral("保存"), parent);
         QObject::connect(b, &QPushButton::clicked, b, used);
         return b;
       }},
      {"a row of tabs",
       [](QWidget* parent, std::function<void()> used) {
         auto* tabs = new QTabBar(parent);
         tabs->setExpanding(true);
         for (const char* t : {"交易", "策略", "测试器", "深度测试"}) tabs->addTab(QString::fromUtf8(t));
         tabs->setCurrentIndex(0);
         QObject::connect(tabs, &QTabBar::currentChanged, tabs, used);
         return tabs;
       }},
      {"a field",
       [](QWidget* parent, std::function<void()> used) {
         auto* field = new QLineEdit(parent);
         QObject::connect(qApp, &QApplication::focusChanged, field, [field, used](QWidget*, QWidget* now) {
           if (now == field) used();
         });
         return field;
       }},
      {"a view that acts as a button",
       [](QWidget* parent, std::function<void()> used) {
         auto* tile = new QLabel(QStringLiteral("开户"), parent);
         makeTapTarget(tile, used);
         return tile;
       }},
  };
  // Under the right edge's first rows, and further down, wherever the toasts would stand.
  const int tops[] = {10, 70, 130};
  for (const Case& c : cases) {
    for (int top : tops) {
      SCOPED_TRACE(::testing::Message() << c.name << " at " << top);
      int used = 0;
      QWidget* control = c.make(root_.get(), [&used] { ++used; });
      control->setGeometry(root_->width() - 420, top, 400, 40);
      control->show();
      message("已保存");
      errorMessage("请求超时");
      ASSERT_EQ(openToasts().size(), 2);
      test::processPending();
      const QRect at(control->mapTo(root_.get(), QPoint(0, 0)), control->size());
      for (Toast* t : openToasts()) EXPECT_FALSE(t->geometry().intersects(at)) << t->title().toStdString();
      test::press(control, {control->width() * 7 / 8, control->height() / 2});
      EXPECT_EQ(used, 1) << "the press reached the control";
      for (Toast* t : openToasts()) t->dismiss();
      delete control;
      test::flushDeletes();
    }
  }

  // What only shows may lie beneath: the toasts stay in the corner.
  auto* text = new QLabel(QStringLiteral("说明"), root_.get());
  text->setGeometry(root_->width() - 420, 10, 400, 40);
  auto* rows = new QListWidget(root_.get());
  rows->addItems({QStringLiteral("一"), QStringLiteral("二")});
  rows->setGeometry(root_->width() - 420, 60, 400, 600);
  // Nor does a control count that is hidden, or scrolled out of its area.
  auto* hidden = new QPushButton(QStringLiteral("隐藏"), root_.get());
  hidden->setGeometry(root_->width() - 420, 10, 400, 40);
  hidden->hide();
  for (QWidget* w : {static_cast<QWidget*>(text), static_cast<QWidget*>(rows)}) w->show();
  message("通知");
  ASSERT_EQ(openToasts().size(), 1);
  EXPECT_EQ(openToasts()[0]->y(), 16);
  openToasts()[0]->dismiss();

  // A right edge full of controls leaves no free place: the toast covers as few as it can.
  QList<QPushButton*> column;
  for (int y = 0; y + 40 <= root_->height(); y += 44) {
    auto* b = new QPushButton(QStringLiteral("按钮"), root_.get());
    b->setGeometry(root_->width() - 420, y, 400, 40);
    b->show();
    column << b;
  }
  message("通知");
  ASSERT_EQ(openToasts().size(), 1);
  const QRect toast = openToasts()[0]->geometry();
  int covered = 0;
  for (QPushButton* b : column) covered += b->geometry().intersects(toast);
  EXPECT_LE(covered, (toast.height() + 4) / 44 + 1);
  EXPECT_GE(toast.top(), 0);
  EXPECT_LE(toast.bottom(), root_->height());
}

// The control just pressed stays in sight while its request runs and when the toast that answers
// it comes: the toast keeps off it and off the row it stands in, though the press made it
// inactive, by the mouse or the keyboard, wherever it stands (alone at the top, among a column of
// controls that leaves no free place, in a table's row).
TEST_F(NotifyTest, AToastKeepsOffTheControlJustPressedAndItsRow) {
  const int left = root_->width() - 420;
  struct Case {
    const char* name;
    // Makes the row that holds the button, in the right edge's first place.
    std::function<QWidget*()> row;
    bool byKeyboard;
  } cases[] = {
      {"a button at the top of a column of controls",
       [&] {
         for (int y = 54; y + 40 <= root_->height(); y += 44) {
           auto* other = new QPushButton(QStringLiteral("按钮"), root_.get());
           other->setObjectName(QStringLiteral("column"));
           other->setFocusPolicy(Qt::NoFocus);  // the focus that the pressed button gives up goes nowhere
           other->setGeometry(left, y, 400, 40);
           other->show();
         }
         return new QWidget(root_.get());
       },
       false},
      {"a button in a table's row, by the keyboard", [&] { return new QWidget(root_.get()); }, true},
      {"a button in a table's row", [&] { return new QWidget(root_.get()); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* row = c.row();
    row->setGeometry(left, 10, 400, 40);
    auto* cells = new QHBoxLayout(row);
    cells->setContentsMargins(0, 0, 0, 0);
    auto* button = new QPushButton(QStringLiteral("提交"));
    button->setFixedSize(80, 40);
    cells->addWidget(button);
    cells->addWidget(new QLabel(QStringLiteral("深度回测 1")), 1);
    std::optional<PressHold> running;
    onPress(button, [&running](PressHold hold) {
      running = hold;
      // The reply comes later, while the button waits for it.
      QTimer::singleShot(0, [] { errorMessage("请求超时"); });
    });
    row->show();
    test::showExposed(root_.get());
    if (c.byKeyboard)
      test::keyPress(button, Qt::Key_Space);
    else
      test::press(button);
    ASSERT_TRUE(test::waitUntil([] { return !openToasts().isEmpty(); }));
    test::processPending();
    EXPECT_TRUE(isBusy(button)) << "the request still runs";
    const QRect band(0, row->y(), root_->width(), row->height());
    for (Toast* t : openToasts()) EXPECT_FALSE(t->geometry().intersects(band)) << "over the pressed button's row";
    running.reset();
    for (Toast* t : openToasts()) t->dismiss();
    delete row;
    qDeleteAll(root_->findChildren<QPushButton*>(QStringLiteral("column"), Qt::FindDirectChildrenOnly));
    test::flushDeletes();
  }
}

// What a request has just added to a list (the new deep back-test, at the top of the list) is
// what the user opens next: a toast keeps off it, whether the row came before the toast or after.
TEST_F(NotifyTest, AToastKeepsOffTheRowsAReloadJustAdded) {
  for (const bool toastFirst : {true, false}) {
    SCOPED_TRACE(toastFirst ? "the toast, then the row" : "the row, then the toast");
    test::ScriptedPages pages;
    auto* grid = new DataGrid<test::Row>({.tag = QStringLiteral("freshRows"),
                                          .controller = std::make_unique<DataGridController<test::Row>>(
                                              DataGridController<test::Row>::Options{.fetchItems = pages.loader()}),
                                          .itemBuilder = [](const test::Row* r) { return test::rowView(r, 40); }},
                                         root_.get());
    grid->setGeometry(root_->width() - 420, 0, 400, root_->height());
    grid->show();
    test::showExposed(root_.get());
    auto rows = pages.rowsOf(1, 10);
    pages.answer(1, rows);
    test::processPending();
    rows.insert(rows.begin(), test::Row{100, QStringLiteral("新的回测")});
    const auto reload = [&] {
      grid->controller()->fetch(true);
      pages.answer(1, rows);
      test::processPending();
    };
    if (!toastFirst) reload();
    successMessage("已提交");
    test::processPending();
    if (toastFirst) reload();
    ASSERT_NE(grid->cellWidget(0), nullptr);
    ASSERT_EQ(qobject_cast<QLabel*>(grid->cellWidget(0))->text(), "新的回测");
    const QRect added(grid->cellWidget(0)->mapTo(root_.get(), QPoint(0, 0)), grid->cellWidget(0)->size());
    ASSERT_EQ(openToasts().size(), 1);
    EXPECT_FALSE(openToasts()[0]->geometry().intersects(added)) << "over the row just added";
    openToasts()[0]->dismiss();
    delete grid;
    Registry::remove<DataGridController<test::Row>>(QStringLiteral("freshRows"));
    test::flushDeletes();
  }
}

TEST_F(NotifyTest, AlertButtons) {
  struct Case {
    const char* name;
    AlertOptions options;
    QStringList buttons;
  };
  Case cases[] = {
      {"default", {}, {"确定"}},
      {"button text", {nullptr, "知道了", std::nullopt}, {"知道了"}},
      {"no actions", {nullptr, "确定", QList<QPushButton*>{}}, {}},
      {"own actions",
       {nullptr, "确定", QList<QPushButton*>{new QPushButton("甲"), new QPushButton("乙")}},
       {"甲", "乙"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFuture<QVariant> done = alert("标题", c.options);
    Overlay* o = top();
    ASSERT_NE(o, nullptr);
    QStringList texts;
    for (auto* b : o->findChildren<QPushButton*>()) texts << b->text();
    EXPECT_EQ(texts, c.buttons);
    EXPECT_FALSE(done.isFinished());
    if (c.buttons.size() == 1)
      test::press(button(o, c.buttons[0]));
    else
      o->tapBarrier();  // alerts close on an outside tap
    EXPECT_TRUE(done.isFinished());
  }
}

TEST_F(NotifyTest, ConfirmOutcomes) {
  QFuture<bool> ok = confirm({.title = "删除?"});
  test::press(button(top(), "确定"));
  ASSERT_TRUE(ok.isFinished());
  EXPECT_TRUE(ok.result());

  QFuture<bool> cancelled = confirm({.title = "删除?"});
  test::press(button(top(), "取消"));
  EXPECT_FALSE(cancelled.result());

  QFuture<bool> outside = confirm({});
  top()->tapBarrier();
  EXPECT_FALSE(outside.result());

  QFuture<bool> kept = confirm({.dismissible = false});
  Overlay* o = top();
  o->tapBarrier();
  EXPECT_FALSE(kept.isFinished());  // not dismissible: the outside tap does nothing
  test::press(button(o, "确定"));
  EXPECT_TRUE(kept.result());

  int runs = 0;
  std::function<void()> answered;
  QFuture<bool> custom = confirm({.okText = "提交", .onOk = [&](Overlay*, PressHold hold) {
                                    ++runs;
                                    answered = hold.releaser();
                                  }});
  o = top();
  test::press(button(o, "提交"));
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(custom.isFinished());  // the action decides when to close
  test::press(button(o, "提交"));     // its request is out: the button waits for the answer
  EXPECT_EQ(runs, 1);
  answered();
  test::press(button(o, "提交"));
  EXPECT_EQ(runs, 2);
  o->closeWith(true);
  EXPECT_TRUE(custom.result());
}

// Keys answer a dialog as its buttons do: Escape as 取消 (also where an outside tap may not
// close it), Enter as the one button of an alert.
TEST_F(NotifyTest, KeysAnswerDialogsAsTheirButtonsDo) {
  struct Case {
    const char* what;
    std::function<QFuture<bool>()> open;
    Qt::Key key;
  };
  const auto closed = [](QFuture<QVariant> f) { return f.then([](const QVariant&) { return false; }); };
  const Case cases[] = {
      {"Escape on a question", [] { return confirm({.title = "删除?"}); }, Qt::Key_Escape},
      {"Escape on a question an outside tap may not close",
       [] { return confirm({.title = "确认下单", .dismissible = false}); }, Qt::Key_Escape},
      {"Return on an alert", [&] { return closed(alert("注册成功")); }, Qt::Key_Return},
      {"Enter on an alert", [&] { return closed(alert("注册成功", {.buttonText = "知道了"})); }, Qt::Key_Enter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFuture<bool> answer = c.open();
    ASSERT_NE(top(), nullptr);
    test::keyPress(top(), c.key);
    ASSERT_TRUE(test::waitUntil([&] { return answer.isFinished(); }, 1000)) << "still open";
    EXPECT_FALSE(answer.result());
    EXPECT_TRUE(Overlay::open().isEmpty());
  }
  // Enter leaves a question open: neither of its two buttons is the obvious one.
  QFuture<bool> question = confirm({.title = "删除?"});
  test::keyPress(top(), Qt::Key_Return);
  test::processPending();
  EXPECT_FALSE(question.isFinished());
  test::keyPress(top(), Qt::Key_Escape);
  EXPECT_TRUE(test::waitUntil([&] { return question.isFinished(); }, 1000));
}

// A double click on a button that opens a question: the second press lands on the question's
// barrier and leaves it open.
TEST_F(NotifyTest, ADoubleClickThatOpensAQuestionLeavesItOpen) {
  auto* asking = new QPushButton("删除", root_.get());
  asking->setGeometry(16, 16, 80, 32);  // in a corner, under the barrier, away from the panel
  asking->show();
  QFuture<bool> answer;
  QObject::connect(asking, &QPushButton::clicked, [&] { answer = confirm({.title = "删除?"}); });
  test::doubleClickAt(asking);
  ASSERT_EQ(Overlay::open().size(), 1);
  EXPECT_FALSE(answer.isFinished());
  test::press(top(), {8, 8});  // a later tap outside closes it, as always
  ASSERT_TRUE(test::waitUntil([&] { return answer.isFinished(); }, 1000));
  EXPECT_FALSE(answer.result());
}

TEST_F(NotifyTest, ModalIsADialogOnlyAbove1024) {
  for (int width : {1024, 1025}) {
    SCOPED_TRACE(width);
    root_->resize(width, 900);
    auto* view = new QLabel("view");
    QFuture<QVariant> r = showModal(view);
    Overlay* o = top();
    test::waitUntil([] { return false; }, 20);
    QWidget* panel = o->content();
    if (width > 1024) {
      EXPECT_EQ(panel->width(), 600);
      EXPECT_LE(panel->height(), 800);
    } else {
      EXPECT_EQ(panel->width(), width);  // a bottom sheet across the window
      EXPECT_EQ(panel->geometry().bottom(), o->height() - 1);
    }
    pop(view, 7);  // the view closes itself with a result
    EXPECT_EQ(r.result().toInt(), 7);
  }
}

TEST_F(NotifyTest, DialogKeepsTheKeyboardFromTheFormBeneathAndGivesItBack) {
  auto* beneath = new QLineEdit(root_.get());
  beneath->show();
  root_->activateWindow();
  ASSERT_TRUE(test::waitUntil([&] { return root_->isActiveWindow(); }, 1000));
  beneath->setFocus();
  ASSERT_TRUE(test::waitUntil([&] { return beneath->hasFocus(); }, 1000));

  QFuture<bool> answer = confirm({.title = "删除?"});
  EXPECT_FALSE(beneath->hasFocus());
  beneath->setFocus();  // as Tab or a page's own code would
  EXPECT_TRUE(test::waitUntil([&] { return !beneath->hasFocus(); }, 1000));
  EXPECT_TRUE(top()->hasFocus() || top()->isAncestorOf(QApplication::focusWidget()));

  test::press(button(top(), "取消"));
  EXPECT_TRUE(beneath->hasFocus());  // the cursor is back where it was
  ASSERT_TRUE(test::waitUntil([&] { return answer.isFinished(); }));
  EXPECT_FALSE(answer.result());
}

TEST_F(NotifyTest, LoadingOverlayYieldsTheResultOrNothing) {
  QPromise<int> op;
  op.start();
  QPalette dark = root_->palette();
  dark.setColor(QPalette::Base, QColor(0x1F, 0x25, 0x29));  // a dark theme's surface
  root_->setPalette(dark);
  QFuture<std::optional<int>> good = showLoadingOverlay(op.future());
  EXPECT_EQ(Overlay::open().size(), 1);
  // The indicator is light on the overlay's dark box in either theme.
  auto* spinner = top()->findChild<Loading*>();
  ASSERT_NE(spinner, nullptr);
  EXPECT_GT(spinner->color().lightness(), 200);
  top()->tapBarrier();  // the barrier cannot be dismissed
  EXPECT_EQ(Overlay::open().size(), 1);
  op.addResult(5);
  op.finish();
  ASSERT_TRUE(test::waitUntil([&] { return good.isFinished(); }));
  EXPECT_EQ(good.result(), 5);
  EXPECT_TRUE(Overlay::open().isEmpty());

  QFuture<std::optional<int>> bad =
      showLoadingOverlay(QtConcurrent::run([]() -> int { throw std::runtime_error("fails"); }));
  ASSERT_TRUE(test::waitUntil([&] { return bad.isFinished(); }));
  EXPECT_EQ(bad.result(), std::nullopt);
  EXPECT_TRUE(Overlay::open().isEmpty());
}

// A restart closes every overlay; whoever waits on the loading overlay learns that it ended.
TEST_F(NotifyTest, LoadingOverlayClosedByARestartEndsItsWaiterAsCancelled) {
  QPromise<int> op;
  op.start();
  QFuture<std::optional<int>> waiting = showLoadingOverlay(op.future());
  for (Overlay* o : Overlay::open()) o->closeWith();  // as the restart does
  ASSERT_TRUE(test::waitUntil([&] { return waiting.isFinished(); }));
  EXPECT_TRUE(waiting.isCanceled());
  op.addResult(5);  // the operation ending afterwards changes nothing
  op.finish();
  test::flushDeletes();
  EXPECT_TRUE(waiting.isCanceled());
}

}  // namespace
}  // namespace velkan
