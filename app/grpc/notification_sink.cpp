#include "grpc/notification_sink.h"

#include <spdlog/spdlog.h>

#include "goproto/quant/push/push.pb.h"
#include "grpc/gateway_host.h"

namespace velkan::gateway::detail {

void deliverNotification(const std::string& body) {
  goproto::quant::push::Notification notification;
  if (!notification.ParseFromString(body)) {
    spdlog::error("grpc stream: undecodable notification dropped");
    return;
  }
  if (auto host = gatewayHost()) host->notify(notification);
}

}  // namespace velkan::gateway::detail
