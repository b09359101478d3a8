#pragma once
// The share service of the local gateway: a user shares one of their strategies by code or as
// a file record (390021), another user imports it as a strategy of their own (390023).

#include <cstdint>
#include <string_view>

#include "local_gateway/service.h"

namespace velkan::local_gateway {

// The test controls of sharing (LocalGateway::service<ShareService>()).
class ShareService : public Service {
 public:
  // The gateway's texts for refused imports.
  static constexpr std::string_view kInvalidCode = "分享码无效";
  static constexpr std::string_view kWrongPassword = "导入密码错误";
  static constexpr std::string_view kExpired = "分享已过期";

  // With it on, the share reply carries the import password back, as a careless gateway might;
  // the client must still keep it out of the export file.
  virtual void setEchoPassword(bool on) = 0;
  // Moves the gateway's clock on, so that shares expire.
  virtual void passTime(std::int64_t seconds) = 0;
};

}  // namespace velkan::local_gateway
