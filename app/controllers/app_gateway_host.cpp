#include "controllers/app_gateway_host.h"

#include <QCoreApplication>

#include "controllers/app_controller.h"
#include "goproto/quant/push/push.pb.h"
#include "model/masked_text.h"
#include "utils/notify/notify.h"

namespace velkan {
namespace {

// The app controller of the current tree; a logout replaces it, so it is looked up each time.
AppController* app() { return Registry::findOrNull<AppController>(); }

QString text(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

std::optional<std::string> AppGatewayHost::sessionToken() const {
  AppController* a = app();
  return a ? a->userController->token() : std::nullopt;
}

std::string AppGatewayHost::packageName() const {
  AppController* a = app();
  return (a ? a->packageInfo : currentPackageInfo()).packageName.toStdString();
}

std::string AppGatewayHost::deviceId() const {
  AppController* a = app();
  return a ? a->guid.toStdString() : std::string();
}

std::string AppGatewayHost::appVersion() const {
  AppController* a = app();
  return (a ? a->packageInfo : currentPackageInfo()).version.toStdString();
}

gateway::EndpointSetting AppGatewayHost::endpoint() const {
  return endpoint_.value_or(gateway::EndpointSetting{gateway::kDefaultEndpoint, false});
}

void AppGatewayHost::showErrorToast(const std::string& message) {
  if (rootWindow()) errorMessage(text(message));
}

void AppGatewayHost::showAlert(const std::string& message, std::function<void()> onClosed) {
  if (!rootWindow()) {
    if (onClosed) onClosed();
    return;
  }
  alert(text(message)).then(qApp, [onClosed = std::move(onClosed)](const QVariant&) {
    if (onClosed) onClosed();
  });
}

void AppGatewayHost::logout() {
  if (AppController* a = app())
    a->userController->logout();
  else
    restartApp();
}

void AppGatewayHost::notify(const goproto::quant::push::Notification& n) {
  if (AppController* a = app()) a->notify(text(n.title()), text(n.content()), text(gateway::maskedText(n)));
}

void installGatewayHost() { gateway::setGatewayHost(std::make_shared<AppGatewayHost>()); }

}  // namespace velkan
