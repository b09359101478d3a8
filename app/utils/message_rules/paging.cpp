#include "utils/message_rules/paging.h"

#include <algorithm>

#include "goproto/quant/admin/admin.pb.h"

namespace velkan::gateway::rules {

Window windowOf(std::int32_t current, std::int32_t pageSize) {
  // Pages count from 1; a page 0 from a careless caller asks for the first page
  // rather than a negative offset.
  const std::int64_t page = std::max<std::int32_t>(current, 1);
  return {static_cast<std::int32_t>((page - 1) * pageSize), pageSize};
}

Window windowOf(const goproto::quant::admin::PageInfo& page) { return windowOf(page.current(), page.pagesize()); }

}  // namespace velkan::gateway::rules
