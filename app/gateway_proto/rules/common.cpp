/*
 * Implements the shared helpers: label lookup by linear scan, paging offsets, yyyymmdd day numbers
 * and the check on server-given links.
 */
#include "rules/common.h"

#include <algorithm>
#include <cctype>

#include "goproto/quant/admin/admin.pb.h"

namespace velkan::gateway::rules {

// The first match wins when a code appears twice; an empty map always gives nothing.
std::optional<std::string_view> labelOf(std::span<const Label> map, std::int64_t code) {
  for (const Label& entry : map) {
    if (entry.code == code) return entry.text;
  }
  return std::nullopt;
}

Window windowOf(std::int32_t current, std::int32_t pageSize) {
  // Pages count from 1; a page 0 from a careless caller asks for the first page
  // rather than a negative offset.
  const std::int64_t page = std::max<std::int32_t>(current, 1);
  // The product is taken in 64 bits, e.g. page 3 of 20 rows gives offset 40, and page 0 or -5
  // gives offset 0.
  return {static_cast<std::int32_t>((page - 1) * pageSize), pageSize};
}

Window windowOf(const goproto::quant::admin::PageInfo& page) {
  return windowOf(page.current(), page.pagesize());
}

std::int64_t dayNumber(int year, unsigned month, unsigned day) {
  // e.g. month 12 and day 5 add 1205 to the year times 10000.
  return static_cast<std::int64_t>(year) * 10000 + month * 100 + day;
}

bool isWebAddress(std::string_view text) {
  auto startsWithNoCase = [&](std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
  };
  std::size_t rest = 0;
  if (startsWithNoCase("https://")) {
    rest = 8;
  } else if (startsWithNoCase("http://")) {
    rest = 7;
  } else {
    return false;
  }
  // A host must follow the scheme.
  return rest < text.size() && text[rest] != '/' && text[rest] != '?' && text[rest] != '#';
}

}  // namespace velkan::gateway::rules
