#pragma once
// Connects the gateway transport to the app: session token, device identifier, package
// name, toasts, alerts, logout and pushed notifications.

#include "grpc/gateway_host.h"

namespace velkan {

class AppGatewayHost : public gateway::GatewayHost {
 public:
  // `endpoint` replaces the configured gateway address (the local gateway in tests).
  explicit AppGatewayHost(std::optional<gateway::EndpointSetting> endpoint = std::nullopt)
      : endpoint_(std::move(endpoint)) {}
  std::optional<std::string> sessionToken() const override;
  std::string packageName() const override;
  std::string deviceId() const override;
  std::string appVersion() const override;
  gateway::EndpointSetting endpoint() const override;
  void showErrorToast(const std::string& text) override;
  void showAlert(const std::string& text, std::function<void()> onClosed) override;
  void logout() override;
  void notify(const goproto::quant::push::Notification& notification) override;

 private:
  std::optional<gateway::EndpointSetting> endpoint_;
};

// Installs the host for the transport; called once at start.
void installGatewayHost();

}  // namespace velkan
