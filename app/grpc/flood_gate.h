#pragma once
// A bound on what a peer may send without end: at most `limit` events go through in a window;
// the rest are counted, and their number is handed to `held` once the window they fell into is
// over (on the UI thread, also when nothing follows them).
//
//   FloodGate shown(3, 1s, [](std::uint64_t n) { say(n, "more not shown"); });
//   if (shown.admit()) show(notification);

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>

namespace velkan::gateway {

class FloodGate : public QObject {
 public:
  FloodGate(int limit, std::chrono::milliseconds window, std::function<void(std::uint64_t held)> held,
            QObject* parent = nullptr);

  // True when the event may go through; otherwise it is counted as held.
  bool admit();
  // Counts `n` events that were held back elsewhere (dropped before they reached the gate).
  void hold(std::uint64_t n);

 private:
  void startWindowIfOver();
  void report();

  int limit_;
  std::chrono::milliseconds window_;
  std::function<void(std::uint64_t)> held_;
  QElapsedTimer started_;
  int admitted_ = 0;
  std::uint64_t counted_ = 0;
  QTimer timer_;
};

}  // namespace velkan::gateway
