#pragma once
// The answer to one method call a handler received.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plugin/encodable_value.h"
#include "plugin/plugin_api.h"
#include "plugin/standard_codec.h"

namespace velkan::plugin {

// Answer once with success, error or notImplemented; later answers are ignored. A result that goes
// away unanswered (a handler that returned early or threw) answers "not implemented", so the sender
// always gets its one reply.
class MethodResult {
 public:
  MethodResult(const VelkanBinaryMessenger* messenger, std::uint64_t reply) : messenger_(messenger), reply_(reply) {}
  ~MethodResult() {
    if (!answered_) notImplemented();
  }
  MethodResult(const MethodResult&) = delete;
  MethodResult& operator=(const MethodResult&) = delete;

  void success(const EncodableValue& value = {}) {
    if (!answered_) respond(StandardCodec::encodeSuccessEnvelope(value));
  }
  void error(const std::string& code, const std::optional<std::string>& message = std::nullopt,
             const EncodableValue& details = {}) {
    if (!answered_) respond(StandardCodec::encodeErrorEnvelope(code, message, details));
  }
  void notImplemented() {
    if (answered_) return;
    answered_ = true;
    messenger_->respond(messenger_, reply_, nullptr, 0);
  }
  bool answered() const { return answered_; }

 private:
  void respond(const std::vector<std::uint8_t>& bytes) {
    answered_ = true;
    messenger_->respond(messenger_, reply_, bytes.data(), bytes.size());
  }

  const VelkanBinaryMessenger* messenger_;
  std::uint64_t reply_;
  bool answered_ = false;
};

}  // namespace velkan::plugin
