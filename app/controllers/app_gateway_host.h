#pragma once
// Connects the gateway transport to the app: session token, device identifier, package
// name, toasts, alerts, logout and pushed notifications.

#include <QProcessEnvironment>
#include <QStringList>

#include "grpc/gateway_host.h"

namespace velkan {

// The deployment's gateway: the settings key "gateway-endpoint" ("host:port"), overridden by the
// environment variable VELKAN_GATEWAY, overridden in turn by the option "--gateway host:port";
// the local gateway on loopback when none is given.
inline constexpr const char* kGatewayEndpointKey = "gateway-endpoint";
inline constexpr const char* kGatewayEndpointVariable = "VELKAN_GATEWAY";
inline constexpr const char* kGatewayEndpointOption = "--gateway";
// Addresses other than loopback get plaintext only when this settings key names them
// ("host:port", several separated by commas); any other address uses TLS.
inline constexpr const char* kGatewayPlaintextKey = "gateway-allow-plaintext";

// The address given on the command line ("--gateway host:port" or "--gateway=host:port"), else in
// the environment; nothing when neither gives one. An option without its value gives "".
std::optional<std::string> gatewayAddressOverride(const QStringList& args, const QProcessEnvironment& env);
// The endpoint by `address` (an override) or the settings store, and whether it may be plaintext.
gateway::EndpointSetting configuredEndpoint(const std::optional<std::string>& address);

class AppGatewayHost : public gateway::GatewayHost {
 public:
  // `endpoint` replaces the configured gateway address (the local gateway in tests).
  explicit AppGatewayHost(std::optional<gateway::EndpointSetting> endpoint = std::nullopt)
      : endpoint_(std::move(endpoint)) {}
  // `address` overrides the settings store's endpoint (the command line or the environment).
  static std::shared_ptr<AppGatewayHost> withAddress(std::optional<std::string> address);
  std::optional<std::string> sessionToken() const override;
  std::string packageName() const override;
  std::string deviceId() const override;
  std::string appVersion() const override;
  gateway::EndpointSetting endpoint() const override;
  void showErrorToast(const std::string& text) override;
  void showAlert(const std::string& text, std::function<void()> onClosed) override;
  void logout() override;
  TokenRefusal tokenRefusal(const std::string& token) const override;
  void afterRenewal(std::function<void()> then) override;
  void notify(const goproto::quant::push::Notification& notification) override;
  void notificationsHeld(std::uint64_t count) override;

 private:
  std::optional<gateway::EndpointSetting> endpoint_;
  std::optional<std::string> address_;
};

// Installs the host for the transport; called once at start. Throws when `address` is given but
// is not of the form host:port.
void installGatewayHost(std::optional<std::string> address = std::nullopt);

}  // namespace velkan
