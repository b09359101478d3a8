#pragma once
// What the transport asks of the app: the session token from the user session, the device
// identifier and package from the app controller, and toasts, alerts, logout and notifications.
//
//   velkan::installSessionGatewayHost();                 // once at start
//   velkan::setGatewayEndpoint({"127.0.0.1:50082"});     // tests and deployments

#include "grpc/gateway_host.h"

namespace velkan {

class SessionGatewayHost : public gateway::GatewayHost {
 public:
  std::optional<std::string> sessionToken() const override;
  std::string packageName() const override;
  std::string deviceId() const override;
  std::string appVersion() const override;
  gateway::EndpointSetting endpoint() const override;
  void showErrorToast(const std::string& text) override;
  void showAlert(const std::string& text, std::function<void()> onClosed) override;
  void logout() override;
  void notify(const goproto::quant::push::Notification& notification) override;
};

// The gateway's address: the environment's VELKAN_GATEWAY_ENDPOINT ("host:port") when set,
// else the built-in default, unless set here.
void setGatewayEndpoint(gateway::EndpointSetting endpoint);
void installSessionGatewayHost();

}  // namespace velkan
