#include "grpc/reachability.h"

#include <grpcpp/support/status.h>

namespace velkan::gateway {

namespace {

// A missing connection, a missing answer, or an answer that cannot be read: the gateway does
// not answer as it should.
bool notAnswering(const GatewayError& error) {
  if (error.kind == GatewayError::Kind::Malformed) return true;
  if (error.kind != GatewayError::Kind::Transport) return false;
  const auto code = static_cast<grpc::StatusCode>(error.status);
  return code == grpc::StatusCode::UNAVAILABLE || code == grpc::StatusCode::DEADLINE_EXCEEDED;
}

}  // namespace

void Reachability::callEnded(const GatewayError* error) {
  // Only a readable answer says the gateway is back, a refusal in its own words included; other
  // failures (a refused certificate, an endpoint that cannot be used) say neither.
  if (error && notAnswering(*error)) {
    away_ = true;
    return;
  }
  if (error && !error->isEnvelope()) return;
  if (!away_) return;
  away_ = false;
  emit returned();
}

Reachability* reachability() {
  static auto* instance = new Reachability;
  return instance;
}

}  // namespace velkan::gateway
