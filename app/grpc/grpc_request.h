#pragma once
// grpcRequest: the one way to ask the gateway something.
//
//   grpcRequest(cmd::ACCOUNT_LOGIN_REQ_CMD, req, {.context = this})
//       .then([this](const AccountLoginRsp& rsp) { ... })
//       .fail([this](const GatewayError& e) { ... });
//
// Commands whose service is a broker relay need the relay of the account in use:
//   grpcRequest(cmd::GET_SETTLEMENT_INFO_REQ_CMD, req, *RelaySelector::fromValue(50), {...});
// Order actions need the trading service and the instrument's trading server:
//   grpcRequest(cmd::ORDER_ACTION_REQ_CMD, req, TradingTarget{54, serverAddr}, {...});
//
// Failures: a non-quiet call logs them, shows the inner error text as an error toast, and on
// a rejected session token shows the alert and logs out; the caller then only has to stay as
// it was. A reply whose bytes do not decode, or whose envelope says neither success nor why it
// failed, is no refusal: it fails as one that cannot be read (GatewayError::Kind::Malformed).
// So is a reply that decodes but does not answer what was asked (`answers`: a record of another
// instrument than the one asked for, another message's bytes read as this one's).
// `quiet` calls do none of this and only report the failure to the caller. A call marked
// `userStarted` also shows every other failure (no connection, no answer in time, an
// unreadable reply) in the app's words. A page that shows a failure itself takes its text
// from userMessage (gateway_error.h), never from the error's own text.
// Calls never block: the reply is read and delivered on the UI event loop.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <QObject>

#include "command/command.h"
#include "grpc/gateway_call.h"
#include "grpc/gateway_error.h"

namespace google::protobuf {
class Message;
}

namespace velkan::gateway {

struct RequestOptions {
  QObject* context = nullptr;  // results are dropped once it is destroyed
  bool quiet = false;          // no log line, no toast, no reaction to a rejected token
  // A request the user started and waits on (a press: log in, submit, save): whatever makes
  // it fail is said on screen in the app's words (userMessage), once, even when quiet.
  // Polls and loads leave it off; their pages show a failed load in place of the data.
  bool userStarted = false;
  // How long the call may take before it fails as a transport error; the transport's
  // default when absent. Calls whose outcome matters at once (a transfer) use a short one.
  std::optional<std::chrono::milliseconds> deadline = std::nullopt;
  // Whether the decoded reply answers the request; made by `answering`. None: every reply does.
  std::function<bool(const google::protobuf::Message&)> answers = nullptr;
};

// The check of RequestOptions::answers on the reply type of the command.
template <class Rsp>
std::function<bool(const google::protobuf::Message&)> answering(std::function<bool(const Rsp&)> check) {
  return [check = std::move(check)](const google::protobuf::Message& reply) {
    return check(static_cast<const Rsp&>(reply));
  };
}

// The service selector of a broker relay: only 50 or 55.
class RelaySelector {
 public:
  static std::optional<RelaySelector> fromValue(std::int64_t value);
  std::uint32_t value() const { return value_; }

 private:
  explicit RelaySelector(std::uint32_t value) : value_(value) {}
  std::uint32_t value_;
};

// The trading service's selector (54) and the trading server that is to handle the order.
struct TradingTarget {
  std::uint32_t selector = kSelectorTrading;
  std::string serverAddr;
};

namespace detail {

struct UnaryCommand {
  std::uint32_t number = 0;
  std::uint32_t selector = 0;
  std::string name;
  std::string serverAddr;
  bool replyBodyRead = true;
  std::optional<std::chrono::milliseconds> deadline = std::nullopt;
  std::function<bool(const google::protobuf::Message&)> answers = nullptr;
};

// Sends one request; `response` receives the decoded reply. Calls back on the UI thread.
void sendUnary(const UnaryCommand& command, const google::protobuf::Message& request,
               std::shared_ptr<google::protobuf::Message> response, bool quiet, bool userStarted,
               std::function<void(const GatewayError*)> done);

template <GatewayCommand C>
GatewayCall<typename C::Response> request(C, const typename C::Request& req, std::uint32_t selector,
                                          std::string serverAddr, const RequestOptions& options) {
  using Rsp = typename C::Response;
  GatewayPromise<Rsp> promise(options.context);
  auto response = std::make_shared<Rsp>();
  UnaryCommand command{C::number,        selector,         std::string(C::name), std::move(serverAddr),
                       C::replyBodyRead, options.deadline, options.answers};
  sendUnary(command, req, response, options.quiet, options.userStarted, [promise, response](const GatewayError* e) {
    if (e)
      promise.reject(*e);
    else
      promise.resolve(std::move(*response));
  });
  return promise.call();
}

}  // namespace detail

template <DefaultSelectorCommand C>
GatewayCall<typename C::Response> grpcRequest(C c, const typename C::Request& req, const RequestOptions& options = {}) {
  return detail::request(c, req, C::defaultSelector, {}, options);
}

template <RelayCommand C>
GatewayCall<typename C::Response> grpcRequest(C c, const typename C::Request& req, RelaySelector relay,
                                              const RequestOptions& options = {}) {
  return detail::request(c, req, relay.value(), {}, options);
}

template <TradingCommand C>
GatewayCall<typename C::Response> grpcRequest(C c, const typename C::Request& req, const TradingTarget& target,
                                              const RequestOptions& options = {}) {
  return detail::request(c, req, target.selector, target.serverAddr, options);
}

// The entry most pages call; it is grpcRequest under the name the pages know. (The
// heart-beat's form on the push stream is grpcStreamRequest, push_stream.h.)
template <GatewayCommand C, typename... Args>
auto onceGrpcStreamRequest(C c, const typename C::Request& req, Args&&... args)
    -> decltype(grpcRequest(c, req, std::forward<Args>(args)...)) {
  return grpcRequest(c, req, std::forward<Args>(args)...);
}

}  // namespace velkan::gateway
