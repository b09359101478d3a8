#pragma once
// Days as the gateway writes them.

#include <cstdint>

namespace velkan::gateway::rules {

// A day as the number yyyymmdd.
std::int64_t dayNumber(int year, unsigned month, unsigned day);

}  // namespace velkan::gateway::rules
