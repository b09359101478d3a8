// One action per press: buttons held from the press until the action's answer.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <memory>
#include <optional>

#include "qt_app.h"
#include "user_input.h"
#include "widgets/form_container.h"
#include "widgets/press_hold.h"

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
    EXPECT_EQ(button->isEnabled(), !c.keep);
    if (answer) std::exchange(answer, nullptr)();
    EXPECT_TRUE(button->isEnabled());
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
  EXPECT_FALSE(copy->isEnabled());
  EXPECT_FALSE(reload->isEnabled());
  PressHold kept = *hold;
  hold.reset();  // a copy remains: still held
  EXPECT_FALSE(copy->isEnabled());
  kept.release();
  EXPECT_TRUE(kept.released());
  EXPECT_TRUE(copy->isEnabled());
  EXPECT_TRUE(reload->isEnabled());
  EXPECT_FALSE(off->isEnabled());
  copy->setEnabled(false);  // released once: a later end of the last copy changes nothing
  { PressHold gone = kept; }
  EXPECT_FALSE(copy->isEnabled());
}

TEST_F(PressHoldTest, ASubmitButtonShowsItsSpinnerWhileHeld) {
  auto* submit = new SubmitButton("登录", &window_);
  {
    PressHold hold(submit);
    EXPECT_TRUE(submit->isBusy());
    EXPECT_FALSE(submit->isEnabled());
  }
  EXPECT_FALSE(submit->isBusy());
  EXPECT_TRUE(submit->isEnabled());
  EXPECT_EQ(submit->text(), "登录");
}

}  // namespace
}  // namespace velkan
