// Quick presses at one point, as a hand gives them, while the first click changes what is under
// the pointer: the later presses act only on a widget that stayed where it was.
#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <functional>

#include "framework/overlay.h"
#include "framework/page.h"
#include "qt_app.h"
#include "sandbox.h"
#include "user_input.h"

namespace velkan {
namespace {

// A page with one slot that the test's first click fills anew.
class DoubleClickTest : public ::testing::Test {
 public:
  void SetUp() override {
    auto* column = new QVBoxLayout(sandbox_.root());
    auto* page = new Page;
    column->addWidget(page);
    slot_ = new QStackedLayout(page);
    sandbox_.root()->show();
  }
  // A button in the slot counting its clicks in `clicks`.
  QPushButton* counted(const QString& text, int* clicks) {
    auto* b = new QPushButton(text);
    QObject::connect(b, &QPushButton::clicked, [clicks] { ++*clicks; });
    slot_->addWidget(b);
    return b;
  }

  test::Sandbox sandbox_{true};
  QStackedLayout* slot_ = nullptr;
};

TEST_F(DoubleClickTest, QuickPressesActOnlyWhereNothingMoved) {
  struct Case {
    const char* what;
    // What the first click on `first` does; it may count `moved` clicks of what it puts there.
    std::function<void(DoubleClickTest&, QPushButton* first, int* moved)> change;
    bool stays;    // the button pressed first is still there: every press clicks it
    int overlays;  // open at the end
  };
  const Case cases[] = {
      {"the button stays: each press is a click", [](auto&, QPushButton*, int*) {}, true, 0},
      {"a new button in its place (a rebuilt row)",
       [](DoubleClickTest& t, QPushButton* first, int* moved) {
         t.slot_->setCurrentWidget(t.counted("下一行删除", moved));
         first->deleteLater();
       },
       false, 0},
      {"its opposite shown in its place (上线 becomes 下线)",
       [](DoubleClickTest& t, QPushButton* first, int* moved) {
         t.slot_->setCurrentWidget(t.counted("下线", moved));
         first->hide();
       },
       false, 0},
      {"a dialog opens over it",
       [](DoubleClickTest&, QPushButton*, int*) {
         // At the bottom: the pointer is over the barrier.
         new Overlay(new QPushButton("确定"), Overlay::Placement::Bottom, /*dismissible*/ true);
       },
       false, 1},
  };
  // A double click, and a triple click whose third press comes as a plain press again.
  for (const int presses : {2, 3}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << presses << " presses, " << c.what);
      int clicks = 0, moved = 0;
      QPushButton* first = counted("按钮", &clicks);
      slot_->setCurrentWidget(first);
      const QPointer<QPushButton> kept(first);
      bool changed = false;
      QObject::connect(first, &QPushButton::clicked, [&, first] {
        if (std::exchange(changed, true)) return;
        c.change(*this, first, &moved);
      });
      test::clicksAt(first, presses, {}, [] {
        test::processPending();
        test::flushDeletes();
      });
      EXPECT_EQ(clicks, c.stays ? presses : 1);
      EXPECT_EQ(moved, 0);
      EXPECT_EQ(Overlay::open().size(), c.overlays);
      // A later click is a click again, wherever it lands.
      QWidget* now = slot_->currentWidget();
      if (Overlay::open().isEmpty() && now != kept.data()) {
        test::press(now);
        EXPECT_EQ(moved, 1);
      }
      for (Overlay* o : Overlay::open()) o->closeWith();
      while (slot_->count()) delete slot_->widget(0);
      test::flushDeletes();
    }
  }
}

}  // namespace
}  // namespace velkan
