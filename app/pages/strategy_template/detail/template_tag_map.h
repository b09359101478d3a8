#pragma once
// The tag names the template pages show: the map the registered template list controller loaded
// (the market's first, else the user's own list's), or none while neither is registered. The
// group's plug-in tells where the map is found, since the list controllers live above this page.
// The map is the controller's own object, and its notifier tells when names arrive, so that a
// page opened before the tag list answered names its tags once it does.
//
//   setTagMapSource([] { return TagMapRef{&market->tagNames(), market->tagMap.notifier()}; });

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "framework/observable.h"

namespace velkan::strategy_template {

using TagNames = std::map<std::int64_t, std::string>;
// Both null while no list is registered.
struct TagMapRef {
  const TagNames* names = nullptr;
  Notifier* changed = nullptr;
};

using TagMapSource = std::function<TagMapRef()>;
void setTagMapSource(TagMapSource source);
TagMapRef registeredTagMap();

}  // namespace velkan::strategy_template
