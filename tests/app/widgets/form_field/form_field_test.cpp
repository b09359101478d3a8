#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>

#include "framework/double_click_guard.h"
#include "framework/overlay.h"
#include "model_fixture.pb.h"
#include "qt_app.h"
#include "sandbox.h"
#include "user_input.h"
#include "widgets/form_field/date_time_field.h"
#include "widgets/form_field/edit_field.h"
#include "widgets/form_field/multi_select_field.h"
#include "widgets/form_field/number_field.h"
#include "widgets/form_field/pickers.h"
#include "widgets/form_field/seconds_field.h"
#include "widgets/form_field/time_field.h"

namespace velkan::form {
namespace {

using velkan::test::Colour;
using velkan::test::COLOUR_BLUE;
using velkan::test::COLOUR_RED;
using velkan::test::Sample;

// Lets the first frame's work run (initial texts and their write-back).
void firstFrame() { test::processPending(); }

template <class Panel>
Panel* openPicker() {
  if (!test::waitUntil([] { return !Overlay::open().isEmpty(); })) return nullptr;
  return qobject_cast<Panel*>(Overlay::open().last()->content());
}

class FormFieldTest : public ::testing::Test {
 protected:
  // Puts `w` into the shown root window, as a form would.
  template <class W>
  W* place(W* w) {
    sandbox_.root()->layout()->addWidget(w);
    sandbox_.root()->show();
    return w;
  }
  void SetUp() override { new QVBoxLayout(sandbox_.root()); }
  test::Sandbox sandbox_{true};
  Sample s_;
};

TEST_F(FormFieldTest, NumberFieldShowsWhatTheFieldHolds) {
  struct Case {
    double stored;
    bool showZero;
    const char* text;
    double afterFirstFrame;
  };
  const Case cases[] = {
      {0, false, "", 0},  // empty, showing its hint; nothing written back
      {0, true, "0", 0},
      {2.5, true, "2.5", 2.5},
      {1.23456789, true, "1.23456789", 1.23456789},  // in full, and the message keeps what it held
      {1234.5678901, true, "1234.5678901", 1234.5678901},
      {1234567, true, "1234567", 1234567},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    s_.set_price(c.stored);
    int changes = 0;
    auto field = std::make_unique<NumberField<double>>(
        &s_, "Price",
        NumberFieldOptions<double>{.hint = "价格", .onChanged = [&](double) { ++changes; }, .showZero = c.showZero});
    firstFrame();
    EXPECT_EQ(field->focusNode()->text(), c.text);
    EXPECT_EQ(field->focusNode()->placeholderText(), "价格");
    EXPECT_EQ(s_.price(), c.afterFirstFrame);  // exactly: a form only looked at changes nothing
    EXPECT_EQ(changes, 0);
  }
}

TEST_F(FormFieldTest, NumberTextReadsBackAsTheSameNumber) {
  // What the field writes reads back as the very number; grouped digits (a pasted figure) read
  // as the number they show, and are never written.
  for (double v : {1000.0, 1234567.891, 0.1 + 0.2, 1e-7, -2.5, 3500.2, 1e21}) {
    SCOPED_TRACE(v);
    const QString text = formatNumber(v);
    EXPECT_FALSE(text.contains(',')) << text.toStdString();
    EXPECT_EQ(parseNumber(text), v) << text.toStdString();
  }
  struct Case {
    const char* text;
    double read;
  };
  for (const Case& c :
       {Case{"1,000", 1000}, Case{"-1,234,567.5", -1234567.5}, Case{"12,34", 0}, Case{"1,0000", 0}, Case{",100", 0}}) {
    SCOPED_TRACE(c.text);
    NumberField<double> field(&s_, "Price");
    field.text()->setText(c.text);
    EXPECT_EQ(s_.price(), c.read);
  }
}

TEST_F(FormFieldTest, NumberFieldStepsWithoutBinaryRemainders) {
  s_.set_price(9);
  NumberField<double> field(&s_, "Price", {.step = 0.2});
  firstFrame();
  field.add();
  EXPECT_EQ(field.focusNode()->text(), "9.2");
  EXPECT_EQ(s_.price(), 9.2);
  field.text()->setText("1.2345678");  // a typed value keeps its own digits
  field.add();
  EXPECT_EQ(s_.price(), 1.4345678);
  EXPECT_EQ(field.focusNode()->text(), "1.4345678");
}

TEST_F(FormFieldTest, NumberFieldStepsWithinItsBoundsButTakesTypedTextAsTyped) {
  s_.set_price(9);
  NumberField<double> field(&s_, "Price", {.min = 0, .max = 10, .step = 1});
  firstFrame();
  field.add();
  EXPECT_EQ(s_.price(), 10);
  field.add();  // beyond max: nothing
  EXPECT_EQ(s_.price(), 10);
  EXPECT_EQ(field.focusNode()->text(), "10");

  field.text()->setText("0");
  field.subtract();  // below min: nothing
  EXPECT_EQ(s_.price(), 0);
  field.text()->setText("-5");  // typed text is not bound
  EXPECT_EQ(s_.price(), -5);
  field.text()->setText("12abc");
  EXPECT_EQ(s_.price(), 0);  // not a number
  field.text()->setText("7");
  field.text()->clear();  // cleared: 0 at once
  EXPECT_EQ(s_.price(), 0);
}

TEST_F(FormFieldTest, NumberFieldStepsFromItsDefaultWhenEmpty) {
  NumberField<double> field(&s_, "Price", {.step = 1, .defaultValue = 3500, .showZero = false});
  firstFrame();
  EXPECT_EQ(field.focusNode()->text(), "");
  field.add();
  EXPECT_EQ(s_.price(), 3501);
  EXPECT_EQ(field.focusNode()->text(), "3501");
}

TEST_F(FormFieldTest, NumberFieldReadsALiveDefaultAtThePress) {
  // A starting point that moves while the field is shown (the live buy price): + and − start
  // from where it is at the press; without one they start from 0.
  std::optional<double> live = 3500;
  struct Case {
    const char* press;
    std::optional<double> liveAtPress;
    double held;
  };
  const Case cases[] = {{"+", 3512, 3513}, {"−", 3490.5, 3489.5}, {"+", std::nullopt, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press);
    s_.set_price(0);
    NumberField<double> field(&s_, "Price", {.step = 1, .defaultValue = [&] { return live; }, .showZero = false});
    firstFrame();
    live = c.liveAtPress;  // the market moved after the field was built
    if (std::string_view(c.press) == "+")
      test::press(field.plusButton());
    else
      test::press(field.minusButton());
    EXPECT_EQ(s_.price(), c.held);
    live = 3500;
  }
}

// + and − pressed ten times in two seconds, as a hand steps a number: each press is a step, the
// double-click presses among them included.
TEST_F(FormFieldTest, NumberFieldStepsOncePerPressOfAQuickRun) {
  guardDoubleClicks();  // as on every page
  auto* field = place(new NumberField<double>(&s_, "Price", {.step = 1}));
  firstFrame();
  test::clicksAt(field->plusButton(), 10, {}, {}, 200);
  EXPECT_EQ(s_.price(), 10);
  test::clicksAt(field->minusButton(), 4, {}, {}, 200);
  EXPECT_EQ(s_.price(), 6);
}

TEST_F(FormFieldTest, WholeNumberFieldsTruncateWithinTheirRange) {
  const std::int32_t max = std::numeric_limits<std::int32_t>::max();
  const std::int32_t min = std::numeric_limits<std::int32_t>::min();
  struct Case {
    const char* text;
    std::int32_t held;
  };
  // A caller's truncating converter, and the field's own when none is given.
  for (bool own : {false, true}) {
    SCOPED_TRACE(own);
    NumberFieldOptions<std::int32_t> options;
    if (!own) options.converter = [](double v) { return truncateTo<std::int32_t>(v); };
    NumberField<std::int32_t> field(&s_, "Count", options);
    for (const Case& c : {Case{"2.9", 2}, Case{"-2.9", -2}, Case{"99999999999", max}, Case{"-99999999999", min},
                          Case{"2147483647", max}, Case{"2147483648", max}}) {
      SCOPED_TRACE(c.text);
      field.text()->setText(c.text);
      EXPECT_EQ(s_.count(), c.held);
    }
  }
  EXPECT_EQ(truncateTo<std::int64_t>(1e19), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(truncateTo<std::int64_t>(std::nan("")), 0);
}

TEST_F(FormFieldTest, NumberFieldWithACallersTextController) {
  TextController text;
  s_.set_price(2);
  {
    NumberField<double> field(&s_, "Price", {.controller = &text});
    firstFrame();
    EXPECT_EQ(text.text(), "2");
    text.setText("3.5");  // the caller's text is written like typed text
    EXPECT_EQ(field.focusNode()->text(), "3.5");
    EXPECT_EQ(s_.price(), 3.5);
  }
  text.setText("4");  // the controller outlives the field and stays the caller's
  EXPECT_EQ(s_.price(), 3.5);
}

TEST_F(FormFieldTest, NumberFieldPanelShowsWhileItHasTheFocus) {
  auto* form = place(new QWidget);
  auto* column = new QVBoxLayout(form);
  auto* other = new QLineEdit;
  QPushButton* inPanel = nullptr;
  auto* field = new NumberField<double>(&s_, "Price", {.sheetBuilder = [&](NumberFieldState&) {
    auto* panel = new QWidget;
    inPanel = new QPushButton("市价", panel);
    return panel;
  }});
  column->addWidget(field);
  column->addWidget(other);
  sandbox_.root()->activateWindow();
  field->focusNode()->setFocus();
  ASSERT_TRUE(test::waitUntil([&] { return field->panel() != nullptr; }));
  inPanel->setFocus();  // a tap in the panel keeps the field focused and the panel open
  ASSERT_TRUE(test::waitUntil([&] { return field->focusNode()->hasFocus(); }));
  EXPECT_NE(field->panel(), nullptr);
  other->setFocus();  // another input takes the focus: the panel closes
  ASSERT_TRUE(test::waitUntil([&] { return field->panel() == nullptr; }));
}

TEST_F(FormFieldTest, SecondsFieldOpensInTheLargestWholeUnit) {
  struct Case {
    std::int32_t stored;
    const char* text;
    int unit;
    int switchTo;
    const char* textAfter;
    std::int32_t heldAfter;
  };
  const Case cases[] = {
      {7200, "2", 3600, 60, "120", 7200},
      {90, "90", 1, 60, "1", 60},  // not whole minutes: rounded down
      {0, "0", 1, 3600, "0", 0},
      {59 * 60, "59", 60, 3600, "0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    s_.set_count(c.stored);
    std::vector<std::int32_t> told;
    SecondsField field(&s_, "Count", {.onChanged = [&](std::int32_t v) { told.push_back(v); }});
    firstFrame();
    EXPECT_EQ(field.unit(), c.unit);
    EXPECT_EQ(field.numberField()->focusNode()->text(), c.text);
    EXPECT_EQ(field.unitMenu()->currentData().toInt(), c.unit);
    EXPECT_EQ(s_.count(), c.stored);
    field.setUnit(c.switchTo);
    EXPECT_EQ(field.numberField()->focusNode()->text(), c.textAfter);
    EXPECT_EQ(s_.count(), c.heldAfter);
    EXPECT_EQ(field.seconds(), c.heldAfter);
    EXPECT_EQ(told.back(), c.heldAfter);
  }
  // Hours beyond the field's range stay at its end.
  SecondsField big(&s_, "Count");
  big.setUnit(3600);
  big.numberField()->text()->setText("999999");
  EXPECT_EQ(s_.count(), std::numeric_limits<std::int32_t>::max());
}

TEST_F(FormFieldTest, EditFieldWritesEditsThatDifferFromTheMessage) {
  s_.set_text("rb2405");
  std::vector<QString> told;
  EditField field(&s_, "Text", {.maxLines = 1, .onChanged = [&](const QString& t) { told.push_back(t); }});
  auto* line = qobject_cast<QLineEdit*>(field.input());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text(), "rb2405");
  EXPECT_TRUE(told.empty());
  field.text()->setText("rb2405");  // the same text: nothing written, nobody told
  EXPECT_TRUE(told.empty());
  field.text()->setText("ag2406");
  EXPECT_EQ(s_.text(), "ag2406");
  EXPECT_EQ(told, std::vector<QString>{"ag2406"});

  Sample password;
  EditField secret(&password, "Text", {.maxLines = 1, .keyboardType = EditKeyboard::VisiblePassword});
  EXPECT_EQ(qobject_cast<QLineEdit*>(secret.input())->echoMode(), QLineEdit::Password);
  EXPECT_EQ(qobject_cast<QLineEdit*>(secret.input())->text(), "");  // nothing held: nothing shown

  EditField lines(&s_, "Text", {});
  EXPECT_EQ(qobject_cast<QLineEdit*>(lines.input()), nullptr);  // no line limit: a growing block
}

TEST_F(FormFieldTest, DateTimeFieldShowsLocalDatesAndWritesSeconds) {
  s_.set_big(1'700'000'000);
  std::vector<QDateTime> told;
  auto* field = place(
      new DateTimeField(&s_, "Big", {.clearable = true, .onChanged = [&](const QDateTime& t) { told.push_back(t); }}));
  firstFrame();
  EXPECT_EQ(field->text(), "2023/11/15");
  EXPECT_TRUE(field->clearButton()->isVisible());

  field->pickDateTime();
  auto* picker = openPicker<DatePicker>();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->calendar()->selectedDate(), QDate(2023, 11, 15));  // opens at the held date
  EXPECT_EQ(picker->calendar()->minimumDate(), QDate(1900, 1, 1));
  picker->calendar()->setSelectedDate(QDate(2024, 3, 5));
  picker->accept();
  ASSERT_TRUE(test::waitUntil([&] { return told.size() == 1; }));
  EXPECT_EQ(field->text(), "2024/3/5");
  EXPECT_EQ(s_.big(), 1'709'568'000);  // local midnight of that day (UTC+8)

  // The pickers still open at the date read at creation.
  field->pickDateTime();
  picker = openPicker<DatePicker>();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->calendar()->selectedDate(), QDate(2023, 11, 15));
  picker->cancel();
  test::waitUntil([] { return Overlay::open().isEmpty(); });
  EXPECT_EQ(s_.big(), 1'709'568'000);

  test::press(field->clearButton());
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(s_.big(), 0);
  EXPECT_EQ(told.back(), DateTimeField::emptyTime());
  EXPECT_FALSE(field->clearButton()->isVisible());
}

TEST_F(FormFieldTest, DateTimeFieldWithTimeDropsTheDayWhenTheTimeIsCancelled) {
  s_.set_big(1'700'000'000);  // 06:13 local
  auto* field = place(new DateTimeField(&s_, "Big", {.withTime = true}));
  firstFrame();
  EXPECT_EQ(field->text(), "2023/11/15 06:13");
  for (bool cancel : {true, false}) {
    field->pickDateTime();
    auto* day = openPicker<DatePicker>();
    ASSERT_NE(day, nullptr);
    day->calendar()->setSelectedDate(QDate(2024, 3, 5));
    day->accept();
    ASSERT_TRUE(test::waitUntil(
        [] { return !Overlay::open().isEmpty() && qobject_cast<TimePicker*>(Overlay::open().last()->content()); }));
    auto* time = qobject_cast<TimePicker*>(Overlay::open().last()->content());
    EXPECT_EQ(time->editor()->time(), QTime(6, 13));
    if (cancel) {
      time->cancel();
      test::waitUntil([] { return Overlay::open().isEmpty(); });
      EXPECT_EQ(field->text(), "2023/11/15 06:13");
      EXPECT_EQ(s_.big(), 1'700'000'000);
    } else {
      time->editor()->setTime(QTime(9, 30));
      time->accept();
      ASSERT_TRUE(test::waitUntil([&] { return s_.big() != 1'700'000'000; }));
      EXPECT_EQ(field->text(), "2024/3/5 09:30");
      EXPECT_EQ(s_.big(), 1'709'568'000 + 9 * 3600 + 30 * 60);
    }
  }
}

TEST_F(FormFieldTest, DateTimeFieldFollowsANewMessageAndIgnoresPickersThatOutliveIt) {
  auto* field = place(new DateTimeField(&s_, "Big", {}));
  firstFrame();
  EXPECT_EQ(field->text(), "");  // 0: empty
  Sample next;
  next.set_big(1'700'000'000);
  field->setMessage(&next);
  EXPECT_EQ(field->text(), "2023/11/15");
  Sample zero;
  field->setMessage(&zero);  // a change to 0 leaves the text
  EXPECT_EQ(field->text(), "2023/11/15");

  field->pickDateTime();
  auto* picker = openPicker<DatePicker>();
  ASSERT_NE(picker, nullptr);
  delete field;  // the form closed under the picker
  picker->accept();
  test::waitUntil([] { return Overlay::open().isEmpty(); });
  EXPECT_EQ(zero.big(), 0);
}

// Each picker a field can have open when its form closes: the answer that comes afterwards
// reaches no field and writes nothing.
TEST_F(FormFieldTest, FieldsClosedUnderAnOpenPickerIgnoreItsAnswer) {
  struct Case {
    const char* name;
    std::function<QWidget*(Sample*)> open;  // opens the picker and returns the field
  };
  const Case cases[] = {
      {"date of a date field",
       [this](Sample* s) {
         auto* f = place(new DateTimeField(s, "Big", {}));
         f->pickDateTime();
         return f;
       }},
      {"time of a date-and-time field",
       [this](Sample* s) {
         auto* f = place(new DateTimeField(s, "Big", {.withTime = true}));
         f->pickDateTime();
         if (auto* day = openPicker<DatePicker>()) day->accept();
         test::waitUntil(
             [] { return !Overlay::open().isEmpty() && qobject_cast<TimePicker*>(Overlay::open().last()->content()); });
         return f;
       }},
      {"time field",
       [this](Sample* s) {
         auto* f = place(new TimeField(s, "Text", {}));
         f->pickTime();
         return f;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sample sample;
    QWidget* field = c.open(&sample);
    ASSERT_TRUE(test::waitUntil([] { return !Overlay::open().isEmpty(); }));
    delete field;  // the form closed under the picker
    QWidget* picker = Overlay::open().last()->content();
    if (auto* day = qobject_cast<DatePicker*>(picker)) day->accept();
    if (auto* time = qobject_cast<TimePicker*>(picker)) time->accept();
    ASSERT_TRUE(test::waitUntil([] { return Overlay::open().isEmpty(); }));
    EXPECT_EQ(sample.big(), 0);
    EXPECT_EQ(sample.text(), "");
  }
}

TEST_F(FormFieldTest, TimeFieldPicksHoursAndMinutesAsText) {
  s_.set_text("14:20");
  auto* field = place(new TimeField(&s_, "Text", {.initialTime = "00:00"}));
  EXPECT_EQ(field->text(), "14:20");
  field->pickTime();
  auto* picker = openPicker<TimePicker>();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->editor()->time(), QTime(0, 0));  // at 00:00 whatever the field holds
  picker->editor()->setTime(QTime(9, 5));
  picker->accept();
  ASSERT_TRUE(test::waitUntil([&] { return s_.text() == "09:05"; }));
  EXPECT_EQ(field->text(), "09:05");
  test::press(field->clearButton());
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(s_.text(), "");
  EXPECT_FALSE(field->clearButton()->isVisible());
}

// Every picker field opens from the keyboard as from a click: Return, Space, Alt+Down and F4 on
// the focused field. The picker opens with the focus on the value it shows, so the arrows go on
// from there; Escape closes it and the focus is on the field again. Other keys open nothing.
TEST_F(FormFieldTest, PickerFieldsOpenFromTheKeyboardOnTheirValue) {
  auto* before = place(new QLineEdit);
  struct Picker {
    const char* name;
    std::function<QLineEdit*(Sample&)> make;
    // Where the focus is in the open picker: on what shows its value.
    std::function<bool(QWidget* content, QWidget* focus)> onValue;
  };
  const auto within = [](QWidget* w, QWidget* focus) { return w && focus && (w == focus || w->isAncestorOf(focus)); };
  const Picker pickers[] = {
      {"date",
       [this](Sample& s) { return place(new DateTimeField(&s, "Big", {}))->input(); },
       [&](QWidget* content, QWidget* focus) {
         auto* picker = qobject_cast<DatePicker*>(content);
         return picker && picker->calendar()->selectedDate() == QDate(2023, 11, 15) &&
                within(picker->calendar(), focus);
       }},
      {"date and time",
       [this](Sample& s) { return place(new DateTimeField(&s, "Big", {.withTime = true}))->input(); },
       [&](QWidget* content, QWidget* focus) {
         auto* picker = qobject_cast<DatePicker*>(content);
         return picker && within(picker->calendar(), focus);
       }},
      {"time",
       [this](Sample& s) { return place(new TimeField(&s, "Text", {.initialTime = "00:00"}))->input(); },
       [&](QWidget* content, QWidget* focus) {
         auto* picker = qobject_cast<TimePicker*>(content);
         return picker && within(picker->editor(), focus);
       }},
      {"several choices",
       [this](Sample& s) {
         return place(new MultiSelectField<Colour>(
                          &s, "Shades", {.items = {{COLOUR_RED, "1 分钟"}, {COLOUR_BLUE, "5 分钟"}}}))
             ->input();
       },
       [](QWidget* content, QWidget* focus) {
         // On the chosen one, not the first.
         auto* dialog = qobject_cast<MultiSelectDialog*>(content);
         return dialog && focus == dialog->options().value(1);
       }},
  };
  // Keys that are no picker's.
  const std::pair<const char*, Qt::Key> others[] = {{"Down", Qt::Key_Down}, {"a letter", Qt::Key_A}};
  test::showExposed(sandbox_.root());
  sandbox_.root()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(sandbox_.root()));
  for (const Picker& p : pickers) {
    Sample s;
    s.set_big(1'700'000'000);
    s.set_text("14:20");
    s.add_shades(COLOUR_BLUE);
    QLineEdit* field = p.make(s);
    firstFrame();
    for (const auto& [how, key] : others) {
      SCOPED_TRACE(::testing::Message() << p.name << ", " << how);
      test::keyPress(field, key);
      EXPECT_TRUE(Overlay::open().isEmpty()) << "a picker opened";
      for (Overlay* o : Overlay::open()) o->closeWith();
    }
    for (const test::ToggleWay& way : test::kPickerWays) {
      SCOPED_TRACE(::testing::Message() << p.name << ", " << way.how);
      // Come to the field by Tab, as a trader does.
      before->setFocus(Qt::OtherFocusReason);
      ASSERT_TRUE(test::tabTo(field, 3));
      way.toggle(field);
      ASSERT_TRUE(test::waitUntil([] { return !Overlay::open().isEmpty(); })) << "no picker opened";
      EXPECT_TRUE(p.onValue(Overlay::open().last()->content(), QApplication::focusWidget()))
          << "the focus is on " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                                 : "nothing");
      test::keyToFocus(Qt::Key_Escape);
      ASSERT_TRUE(test::waitUntil([] { return Overlay::open().isEmpty(); })) << "Escape left the picker open";
      EXPECT_EQ(QApplication::focusWidget(), field) << "the focus did not come back to the field";
    }
    delete field->parentWidget();
  }
}

// A value picked with keys alone, each picker closed by Return: the field holds it and has the
// focus again.
TEST_F(FormFieldTest, PickersTakeTheirValueFromTheKeyboard) {
  s_.set_big(1'700'000'000);  // 2023/11/15 06:13:20
  s_.add_shades(COLOUR_BLUE);
  auto* when = place(new DateTimeField(&s_, "Big", {.withTime = true}));
  auto* hours = place(new TimeField(&s_, "Text", {.initialTime = "00:00"}));
  auto* shades =
      place(new MultiSelectField<Colour>(&s_, "Shades", {.items = {{COLOUR_RED, "1 分钟"}, {COLOUR_BLUE, "5 分钟"}}}));
  firstFrame();
  test::showExposed(sandbox_.root());
  sandbox_.root()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(sandbox_.root()));
  const struct {
    const char* name;
    QLineEdit* field;
    std::vector<Qt::Key> keys;
    std::function<bool()> took;
  } cases[] = {
      // The next day, an hour later.
      {"date and time",
       when->input(),
       {Qt::Key_F4, Qt::Key_Right, Qt::Key_Return, Qt::Key_Up, Qt::Key_Return},
       [&] { return when->text() == "2023/11/16 07:13" && s_.big() == 1'700'000'000 - 20 + 86400 + 3600; }},
      {"time", hours->input(), {Qt::Key_Return, Qt::Key_Up, Qt::Key_Return}, [&] { return s_.text() == "01:00"; }},
      // The chosen one off, Tab round to the other, on; Escape closes the dialog, whose choices are
      // written as they are made.
      {"several choices",
       shades->input(),
       {Qt::Key_Space, Qt::Key_Space, Qt::Key_Tab, Qt::Key_Space, Qt::Key_Escape},
       [&] { return shades->text() == "1 分钟" && s_.shades_size() == 1 && s_.shades(0) == COLOUR_RED; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.field->setFocus(Qt::OtherFocusReason);
    for (Qt::Key key : c.keys) {
      test::keyToFocus(key);
      test::processPending();
    }
    EXPECT_TRUE(test::waitUntil(c.took)) << "the field shows " << c.field->text().toStdString();
    EXPECT_TRUE(Overlay::open().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), c.field);
  }
}

}  // namespace
}  // namespace velkan::form
