/*
 * A function-local static, so the channel object is built on the first call and lives until the
 * program exits.
 */
#include "ctp_info/ctp_info_platform.h"

#include "ctp_info/method_channel_ctp_info.h"

namespace velkan {

CtpInfoPlatform& CtpInfoPlatform::instance() {
  static MethodChannelCtpInfo platform;
  return platform;
}

}  // namespace velkan
