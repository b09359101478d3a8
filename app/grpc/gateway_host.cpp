#include "grpc/gateway_host.h"

namespace velkan::gateway {

namespace {
std::shared_ptr<GatewayHost>& hostSlot() {
  static std::shared_ptr<GatewayHost> host;
  return host;
}
}  // namespace

void setGatewayHost(std::shared_ptr<GatewayHost> host) { hostSlot() = std::move(host); }
std::shared_ptr<GatewayHost> gatewayHost() { return hostSlot(); }

}  // namespace velkan::gateway
