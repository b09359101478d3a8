#pragma once
// The ways a hand works a view that acts as a button (a tile, a card, a row, a picture): a click,
// or Return or Space once Tab brought the focus to it, as a trader without a mouse does. A test of
// such a view runs over all three and checks what each did, and that it did it once.
//
//   for (const auto& way : test::kTapWays) {
//     SCOPED_TRACE(way.how);
//     ASSERT_TRUE(way.tap(card, {}));
//     EXPECT_EQ(opened(), 1);
//   }
//
// The keys need the window active and the focus ring installed (showKeyboardFocus): a view that
// Tab comes to but that shows no ring fails as one that Tab never comes to.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPoint>
#include <QWidget>

#include "user_input.h"
#include "widgets/focus_ring.h"

namespace velkan::test {

struct TapWay {
  const char* how;
  // `at` is where a click lands in the view (its centre when null); the keys ignore it.
  ::testing::AssertionResult (*tap)(QWidget* view, QPoint at);
};

// The key goes to `view` at once when it has the focus already (a page that took it as it opened).
inline ::testing::AssertionResult tabThenKey(QWidget* view, Qt::Key key) {
  if (QApplication::focusWidget() != view) {
    if (!tabTo(view)) return ::testing::AssertionFailure() << "Tab never comes to it";
    if (!focusRingOf(view)) return ::testing::AssertionFailure() << "it shows no focus";
  }
  keyToFocus(key);
  return ::testing::AssertionSuccess();
}

inline const TapWay kTapWays[3] = {
    {"click",
     [](QWidget* view, QPoint at) {
       press(view, at);
       return ::testing::AssertionSuccess();
     }},
    {"Return", [](QWidget* view, QPoint) { return tabThenKey(view, Qt::Key_Return); }},
    {"Space", [](QWidget* view, QPoint) { return tabThenKey(view, Qt::Key_Space); }},
};

}  // namespace velkan::test
