#include "framework/gateway_return.h"

#include "grpc/reachability.h"

namespace velkan {

void onGatewayReturn(QObject* owner, std::function<void()> reload) {
  QObject::connect(gateway::reachability(), &gateway::Reachability::returned, owner, std::move(reload));
}

}  // namespace velkan
