#pragma once
// Where the keyboard is. The button or tap target (tap_target.h) that Tab or Shift+Tab moved the
// focus to shows a ring along its edge: the highlight colour with a line of the window colour
// inside it, so that it shows on a button filled with the highlight as well as on the page. A
// click moves the focus without a ring, as a pointer needs none; text inputs, check boxes and
// radio marks show their focus themselves. The app's style sheet draws no focus for the buttons
// it styles, which left a trader working from the keyboard without a mark.
//
//   velkan::showKeyboardFocus();   // once, for the whole application (the root window does it)

class QWidget;

namespace velkan {

// Installs the rule on the application object; calling it again changes nothing.
void showKeyboardFocus();

// The ring on `w` now, or nullptr.
QWidget* focusRingOf(const QWidget* w);

}  // namespace velkan
