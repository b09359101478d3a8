#pragma once
// Typed gateway commands. A command is (enum, number): numbers repeat across services
// (4415 is both an account and a trade-report command), so code always names a command
// by its descriptor, which also fixes the request and response message types.

#include <concepts>
#include <cstdint>
#include <string_view>

namespace velkan::gateway {

// How the service selector of a command is chosen.
enum class SelectorRule {
  Default,  // the enum's default selector unless the caller passes another
  Relay,    // the caller must pass the broker relay of the account in use (50 or 55)
  Trading,  // the caller must pass the trading service (54) and its server address
};

// Specialised once per command enum: its log name, default selector and selector rule.
template <typename Enum>
struct CommandEnumTraits;

// Descriptor of one command: `Command<AccountCmd::ACCOUNT_LOGIN_REQ_CMD, Req, Rsp>`.
// Requests take the descriptor as a value, so passing the wrong message does not compile.
template <auto Value, typename Req, typename Rsp>
struct Command {
  using Enum = decltype(Value);
  using Request = Req;
  using Response = Rsp;
  static constexpr Enum value = Value;
  static constexpr std::uint32_t number = static_cast<std::uint32_t>(Value);
  static constexpr std::uint32_t defaultSelector = CommandEnumTraits<Enum>::defaultSelector;
  static constexpr SelectorRule selectorRule = CommandEnumTraits<Enum>::selectorRule;
  // The reply's inner command is the request's plus one.
  static constexpr std::uint32_t replyNumber = number + 1;
};

template <typename T>
concept GatewayCommand = requires {
  typename T::Request;
  typename T::Response;
  { T::number } -> std::convertible_to<std::uint32_t>;
  { T::defaultSelector } -> std::convertible_to<std::uint32_t>;
  { T::selectorRule } -> std::convertible_to<SelectorRule>;
};

}  // namespace velkan::gateway
