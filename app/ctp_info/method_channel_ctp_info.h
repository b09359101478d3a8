#pragma once
// The terminal information over the method channel "ctp_info" of the app's plug-in messenger.

#include "ctp_info/ctp_info_platform.h"

namespace velkan {

class MethodChannelCtpInfo : public CtpInfoPlatform {
 public:
  // Invokes "getSystemInfo" with null arguments. No plug-in host, no handler on the channel, a "not
  // implemented" answer or a null value give none; a value that is not a list, an error answer or
  // a reply that does not decode fail.
  gateway::GatewayCall<std::optional<plugin::EncodableList>> getSystemInfo(QObject* context) override;
};

}  // namespace velkan
