#pragma once
// Typed gateway commands. A command is (enum, number): numbers repeat across services
// (4415 is both an account and a trade-report command), so code always names a command
// by its descriptor, which also fixes the request and response message types.

#include <concepts>
#include <cstdint>
#include <string_view>

#include "command/wire.h"

namespace velkan::gateway {

// How the service selector of a command is chosen.
enum class SelectorRule {
  Default,  // the enum's default selector unless the caller passes another
  Relay,    // the caller must pass the broker relay of the account in use (50 or 55)
  Trading,  // the caller must pass the trading service (54) and its server address
};

// Specialised once per command enum (see command_enums.h): the enum's log name, default
// selector, selector rule, every enumerator in `values`, and `name(Enum)` giving an
// enumerator's own name for log lines (empty for a number the enum does not hold).
template <typename Enum>
struct CommandEnumTraits;

// Whether the app reads the reply body. A body that is never read is decoded when it can
// be; when it cannot, the call still succeeds by its envelope.
enum class ReplyBody { Read, Unread };

// Descriptor of one command: `Command<AccountCmd::ACCOUNT_LOGIN_REQ_CMD, Req, Rsp>`.
// Requests take the descriptor as a value, so passing the wrong message does not compile.
template <auto Value, typename Req, typename Rsp, ReplyBody Reply = ReplyBody::Read>
struct Command {
  using Enum = decltype(Value);
  using Traits = CommandEnumTraits<Enum>;
  using Request = Req;
  using Response = Rsp;
  static constexpr Enum value = Value;
  static constexpr std::uint32_t number = static_cast<std::uint32_t>(Value);
  static constexpr std::uint32_t defaultSelector = Traits::defaultSelector;
  static constexpr SelectorRule selectorRule = Traits::selectorRule;
  static constexpr std::string_view name = Traits::name(Value);
  static constexpr std::string_view enumName = Traits::enumName;
  // The reply's inner command is the request's plus one.
  static constexpr std::uint32_t replyNumber = number + 1;
  static constexpr bool replyBodyRead = Reply == ReplyBody::Read;
};

template <typename T>
concept GatewayCommand = requires {
  typename T::Request;
  typename T::Response;
  { T::number } -> std::convertible_to<std::uint32_t>;
  { T::defaultSelector } -> std::convertible_to<std::uint32_t>;
  { T::selectorRule } -> std::convertible_to<SelectorRule>;
};

// What a caller has to supply besides the request. The request function constrains its
// overloads with these, so a relay or trading command sent without its selector (which
// would reach the wrong service, or none) fails to compile instead of failing at the gate.
template <typename T>
concept DefaultSelectorCommand = GatewayCommand<T> && T::selectorRule == SelectorRule::Default;
template <typename T>
concept RelayCommand = GatewayCommand<T> && T::selectorRule == SelectorRule::Relay;
template <typename T>
concept TradingCommand = GatewayCommand<T> && T::selectorRule == SelectorRule::Trading;

// For static_assert at a call site: true when the command may go without a selector.
template <GatewayCommand C>
inline constexpr bool sendableWithoutSelector = DefaultSelectorCommand<C>;

}  // namespace velkan::gateway
