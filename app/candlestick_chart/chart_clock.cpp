/*
 * Provides the default chart clock, counting milliseconds from its first reading.
 */
#include "chart_clock.h"

#include <chrono>

namespace velkan {

ChartClock steadyClock() {
  return [] {
    // The static belongs to the one lambda type, so every clock that steadyClock() returns shares
    // the zero set by the first reading of any of them.
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  };
}

}  // namespace velkan
