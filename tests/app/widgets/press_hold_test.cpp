// One action per press: buttons held from the press until the action's answer, which keep the
// focus while they are held and hear nothing then.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <optional>

#include "qt_app.h"
#include "user_input.h"
#include "widgets/busy_button.h"
#include "widgets/focus_ring.h"
#include "widgets/form_container.h"
#include "widgets/press_hold.h"
#include "widgets/tap_target.h"

namespace velkan {
namespace {

class PressHoldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.resize(300, 100);
    window_.show();
  }
  QApplication& app_ = test::app();  // before the window, also when this suite runs alone
  QWidget window_;
};

TEST_F(PressHoldTest, ADoubleClickActsOnceUntilTheAnswer) {
  // The ways an action ends: the answer calls the releaser, or the action keeps nothing.
  struct Case {
    const char* what;
    bool keep;  // the action keeps the hold for an answer that comes later
  };
  for (const Case c : {Case{"answer awaited", true}, Case{"nothing sent", false}}) {
    SCOPED_TRACE(c.what);
    auto* button = new QPushButton("提交", &window_);
    button->show();
    int runs = 0;
    std::function<void()> answer;
    onPress(button, [&](PressHold hold) {
      ++runs;
      if (c.keep) answer = hold.releaser();
    });
    test::doubleClickAt(button);
    EXPECT_EQ(runs, c.keep ? 1 : 2);
    EXPECT_EQ(isBusy(button), c.keep);
    if (answer) std::exchange(answer, nullptr)();
    EXPECT_FALSE(isBusy(button));
    test::press(button);
    EXPECT_EQ(runs, c.keep ? 2 : 3) << "active again after the answer";
    if (answer) answer();
    delete button;
  }
}

TEST_F(PressHoldTest, AHoldOnSeveralButtonsGivesBackOnlyWhatItTook) {
  auto* copy = new QPushButton("创建副本", &window_);
  auto* reload = new QPushButton("加载新数据", &window_);
  auto* off = new QToolButton(&window_);
  off->setEnabled(false);  // inactive for a reason of its own
  std::optional<PressHold> hold(PressHold({copy, reload, off}));
  EXPECT_TRUE(isBusy(copy));
  EXPECT_TRUE(isBusy(reload));
  EXPECT_FALSE(isBusy(off));
  PressHold kept = *hold;
  hold.reset();  // a copy remains: still held
  EXPECT_TRUE(isBusy(copy));
  kept.release();
  EXPECT_TRUE(kept.released());
  EXPECT_FALSE(isBusy(copy));
  EXPECT_FALSE(isBusy(reload));
  EXPECT_FALSE(off->isEnabled());
  setBusy(copy, true);  // released once: a later end of the last copy changes nothing
  { PressHold gone = kept; }
  EXPECT_TRUE(isBusy(copy));
}

TEST_F(PressHoldTest, ASubmitButtonShowsItsSpinnerWhileHeld) {
  auto* submit = new SubmitButton("登录", &window_);
  {
    PressHold hold(submit);
    EXPECT_TRUE(submit->isBusy());
    EXPECT_TRUE(isBusy(submit));
  }
  EXPECT_FALSE(submit->isBusy());
  EXPECT_FALSE(isBusy(submit));
  EXPECT_TRUE(submit->isEnabled());
  EXPECT_EQ(submit->text(), "登录");
}

// Pressed from the keyboard, a button that waits for its answer keeps the focus, marked, so that
// the next key acts where the trader is; until the answer it takes neither keys nor clicks, and
// then it acts again from where it stands.
TEST_F(PressHoldTest, AHeldButtonKeepsTheFocusAndHearsNothingUntilTheAnswer) {
  showKeyboardFocus();
  pressButtonsWithEnter();
  struct Kind {
    const char* what;
    std::function<QAbstractButton*()> make;
  };
  const Kind kinds[] = {
      {"a button", [] { return new QPushButton("提交"); }},
      {"a submit button", [] { return new SubmitButton("登录"); }},
      {"a tool button",
       [] {
         auto* b = new QToolButton;
         b->setText("自选");
         b->setFocusPolicy(Qt::StrongFocus);
         return b;
       }},
  };
  struct Try {
    const char* how;
    std::function<void(QAbstractButton*)> act;
  };
  const Try tries[] = {
      {"Return", [](QAbstractButton*) { test::keyToFocus(Qt::Key_Return); }},
      {"Enter of the keypad", [](QAbstractButton*) { test::keyToFocus(Qt::Key_Enter, Qt::KeypadModifier); }},
      {"Space", [](QAbstractButton*) { test::keyToFocus(Qt::Key_Space); }},
      {"a click", [](QAbstractButton* b) { test::press(b); }},
      {"a double click", [](QAbstractButton* b) { test::doubleClickAt(b); }},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.what);
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* field = new QLineEdit;
    QAbstractButton* button = kind.make();
    auto* after = new QPushButton("忘记密码");
    for (QWidget* w : {static_cast<QWidget*>(field), static_cast<QWidget*>(button), static_cast<QWidget*>(after)})
      column->addWidget(w);
    int runs = 0;
    std::function<void()> answer;
    onPress(button, [&](PressHold hold) {
      ++runs;
      answer = hold.releaser();
    });
    test::showExposed(&window);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(test::tabTo(button));
    test::keyToFocus(Qt::Key_Return);
    ASSERT_EQ(runs, 1);
    test::processPending();
    EXPECT_EQ(QApplication::focusWidget(), button) << "the focus stays on the pressed button";
    EXPECT_NE(focusRingOf(button), nullptr) << "and shows there";
    for (const Try& t : tries) {
      SCOPED_TRACE(t.how);
      t.act(button);
      test::processPending();
      EXPECT_EQ(runs, 1) << "a held button took it";
      EXPECT_EQ(QApplication::focusWidget(), button);
    }
    std::exchange(answer, nullptr)();
    test::processPending();
    EXPECT_EQ(QApplication::focusWidget(), button) << "the answer leaves the focus where it is";
    test::keyToFocus(Qt::Key_Return);
    EXPECT_EQ(runs, 2) << "acts again after the answer";
    if (answer) answer();
  }
}

}  // namespace
}  // namespace velkan
