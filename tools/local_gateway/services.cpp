/*
 * Builds one service from every factory listed in VELKAN_LOCAL_GATEWAY_SERVICES, calling them in
 * list order and passing each the same setup.
 */
#include "local_gateway/services.h"

namespace velkan::local_gateway {

std::vector<std::unique_ptr<Service>> makeServices(const ServiceSetup& setup) {
  std::vector<std::unique_ptr<Service>> services;
#define VELKAN_MAKE_SERVICE(Name) services.push_back(make##Name##Service(setup));
  VELKAN_LOCAL_GATEWAY_SERVICES(VELKAN_MAKE_SERVICE)
#undef VELKAN_MAKE_SERVICE
  return services;
}

}  // namespace velkan::local_gateway
