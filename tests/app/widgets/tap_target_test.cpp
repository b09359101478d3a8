// Views that act as buttons and the mark of the keyboard's focus, on a shown window: a tap target
// acts on a left-button release over it, Space and Enter, once per key however long it is held,
// and on nothing else; the focus that Tab brings shows on buttons and tap targets, the one a click
// brings does not.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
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

}  // namespace
}  // namespace velkan
