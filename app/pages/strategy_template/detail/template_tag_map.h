#pragma once
// The tag names the template pages show: the map the registered template list controller loaded
// (the market's first, else the user's own list's), or none while neither is registered. The
// group's plug-in tells where the map is found, since the list controllers live above this page.
// The map is the controller's own object, so tags that arrive later show at the next build.
//
//   setTagMapSource([] { return market ? &market->tagNames() : nullptr; });   // the group's plug

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace velkan::strategy_template {

using TagMapSource = std::function<const std::map<std::int64_t, std::string>*()>;
void setTagMapSource(TagMapSource source);
// The map, or nullptr.
const std::map<std::int64_t, std::string>* registeredTagMap();

}  // namespace velkan::strategy_template
