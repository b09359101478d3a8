/*
 * Implements the restartable single shot on a QTimer and the debounce built on it. SearchDebounce
 * restarts the shot on each text change, and reloads only when the settled text differs from the
 * last one reloaded.
 */
#include "pages/strategy_template/search_debounce.h"

#include <QTimer>

namespace velkan::strategy_template {

QtSingleShot::QtSingleShot(QObject* parent) : timer_(new QTimer(parent)) {
  timer_->setSingleShot(true);
  // The timer is parented to `parent`, so Qt deletes it. start swaps fire_ before restarting, so
  // only the latest callback runs.
  QObject::connect(timer_, &QTimer::timeout, timer_, [this] {
    if (fire_) fire_();
  });
}

void QtSingleShot::start(int ms, std::function<void()> fire) {
  fire_ = std::move(fire);
  timer_->start(ms);
}

void QtSingleShot::stop() { timer_->stop(); }

SearchDebounce::SearchDebounce(std::unique_ptr<SingleShot> timer, Reload reload)
    : timer_(std::move(timer)), reload_(std::move(reload)) {}

void SearchDebounce::textChanged(const QString& text) {
  timer_->start(kQuietMs, [this, text] { passed(text); });
}

void SearchDebounce::passed(const QString& text) {
  // Example: after a reload for "ab", typing "abc" and deleting back to "ab" within 500 ms fires
  // with "ab" and reloads nothing.
  if (text == lastSearch_) return;
  lastSearch_ = text;
  reload_(text);
}

void SearchDebounce::clear() {
  // Stopping first drops a pending shot for older text. Emptying lastSearch_ lets that same text
  // reload again later.
  timer_->stop();
  lastSearch_.clear();
  reload_(QString());
}

}  // namespace velkan::strategy_template
