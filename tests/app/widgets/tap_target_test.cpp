// Views that act as buttons and the mark of the keyboard's focus, on a shown window: a tap target
// acts on a left-button release over it, Space and Enter, once per key however long it is held,
// and on nothing else, and so does a button; the focus that Tab brings shows on every stop, the
// one a click brings does not, and a click puts away the mark the keyboard left.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleOption>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "contrast.h"
#include "qt_app.h"
#include "sandbox.h"
#include "user_input.h"
#include "widgets/focus_ring.h"
#include "widgets/tap_target.h"

namespace velkan {
namespace {

class TapTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::app();
    showKeyboardFocus();
    auto* column = new QVBoxLayout(sandbox_.root());
    field_ = new QLineEdit;
    tile_ = new QWidget;
    tile_->setFixedSize(120, 60);
    makeTapTarget(tile_, [this] { ++taps_; });
    // Filled with the highlight colour, as the app's main buttons are.
    button_ = new QPushButton(QStringLiteral("买多"));
    button_->setStyleSheet(QStringLiteral("QPushButton{border:none;background:palette(highlight);padding:12px;}"));
    for (QWidget* w : {static_cast<QWidget*>(field_), tile_, static_cast<QWidget*>(button_)}) column->addWidget(w);
    test::showExposed(sandbox_.root());
    sandbox_.root()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sandbox_.root()));
  }

  test::Sandbox sandbox_{true};
  QLineEdit* field_ = nullptr;
  QWidget* tile_ = nullptr;
  QPushButton* button_ = nullptr;
  int taps_ = 0;
};

TEST_F(TapTargetTest, ActsOnAReleaseSpaceAndEnterOnly) {
  struct Way {
    const char* how;
    std::function<void()> act;
    int taps;
  };
  const auto key = [this](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    return [this, k, m] { test::keyPress(tile_, k, m); };
  };
  const Way ways[] = {
      {"a click", [this] { test::press(tile_); }, 1},
      {"Space", key(Qt::Key_Space), 1},
      {"Return", key(Qt::Key_Return), 1},
      {"Enter of the keypad", key(Qt::Key_Enter, Qt::KeypadModifier), 1},
      {"a letter", key(Qt::Key_A), 0},
      {"Ctrl+Return", key(Qt::Key_Return, Qt::ControlModifier), 0},
      {"Space held down",
       [this] {
         test::keyPress(tile_, Qt::Key_Space);
         for (int i = 0; i < 3; ++i) {
           QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
           QApplication::sendEvent(tile_, &repeat);
         }
       },
       1},
  };
  for (const Way& way : ways) {
    taps_ = 0;
    way.act();
    EXPECT_EQ(taps_, way.taps) << way.how;
  }
}

TEST_F(TapTargetTest, TheFocusThatTabBringsShows) {
  // Tab from the field to the tile, then to the button.
  test::keyPress(field_, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), tile_);
  EXPECT_NE(focusRingOf(tile_), nullptr);
  test::keyToFocus(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), button_);
  EXPECT_EQ(focusRingOf(tile_), nullptr) << "only where the focus is";
  ASSERT_NE(focusRingOf(button_), nullptr);
  test::processPending();
  // On the filled button the ring's inner line stands out from the fill.
  const QImage image = button_->grab().toImage();
  const QColor fill = image.pixelColor(image.width() / 2, image.height() - 8);
  EXPECT_GE(test::strongestContrast(image, QRect(0, 0, 5, image.height()), fill), 3.0);
  // A click moves the focus without a mark.
  test::press(tile_);
  EXPECT_EQ(QApplication::focusWidget(), tile_);
  EXPECT_EQ(focusRingOf(tile_), nullptr);
  EXPECT_EQ(focusRingOf(button_), nullptr);
}

// Every kind of stop the app's pages hold shows where Tab put the focus: a list that scrolls, a
// view that takes the keys itself, as well as buttons, fields and boxes.
TEST_F(TapTargetTest, EveryStopShowsTheFocusThatTabBrings) {
  auto* column = static_cast<QVBoxLayout*>(sandbox_.root()->layout());
  auto* box = new QCheckBox(QStringLiteral("记住"));
  auto* list = new QScrollArea;
  auto* rows = new QWidget;
  auto* rowColumn = new QVBoxLayout(rows);
  for (const char* text : {"一", "二", "三"}) rowColumn->addWidget(new QLabel(QString::fromUtf8(text)));
  list->setWidget(rows);
  list->setFixedHeight(80);
  auto* chart = new QWidget;
  chart->setFixedSize(160, 60);
  chart->setFocusPolicy(Qt::StrongFocus);
  for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(list), chart}) column->addWidget(w);
  sandbox_.root()->resize(400, 500);
  test::processPending();
  field_->setFocus(Qt::OtherFocusReason);
  const QList<test::TabStop> stops = test::walkTabStops();
  EXPECT_EQ(stops.size(), 6);
  EXPECT_TRUE(test::unmarkedStops(stops).isEmpty()) << test::unmarkedStops(stops).join(", ").toStdString();
}

// A row of tabs (the lists of the quotes page, the panels of the quote detail page) shows where
// Tab put the focus as every stop does, with the ring, along the tab that the arrow keys choose.
TEST_F(TapTargetTest, ARowOfTabsShowsTheRingOnItsChosenTab) {
  const struct {
    const char* name;
    QString sheet;
    bool documentMode;
  } looks[] = {
      {"tabs underlined by the page's sheet",
       QStringLiteral("QTabBar::tab{padding:8px 14px;border:none;background:transparent;}"
                      "QTabBar::tab:selected{color:palette(highlight);border-bottom:2px solid palette(highlight);}"),
       false},
      {"the style's own tabs", QString(), true},
  };
  for (const auto& look : looks) {
    SCOPED_TRACE(look.name);
    auto* tabs = new QTabBar;
    tabs->setDrawBase(false);
    tabs->setDocumentMode(look.documentMode);
    tabs->setStyleSheet(look.sheet);
    for (const char* t : {"自选", "主力合约", "深度测试"}) tabs->addTab(QString::fromUtf8(t));
    sandbox_.root()->layout()->addWidget(tabs);
    test::processPending();
    ASSERT_TRUE(test::tabTo(tabs));
    const QColor page = tabs->palette().color(QPalette::Window);
    for (const int chosen : {0, 1}) {
      if (chosen == 1) test::keyToFocus(Qt::Key_Right);
      ASSERT_EQ(tabs->currentIndex(), chosen);
      ASSERT_NE(focusRingOf(tabs), nullptr);
      test::processPending();
      const QImage image = tabs->grab().toImage();
      // The leading edge of a tab, clear of the underline of the chosen one.
      const auto edge = [&](int index) {
        const QRect tab = tabs->tabRect(index);
        return QRect(tab.left(), tab.top() + 4, 3, tab.height() - 8);
      };
      // The ring's outer line is the highlight.
      const auto ringed = [&](int index) {
        const QRect strip = edge(index);
        for (int y = strip.top(); y <= strip.bottom(); ++y)
          for (int x = strip.left(); x <= strip.right(); ++x)
            if (test::contrastRatio(image.pixelColor(x, y), tabs->palette().color(QPalette::Highlight)) < 1.1)
              return true;
        return false;
      };
      EXPECT_GE(test::strongestContrast(image, edge(chosen), page), 3.0) << "the mark on tab " << chosen;
      EXPECT_TRUE(ringed(chosen)) << "the ring on tab " << chosen;
      EXPECT_FALSE(ringed(1 - chosen)) << "a ring on tab " << 1 - chosen;
    }
    // Away from the row, no ring is left on it.
    test::keyToFocus(Qt::Key_Tab);
    EXPECT_EQ(focusRingOf(tabs), nullptr);
    delete tabs;
  }
}

// Once the keyboard has moved the focus, a press of the mouse takes every mark of it away: the
// ring, and the toolkit's own marks, which follow the window's keyboard state (a button that the
// press gave the focus, a check box).
TEST_F(TapTargetTest, AMousePressPutsTheKeyboardsMarkAway) {
  auto* box = new QCheckBox(QStringLiteral("记住"));
  auto* text = new QLabel(QStringLiteral("说明"));
  for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(text)}) sandbox_.root()->layout()->addWidget(w);
  test::processPending();
  struct Case {
    const char* press;
    QWidget* pressed;
    QWidget* tabbedTo;
  };
  const Case cases[] = {
      {"a button, which takes the focus", button_, tile_},
      {"a check box, which takes the focus", box, tile_},
      {"a text beside the ringed tile", text, tile_},
      {"the ringed button itself", button_, button_},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.press);
    k.tabbedTo->clearFocus();
    ASSERT_TRUE(test::tabTo(k.tabbedTo));
    ASSERT_NE(focusRingOf(k.tabbedTo), nullptr);
    test::press(k.pressed);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focusRingOf(focus), nullptr) << "ring on " << focus->metaObject()->className();
    EXPECT_EQ(focusRingOf(k.tabbedTo), nullptr);
    QStyleOption drawn;
    drawn.initFrom(focus);
    EXPECT_FALSE(drawn.state & QStyle::State_KeyboardFocusChange)
        << focus->metaObject()->className() << " is drawn with the keyboard's focus";
  }
}

// A focused button acts on Enter as on Space, once per key however long it is held, as the tiles
// do; a check box keeps to Space.
TEST_F(TapTargetTest, AFocusedButtonActsOnEnter) {
  auto* tool = new QToolButton;
  tool->setText(QStringLiteral("搜索"));
  auto* box = new QCheckBox(QStringLiteral("记住"));
  for (QWidget* w : {static_cast<QWidget*>(tool), static_cast<QWidget*>(box)}) sandbox_.root()->layout()->addWidget(w);
  pressButtonsWithEnter();
  int pressed = 0;
  for (QAbstractButton* b : {static_cast<QAbstractButton*>(button_), static_cast<QAbstractButton*>(tool),
                             static_cast<QAbstractButton*>(box)})
    QObject::connect(b, &QAbstractButton::clicked, sandbox_.root(), [&pressed] { ++pressed; });
  struct Case {
    const char* how;
    QAbstractButton* button;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int presses;
  };
  const Case cases[] = {
      {"Return on a push button", button_, Qt::Key_Return, Qt::NoModifier, 1},
      {"Enter of the keypad on a push button", button_, Qt::Key_Enter, Qt::KeypadModifier, 1},
      {"Return on a tool button", tool, Qt::Key_Return, Qt::NoModifier, 1},
      {"Space on a tool button", tool, Qt::Key_Space, Qt::NoModifier, 1},
      {"Ctrl+Return", button_, Qt::Key_Return, Qt::ControlModifier, 0},
      {"Return on a check box", box, Qt::Key_Return, Qt::NoModifier, 0},
  };
  for (const Case& k : cases) {
    pressed = 0;
    test::keyPress(k.button, k.key, k.modifiers);
    EXPECT_EQ(pressed, k.presses) << k.how;
  }
  pressed = 0;
  test::keyPress(button_, Qt::Key_Return);
  for (int i = 0; i < 3; ++i) {
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QApplication::sendEvent(button_, &repeat);
  }
  EXPECT_EQ(pressed, 1) << "Return held down";
}

}  // namespace
}  // namespace velkan
