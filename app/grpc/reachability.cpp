#include "grpc/reachability.h"

#include <grpcpp/support/status.h>

namespace velkan::gateway {

void Reachability::callEnded(int statusCode) {
  const auto code = static_cast<grpc::StatusCode>(statusCode);
  // Only a missing connection or a missing answer says the gateway is away, and only an answer
  // says it is back; other failures say neither.
  if (code == grpc::StatusCode::UNAVAILABLE || code == grpc::StatusCode::DEADLINE_EXCEEDED) {
    away_ = true;
    return;
  }
  if (code != grpc::StatusCode::OK || !away_) return;
  away_ = false;
  emit returned();
}

Reachability* reachability() {
  static auto* instance = new Reachability;
  return instance;
}

}  // namespace velkan::gateway
