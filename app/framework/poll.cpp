#include "framework/poll.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>

#include "grpc/request_scope.h"

namespace velkan {

Poll::Poll(int ms, std::function<void()> body, QObject* parent)
    : QObject(parent), body_(std::move(body)), interval_(ms) {
  connect(&timer_, &QTimer::timeout, this, &Poll::run);
}

void Poll::run() {
  if (halted_) return;
  // A shortened first wait after a resume is over: back to the rhythm.
  if (timer_.interval() != interval_) timer_.setInterval(interval_);
  if (waiting_) {
    overdue_ = true;
    return;
  }
  last_.start();
  waiting_ = true;
  overdue_ = false;
  const quint64 number = ++runs_;
  gateway::RequestScope::run(body_, [self = QPointer<Poll>(this), number] {
    if (self) self->answered(number);
  });
  emit ran();
}

void Poll::answered(quint64 number) {
  if (number != runs_) return;
  waiting_ = false;
  // The time of the next run came while this one waited: it goes now, and the rhythm counts
  // from it.
  if (overdue_ && timer_.isActive() && !halted_) {
    timer_.start(interval_);
    run();
  }
}

void Poll::resume() {
  if (halted_ || timer_.isActive()) return;
  if (!last_.isValid()) {
    // Whoever starts it has just loaded: the first run is an interval away, and counts from now.
    last_.start();
    timer_.start(interval_);
    return;
  }
  const qint64 due = interval_ - last_.elapsed();
  timer_.start(int(std::max<qint64>(0, due)));
}

void Poll::pause() {
  timer_.stop();
  overdue_ = false;  // resume() works out what is due
}

void Poll::halt() {
  halted_ = true;
  timer_.stop();
}

void Poll::restart() {
  if (!timer_.isActive()) return;
  last_.start();
  timer_.start(interval_);
}

void Poll::setInterval(int ms) {
  interval_ = ms;
  if (timer_.isActive()) timer_.setInterval(ms);
}

namespace {

// Watches one view's Show and Hide events, which Qt sends to every descendant when an ancestor
// is shown or hidden (a navigator covering a page hides it, a tab switch hides the tab).
class VisibilityFollower : public QObject {
 public:
  VisibilityFollower(QWidget* view, std::function<void(bool)> changed)
      : QObject(view), view_(view), changed_(std::move(changed)) {
    view->installEventFilter(this);
    visible_ = view->isVisible();
    if (visible_) changed_(true);
  }
  // Goes with the view: whatever it asked for while visible is given back.
  ~VisibilityFollower() override {
    if (visible_) changed_(false);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (watched == view_ && (type == QEvent::Show || type == QEvent::Hide || type == QEvent::ParentChange)) {
      const bool visible = view_->isVisible();
      if (visible != visible_) {
        visible_ = visible;
        changed_(visible);
      }
    }
    return false;
  }

 private:
  QWidget* view_;
  std::function<void(bool)> changed_;
  bool visible_ = false;
};

}  // namespace

void followVisibility(QWidget* view, std::function<void(bool)> changed) {
  new VisibilityFollower(view, std::move(changed));
}

Poll* everyWhileVisible(QWidget* view, int ms, std::function<void()> body) {
  auto* poll = new Poll(ms, std::move(body), view);
  // The poll may go before the follower as the view's children are destroyed.
  followVisibility(view, [poll = QPointer<Poll>(poll)](bool visible) {
    if (!poll) return;
    visible ? poll->resume() : poll->pause();
  });
  return poll;
}

}  // namespace velkan
