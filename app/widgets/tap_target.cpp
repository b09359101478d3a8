#include "widgets/tap_target.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include "widgets/app_rule.h"
#include "widgets/busy_button.h"

namespace velkan {
namespace {

const char kTapTargetProperty[] = "tapTarget";
const char kPickerFieldProperty[] = "pickerField";

bool isEnter(const QKeyEvent& key) {
  return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
         (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

class TapFilter : public QObject {
 public:
  TapFilter(QWidget* target, std::function<void()> onTap) : QObject(target), onTap_(std::move(onTap)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* target = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::MouseButtonRelease) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton || !target->rect().contains(mouse->position().toPoint())) return false;
      tap();
      return true;
    }
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      // A key that a view inside the target let pass (Return on a row's check box) is not the
      // target's: only its own focus acts.
      if (!target->hasFocus() || !activates(target, *key)) return false;
      // Held down, the key repeats: one action, as a button gives one click.
      if (!key->isAutoRepeat()) tap();
      return true;
    }
    return false;
  }

 private:
  static bool activates(const QWidget* target, const QKeyEvent& key) {
    if (isEnter(key)) return true;
    const Qt::KeyboardModifiers held = key.modifiers() & ~Qt::KeypadModifier;
    if ((key.key() == Qt::Key_Space || key.key() == Qt::Key_Select) && held == Qt::NoModifier) return true;
    // A field that opens a picker answers the keys of a drop-down too.
    const auto* line = qobject_cast<const QLineEdit*>(target);
    if (!target->property(kPickerFieldProperty).toBool() && !(line && line->isReadOnly())) return false;
    return (key.key() == Qt::Key_F4 && held == Qt::NoModifier) ||
           (key.key() == Qt::Key_Down && held == Qt::AltModifier);
  }
  void tap() {
    // A copy: the action may delete the target and this filter with it.
    const std::function<void()> action = onTap_;
    if (action) action();
  }

  std::function<void()> onTap_;
};

// The toolkit's buttons take Enter only inside its own dialogs, where the focused one is the
// default; elsewhere Enter went past a focused link or button to whatever was under it.
class EnterPressesButtons : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || !button->hasFocus() || !isEnter(*static_cast<QKeyEvent*>(event))) return false;
    // A box or a radio mark keeps to Space, as everywhere.
    if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) return false;
    if (auto* push = qobject_cast<QPushButton*>(button); push && push->autoDefault()) return false;
    // Held down, the key repeats: one press, as Space gives one click. A busy button takes none.
    if (!static_cast<QKeyEvent*>(event)->isAutoRepeat() && button->isEnabled() && !isBusy(button)) button->click();
    return true;
  }
};

}  // namespace

void makeTapTarget(QWidget* target, std::function<void()> onTap) {
  target->setFocusPolicy(Qt::StrongFocus);
  target->setProperty(kTapTargetProperty, true);
  target->installEventFilter(new TapFilter(target, std::move(onTap)));
}

void makePickerField(QWidget* field, std::function<void()> open) {
  field->setProperty(kPickerFieldProperty, true);
  makeTapTarget(field, std::move(open));
}

bool isTapTarget(const QWidget* w) { return w && w->property(kTapTargetProperty).toBool(); }

void pressButtonsWithEnter() { installAppRule<EnterPressesButtons>(QStringLiteral("enterPressesButtons")); }

}  // namespace velkan
