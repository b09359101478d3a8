/*
 * Counts the envelopes the gateway received per command number. Each count is labelled with the
 * command's name from the enum catalogues, or left unnamed, and marked by whether the given
 * allowed set holds that number. The name table is built once per process from every listed
 * command enum.
 */
#include "idle_check/command_tally.h"

#include <map>
#include <string_view>

#include "command/command_enums.h"

namespace velkan::idle_check {
namespace {

// Expands one immediately called lambda per enum type in the pack. emplace keeps the first name a
// number gets, so when two enums share a number the type listed earlier names it.
template <class... Enums>
std::map<std::uint32_t, std::string_view> commandNames() {
  std::map<std::uint32_t, std::string_view> names;
  (
      [&] {
        using Traits = gateway::CommandEnumTraits<Enums>;
        for (Enums e : Traits::values) names.emplace(static_cast<std::uint32_t>(e), Traits::name(e));
      }(),
      ...);
  return names;
}

}  // namespace

std::set<std::uint32_t> idleAllowedCommands() {
  return {static_cast<std::uint32_t>(gateway::QGateCmd::GATE_BIZ_HEARTBEAT_REQ_CMD)};
}

std::vector<CommandCount> tallyCommands(const std::vector<goproto::quant::msg::Msg>& received,
                                        const std::set<std::uint32_t>& allowed) {
  using namespace gateway;
  static const auto names =
      commandNames<AccountCmd, AdminCmd, ProductCmd, PushCmd, QuoteCmd, QuoteStatCmd, InvestRecommendCmd, SimulatorCmd,
                   TradeReportCmd, DivoziRelayCmd, QGateCmd, VelkanCmd>();
  std::map<std::uint32_t, int> counts;
  // std::map keeps the numbers ascending, which gives the returned list its order.
  for (const auto& msg : received) ++counts[msg.cmd()];
  std::vector<CommandCount> out;
  for (const auto& [cmd, count] : counts) {
    const auto name = names.find(cmd);
    out.push_back({.cmd = cmd,
                   .name = name == names.end() ? std::string() : std::string(name->second),
                   .count = count,
                   .allowed = allowed.contains(cmd)});
  }
  return out;
}

}  // namespace velkan::idle_check
