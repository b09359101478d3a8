#include "framework/double_click_guard.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>

namespace velkan {
namespace {

class DoubleClickGuard : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
        // Shown after the last press: not what that press went to, whatever its address. A page
        // that keeps rebuilding while nobody presses anything fills no more than the cap.
        if (pressed_ && !manyAppeared_) {
          appeared_.insert(watched);
          if (appeared_.size() > kMaxAppeared) {
            appeared_.clear();
            manyAppeared_ = true;
          }
        }
        break;
      case QEvent::MouseButtonPress:
        if (watched->isWidgetType() && event->spontaneous() && firstDelivery(event)) {
          pressed_ = true;
          target_ = static_cast<QWidget*>(watched);
          appeared_.clear();
          manyAppeared_ = false;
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
    return target_ != widget || manyAppeared_ || appeared_.contains(widget);
  }

  static constexpr qsizetype kMaxAppeared = 4096;

  bool pressed_ = false;
  // What the last press went to; null once it is gone.
  QPointer<QWidget> target_;
  // Objects shown since the last press, compared by address only.
  QSet<const QObject*> appeared_;
  // More were shown than the cap: the whole window may have changed.
  bool manyAppeared_ = false;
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
