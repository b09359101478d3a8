#include "framework/double_click_guard.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>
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
      case QEvent::MouseButtonDblClick:
        if (watched->isWidgetType() && event->spontaneous()) {
          if (firstDelivery(event)) {
            dropPress_ = judgePress(static_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event));
            dropRelease_ = dropPress_;
          }
          if (dropPress_) {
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

  // Whether the press goes on a widget other than the one the run of quick presses began on.
  // The first press of a run is never dropped; it is what the later ones are judged against.
  bool judgePress(QWidget* widget, const QMouseEvent* press) {
    const bool quick = pressed_ && (press->type() == QEvent::MouseButtonDblClick || followsQuickly(*press));
    pressed_ = true;
    lastPress_ = {press->timestamp(), press->globalPosition(), press->button()};
    if (!quick) {
      target_ = widget;
      targetShownAgain_ = false;
      return false;
    }
    return target_ != widget || targetShownAgain_;
  }

  // The window system's test of a double click, applied to every press after the first: a third
  // press arrives as a plain one although it belongs to the same quick run.
  bool followsQuickly(const QMouseEvent& press) const {
    const QStyleHints* hints = QGuiApplication::styleHints();
    const QPointF moved = press.globalPosition() - lastPress_.at;
    return press.button() == lastPress_.button && press.timestamp() >= lastPress_.timestamp &&
           press.timestamp() - lastPress_.timestamp < quint64(hints->mouseDoubleClickInterval()) &&
           moved.manhattanLength() <= hints->mouseDoubleClickDistance();
  }

  struct Press {
    quint64 timestamp = 0;
    QPointF at;
    Qt::MouseButton button = Qt::NoButton;
  };

  bool pressed_ = false;
  // The last press of the run, whether it went through or not.
  Press lastPress_;
  // What the run's first press went to; null once it is gone.
  QPointer<QWidget> target_;
  // The first press's widget was shown again since that press.
  bool targetShownAgain_ = false;
  bool dropPress_ = false;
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
