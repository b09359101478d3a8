// What the themes draw, as the app shows it (its palette and style sheet on the Fusion style): the
// chosen row of a drop-down's list, the box of a check box and the circle of a radio mark stand
// out in both themes, and the colours widgets take as the theme changes stay theirs.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <QTabBar>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>

#include "contrast.h"
#include "controllers/theme_controller.h"
#include "framework/overlay.h"
#include "goproto/quant/strategy/strategy.pb.h"
#include "qt_app.h"
#include "sandbox.h"
#include "user_input.h"
#include "utils/format/format.h"
#include "widgets/date_line_chart.h"
#include "widgets/expansion_tile.h"
#include "widgets/focus_ring.h"
#include "widgets/form_field/dropdown_menu_field.h"
#include "widgets/form_field/pickers.h"
#include "widgets/form_field/radio_field.h"
#include "widgets/form_field/switch.h"
#include "widgets/form_field/time_field.h"

namespace velkan {
namespace {

class ThemeLookTest : public ::testing::TestWithParam<ThemeMode> {
 protected:
  void SetUp() override {
    test::app();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    applyThemeMode(GetParam());
    auto* column = new QVBoxLayout(sandbox_.root());
    column->setContentsMargins(16, 16, 16, 16);
    sandbox_.root()->resize(400, 300);
  }
  void TearDown() override {
    sandbox_.closeWindows();
    applyThemeMode(ThemeMode::Light);
  }
  QColor windowColor() const { return sandbox_.root()->palette().color(QPalette::Window); }

  test::Sandbox sandbox_{true};
};

// The row of the current choice is highlighted in the open list, and its text stays readable: the
// 模式 drop-down of the strategy editor opens with 零代码 chosen.
TEST_P(ThemeLookTest, TheChosenRowOfADropDownIsReadable) {
  namespace spb = goproto::quant::strategy;
  spb::Strategy strategy;
  auto* field = new form::DropdownMenuField<spb::StrategyMode>(
      &strategy, "StrategyMode",
      {.label = QStringLiteral("模式"),
       .items = {{spb::ZeroCode, QStringLiteral("零代码")}, {spb::My, "OB语言"}, {spb::Python, "Python"}}});
  sandbox_.root()->layout()->addWidget(field);
  test::showExposed(sandbox_.root());
  test::press(field->menu());
  QAbstractItemView* list = field->menu()->view();
  ASSERT_TRUE(test::waitUntil([&] { return list->isVisible(); }));
  test::processPending();
  const QModelIndex chosen = list->currentIndex();
  ASSERT_EQ(chosen.data().toString(), QStringLiteral("零代码"));
  const QRect row = list->visualRect(chosen);
  const QImage image = list->viewport()->grab().toImage();
  // The highlight fills the row; its first column of pixels holds no text.
  const QColor highlight = image.pixelColor(row.left() + 1, row.center().y());
  EXPECT_GE(test::contrastRatio(highlight, list->viewport()->palette().color(QPalette::Base)), 1.2)
      << "the chosen row looks like the others";
  EXPECT_GE(test::strongestContrast(image, row, highlight), 4.5) << "the chosen row's text";
  field->menu()->hidePopup();
}

// A check box says it is there before it is ticked: the consent box of the login, the
// registration and the import.
TEST_P(ThemeLookTest, AnUntickedCheckBoxStandsOut) {
  auto* box = new QCheckBox;
  sandbox_.root()->layout()->addWidget(box);
  test::showExposed(sandbox_.root());
  test::processPending();
  QStyleOptionButton option;
  option.initFrom(box);
  const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
  ASSERT_TRUE(indicator.isValid());
  const QImage image = box->grab().toImage();
  EXPECT_GE(test::strongestContrast(image, indicator, windowColor()), 3.0);
}

// A radio mark says it is there before it is chosen, and the chosen one keeps its dot: the
// direction of the strategy editor (做多, 做空), whose field opens with 做多 chosen.
TEST_P(ThemeLookTest, AnUnchosenRadioMarkStandsOut) {
  namespace spb = goproto::quant::strategy;
  spb::Strategy strategy;
  auto* field =
      new form::RadioField<spb::BuyDirection>(&strategy, "OpenBuyDirection",
                                              {.options = {{spb::BUY_DIRECTION_LONG, QStringLiteral("做多")},
                                                           {spb::BUY_DIRECTION_SHORT, QStringLiteral("做空")}}});
  sandbox_.root()->layout()->addWidget(field);
  test::showExposed(sandbox_.root());
  test::processPending();
  ASSERT_EQ(field->chosen(), 0);
  const auto mark = [](QRadioButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    return button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
  };
  QRadioButton* chosen = field->buttons()[0];
  QRadioButton* other = field->buttons()[1];
  const QRect chosenMark = mark(chosen), otherMark = mark(other);
  ASSERT_TRUE(otherMark.isValid());
  const QImage chosenImage = chosen->grab().toImage(), otherImage = other->grab().toImage();
  EXPECT_GE(test::strongestContrast(otherImage, otherMark, windowColor()), 3.0) << "做空's circle";
  EXPECT_GE(test::contrastRatio(chosenImage.pixelColor(chosenMark.center()), otherImage.pixelColor(otherMark.center())),
            3.0)
      << "做多's dot";
}

// An off switch says that it is there and which way it stands: its track against the surface it
// lies on (the window, the containers of the settings pages), its knob against its track.
TEST_P(ThemeLookTest, AnOffSwitchStandsOut) {
  const bool dark = GetParam() == ThemeMode::Dark;
  for (const QColor& surface : {windowColor(), containerColor(dark)}) {
    SCOPED_TRACE(surface.name().toStdString());
    auto* box = new QWidget;
    box->setAutoFillBackground(true);
    QPalette p = box->palette();
    p.setColor(QPalette::Window, surface);
    box->setPalette(p);
    box->setFixedSize(64, 40);
    auto* off = new Switch(box);
    off->move(10, 8);
    sandbox_.root()->layout()->addWidget(box);
    test::showExposed(sandbox_.root());
    test::processPending();
    ASSERT_FALSE(off->isChecked());
    const QImage image = box->grab().toImage();
    const QRect r = off->geometry();
    // Off, the knob sits at the start of the track: its middle there, the bare track at the end.
    const QColor knob = image.pixelColor(r.left() + 12, r.center().y());
    const QColor track = image.pixelColor(r.right() - 8, r.center().y());
    EXPECT_GE(test::contrastRatio(track, surface), 3.0) << "the track " << track.name().toStdString();
    EXPECT_GE(test::contrastRatio(knob, track), 3.0) << "the knob " << knob.name().toStdString();
  }
}

// The charts of the account and back-test reports (每日收益率, 累计收益率): their titles and the
// values along their axis read on the page.
TEST_P(ThemeLookTest, AChartsTitleAndValuesRead) {
  auto* chart = new DateLineChart(QStringLiteral("每日收益率"), {{.name = QStringLiteral("收益率")}});
  chart->setPrimaryLabelFormat(QStringLiteral("%.2f%%"));
  chart->setData({20240102, 20240103, 20240104, 20240105}, {{0.5, -1.25, 2, 0.75}});
  sandbox_.root()->layout()->addWidget(chart);
  test::showExposed(sandbox_.root());
  ASSERT_TRUE(test::waitUntil([&] { return chart->chart()->plotArea().width() > 100; }));
  test::processPending();
  const QImage image = chart->grab().toImage();
  const QRect plot = chart->chart()->plotArea().toRect();
  const QColor page = image.pixelColor(1, 1);
  const QRect title(plot.left(), 0, plot.width(), plot.top() - 4);
  const QRect values(0, plot.top() + 4, plot.left() - 4, plot.height() - 8);
  EXPECT_GE(test::strongestContrast(image, title, page), 4.5) << "the title";
  EXPECT_GE(test::strongestContrast(image, values, page), 4.5) << "the values";
}

// The marks that stand out against `background` inside `area` of `image`, row by row: the first
// and last column of each row that has any, from the top.
std::vector<std::pair<int, int>> markedRows(const QImage& image, const QRect& area, const QColor& background) {
  std::vector<std::pair<int, int>> rows;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    int first = -1, last = -1;
    for (int x = area.left(); x <= area.right(); ++x) {
      if (test::contrastRatio(image.pixelColor(x, y), background) < 2.0) continue;
      if (first < 0) first = x;
      last = x;
    }
    if (first >= 0) rows.emplace_back(first, last);
  }
  return rows;
}

// An arrow: a few rows of marks, narrow at its point and wide at its base, the point over the
// middle of the base; `up` when the point is on top.
bool isArrow(const std::vector<std::pair<int, int>>& rows, bool up) {
  if (rows.size() < 3) return false;
  const auto& point = up ? rows.front() : rows.back();
  const auto& base = up ? rows.back() : rows.front();
  const int pointWidth = point.second - point.first + 1, baseWidth = base.second - base.first + 1;
  const double middle = (base.first + base.second) / 2.0, pointMiddle = (point.first + point.second) / 2.0;
  return baseWidth >= 5 && pointWidth < baseWidth && std::abs(pointMiddle - middle) <= 1.5;
}

// The time picker that a time field opens (the strategy editor's 切换时间) steps its hours
// with two arrows that look like arrows, each where a press steps the time its way.
TEST_P(ThemeLookTest, TheTimePickersArrowsPointUpAndDown) {
  goproto::quant::strategy::Strategy strategy;
  auto* field = new form::TimeField(&strategy, "OptionSwitchTime", {.label = QStringLiteral("切换时间")});
  sandbox_.root()->layout()->addWidget(field);
  test::showExposed(sandbox_.root());
  test::press(field->input());
  ASSERT_TRUE(test::waitUntil([] { return !Overlay::open().isEmpty(); }));
  auto* picker = qobject_cast<form::TimePicker*>(Overlay::open().last()->content());
  ASSERT_NE(picker, nullptr);
  QTimeEdit* editor = picker->editor();
  test::processPending();
  QStyleOptionSpinBox option;
  option.initFrom(editor);
  option.subControls = QStyle::SC_All;
  option.buttonSymbols = editor->buttonSymbols();
  option.frame = editor->hasFrame();
  const QImage image = editor->grab().toImage();
  const QColor base = editor->palette().color(QPalette::Base);
  for (const auto& [part, up] : {std::pair{QStyle::SC_SpinBoxUp, true}, std::pair{QStyle::SC_SpinBoxDown, false}}) {
    SCOPED_TRACE(up ? "up" : "down");
    const QRect button = editor->style()->subControlRect(QStyle::CC_SpinBox, &option, part, editor);
    // Inside the button, clear of the lines that part it from the time and from the other one.
    EXPECT_TRUE(isArrow(markedRows(image, button.adjusted(2, 2, -2, -2), base), up));
  }
  ASSERT_EQ(editor->time(), QTime(0, 0));
  test::press(editor,
              editor->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, editor).center());
  EXPECT_EQ(editor->time(), QTime(1, 0));
  test::press(editor,
              editor->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown, editor).center());
  EXPECT_EQ(editor->time(), QTime(0, 0));
  picker->cancel();
}

// The drop-down of a choice field (限价, 市价 of order entry) and the steps of a number field lie
// flat in the field, as its text does: no shaded button of the base style inside the outline,
// whether the pointer is away or over them.
TEST_P(ThemeLookTest, DropDownAndStepButtonsLieFlatInTheirField) {
  auto* combo = new QComboBox;
  combo->addItems({QStringLiteral("限价"), QStringLiteral("市价")});
  auto* spin = new QSpinBox;
  auto* decimals = new QDoubleSpinBox;
  for (QWidget* w : {static_cast<QWidget*>(combo), static_cast<QWidget*>(spin), static_cast<QWidget*>(decimals)})
    sandbox_.root()->layout()->addWidget(w);
  test::showExposed(sandbox_.root());
  // The buttons' rectangles as the style lays them out for each field.
  const auto comboButton = [combo] {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.subControls = QStyle::SC_All;
    option.frame = combo->hasFrame();
    return QList<QRect>{combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo)};
  };
  const auto stepButtons = [](QAbstractSpinBox* box) {
    return [box] {
      QStyleOptionSpinBox option;
      option.initFrom(box);
      option.subControls = QStyle::SC_All;
      option.buttonSymbols = box->buttonSymbols();
      option.frame = box->hasFrame();
      QList<QRect> out;
      for (auto part : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown})
        out << box->style()->subControlRect(QStyle::CC_SpinBox, &option, part, box);
      return out;
    };
  };
  const struct {
    const char* name;
    QWidget* field;
    std::function<QList<QRect>()> buttons;
  } fields[] = {{"a drop-down", combo, comboButton},
                {"a number field", spin, stepButtons(spin)},
                {"a decimal field", decimals, stepButtons(decimals)}};
  for (const auto& f : fields) {
    for (const bool hovered : {false, true}) {
      SCOPED_TRACE(std::string(f.name) + (hovered ? ", the pointer over its button" : ""));
      const QList<QRect> buttons = f.buttons();
      ASSERT_FALSE(buttons.isEmpty());
      QTest::mouseMove(f.field->window()->windowHandle(),
                       hovered ? f.field->mapTo(f.field->window(), buttons[0].center()) : QPoint(2, 2));
      test::processPending();
      const QImage image = f.field->grab().toImage();
      const QPalette palette = f.field->palette();
      // What the field is made of: its background, its outline (the highlight while it has the
      // focus), and the arrows, which lie in the middle of their buttons.
      const QList<QColor> own{palette.color(QPalette::Base), palette.color(QPalette::Mid),
                              palette.color(QPalette::Highlight)};
      const auto near = [](const QColor& a, const QColor& b) {
        return std::max(
                   {std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())}) <= 16;
      };
      const QRect inside = image.rect().adjusted(2, 2, -2, -2);
      for (const QRect& button : buttons) {
        const QPoint middle = button.center();
        int foreign = 0;
        QColor seen;
        for (int y = button.top(); y <= button.bottom(); ++y)
          for (int x = button.left(); x <= button.right(); ++x) {
            if (!inside.contains(x, y) || (std::abs(x - middle.x()) <= 5 && std::abs(y - middle.y()) <= 4)) continue;
            const QColor c = image.pixelColor(x, y);
            if (std::none_of(own.begin(), own.end(), [&](const QColor& o) { return near(c, o); })) {
              ++foreign;
              seen = c;
            }
          }
        EXPECT_EQ(foreign, 0) << "pixels of a button's own shade, such as " << seen.name().toStdString();
        EXPECT_GE(test::strongestContrast(image, QRect(middle - QPoint(5, 4), middle + QPoint(5, 4)), own[0]), 3.0)
            << "the arrow";
      }
    }
  }
}

// A row of tabs worked from the keyboard shows the app's ring along its chosen tab and nothing
// else: inside the tab, the style's own frame of the focus would be a second, fainter mark over
// its title (自选 of the quotes page).
TEST_P(ThemeLookTest, ATabShowsTheKeyboardsFocusByTheRingAlone) {
  showKeyboardFocus();
  auto* field = new QLineEdit;
  auto* tabs = new QTabBar;
  tabs->setDrawBase(false);
  tabs->setStyleSheet(
      QStringLiteral("QTabBar::tab{padding:8px 14px;border:none;background:transparent;}"
                     "QTabBar::tab:selected{color:palette(highlight);border-bottom:2px solid palette(highlight);}"));
  for (const char* t : {"自选", "主力合约"}) tabs->addTab(QString::fromUtf8(t));
  sandbox_.root()->layout()->addWidget(field);
  sandbox_.root()->layout()->addWidget(tabs);
  test::showExposed(sandbox_.root());
  sandbox_.root()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(sandbox_.root()));
  const QRect inside = tabs->tabRect(0).adjusted(4, 4, -4, -4);
  test::press(field);
  test::processPending();
  const QImage unfocused = tabs->grab().toImage().copy(inside);
  ASSERT_TRUE(test::tabTo(tabs));
  test::processPending();
  ASSERT_NE(focusRingOf(tabs), nullptr);
  const QImage shown = tabs->grab().toImage();
  const QRect edge(tabs->tabRect(0).left(), inside.top(), 3, inside.height());
  EXPECT_GE(test::strongestContrast(shown, edge, windowColor()), 3.0) << "the ring along the tab";
  const QImage focused = shown.copy(inside);
  ASSERT_EQ(focused.size(), unfocused.size());
  int marked = 0;
  for (int y = 0; y < focused.height(); ++y)
    for (int x = 0; x < focused.width(); ++x) marked += focused.pixel(x, y) != unfocused.pixel(x, y);
  EXPECT_EQ(marked, 0) << "pixels inside the tab that only its focus paints";
}

// Widgets that follow the theme set their colours as their palette changes; the theme's style
// sheet, set after its palette, leaves them as they set them: the title of a collapsed tile (the
// editor's 触发开仓) reads in the new theme, there and back.
TEST(ThemeSwitch, WidgetsKeepTheColoursTheySetOnAPaletteChange) {
  test::app();
  test::Sandbox sandbox(true);
  applyThemeMode(ThemeMode::Light);
  auto* column = new QVBoxLayout(sandbox.root());
  auto* title = new QLabel(QStringLiteral("触发开仓"));
  column->addWidget(new ExpansionTile(title, [] { return QList<QWidget*>{}; }));
  test::showExposed(sandbox.root());
  for (const ThemeMode mode : {ThemeMode::Dark, ThemeMode::Light}) {
    SCOPED_TRACE(mode == ThemeMode::Dark ? "to dark" : "back to light");
    applyThemeMode(mode);
    test::processPending();
    EXPECT_EQ(title->palette().color(QPalette::WindowText),
              themePalette(mode == ThemeMode::Dark).color(QPalette::Text));
  }
  sandbox.closeWindows();
  applyThemeMode(ThemeMode::Light);
}

INSTANTIATE_TEST_SUITE_P(BothThemes, ThemeLookTest, ::testing::Values(ThemeMode::Light, ThemeMode::Dark),
                         [](const auto& info) { return info.param == ThemeMode::Dark ? "Dark" : "Light"; });

}  // namespace
}  // namespace velkan
