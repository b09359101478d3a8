#pragma once
// What the local gateway received, counted per command, with each command's name from the
// catalogue and whether it may arrive while the app idles on 我的.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "goproto/quant/msg/msg.pb.h"

namespace velkan::idle_check {

struct CommandCount {
  std::uint32_t cmd = 0;
  std::string name;  // empty for a number the catalogue does not know
  int count = 0;
  bool allowed = false;
};

// 我的 shows its menu and the user card, which load once and poll nothing; the push stream's
// heart-beat runs for the whole session whatever the page.
std::set<std::uint32_t> idleAllowedCommands();

// By command number, ascending.
std::vector<CommandCount> tallyCommands(const std::vector<goproto::quant::msg::Msg>& received,
                                        const std::set<std::uint32_t>& allowed);

}  // namespace velkan::idle_check
