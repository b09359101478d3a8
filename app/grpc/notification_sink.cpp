/*
 * Turns one pushed notification body into a call on the gateway host, checking for repeats before
 * the rate limit so that a resent notification never uses up the shown gate's allowance.
 */
#include "grpc/notification_sink.h"

#include <spdlog/spdlog.h>

#include "goproto/quant/push/push.pb.h"
#include "grpc/flood_gate.h"
#include "grpc/gateway_host.h"
#include "grpc/told_notifications.h"

namespace velkan::gateway::detail {

void deliverNotification(const std::string& body, FloodGate& shown, FloodGate& logged, ToldNotifications& told) {
  goproto::quant::push::Notification notification;
  if (!notification.ParseFromString(body)) {
    // Only the log line is rate-limited; the body is dropped either way.
    if (logged.admit()) spdlog::error("grpc stream: undecodable notification dropped");
    return;
  }
  // Shown or counted already: the gateway sent it again.
  if (!told.firstTime(notification.id())) return;
  if (!shown.admit()) return;
  if (auto host = gatewayHost()) host->notify(notification);
}

}  // namespace velkan::gateway::detail
