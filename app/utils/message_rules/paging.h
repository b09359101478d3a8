#pragma once
// A page of a list as the server's Offset/WantNum pair.

#include <cstdint>

namespace goproto::quant::admin {
class PageInfo;
}

namespace velkan::gateway::rules {

struct Window {
  std::int32_t offset = 0;
  std::int32_t wantNum = 0;
};

// Page `current` (from 1) of `pageSize` rows: Offset (current - 1) x pageSize.
Window windowOf(std::int32_t current, std::int32_t pageSize);
Window windowOf(const goproto::quant::admin::PageInfo& page);

}  // namespace velkan::gateway::rules
