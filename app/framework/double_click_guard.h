#pragma once
// One action per press, also when the page changes under the pointer. Quick presses at one point
// (each within the double-click interval and distance of the one before; the window system makes
// the second a double-click press and the third a plain press again) land on whatever the first
// click left there: the next row of a list the first click rebuilt, the opposite button that
// replaced the one pressed, the barrier of a dialog that opened, a row of a page that was pushed.
// Such a press is not the user's next click on that widget, so it is dropped together with its
// release, and so is every later press of the same quick run; presses on a widget that stayed
// where it was all go through (a double click, the + of a number pressed ten times).
//
// The framework installs the guard on first use (the root window, a page, a navigator, an
// overlay); it judges by the events' own targets, timestamps and points and the widgets shown
// between them, never by the time of day, so it decides the same way every time.
//
//   velkan::guardDoubleClicks();   // idempotent

namespace velkan {

// Installs the application-wide guard once; later calls do nothing. Needs the application object.
void guardDoubleClicks();

}  // namespace velkan
