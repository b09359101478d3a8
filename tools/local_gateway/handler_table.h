#pragma once
// Handlers of the local gateway, keyed by (service selector, command number).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "command/command.h"
#include "command/wire.h"
#include "goproto/quant/msg/msg.pb.h"
#include "local_gateway/sessions.h"

namespace velkan::local_gateway {

class LocalGateway;

struct CallInfo {
  const goproto::quant::msg::Msg& inner;
  const Session* session;  // nullptr when the call carries no valid token
  LocalGateway& gateway;
};

// The answer of every service that needs a session to a call without one.
inline constexpr std::string_view kLoginFirst = "请先登录";

// What a handler answers: the encoded response, or an error text for the inner envelope.
struct HandlerResult {
  std::string body;
  std::string errMsg{gateway::kSuccessText};
  std::uint32_t code = 0;

  template <typename M>
  static HandlerResult ok(const M& response) {
    return HandlerResult{response.SerializeAsString(), std::string(gateway::kSuccessText), 0};
  }
  static HandlerResult error(std::string text, std::uint32_t code = 0) {
    return HandlerResult{{}, std::move(text), code};
  }
};

using Handler = std::function<HandlerResult(const CallInfo&)>;

class HandlerTable {
 public:
  using Key = std::pair<std::uint32_t, std::uint32_t>;  // selector, command

  void add(std::uint32_t selector, std::uint32_t cmd, Handler handler) {
    handlers_[{selector, cmd}] = std::move(handler);
  }

  // f(const Req&, const CallInfo&) -> HandlerResult; the request is decoded first.
  template <typename Req, typename F>
  void on(std::uint32_t selector, std::uint32_t cmd, F f) {
    add(selector, cmd, [f = std::move(f)](const CallInfo& call) {
      Req request;
      if (!request.ParseFromString(call.inner.body())) return HandlerResult::error("请求无法解析");
      return f(request, call);
    });
  }

  // Registered under the command's default selector; relay commands under both relays.
  template <gateway::GatewayCommand C, typename F>
  void on(C, F f) {
    if constexpr (C::selectorRule == gateway::SelectorRule::Relay) {
      on<typename C::Request>(gateway::kSelectorDivoziRelay, C::number, f);
      on<typename C::Request>(gateway::kSelectorGtjaRelay, C::number, f);
    } else if constexpr (C::selectorRule == gateway::SelectorRule::Trading) {
      on<typename C::Request>(gateway::kSelectorTrading, C::number, f);
    } else {
      on<typename C::Request>(C::defaultSelector, C::number, f);
    }
  }

  const Handler* find(std::uint32_t selector, std::uint32_t cmd) const {
    auto it = handlers_.find({selector, cmd});
    return it == handlers_.end() ? nullptr : &it->second;
  }
  const std::map<Key, Handler>& entries() const { return handlers_; }

 private:
  std::map<Key, Handler> handlers_;
};

}  // namespace velkan::local_gateway
