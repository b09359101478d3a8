#pragma once
// A button whose press waits for an answer (a request, a confirmation it opened): busy, it keeps
// the focus, looks dimmed and takes no press, click, Return, Enter or Space until it is no longer
// busy. Made inactive instead, it gave the focus away to the next stop of the window (the rail, a
// page's back arrow, 忘记密码), where the trader's next Return acted.
//
//   setBusy(submit, true);    // as the request goes out
//   setBusy(submit, false);   // its answer came
//
// The look is the style sheets': a busy button carries the property "busy", which the app's sheet
// draws as it draws an inactive one; a button with a sheet of its own says how it looks busy. A
// button that draws no sheet (an icon of a tool button) is drawn faded.

class QAbstractButton;

namespace velkan {

void setBusy(QAbstractButton* button, bool busy);
bool isBusy(const QAbstractButton* button);

}  // namespace velkan
