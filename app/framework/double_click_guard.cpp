#include "framework/double_click_guard.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace velkan {
namespace {

class DoubleClickGuard : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
        // The pressed widget shown again after the press (hidden and brought back in its place):
        // not what that press went to. Any other widget is told apart by target_ alone, which
        // forgets a widget that is gone, so a new one at its address is never taken for it.
        if (watched == target_.data()) targetShownAgain_ = true;
        break;
      case QEvent::MouseButtonPress:
        if (watched->isWidgetType() && event->spontaneous() && firstDelivery(event)) {
          pressed_ = true;
          target_ = static_cast<QWidget*>(watched);
          targetShownAgain_ = false;
          dropRelease_ = false;
        }
        break;
      case QEvent::MouseButtonDblClick:
        if (watched->isWidgetType() && event->spontaneous()) {
          if (firstDelivery(event)) dropDoubleClick_ = movedUnderThePointer(static_cast<QWidget*>(watched));
          if (dropDoubleClick_) {
            dropRelease_ = true;
            event->accept();
            return true;
          }
        }
        break;
      case QEvent::MouseButtonRelease:
        if (dropRelease_ && watched->isWidgetType() && event->spontaneous()) {
          if (firstDelivery(event)) dropRelease_ = false;
          event->accept();
          return true;
        }
        break;
      default:
        break;
    }
    return false;
  }

 private:
  // A mouse event goes up to the parents of a widget that ignores it, each time through this
  // filter, with the same type and timestamp: only its first delivery is judged.
  bool firstDelivery(QEvent* event) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const bool first = event->type() != lastType_ || mouse->timestamp() != lastTimestamp_;
    lastType_ = event->type();
    lastTimestamp_ = mouse->timestamp();
    return first;
  }

  bool movedUnderThePointer(QWidget* widget) const {
    if (!pressed_) return false;
    return target_ != widget || targetShownAgain_;
  }

  bool pressed_ = false;
  // What the last press went to; null once it is gone.
  QPointer<QWidget> target_;
  // The press's widget was shown again since the press.
  bool targetShownAgain_ = false;
  bool dropDoubleClick_ = false;
  bool dropRelease_ = false;
  QEvent::Type lastType_ = QEvent::None;
  quint64 lastTimestamp_ = 0;
};

}  // namespace

void guardDoubleClicks() {
  static QPointer<DoubleClickGuard> guard;
  if (guard || !qApp) return;
  guard = new DoubleClickGuard(qApp);
  qApp->installEventFilter(guard);
}

}  // namespace velkan
