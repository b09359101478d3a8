/*
 * Counts events per window. A window starts at the first call after the previous one has run out.
 * admit lets up to limit_ events through in each window and sends the rest to hold. hold adds them
 * to counted_ and starts a single-shot timer that ends with the window, where report passes the
 * sum to held_.
 */
#include "grpc/flood_gate.h"

namespace velkan::gateway {

FloodGate::FloodGate(int limit, std::chrono::milliseconds window, std::function<void(std::uint64_t)> held,
                     QObject* parent)
    : QObject(parent), limit_(limit), window_(window), held_(std::move(held)) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &FloodGate::report);
}

void FloodGate::startWindowIfOver() {
  if (started_.isValid() && started_.elapsed() < window_.count()) return;
  started_.start();
  admitted_ = 0;
}

bool FloodGate::admit() {
  startWindowIfOver();
  if (admitted_ < limit_) {
    ++admitted_;
    return true;
  }
  hold(1);
  return false;
}

void FloodGate::hold(std::uint64_t n) {
  if (n == 0) return;
  startWindowIfOver();
  counted_ += n;
  // Reported when this window is over, once for everything held in it.
  if (!timer_.isActive()) timer_.start(std::max<qint64>(0, window_.count() - started_.elapsed()));
}

void FloodGate::report() {
  // The count is zeroed before the callback, so anything held while the callback runs goes into
  // the next report.
  const std::uint64_t n = std::exchange(counted_, 0);
  if (n > 0 && held_) held_(n);
}

}  // namespace velkan::gateway
