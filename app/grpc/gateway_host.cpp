/*
 * Keeps the installed host in one function-local static, and judges a refused token by comparing
 * it with the current session's token.
 */
#include "grpc/gateway_host.h"

namespace velkan::gateway {

namespace {
std::shared_ptr<GatewayHost>& hostSlot() {
  static std::shared_ptr<GatewayHost> host;
  return host;
}
}  // namespace

GatewayHost::TokenRefusal GatewayHost::tokenRefusal(const std::string& token) const {
  const auto current = sessionToken();
  // No session, or a token that differs from the session's, gives Ignored.
  return current && *current == token ? TokenRefusal::EndsSession : TokenRefusal::Ignored;
}

void setGatewayHost(std::shared_ptr<GatewayHost> host) { hostSlot() = std::move(host); }
std::shared_ptr<GatewayHost> gatewayHost() { return hostSlot(); }

}  // namespace velkan::gateway
