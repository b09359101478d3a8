#pragma once
// The terminal information that every broker login carries: the collection's return code and its
// bytes, from the terminal information plug-in.
//
//   CtpInfo::getSystemInfo(this)
//       .then([this](const std::optional<CtpSystemInfo>& info) { if (info) send(info->second); })
//       .fail([this](const gateway::GatewayError&) { stayAsWeWere(); });
//
// The bytes are copied out of the reply and never decoded. They identify the machine, so only the
// code and the length are logged.

#include <QByteArray>
#include <QObject>

#include <cstdint>
#include <optional>
#include <utility>

#include "grpc/gateway_call.h"

namespace velkan {

using CtpSystemInfo = std::pair<std::int32_t, QByteArray>;

class CtpInfo {
 public:
  // Resolves with (code, bytes), or none when no plug-in answers; fails when the plug-in answers an
  // error or a reply other than [int32 code, byte list].
  static gateway::GatewayCall<std::optional<CtpSystemInfo>> getSystemInfo(QObject* context = nullptr);
};

}  // namespace velkan
