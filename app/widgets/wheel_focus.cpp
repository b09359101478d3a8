#include "widgets/wheel_focus.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>
#include <QTabBar>

#include "widgets/app_rule.h"

namespace velkan {
namespace {

// Gives every such input a focus that only a click or the keyboard can take: the toolkit
// hands the focus to an input under the pointer on a wheel turn before anyone sees the turn.
void dropWheelFocus(QWidget* w) {
  if (w->focusPolicy() == Qt::WheelFocus) w->setFocusPolicy(Qt::StrongFocus);
}

class WheelFocusRule : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::Polish && type != QEvent::Wheel) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !wheelChangesValue(w)) return false;
    if (type == QEvent::Polish) {
      dropWheelFocus(w);
      return false;
    }
    if (w->hasFocus()) return false;
    // Not this input's turn: ignored, so the toolkit passes the turn on to its parents.
    event->ignore();
    return true;
  }
};

}  // namespace

bool wheelChangesValue(const QWidget* w) {
  if (qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTabBar*>(w))
    return true;
  return qobject_cast<const QAbstractSlider*>(w) && !qobject_cast<const QScrollBar*>(w);
}

void requireFocusForWheel() {
  if (!installAppRule<WheelFocusRule>(QStringLiteral("wheelFocusRule"))) return;
  // Inputs made before the rule was installed.
  for (QWidget* w : QApplication::allWidgets())
    if (wheelChangesValue(w)) dropWheelFocus(w);
}

}  // namespace velkan
