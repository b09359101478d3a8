#pragma once
// The simulated market's clock: the wall clock unless a test stops it at a time of its choice.
//
//   Clock c;                 // wall time
//   c.set(ms);               // stopped at ms from now on
//   c.advance(2000);         // a stopped clock moves on; a running one is shifted
//   c.useWallTime();         // back to the wall clock

#include <atomic>
#include <cstdint>

namespace velkan::local_gateway::sim {

class Clock {
 public:
  Clock() = default;
  explicit Clock(std::int64_t stoppedAtMs) { set(stoppedAtMs); }

  std::int64_t nowMs() const;
  std::int64_t nowSeconds() const;
  void set(std::int64_t epochMs);
  void advance(std::int64_t ms);
  void useWallTime();
  bool stopped() const { return stopped_.load(); }

  static std::int64_t wallMs();

 private:
  std::atomic<bool> stopped_{false};
  std::atomic<std::int64_t> stoppedAt_{0};
  std::atomic<std::int64_t> shift_{0};
};

}  // namespace velkan::local_gateway::sim
