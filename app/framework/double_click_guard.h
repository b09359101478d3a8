#pragma once
// One action per press, also when the page changes under the pointer. The window system turns
// the second press of two quick ones at one point into a double-click press, and it lands on
// whatever the first click left there: the next row of a list the first click rebuilt, the
// opposite button that replaced the one pressed, the barrier of a dialog that opened, a row of a
// page that was pushed. Such a press is not the user's second click on that widget, so it is
// dropped together with its release; a double click on a widget that stayed where it was goes
// through as before.
//
// The framework installs the guard on first use (the root window, a page, a navigator, an
// overlay); it judges by the events' own targets and the widgets shown between them, never by
// the time of day, so it decides the same way every time.
//
//   velkan::guardDoubleClicks();   // idempotent

namespace velkan {

// Installs the application-wide guard once; later calls do nothing. Needs the application object.
void guardDoubleClicks();

}  // namespace velkan
