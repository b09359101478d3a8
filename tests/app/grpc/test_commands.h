/*
 * Defines three test-only command enums with one value each, and specializes CommandEnumTraits for
 * each so the command layer gets a display name, a default selector and a selector rule for it.
 * Each enum then becomes a Command value that sends a heartbeat request and expects a heartbeat
 * response, so every selector rule can be exercised with the same message pair. Tests call
 * grpcRequest with these Command values, and the local gateway handlers are registered under the
 * same selector and number.
 */
#pragma once
// Commands of our own for the transport tests, one per selector rule, so the tests do not
// depend on the catalogue.

#include <cstdint>
#include <string_view>

#include "command/command.h"
#include "goproto/quant/qgate/qgate.pb.h"

namespace velkan::gateway::testing {

enum class EchoCmd : std::uint32_t { ECHO_REQ_CMD = 7001 };
enum class RelayTestCmd : std::uint32_t { RELAY_ECHO_REQ_CMD = 7101 };
enum class TradeTestCmd : std::uint32_t { TRADE_ECHO_REQ_CMD = 7201 };

// The echo traits and the tests' handler registrations, such as on<Heartbeat>(kEchoSelector, 7001,
// …), both use this constant, so requests and handler agree on the selector.
inline constexpr std::uint32_t kEchoSelector = 39;

}  // namespace velkan::gateway::testing

namespace velkan::gateway {

template <>
struct CommandEnumTraits<testing::EchoCmd> {
  static constexpr std::string_view enumName = "EchoCmd";
  static constexpr std::uint32_t defaultSelector = testing::kEchoSelector;
  static constexpr SelectorRule selectorRule = SelectorRule::Default;
  // Each enum has a single member, so name ignores its argument and returns that member's name.
  static constexpr std::string_view name(testing::EchoCmd) { return "ECHO_REQ_CMD"; }
};
template <>
struct CommandEnumTraits<testing::RelayTestCmd> {
  static constexpr std::string_view enumName = "RelayTestCmd";
  static constexpr std::uint32_t defaultSelector = 50;
  static constexpr SelectorRule selectorRule = SelectorRule::Relay;
  static constexpr std::string_view name(testing::RelayTestCmd) { return "RELAY_ECHO_REQ_CMD"; }
};
template <>
struct CommandEnumTraits<testing::TradeTestCmd> {
  static constexpr std::string_view enumName = "TradeTestCmd";
  static constexpr std::uint32_t defaultSelector = 0;
  static constexpr SelectorRule selectorRule = SelectorRule::Trading;
  static constexpr std::string_view name(testing::TradeTestCmd) { return "TRADE_ECHO_REQ_CMD"; }
};

namespace testing {
using Heartbeat = goproto::quant::qgate::QGateHeartbeatReq;
using HeartbeatRsp = goproto::quant::qgate::QGateHeartbeatRsp;
inline constexpr Command<EchoCmd::ECHO_REQ_CMD, Heartbeat, HeartbeatRsp> ECHO_REQ_CMD{};
inline constexpr Command<RelayTestCmd::RELAY_ECHO_REQ_CMD, Heartbeat, HeartbeatRsp> RELAY_ECHO_REQ_CMD{};
inline constexpr Command<TradeTestCmd::TRADE_ECHO_REQ_CMD, Heartbeat, HeartbeatRsp> TRADE_ECHO_REQ_CMD{};
}  // namespace testing

}  // namespace velkan::gateway
