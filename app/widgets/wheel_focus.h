#pragma once
// The mouse wheel changes a value only in the input the user is working in. Drop-downs, spin
// boxes, sliders and tab bars react to the wheel only while they have the focus (taken by a
// click or the keyboard, never by the wheel itself); otherwise the wheel goes on to what holds
// them, so a page scrolls over its fields and leaves every value as it was.
//
//   velkan::requireFocusForWheel();   // once, for the whole application (the root window does it)

class QWidget;

namespace velkan {

// Installs the rule on the application object; calling it again changes nothing.
void requireFocusForWheel();

// Whether `w` is an input whose value the wheel changes (a scroll bar is not: it scrolls).
bool wheelChangesValue(const QWidget* w);

}  // namespace velkan
