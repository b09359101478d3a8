#pragma once
// A named channel of method calls over a messenger, with the standard method codec.
//
//   MethodChannel channel(registrar.messenger(), "ctp_info");
//   channel.setMethodCallHandler([](const MethodCall& call, std::unique_ptr<MethodResult> result) {
//     if (call.method == "ping") result->success(EncodableValue("pong")); else result->notImplemented();
//   });
//   channel.invokeMethod("ping", {}, [](const MethodResponse& r) { ... });

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "plugin/method_call.h"
#include "plugin/method_result.h"
#include "plugin/plugin_api.h"
#include "plugin/standard_codec.h"

namespace velkan::plugin {

using MethodCallHandler = std::function<void(const MethodCall& call, std::unique_ptr<MethodResult> result)>;
using ResponseHandler = std::function<void(const MethodResponse& response)>;

// The answer a reply's bytes carry; an empty reply is "not implemented".
inline MethodResponse responseFromReply(const std::uint8_t* data, std::size_t size) {
  MethodResponse r;
  if (size == 0) {
    r.kind = MethodResponse::Kind::NotImplemented;
    return r;
  }
  auto decoded = StandardCodec::decodeEnvelope(data, size);
  if (!decoded) {
    r.kind = MethodResponse::Kind::Malformed;
    r.errorMessage = decoded.error;
    return r;
  }
  Envelope& e = *decoded.value;
  if (e.isError) {
    r.kind = MethodResponse::Kind::Error;
    r.errorCode = std::move(e.errorCode);
    r.errorMessage = std::move(e.errorMessage);
    r.errorDetails = std::move(e.errorDetails);
  } else {
    r.kind = MethodResponse::Kind::Success;
    r.value = std::move(e.value);
  }
  return r;
}

// Cheap to create; the messenger keeps the handler, so the channel object may go away after
// setting it. `messenger` must not be null.
class MethodChannel {
 public:
  MethodChannel(const VelkanBinaryMessenger* messenger, std::string name)
      : messenger_(messenger), name_(std::move(name)) {}

  const std::string& name() const { return name_; }

  // Sets the handler of this channel's calls, or removes it when `handler` is empty. A call that
  // does not decode is answered with the error "malformed_call".
  void setMethodCallHandler(MethodCallHandler handler) const {
    if (!handler) {
      messenger_->set_message_handler(messenger_, name_.c_str(), nullptr, nullptr, nullptr);
      return;
    }
    auto* state = new HandlerState{messenger_, std::move(handler)};
    messenger_->set_message_handler(messenger_, name_.c_str(), &MethodChannel::onMessage, state,
                                    &MethodChannel::releaseHandler);
  }

  // Sends the call; `onResponse` runs once, later, with the answer.
  void invokeMethod(const std::string& method, const EncodableValue& arguments, ResponseHandler onResponse) const {
    const auto bytes = StandardCodec::encodeMethodCall({method, arguments});
    if (!onResponse) {
      messenger_->send(messenger_, name_.c_str(), bytes.data(), bytes.size(), nullptr, nullptr);
      return;
    }
    auto* pending = new ResponseHandler(std::move(onResponse));
    messenger_->send(messenger_, name_.c_str(), bytes.data(), bytes.size(), &MethodChannel::onReply, pending);
  }

 private:
  struct HandlerState {
    const VelkanBinaryMessenger* messenger;
    MethodCallHandler handler;
  };

  static void releaseHandler(void* data) { delete static_cast<HandlerState*>(data); }

  static void onMessage(const std::uint8_t* message, std::size_t size, std::uint64_t reply, void* data) noexcept {
    auto* state = static_cast<HandlerState*>(data);
    std::unique_ptr<MethodResult> result;
    try {
      result = std::make_unique<MethodResult>(state->messenger, reply);
    } catch (...) {
      state->messenger->respond(state->messenger, reply, nullptr, 0);
      return;
    }
    try {
      auto call = StandardCodec::decodeMethodCall(message, size);
      if (!call) {
        result->error("malformed_call", call.error);
        return;
      }
      state->handler(*call.value, std::move(result));
    } catch (...) {
      // Nothing may cross the C boundary; a result the handler still held has answered already.
    }
  }

  static void onReply(const std::uint8_t* reply, std::size_t size, void* data) noexcept {
    std::unique_ptr<ResponseHandler> handler(static_cast<ResponseHandler*>(data));
    try {
      (*handler)(responseFromReply(reply, size));
    } catch (...) {
    }
  }

  const VelkanBinaryMessenger* messenger_;
  std::string name_;
};

}  // namespace velkan::plugin
