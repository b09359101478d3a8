#pragma once
// The terminal information plug-in: answers "getSystemInfo" on the channel "ctp_info" with the
// collection's code and bytes.

#include <cstddef>
#include <memory>

#include "collector.h"
#include "ctp_info_channel.h"
#include "plugin/method_channel.h"
#include "plugin/plugin_registrar.h"

namespace ctp_info {

class Brevik : public velkan::plugin::Plugin {
 public:
  // The collection buffer the vendor's contract fixes.
  static constexpr std::size_t kBufferSize = 270;
  // Zeroed bytes after the buffer: a collection that writes into them overran the buffer.
  static constexpr std::size_t kGuardSize = 256;

  // Registers with the collection library beside the plug-in; when it cannot be opened the calls
  // are answered with the error "unavailable" and the reason. Nothing happens with a registrar of
  // another interface version.
  static void RegisterWithRegistrar(velkan::plugin::PluginRegistrar& registrar);
  static void RegisterWithRegistrar(velkan::plugin::PluginRegistrar& registrar,
                                    std::shared_ptr<const Collector> collector);

  explicit Brevik(std::shared_ptr<const Collector> collector) : collector_(std::move(collector)) {}

  void OnMethodCall(const velkan::plugin::MethodCall& call, std::unique_ptr<velkan::plugin::MethodResult> result) const;

 private:
  void collectAndReply(velkan::plugin::MethodResult& result) const;

  std::shared_ptr<const Collector> collector_;
};

}  // namespace ctp_info
