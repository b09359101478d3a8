/*
 * Connects the gateway client's host interface to the app. It resolves the endpoint from the
 * command line, the environment and the stored settings, and forwards session, identity, alerts
 * and notifications to whichever app controller is registered when each call is made. Without a
 * controller, each method falls back: package data comes from the built-in values, the token and
 * device id are empty, logout restarts the app and afterRenewal runs its callback at once.
 * installGatewayHost checks an explicit address before it installs the host.
 */
#include "controllers/app_gateway_host.h"

#include <QCoreApplication>
#include <stdexcept>

#include "controllers/app_controller.h"
#include "framework/storage.h"
#include "goproto/quant/push/push.pb.h"
#include "grpc/channel.h"
#include "model/masked_text.h"
#include "widgets/notify.h"

namespace velkan {
namespace {

// The app controller of the current tree; a logout replaces it, so it is looked up each time.
AppController* app() { return Registry::findOrNull<AppController>(); }

QString text(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

std::optional<std::string> gatewayAddressOverride(const QStringList& args, const QProcessEnvironment& env) {
  const QString option = QString::fromLatin1(kGatewayEndpointOption);
  // The first matching argument wins over the environment. Both the separate-value and the joined
  // forms are read, and an option given last with no value yields an empty string, not nullopt.
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == option) return i + 1 < args.size() ? args[i + 1].toStdString() : std::string();
    if (args[i].startsWith(option + QLatin1Char('='))) return args[i].mid(option.size() + 1).toStdString();
  }
  if (env.contains(QString::fromLatin1(kGatewayEndpointVariable)))
    return env.value(QString::fromLatin1(kGatewayEndpointVariable)).trimmed().toStdString();
  return std::nullopt;
}

gateway::EndpointSetting configuredEndpoint(const std::optional<std::string>& address) {
  QSettings& settings = storage();
  // An explicit address, even an empty one, takes precedence over the stored key; an empty result
  // falls back to the default endpoint.
  std::string chosen = address.value_or(settings.value(kGatewayEndpointKey).toString().trimmed().toStdString());
  if (chosen.empty()) chosen = gateway::kDefaultEndpoint;
  bool allowPlaintext = false;
  // Plaintext is allowed only when the chosen address appears, after trimming, in the stored list.
  for (const QString& named : settings.value(kGatewayPlaintextKey).toStringList())
    allowPlaintext = allowPlaintext || named.trimmed().toStdString() == chosen;
  return {chosen, allowPlaintext};
}

std::shared_ptr<AppGatewayHost> AppGatewayHost::withAddress(std::optional<std::string> address) {
  auto host = std::make_shared<AppGatewayHost>();
  host->address_ = std::move(address);
  return host;
}

std::optional<std::string> AppGatewayHost::sessionToken() const {
  AppController* a = app();
  return a ? a->userController()->token() : std::nullopt;
}

std::string AppGatewayHost::packageName() const {
  AppController* a = app();
  return (a ? a->packageInfo() : currentPackageInfo()).packageName.toStdString();
}

std::string AppGatewayHost::deviceId() const {
  AppController* a = app();
  return a ? a->guid().toStdString() : std::string();
}

std::string AppGatewayHost::appVersion() const {
  AppController* a = app();
  return (a ? a->packageInfo() : currentPackageInfo()).version.toStdString();
}

gateway::EndpointSetting AppGatewayHost::endpoint() const {
  // Read on every request, so a changed setting applies to the next one.
  return endpoint_ ? *endpoint_ : configuredEndpoint(address_);
}

void AppGatewayHost::showErrorToast(const std::string& message) {
  if (rootWindow()) errorMessage(text(message));
}

void AppGatewayHost::showAlert(const std::string& message, std::function<void()> onClosed) {
  // Without a root window the callback still runs at once, so a caller waiting for the alert to
  // close is not left waiting.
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
    a->userController()->logout();
  else
    restartApp();
}

gateway::GatewayHost::TokenRefusal AppGatewayHost::tokenRefusal(const std::string& token) const {
  AppController* a = app();
  return a ? a->userController()->tokenRefusal(token) : GatewayHost::tokenRefusal(token);
}

void AppGatewayHost::afterRenewal(std::function<void()> then) {
  // A registered controller takes the callback; otherwise it runs right away.
  if (AppController* a = app()) return a->userController()->afterRenewal(std::move(then));
  then();
}

void AppGatewayHost::notify(const goproto::quant::push::Notification& n) {
  if (AppController* a = app()) a->notify(text(n.title()), text(n.content()), text(gateway::maskedText(n)));
}

void AppGatewayHost::notificationsHeld(std::uint64_t count) {
  if (AppController* a = app()) a->notificationsHeld(count);
}

void installGatewayHost(std::optional<std::string> address) {
  // Only an explicit address is checked; a malformed one throws before any host is installed.
  if (address && !gateway::parseEndpoint(*address))
    throw std::invalid_argument("the gateway address \"" + *address + "\" is not of the form host:port");
  gateway::setGatewayHost(AppGatewayHost::withAddress(std::move(address)));
}

}  // namespace velkan
