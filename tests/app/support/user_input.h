#pragma once
// Input as the window system delivers it, for tests of what a user's hand does: a wheel turn
// over a widget (passed on to its parents when the widget ignores it, as the toolkit does for
// real turns) and a double click (two presses in a row; the second lands on whatever the
// first left).

#include <QPoint>

class QWidget;

namespace velkan::test {

// Turns the wheel by `angle` (120 is one notch; positive away from the user) over the point
// `at` of `widget` (its centre by default), reaching the deepest visible child there first.
void wheelOver(QWidget* widget, int angle, QPoint at = {});
// A double click at the centre of `widget`: press, release, double-click press, release.
void doubleClick(QWidget* widget);

}  // namespace velkan::test
