#include "widgets/tap_target.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace velkan {
namespace {

const char kTapTargetProperty[] = "tapTarget";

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
      if (!activates(*key)) return false;
      // Held down, the key repeats: one action, as a button gives one click.
      if (!key->isAutoRepeat()) tap();
      return true;
    }
    return false;
  }

 private:
  static bool activates(const QKeyEvent& key) {
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    switch (key.key()) {
      case Qt::Key_Space:
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Select:
        return true;
      default:
        return false;
    }
  }
  void tap() {
    // A copy: the action may delete the target and this filter with it.
    const std::function<void()> action = onTap_;
    if (action) action();
  }

  std::function<void()> onTap_;
};

}  // namespace

void makeTapTarget(QWidget* target, std::function<void()> onTap) {
  target->setFocusPolicy(Qt::StrongFocus);
  target->setProperty(kTapTargetProperty, true);
  target->installEventFilter(new TapFilter(target, std::move(onTap)));
}

bool isTapTarget(const QWidget* w) { return w && w->property(kTapTargetProperty).toBool(); }

}  // namespace velkan
