#include "local_gateway/services.h"

namespace velkan::local_gateway {

void registerServices(LocalGateway& gateway) {
  registerAccountService(gateway);
  registerAdminService(gateway);
  registerQGateService(gateway);
  registerPushService(gateway);
  registerQuoteService(gateway);
  registerUpgradeService(gateway);
  registerUploadService(gateway);
}

}  // namespace velkan::local_gateway
