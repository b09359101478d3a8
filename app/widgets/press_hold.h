#pragma once
// One action per press: a button whose action sends a request is busy (busy_button.h) from the
// press until the reply or the failure, so a double click, or a click while the gateway is slow,
// acts once, and the focus stays on the button.
//
//   onPress(save, [this](PressHold hold) {
//     if (!valid()) return;   // nothing sent: the hold goes and the button is active again
//     grpcRequest(cmd, req, {.context = this}).then(...).finally(hold.releaser());
//   });
//
//   PressHold hold({copy, reload, overwrite});   // several buttons that are one choice
//
// A hold is shared by its copies. The buttons take presses again when release() is called or
// when the last copy goes (an action that sent nothing, a reply dropped with its context). A
// button that was inactive or busy when the hold began stays so; a SubmitButton shows its spinner.

#include <QAbstractButton>
#include <QList>
#include <functional>
#include <memory>

namespace velkan {

class PressHold {
 public:
  explicit PressHold(QList<QAbstractButton*> buttons);
  explicit PressHold(QAbstractButton* button) : PressHold(QList<QAbstractButton*>{button}) {}

  // Makes the buttons active again (once; later calls and the last copy's end change nothing).
  void release() const;
  // A callable that releases, for a request's finally().
  std::function<void()> releaser() const;
  bool released() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// Runs `action` on each click of `button` with a hold on it, taken before the action runs.
void onPress(QAbstractButton* button, std::function<void(PressHold)> action);

}  // namespace velkan
