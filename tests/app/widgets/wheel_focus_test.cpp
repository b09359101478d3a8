// The wheel over the inputs of a scrolling form: without the focus it scrolls the form and
// leaves every value; with the focus (a click or the keyboard gave it) it changes the value.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "model_fixture.pb.h"
#include "qt_app.h"
#include "sandbox.h"
#include "user_input.h"
#include "widgets/form_field/dropdown_menu_field.h"
#include "widgets/form_field/number_field.h"
#include "widgets/form_field/seconds_field.h"
#include "widgets/wheel_focus.h"

namespace velkan {
namespace {

using test::Sample;

constexpr int kNotchDown = -120;

// An input of one kind inside a form taller than its window.
struct Input {
  QWidget* field;                  // what goes into the form
  QWidget* input;                  // what takes the focus and is under the pointer
  std::function<QString()> value;  // what the input holds, as a text
};

struct Kind {
  const char* name;
  std::function<Input(Sample&)> make;
};

const Kind kKinds[] = {
    {"drop-down",
     [](Sample& s) {
       s.set_shade(test::COLOUR_RED);
       auto* f = new form::DropdownMenuField<test::Colour>(
           &s, "Shade", {.label = "颜色", .items = {{test::COLOUR_RED, "红"}, {test::COLOUR_BLUE, "蓝"}}});
       return Input{f, f->menu(), [&s] { return QString::number(s.shade()); }};
     }},
    {"unit menu of a seconds field",
     [](Sample& s) {
       s.set_count(90);  // 90 秒: in 分 it would be rounded down to 60
       auto* f = new form::SecondsField(&s, "Count", {.label = "撤单时间"});
       return Input{f, f->findChild<QComboBox*>(), [&s] { return QString::number(s.count()); }};
     }},
    {"number field",
     [](Sample& s) {
       s.set_price(5);
       auto* f = new form::NumberField<double>(&s, "Price", {.label = "价格", .step = 1});
       return Input{f, f->focusNode(), [&s] { return QString::number(s.price()); }};
     }},
    {"tab bar",
     [](Sample&) {
       auto* tabs = new QTabBar;
       for (const char* t : {"持仓", "挂单", "委托"}) tabs->addTab(QString::fromUtf8(t));
       return Input{tabs, tabs, [tabs] { return QString::number(tabs->currentIndex()); }};
     }},
};

class WheelFocusTest : public ::testing::Test {
 protected:
  void SetUp() override { requireFocusForWheel(); }

  // The input at the top of a form three times as tall as its window.
  Input place(const Kind& kind) {
    window_ = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(window_.get());
    column->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea;
    scroll_->setWidgetResizable(true);
    auto* form = new QWidget;
    auto* rows = new QVBoxLayout(form);
    Input in = kind.make(sample_);
    rows->addWidget(in.field);
    auto* rest = new QWidget;
    rest->setFixedHeight(900);
    rows->addWidget(rest);
    scroll_->setWidget(form);
    column->addWidget(scroll_);
    window_->resize(400, 300);
    window_->show();
    window_->activateWindow();
    test::processPending();  // the fields' first frame
    return in;
  }
  int scrolled() const { return scroll_->verticalScrollBar()->value(); }

  test::Sandbox sandbox_;
  Sample sample_;
  std::unique_ptr<QWidget> window_;
  QScrollArea* scroll_ = nullptr;
};

TEST_F(WheelFocusTest, WithoutTheFocusTheWheelScrollsAndLeavesTheValue) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    Input in = place(kind);
    ASSERT_NE(in.input, nullptr);
    const QString before = in.value();
    test::wheelOver(in.input, kNotchDown);
    test::processPending();
    EXPECT_EQ(in.value(), before);
    EXPECT_GT(scrolled(), 0) << "the form scrolls";
    EXPECT_FALSE(in.input->hasFocus()) << "the wheel gives no focus";
  }
}

TEST_F(WheelFocusTest, WithTheFocusTheWheelChangesTheValue) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    Input in = place(kind);
    ASSERT_NE(in.input, nullptr);
    in.input->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::waitUntil([&] { return in.input->hasFocus(); }));
    const QString before = in.value();
    test::wheelOver(in.input, kNotchDown);
    test::processPending();
    EXPECT_NE(in.value(), before);
    EXPECT_EQ(scrolled(), 0) << "the input took the turn";
  }
}

TEST_F(WheelFocusTest, TheInputsTheWheelChangesAreKnownByKind) {
  QScrollBar bar;
  QComboBox menu;
  QTabBar tabs;
  EXPECT_TRUE(wheelChangesValue(&menu));
  EXPECT_TRUE(wheelChangesValue(&tabs));
  EXPECT_FALSE(wheelChangesValue(&bar));  // a scroll bar scrolls
  menu.ensurePolished();
  EXPECT_EQ(menu.focusPolicy(), Qt::StrongFocus) << "a wheel turn never takes the focus";
}

}  // namespace
}  // namespace velkan
