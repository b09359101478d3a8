#include "brevik.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace ctp_info {

using velkan::plugin::EncodableList;
using velkan::plugin::EncodableValue;
using velkan::plugin::MethodCall;
using velkan::plugin::MethodChannel;
using velkan::plugin::MethodResult;
using velkan::plugin::PluginRegistrar;

void Brevik::RegisterWithRegistrar(PluginRegistrar& registrar) {
  if (!registrar.abiMatches()) return;
  auto collector = Collector::openBeside();
  // The plug-in has no log of its own; the host's console shows this, and every call answers
  // with the same reason.
  if (!collector->available()) {
    std::fprintf(stderr, "ctp_info: terminal information unavailable: %s\n", collector->unavailableReason().c_str());
  }
  RegisterWithRegistrar(registrar, std::move(collector));
}

void Brevik::RegisterWithRegistrar(PluginRegistrar& registrar, std::shared_ptr<const Collector> collector) {
  if (!registrar.abiMatches()) return;
  MethodChannel channel(registrar.messenger(), kChannel);
  auto plugin = std::make_unique<Brevik>(std::move(collector));
  // The host releases handlers before it destroys plug-ins, so the pointer outlives every call.
  const Brevik* self = plugin.get();
  channel.setMethodCallHandler([self](const MethodCall& call, std::unique_ptr<MethodResult> result) {
    self->OnMethodCall(call, std::move(result));
  });
  registrar.addPlugin(std::move(plugin));
}

void Brevik::OnMethodCall(const MethodCall& call, std::unique_ptr<MethodResult> result) const {
  // Byte for byte, length included: "getsysteminfo" and "getSystemInfoX" are other methods.
  if (call.method != kGetSystemInfo) {
    result->notImplemented();
    return;
  }
  collectAndReply(*result);
}

void Brevik::collectAndReply(MethodResult& result) const {
  if (!collector_->available()) {
    result.error("unavailable", collector_->unavailableReason());
    return;
  }
  std::vector<char> buffer(kBufferSize + kGuardSize, 0);
  int length = 0;
  int code = 0;
  try {
    code = collector_->collect(buffer.data(), length);
  } catch (...) {
    result.error("collect_failed", std::string("the collection raised an exception"));
    return;
  }
  // A length out of range or an overrun is answered as an error, never as a cut or empty list: the
  // bytes go to the broker as this terminal's information.
  const bool overran = std::any_of(buffer.begin() + kBufferSize, buffer.end(), [](char c) { return c != 0; });
  if (overran) {
    result.error("bad_length", "the collection wrote past " + std::to_string(kBufferSize) + " bytes (length " +
                                   std::to_string(length) + ")");
    return;
  }
  if (length < 0 || static_cast<std::size_t>(length) > kBufferSize) {
    result.error("bad_length", "length " + std::to_string(length) + " is outside 0 to " + std::to_string(kBufferSize));
    return;
  }
  std::vector<std::uint8_t> bytes(buffer.begin(), buffer.begin() + length);
  result.success(EncodableList{EncodableValue(static_cast<std::int32_t>(code)), EncodableValue(std::move(bytes))});
}

}  // namespace ctp_info
