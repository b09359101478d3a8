#include "grpc/notification_sink.h"

#include <spdlog/spdlog.h>

namespace velkan::gateway::detail {

void deliverNotification(const std::string& body) {
  spdlog::warn("notification of {} bytes not delivered", body.size());
}

}  // namespace velkan::gateway::detail
