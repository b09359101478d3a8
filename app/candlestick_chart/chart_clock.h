#pragma once
// Milliseconds on a steady clock. The chart reads time only through this, so tests drive flings
// and range animations step by step.

#include <cstdint>
#include <functional>

namespace velkan {

using ChartClock = std::function<int64_t()>;

// Milliseconds since the first call, steady.
ChartClock steadyClock();

}  // namespace velkan
