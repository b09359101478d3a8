#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>
#include <string>

#include "framework/overlay.h"
#include "model_fixture.pb.h"
#include "qt_app.h"
#include "sandbox.h"
#include "user_input.h"
#include "widgets/form_field/dropdown_menu_field.h"
#include "widgets/form_field/multi_select_field.h"
#include "widgets/form_field/radio_field.h"
#include "widgets/form_field/switch.h"
#include "widgets/form_field/switch_list_tile_field.h"

namespace velkan::form {
namespace {

using namespace velkan::test;

class ChoiceFieldTest : public ::testing::Test {
 protected:
  test::Sandbox sandbox_{true};
  Sample s_;
};

TEST_F(ChoiceFieldTest, DropdownShowsTheHeldValueAndAsksItsHandler) {
  s_.set_shade(COLOUR_BLUE);
  std::vector<Colour> calls;
  std::optional<bool> answer;  // what the handler returns
  auto& field = *new DropdownMenuField<Colour>(&s_, "Shade",
                                               {.label = "颜色",
                                                .items = {{COLOUR_RED, "红"}, {COLOUR_BLUE, "蓝"}},
                                                .onChanged =
                                                    [&](Colour c) {
                                                      calls.push_back(c);
                                                      return answer;
                                                    }},
                                               sandbox_.root());
  sandbox_.root()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(sandbox_.root()));
  EXPECT_EQ(field.menu()->currentIndex(), 1);

  answer = false;  // refused: nothing written, the menu shows the held value again
  emit field.menu()->activated(0);
  EXPECT_EQ(s_.shade(), COLOUR_BLUE);
  EXPECT_EQ(calls, std::vector<Colour>{COLOUR_RED});
  EXPECT_EQ(field.menu()->currentIndex(), 1);

  answer.reset();  // no answer: written, and told once before and once after the write
  calls.clear();
  emit field.menu()->activated(0);
  EXPECT_EQ(s_.shade(), COLOUR_RED);
  EXPECT_EQ(calls, (std::vector<Colour>{COLOUR_RED, COLOUR_RED}));

  // A value the items lack shows no choice; a change made elsewhere shows when drawn.
  s_.set_shade(static_cast<Colour>(7));
  field.menu()->repaint();
  EXPECT_EQ(field.menu()->currentIndex(), -1);
  s_.set_shade(COLOUR_BLUE);
  field.menu()->repaint();
  EXPECT_EQ(field.menu()->currentIndex(), 1);

  DropdownMenuField<Colour> locked(&s_, "Shade", {.items = {{COLOUR_RED, "红"}}, .readOnly = true});
  EXPECT_FALSE(locked.menu()->isEnabled());
}

TEST_F(ChoiceFieldTest, RadioFieldWritesThePickedOption) {
  s_.set_flag(true);
  std::vector<bool> told;
  RadioField<bool> field(
      &s_, "Flag", {.options = {{false, "正向"}, {true, "反向"}}, .onChanged = [&](bool v) -> std::optional<bool> {
                      told.push_back(v);
                      return false;  // not consulted
                    }});
  EXPECT_EQ(field.chosen(), 1);
  ASSERT_EQ(field.buttons().size(), 2);
  EXPECT_EQ(field.buttons()[0]->height(), 48);
  test::press(field.buttons()[0]);
  EXPECT_FALSE(s_.flag());
  EXPECT_EQ(told, std::vector<bool>{false});
  EXPECT_TRUE(field.buttons()[0]->isChecked());
  EXPECT_FALSE(field.buttons()[1]->isChecked());

  RadioField<Colour> locked(&s_, "Shade", {.options = {{COLOUR_RED, "红"}}, .readOnly = true});
  EXPECT_FALSE(locked.buttons()[0]->isEnabled());
  EXPECT_EQ(locked.chosen(), -1);  // the held 0 is none of the options
}

TEST_F(ChoiceFieldTest, SwitchRowWritesTogglesAndShowsChangesMadeElsewhere) {
  std::vector<bool> told;
  auto& field = *new SwitchListTileField(&s_, "Flag",
                                         {.label = "仅通知",
                                          .onChanged = [&](bool v) { told.push_back(v); },
                                          .tip = "在出现交易信号时通知用户，但不执行交易。"},
                                         sandbox_.root());
  sandbox_.root()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(sandbox_.root()));
  EXPECT_FALSE(field.toggle()->isChecked());
  // The switch repaints between flipping and reporting the click: the flip must be in the
  // message by then, or the repaint shows (and the click writes) the old value.
  for (const test::ToggleWay& way : test::kToggleWays) {
    for (const bool to : {true, false}) {
      SCOPED_TRACE(std::string(way.how) + (to ? " on" : " off"));
      told.clear();
      way.toggle(field.toggle());
      EXPECT_EQ(s_.flag(), to);
      EXPECT_EQ(told, std::vector<bool>{to});
      EXPECT_EQ(field.toggle()->isChecked(), to);
    }
  }
  told.clear();
  s_.set_flag(true);
  field.toggle()->repaint();
  EXPECT_TRUE(field.toggle()->isChecked()) << "a change made elsewhere shows when drawn";
  EXPECT_TRUE(told.empty()) << "and is not reported as the user's";
}

TEST_F(ChoiceFieldTest, MultiSelectTogglesAppendAtTheEndOfTheMessagesList) {
  auto field = std::make_unique<MultiSelectField<Colour>>(
      &s_, "Shades",
      MultiSelectField<Colour>::Options{.items = {{COLOUR_RED, "1 分钟"}, {COLOUR_BLUE, "5 分钟"}},
                                        .hint = "选择 K 线周期",
                                        .dialogTitle = "选择 K 线周期"});
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(field->input()->placeholderText(), "选择 K 线周期");
  field->onTap();
  MultiSelectDialog* dialog = field->dialog();
  ASSERT_NE(dialog, nullptr);
  dialog->toggle(1);  // "5 分钟"
  dialog->toggle(0);  // then "1 分钟"
  EXPECT_EQ(field->text(), "5 分钟, 1 分钟");
  EXPECT_EQ(s_.shades_size(), 2);
  EXPECT_EQ(s_.shades(0), COLOUR_BLUE);
  EXPECT_TRUE(dialog->checked(0));
  dialog->toggle(1);  // "5 分钟" again: removed
  EXPECT_EQ(field->text(), "1 分钟");
  EXPECT_FALSE(dialog->checked(1));

  // A value without a label is left out of the text.
  s_.add_shades(static_cast<Colour>(9));
  dialog->toggle(1);
  EXPECT_EQ(field->text(), "1 分钟, 5 分钟");

  // The dialog stays until dismissed; a tap outside closes it.
  ASSERT_EQ(Overlay::open().size(), 1);
  Overlay::open().last()->tapBarrier();
  EXPECT_TRUE(Overlay::open().isEmpty());
}

TEST_F(ChoiceFieldTest, MultiSelectDialogClosesWithItsField) {
  auto message = std::make_unique<Sample>();
  auto field = std::make_unique<MultiSelectField<Colour>>(
      message.get(), "Shades", MultiSelectField<Colour>::Options{.items = {{COLOUR_RED, "红"}}});
  field->onTap();
  QPointer<MultiSelectDialog> dialog = field->dialog();
  ASSERT_FALSE(dialog.isNull());
  QList<QPushButton*> options = dialog->options();
  // The form closes: its field and its message go, the dialog with them.
  field.reset();
  message.reset();
  EXPECT_TRUE(Overlay::open().isEmpty());
  if (dialog) dialog->toggle(0);  // nothing is written into the freed message
  test::flushDeletes();
  EXPECT_TRUE(dialog.isNull());

  Sample other;
  EXPECT_THROW(MultiSelectField<Colour>(&other, "Shade", {}), std::logic_error);  // not a list
}

}  // namespace
}  // namespace velkan::form
