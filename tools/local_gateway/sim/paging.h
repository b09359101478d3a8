#pragma once
// One page of a list the gateway hands out by offset and count, as the lists' requests ask:
// the rows from `offset` on, at most `wanted` of them (all from `offset` on when `wanted` is not
// above 0). An offset below 0 counts as 0; one at or past the end gives none.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace velkan::local_gateway::sim {

template <typename T>
std::vector<T> page(const std::vector<T>& all, std::int64_t offset, std::int64_t wanted) {
  const auto size = static_cast<std::int64_t>(all.size());
  const std::int64_t begin = std::clamp<std::int64_t>(offset, 0, size);
  const std::int64_t end = wanted > 0 && wanted < size - begin ? begin + wanted : size;
  return std::vector<T>(all.begin() + begin, all.begin() + end);
}

}  // namespace velkan::local_gateway::sim
