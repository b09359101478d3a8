/*
 * Answers the transport's questions from the registered controllers, each with a fallback when the
 * controller or its value is missing. The token comes from the current user controller; the
 * package name, version and device identifier come from the app controller. The endpoint is taken
 * from `setGatewayEndpoint` first, then the VELKAN_GATEWAY_ENDPOINT environment variable, then the
 * built-in default. Toasts and alerts need the root window; without it toasts are dropped and
 * alerts count as closed at once.
 */
#include "controllers/session_gateway_host.h"

#include <spdlog/spdlog.h>

#include <QCoreApplication>
#include <optional>

#include "controllers/app_controller.h"
#include "controllers/user_controller.h"
#include "framework/root.h"
#include "goproto/quant/push/push.pb.h"
#include "grpc/push_stream.h"
#include "model/masked_text.h"
#include "utils/notify/notify.h"

namespace velkan {
namespace {

// Empty until `setGatewayEndpoint` is called; once set it wins over the environment for every
// later `endpoint()` call.
std::optional<gateway::EndpointSetting>& endpointOverride() {
  static std::optional<gateway::EndpointSetting> endpoint;
  return endpoint;
}

}  // namespace

void setGatewayEndpoint(gateway::EndpointSetting endpoint) { endpointOverride() = std::move(endpoint); }

void installSessionGatewayHost() { gateway::setGatewayHost(std::make_shared<SessionGatewayHost>()); }

std::optional<std::string> SessionGatewayHost::sessionToken() const {
  auto* user = UserController::current();
  // No current user controller means no token.
  return user ? user->token() : std::nullopt;
}

std::string SessionGatewayHost::packageName() const {
  auto* app = Registry::findOrNull<AppController>();
  // An empty package name on the app controller, or no app controller at all, falls back to
  // `currentPackageInfo()`; `appVersion` follows the same rule.
  QString name = app && !app->packageInfo.packageName.isEmpty() ? app->packageInfo.packageName
                                                                 : currentPackageInfo().packageName;
  return name.toStdString();
}

std::string SessionGatewayHost::deviceId() const {
  auto* app = Registry::findOrNull<AppController>();
  // Without an app controller the device identifier is an empty string.
  return app ? app->guid.toStdString() : std::string();
}

std::string SessionGatewayHost::appVersion() const {
  auto* app = Registry::findOrNull<AppController>();
  QString version = app && !app->packageInfo.version.isEmpty() ? app->packageInfo.version
                                                                : currentPackageInfo().version;
  return version.toStdString();
}

gateway::EndpointSetting SessionGatewayHost::endpoint() const {
  if (endpointOverride()) return *endpointOverride();
  const QByteArray env = qgetenv("VELKAN_GATEWAY_ENDPOINT");
  // The variable's value is passed on unchecked; both it and the default get false as the second
  // field.
  if (!env.isEmpty()) return {env.toStdString(), false};
  return {gateway::kDefaultEndpoint, false};
}

void SessionGatewayHost::showErrorToast(const std::string& text) {
  if (!rootWindow()) return;
  errorMessage(QString::fromStdString(text));
}

void SessionGatewayHost::showAlert(const std::string& text, std::function<void()> onClosed) {
  if (!rootWindow()) {
    // Without a window no alert is shown, but `onClosed` still runs so that whatever waits for the
    // alert to close goes on.
    if (onClosed) onClosed();
    return;
  }
  // `qApp` is the continuation's context, so it no longer runs once the application object is
  // gone.
  alert(QString::fromStdString(text)).then(qApp, [onClosed](const QVariant&) {
    if (onClosed) onClosed();
  });
}

void SessionGatewayHost::logout() {
  // A logged-in user's logout also restarts the app; without a user only the push stream is
  // stopped.
  if (auto* user = UserController::current())
    user->logout();
  else
    gateway::stopGrpcStream();
}

void SessionGatewayHost::notify(const goproto::quant::push::Notification& notification) {
  auto* app = Registry::findOrNull<AppController>();
  // Without an app controller the notification is dropped; the masked text goes along with the
  // title and content.
  if (!app) return;
  app->notify(QString::fromStdString(notification.title()), QString::fromStdString(notification.content()),
              QString::fromStdString(gateway::maskedText(notification)));
}

}  // namespace velkan
