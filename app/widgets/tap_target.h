#pragma once
// A view that acts as a button for the hand and for the keyboard alike: a tile, a link, a
// read-only field that opens a picker. It takes the focus by Tab and by a click, shows it as
// buttons do (focus_ring.h), and a left-button release over it, Space or Enter runs its action.
// A read-only field runs it also on Alt+Down and F4, the keys that open the toolkit's own
// drop-downs: every field that shows a picked value is one, whatever it opens.
//
//   makeTapTarget(tile, [this] { openOrderEntry(); });
//   makeTapTarget(dateInput, [this] { pickDay(); });   // a read-only QLineEdit

#include <functional>

class QWidget;

namespace velkan {

// `onTap` may take `target` away (a page that closes); nothing of it is touched afterwards.
void makeTapTarget(QWidget* target, std::function<void()> onTap);
bool isTapTarget(const QWidget* w);

// Installs on the application object that a focused button acts on Enter as on Space, as a tap
// target does; calling it again changes nothing.
void pressButtonsWithEnter();

}  // namespace velkan
