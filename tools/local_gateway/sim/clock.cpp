/*
 * A stopped clock reports the time set stored, advanced directly; a running one reports wall time
 * plus a shift that advance accumulates.
 */
#include "local_gateway/sim/clock.h"

#include <chrono>

namespace velkan::local_gateway::sim {

std::int64_t Clock::wallMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t Clock::nowMs() const { return stopped_.load() ? stoppedAt_.load() : wallMs() + shift_.load(); }

std::int64_t Clock::nowSeconds() const {
  const std::int64_t ms = nowMs();
  // Rounds toward negative infinity: -1 ms gives second -1, where plain division would give 0.
  return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

void Clock::set(std::int64_t epochMs) {
  stoppedAt_.store(epochMs);
  stopped_.store(true);
}

void Clock::advance(std::int64_t ms) {
  if (stopped_.load())
    stoppedAt_.fetch_add(ms);
  else
    shift_.fetch_add(ms);
}

void Clock::useWallTime() {
  shift_.store(0);
  stopped_.store(false);
}

}  // namespace velkan::local_gateway::sim
