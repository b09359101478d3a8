#pragma once
// Repeating refreshes that run only while someone can see what they refresh.
//
//   // A controller's poll: declared once, runs while a visible view asks for the controller's polls.
//   every(2000, [this] { fetchBars(); });
//   // A view's own poll: runs while the view is visible (shown, on the current tab, not covered).
//   velkan::everyWhileVisible(tickList, 1000, [this] { poll(); });
//   // Or driven by hand, for a view with conditions of its own:
//   auto* live = new velkan::Poll(1000, [this] { poll(); }, this);
//   live->resume();  ...  live->pause();
//
// A paused poll that resumes after its interval has passed refreshes at once (what is on screen
// is stale by then); one that resumes sooner keeps its rhythm, so a page that is hidden and shown
// again within a moment (a navigator swapping pages) sends nothing extra.
//
// A run lasts until every gateway request its body started has been answered (or failed): the
// next run waits for it, so a slow gateway never gets a second poll on top of the first, and a
// run whose time came meanwhile goes out as soon as the answer is in.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;

namespace velkan {

class Poll : public QObject {
  Q_OBJECT
 public:
  Poll(int ms, std::function<void()> body, QObject* parent = nullptr);

  // Runs from now on; at once when the last run (or the first start) lies an interval or more
  // behind. The first start waits an interval: whoever starts it loads on their own.
  void resume();
  void pause();
  // Ends for good: the owner closes, and resume() does nothing any more.
  void halt();
  // The interval starts again from now (the owner has just loaded), when running.
  void restart();
  bool active() const { return timer_.isActive(); }
  // A run's requests are still on their way.
  bool waiting() const { return waiting_; }
  bool halted() const { return halted_; }
  int interval() const { return interval_; }
  void setInterval(int ms);

 signals:
  // After each run of the body (its requests may still be on their way).
  void ran();

 private:
  void run();
  void answered(quint64 run);

  QTimer timer_;
  QElapsedTimer last_;
  std::function<void()> body_;
  int interval_;
  bool halted_ = false;
  bool waiting_ = false;
  bool overdue_ = false;  // a run's time came while the previous one waited
  quint64 runs_ = 0;
};

// A poll of `view` that runs while the view is visible; it goes with the view.
Poll* everyWhileVisible(QWidget* view, int ms, std::function<void()> body);

// Calls `changed` with the view's visibility whenever it changes (shown, hidden with an ancestor,
// covered in a navigator), at once when the view is visible already, and with false when a
// visible view goes. Ends with the view.
void followVisibility(QWidget* view, std::function<void(bool visible)> changed);

}  // namespace velkan
