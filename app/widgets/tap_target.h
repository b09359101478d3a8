#pragma once
// A view that acts as a button for the hand and for the keyboard alike: a tile, a link, a
// read-only field that opens a picker. It takes the focus by Tab and by a click, shows it as
// buttons do (focus_ring.h), and a left-button release over it, Space or Enter runs its action.
// A picker field, one that shows a picked value, opens its picker also on Alt+Down and F4, the
// keys of the toolkit's own drop-downs: a read-only line edit made a tap target is one, and so is
// any view made one by makePickerField.
//
//   makeTapTarget(tile, [this] { openOrderEntry(); });
//   makeTapTarget(dateInput, [this] { pickDay(); });        // a read-only QLineEdit
//   makePickerField(colourSwatch, [this] { openPalette(); });

#include <functional>

class QWidget;

namespace velkan {

// `onTap` may take `target` away (a page that closes); nothing of it is touched afterwards.
void makeTapTarget(QWidget* target, std::function<void()> onTap);
void makePickerField(QWidget* field, std::function<void()> open);
bool isTapTarget(const QWidget* w);

// Installs on the application object that a focused button acts on Enter as on Space, as a tap
// target does; calling it again changes nothing.
void pressButtonsWithEnter();

}  // namespace velkan
