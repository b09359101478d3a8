#include "widgets/press_hold.h"

#include <QPointer>

#include "widgets/busy_button.h"
#include "widgets/form_container.h"

namespace velkan {
namespace {

void setHeld(QAbstractButton* button, bool held) {
  if (auto* submit = qobject_cast<SubmitButton*>(button))
    submit->setBusy(held);
  else
    setBusy(button, held);
}

}  // namespace

struct PressHold::State {
  // Only the buttons this hold made busy; each one given back once.
  QList<QPointer<QAbstractButton>> buttons;
  bool released = false;

  void release() {
    if (released) return;
    released = true;
    for (const auto& b : buttons)
      if (b) setHeld(b, false);
    buttons.clear();
  }
  ~State() { release(); }
};

PressHold::PressHold(QList<QAbstractButton*> buttons) : state_(std::make_shared<State>()) {
  for (QAbstractButton* b : buttons) {
    if (!b || !b->isEnabled() || isBusy(b)) continue;
    setHeld(b, true);
    state_->buttons << b;
  }
}

void PressHold::release() const { state_->release(); }

std::function<void()> PressHold::releaser() const {
  return [state = state_] { state->release(); };
}

bool PressHold::released() const { return state_->released; }

void onPress(QAbstractButton* button, std::function<void(PressHold)> action) {
  QObject::connect(button, &QAbstractButton::clicked, button, [button, action = std::move(action)] {
    // A click that was queued before the hold began finds the button busy.
    if (!button->isEnabled() || isBusy(button)) return;
    action(PressHold(button));
  });
}

}  // namespace velkan
