#pragma once
// The platform side of the terminal information, reached through one instance.

#include <QObject>

#include <optional>

#include "grpc/gateway_call.h"
#include "plugin/encodable_value.h"

namespace velkan {

class CtpInfoPlatform {
 public:
  virtual ~CtpInfoPlatform() = default;

  // The reply list of "getSystemInfo" as the plug-in sent it, or none when nothing answers.
  virtual gateway::GatewayCall<std::optional<plugin::EncodableList>> getSystemInfo(QObject* context) = 0;

  // The one instance: a MethodChannelCtpInfo, created on first use.
  static CtpInfoPlatform& instance();
};

}  // namespace velkan
