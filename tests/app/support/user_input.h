#pragma once
// Input as the window system delivers it, for tests of what a user's hand does. Presses and keys
// enter through the widget's window at a point on the screen, so they reach whatever widget is
// there at that moment (as a real pointer does), and the event loop with its painting runs between
// a press and its release: a button repaints between flipping its state and emitting `clicked`,
// which `QAbstractButton::click()` skips. A test that calls `click()` or a handler checks logic,
// not the press.
//
//   test::press(page->saveButton());                       // one click at its centre
//   test::doubleClickAt(row->deleteIcon());                // two presses at one screen point
//   test::clicksAt(stepper, 10, {}, {}, 200);               // ten presses, 200 ms apart
//   test::doubleClickAt(toggle, {}, [&] { return waitUntil(swapped); });  // a slow page between
//   test::keyPress(field, Qt::Key_Return);
//   ASSERT_TRUE(test::tabTo(page->buyButton()));  test::keyToFocus(Qt::Key_Space);

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <Qt>
#include <functional>

class QWidget;

namespace velkan::test {

// Shows `widget`'s window when it is hidden and waits until the window system exposed it.
void showExposed(QWidget* widget);

// Scrolls the scroll areas around `widget` until its centre is where the pointer reaches it (the
// widget itself is there, the layout has settled, no animation of the window runs), as a user
// scrolls before pressing; false when that never happens within `ms`.
bool scrollIntoView(QWidget* widget, int ms = 5000);

// A click at the point `at` of `widget` (its centre by default): a press, the event loop with
// painting, a release, the event loop again. The events go to the widget's window at that screen
// point, so a widget covering it (a dialog's barrier) gets them, not necessarily `widget`.
void press(QWidget* widget, QPoint at = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Quick clicks: `count` clicks `gapMs` apart at ONE screen point, found once from `widget` before
// the first press. The window system turns the second press into a double-click press and the
// third into a plain press again, and each lands on whatever the clicks before it left under the
// pointer (a rebuilt row, the opposite button, a dialog that opened). `between`, when given, runs
// after the first click instead of the plain event-loop turns (a test waits there for the page's
// change that a slow reply brings); the event timestamps still say `gapMs`, which is what the
// toolkit goes by.
void clicksAt(QWidget* widget, int count, QPoint at = {}, const std::function<void()>& between = {}, int gapMs = 80);
// Two quick clicks at one point (clicksAt).
void doubleClickAt(QWidget* widget, QPoint at = {}, const std::function<void()>& between = {}, int gapMs = 80);
// Three quick clicks at one point (clicksAt).
void tripleClickAt(QWidget* widget, QPoint at = {}, const std::function<void()>& between = {}, int gapMs = 80);

// A key press and release delivered through the window to `widget`, which takes the keyboard
// focus first as a user's tab or click would give it.
void keyPress(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Text as an input method commits it (a Chinese full stop, full-width digits: characters no key
// code names) to `widget`, which takes the keyboard focus first.
void commitText(QWidget* widget, const QString& text);

// A key press and release to whatever has the keyboard focus now (the active window when nothing
// has it), through its window, as the keyboard sends them: Tab moves the focus on from there.
void keyToFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Presses Tab, as a user does to reach `target`, until it has the focus; false when it does not
// come within `limit` presses.
bool tabTo(QWidget* target, int limit = 40);

// One stop of a walk with Tab, as the screen showed it: whether the window looked different where
// the stop is while it had the focus than once Tab had moved on (a stop that shows the keyboard
// nothing looks the same), and whether all of it was in view while it had the focus.
struct TabStop {
  QPointer<QWidget> widget;
  QString name;
  bool marked = false;
  bool inView = false;
};
// Presses Tab from the focus of the moment until the focus comes back to a stop already visited
// (or `limit` presses), grabbing the window where each stop is; `within` ends the walk at the
// first stop outside it. A stop's `name` says what it is, for the messages of a failing test.
QList<TabStop> walkTabStops(int limit = 60, const std::function<bool(QWidget*)>& within = {});
// Once round the window's order of Tab from the focus of the moment, with Tab or, `backward`, with
// Shift+Tab: the names of the stops in the order they came, the focus of the moment first. It came
// round when the focus came back there; else `stuck` says where the walk was caught: a stop that Tab
// does not leave, a part of the window that the focus goes round in, or the focus lost.
struct TabRound {
  QStringList stops;
  QList<QPointer<QWidget>> widgets;
  bool cameRound = false;
  QString stuck;
};
TabRound tabRound(bool backward = false, int limit = 300);
// The names of the stops of `stops` that showed no mark or were not wholly in view.
QStringList unmarkedStops(const QList<TabStop>& stops);
// Nothing of `w` is cut off by a parent that holds it (a strip scrolled sideways, a page).
bool wholeInView(QWidget* w);

// The ways a hand flips a switch, a check box or a radio: a press of the mouse, or Space once the
// focus is on it. A test of a toggle runs over both.
struct ToggleWay {
  const char* how;
  void (*toggle)(QWidget*);
};
extern const ToggleWay kToggleWays[2];
// The ways a hand opens the picker of a field that shows a picked value (a date, a list of
// choices): a press of the mouse, or Return, Space, Alt+Down or F4 once the focus is on the field.
// A test of a picker field runs over all of them.
extern const ToggleWay kPickerWays[5];
// The two ways above and a double click, with the flips each gives a toggle that changes in place
// under the pointer (a check box, a chip): one, one, and one per press of the double click.
struct CountedToggleWay {
  const char* how;
  void (*toggle)(QWidget*);
  int flips;
};
extern const CountedToggleWay kCountedToggleWays[3];

// Turns the wheel by `angle` (120 is one notch; positive away from the user) over the point
// `at` of `widget` (its centre by default), reaching the deepest visible child there first.
void wheelOver(QWidget* widget, int angle, QPoint at = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A double click on `widget` itself, delivered to it directly: press, release, double-click
// press, release, with no event loop between. Prefer doubleClickAt, which is what a hand does.
void doubleClick(QWidget* widget);

}  // namespace velkan::test
