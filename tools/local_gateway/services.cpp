#include "local_gateway/services.h"

namespace velkan::local_gateway {

void registerServices(LocalGateway& gateway) {
  registerAccountService(gateway);
  registerAdminService(gateway);
  registerQGateService(gateway);
  registerQuoteService(gateway);
  registerUploadService(gateway);
  registerTradingAdminService(gateway);
  registerTradeReportService(gateway);
  registerOrderService(gateway);
  registerRelayService(gateway);
}

}  // namespace velkan::local_gateway
