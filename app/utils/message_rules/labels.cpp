/*
 * Scans the map in order; the first entry with the code gives the label.
 */
#include "utils/message_rules/labels.h"

namespace velkan::gateway::rules {

std::optional<std::string_view> labelOf(std::span<const Label> map, std::int64_t code) {
  for (const Label& entry : map) {
    if (entry.code == code) return entry.text;
  }
  return std::nullopt;
}

}  // namespace velkan::gateway::rules
