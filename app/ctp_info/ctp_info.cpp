/*
 * Turns the plug-in's raw answer to "getSystemInfo" into a (code, bytes) pair. getSystemInfo asks
 * the platform instance, and systemInfoOf checks the reply's shape. No reply resolves to none, a
 * reply of any other shape fails as malformed, and a platform failure is passed on unchanged.
 */
#include "ctp_info/ctp_info.h"

#include <spdlog/spdlog.h>

#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "ctp_info/ctp_info_platform.h"

namespace velkan {

using gateway::GatewayError;
using plugin::EncodableList;

namespace {

// The pair a reply holds, or nothing when it is not [integer code that fits 32 bits, byte list].
std::optional<CtpSystemInfo> systemInfoOf(const EncodableList& reply) {
  if (reply.size() != 2) return std::nullopt;
  std::int64_t code = 0;
  if (const auto* c32 = std::get_if<std::int32_t>(&reply[0])) {
    code = *c32;
  } else if (const auto* c64 = std::get_if<std::int64_t>(&reply[0])) {
    code = *c64;
  } else {
    return std::nullopt;
  }
  // The code may come as a 64-bit integer. One outside the 32-bit range, such as 2147483648, gives
  // nothing rather than wrapping when it is narrowed.
  if (code < std::numeric_limits<std::int32_t>::min() || code > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&reply[1]);
  if (!bytes) return std::nullopt;
  // The bytes are copied. An empty byte list still gives a valid pair with an empty array.
  return CtpSystemInfo(static_cast<std::int32_t>(code),
                       QByteArray(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size())));
}

}  // namespace

gateway::GatewayCall<std::optional<CtpSystemInfo>> CtpInfo::getSystemInfo(QObject* context) {
  gateway::GatewayPromise<std::optional<CtpSystemInfo>> promise(context);
  CtpInfoPlatform::instance()
      .getSystemInfo(nullptr)
      .then([promise](const std::optional<EncodableList>& reply) {
        // No reply means no plug-in answered. That is a result, not an error.
        if (!reply) {
          spdlog::info("CTP SystemInfo: none");
          promise.resolve(std::nullopt);
          return;
        }
        auto info = systemInfoOf(*reply);
        if (!info) {
          spdlog::warn("CTP SystemInfo: the reply is not [code, bytes]");
          promise.reject(GatewayError::malformed("ctp_info: the reply is not [code, bytes]"));
          return;
        }
        spdlog::info("CTP SystemInfo: code {}, {} bytes", info->first, info->second.size());
        promise.resolve(std::move(info));
      })
      .fail([promise](const GatewayError& e) {
        spdlog::warn("CTP SystemInfo failed: {}", e.describe());
        promise.reject(e);
      });
  return promise.call();
}

}  // namespace velkan
