#pragma once
// Where the focus goes back when what opened over a view closes (a dialog, a sheet, a page pushed
// on a navigator): to the control that had it when it opened, the one a trader pressed or tabbed
// to. Left to itself, the toolkit hands the focus of a view that hides to the next stop it finds
// after it, which is often the start of the window, a dozen stops away from the form.
//
//   FocusReturn back = FocusReturn::fromFocus();   // as the dialog opens
//   ...
//   back.restore();                                // as it closes, before it hides
//
// Closed from the keyboard (Escape, a key on one of its buttons), what opened it gets the focus
// back marked as the keyboard's, the window being worked from the keyboard from then on, also when
// a click had opened it: the trader's next key goes on from what the ring shows.

#include <QList>
#include <QPointer>
#include <QWidget>

namespace velkan {

class FocusReturn {
 public:
  FocusReturn() = default;
  // The view that has the focus now, or none.
  static FocusReturn fromFocus();

  // The view the focus goes back to, when it is still there.
  QWidget* target() const { return to_; }
  // Gives the focus back when the view is still there, shown and enabled; else, when `within` is
  // given, to its first stop. False when the focus went nowhere. Marked as the keyboard's when the
  // last input the application got was a key.
  bool restore(QWidget* within = nullptr) const;

 private:
  QPointer<QWidget> to_;
};

// Whether Tab may give `w` the focus: it takes it from Tab, and is shown and enabled.
bool isTabStop(const QWidget* w);
// The stops of Tab inside `w` (itself first when it is one), in the window's order of Tab.
QList<QWidget*> stopsIn(QWidget* w);

// The window's order of Tab is the order its widgets came into it in: a view built with a reply,
// or built anew, comes after everything the window held, wherever it stands.
//
//   placeInTabOrder(row, rowAbove);   // a row built late: Tab comes to it after the row above
//   takeTabPlace(fresh, old);         // before `old` goes: `fresh` stands where it stood
//
// Puts what in `w` takes the focus from Tab, shown or not (itself, then its own widgets in their
// order), right after `after` in the window's order, and returns them in that order; without
// `after`, only returns them.
QList<QPointer<QWidget>> placeInTabOrder(QWidget* w, QWidget* after);
// `fresh`, built to stand in place of `old` (still in the window), takes its place in the window's
// order of Tab, and the focus on its stop at the same place when one of `old`'s had it.
void takeTabPlace(QWidget* fresh, QWidget* old);

}  // namespace velkan
