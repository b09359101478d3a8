/*
 * Packs a day as year times 10000, plus month times 100, plus day.
 */
#include "utils/message_rules/dates.h"

namespace velkan::gateway::rules {

std::int64_t dayNumber(int year, unsigned month, unsigned day) {
  return static_cast<std::int64_t>(year) * 10000 + month * 100 + day;
}

}  // namespace velkan::gateway::rules
