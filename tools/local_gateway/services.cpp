#include "local_gateway/services.h"

namespace velkan::local_gateway {

void registerServices(LocalGateway& gateway) {
  registerQGateService(gateway);
  registerAccountService(gateway);
}

}  // namespace velkan::local_gateway
