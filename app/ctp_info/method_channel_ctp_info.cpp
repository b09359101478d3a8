/*
 * Asks the terminal information plug-in over its method channel and maps each response kind onto
 * the promise. Not implemented or a null success resolve to none, and a list resolves with itself.
 * Any other success value, an error reply or a malformed response rejects. Without a host
 * messenger it resolves to none through a queued call, so the caller can attach its handlers
 * first.
 */
#include "ctp_info/method_channel_ctp_info.h"

#include <QCoreApplication>

#include <string>
#include <variant>

#include "ctp_info_channel.h"
#include "plugin/host_messenger.h"
#include "plugin/method_channel.h"

namespace velkan {

using gateway::GatewayError;
using plugin::EncodableList;
using plugin::MethodResponse;

gateway::GatewayCall<std::optional<EncodableList>> MethodChannelCtpInfo::getSystemInfo(QObject* context) {
  gateway::GatewayPromise<std::optional<EncodableList>> promise(context);
  const VelkanBinaryMessenger* messenger = plugin::hostMessenger();
  if (!messenger) {
    // Nothing to ask; answered like a missing plug-in, and never inside this call.
    QObject* loop = context ? context : QCoreApplication::instance();
    // With no context and no application object, nothing would run a queued call, so it resolves
    // at once.
    if (!loop) {
      promise.resolve(std::nullopt);
    } else {
      QMetaObject::invokeMethod(
          loop, [promise] { promise.resolve(std::nullopt); }, Qt::QueuedConnection);
    }
    return promise.call();
  }
  plugin::MethodChannel(messenger, ctp_info::kChannel)
      .invokeMethod(ctp_info::kGetSystemInfo, {}, [promise](const MethodResponse& r) {
        switch (r.kind) {
          case MethodResponse::Kind::NotImplemented:
            promise.resolve(std::nullopt);
            return;
          case MethodResponse::Kind::Success:
            if (r.value.isNull()) {
              promise.resolve(std::nullopt);
            } else if (const auto* list = std::get_if<EncodableList>(&r.value)) {
              promise.resolve(*list);
            } else {
              promise.reject(GatewayError::malformed("ctp_info: the reply is not a list"));
            }
            return;
          case MethodResponse::Kind::Error:
            // The error code and the optional message are joined: code "E1" with message "x" gives
            // "ctp_info answered E1: x".
            promise.reject(GatewayError::rejected("ctp_info answered " + r.errorCode +
                                                  (r.errorMessage ? ": " + *r.errorMessage : std::string())));
            return;
          case MethodResponse::Kind::Malformed:
            promise.reject(GatewayError::malformed("ctp_info: " + r.errorMessage.value_or(std::string())));
            return;
        }
      });
  return promise.call();
}

}  // namespace velkan
