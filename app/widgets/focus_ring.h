#pragma once
// Where the keyboard is. While a window is worked from the keyboard (Tab, Shift+Tab or a shortcut
// moved its focus, which the toolkit marks on the window), the view with the focus shows a ring
// along its edge: the highlight colour with a line of the window colour inside it, so that it
// shows on a button filled with the highlight as well as on the page. Every stop gets it, a list
// that scrolls or a view that takes the keys itself as well as a button or a tap target
// (tap_target.h), and a row of tabs along the tab its arrow keys chose, except the ones that show
// their focus themselves: text inputs, check boxes and radio marks, text with links, and a
// dialog's barrier, which holds the focus for its dialog. A press of the mouse ends the keyboard's
// turn: the ring goes, and so do the toolkit's own marks that follow the window's keyboard state,
// until the keyboard moves the focus again. The app's style sheet draws no focus for the buttons it
// styles, which left a trader working from the keyboard without a mark.
//
//   velkan::showKeyboardFocus();   // once, for the whole application (the root window does it)

class QPainter;
class QPalette;
class QRectF;
class QWidget;

namespace velkan {

// How far the ring reaches in from the edges of the view it marks, with a pixel to spare: a stop
// keeps what it shows at least this far inside its edges, or the ring is drawn over it.
inline constexpr int kFocusRingWidth = 4;

// Installs the rule on the application object; calling it again changes nothing.
void showKeyboardFocus();

// Draws the ring along the inside of `box`: what marks a part of a view the keyboard works in as
// the ring marks a whole view.
void paintFocusRing(QPainter& p, const QRectF& box, const QPalette& palette);

// The ring on `w` now, or nullptr.
QWidget* focusRingOf(const QWidget* w);

}  // namespace velkan
