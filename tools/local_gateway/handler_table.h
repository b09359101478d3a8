#pragma once
// Handlers of the local gateway, keyed by (service selector, command number).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "command/command.h"
#include "goproto/quant/msg/msg.pb.h"

namespace velkan::local_gateway {

class LocalGateway;

struct Session {
  std::string token;
  std::int64_t userId = 0;
  std::string userName;
};

struct CallInfo {
  const goproto::quant::msg::Msg& inner;
  const Session* session;  // nullptr when the call carries no valid token
  LocalGateway& gateway;
};

// What a handler answers: the encoded response, or an error text for the inner envelope.
struct HandlerResult {
  std::string body;
  std::string errMsg = "suc";
  std::uint32_t code = 0;

  template <typename M>
  static HandlerResult ok(const M& response) {
    return HandlerResult{response.SerializeAsString(), "suc", 0};
  }
  static HandlerResult error(std::string text, std::uint32_t code = 0) {
    return HandlerResult{{}, std::move(text), code};
  }
};

using Handler = std::function<HandlerResult(const CallInfo&)>;

class HandlerTable {
 public:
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
      on<typename C::Request>(50, C::number, f);
      on<typename C::Request>(55, C::number, f);
    } else if constexpr (C::selectorRule == gateway::SelectorRule::Trading) {
      on<typename C::Request>(54, C::number, f);
    } else {
      on<typename C::Request>(C::defaultSelector, C::number, f);
    }
  }

  const Handler* find(std::uint32_t selector, std::uint32_t cmd) const {
    auto it = handlers_.find({selector, cmd});
    return it == handlers_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::pair<std::uint32_t, std::uint32_t>, Handler> handlers_;
};

}  // namespace velkan::local_gateway
