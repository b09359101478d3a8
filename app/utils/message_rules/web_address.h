#pragma once
// Which server-given addresses the app may open.

#include <string_view>

namespace velkan::gateway::rules {

// True when `text` starts with http:// or https:// (scheme case-insensitive) and names
// a host; server-given download addresses are opened only then.
bool isWebAddress(std::string_view text);

}  // namespace velkan::gateway::rules
