#pragma once
// What the transport needs from the rest of the app. The shell implements GatewayHost and
// installs it once at start-up; tests install fakes. Everything here is called on the UI
// thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace goproto::quant::push {
class Notification;
}

namespace velkan::gateway {

// Where the gateway is. Plaintext goes only to loopback addresses unless allowPlaintext is
// set for this endpoint; anything else uses TLS with the system's certificate checks.
struct EndpointSetting {
  std::string address;  // "host:port", or "[v6]:port"
  bool allowPlaintext = false;
};

// The app's default until a deployment sets its own: the local gateway on loopback.
inline constexpr const char* kDefaultEndpoint = "127.0.0.1:50082";

class GatewayHost {
 public:
  virtual ~GatewayHost() = default;

  // Token of the held login reply; nullopt while nobody is logged in.
  virtual std::optional<std::string> sessionToken() const = 0;
  virtual std::string packageName() const = 0;
  virtual std::string deviceId() const = 0;
  virtual std::string appVersion() const = 0;
  virtual EndpointSetting endpoint() const = 0;

  virtual void showErrorToast(const std::string& text) = 0;
  // Shows a one-button alert without blocking; onClosed runs once the user has closed it.
  virtual void showAlert(const std::string& text, std::function<void()> onClosed) = 0;
  // Ends the session; expected to call stopGrpcStream().
  virtual void logout() = 0;

  // What the gateway's refusal of the session token (code 103) to a call that carried `token`
  // says of the session. By default it ends the session that holds that token, and says nothing
  // of any other.
  enum class TokenRefusal {
    EndsSession,
    RenewedSince,  // the session has renewed that token since: the call may go again
    Renewing,      // a renewal of that token is on its way: see afterRenewal
    Ignored,       // not the session's token (an earlier session's), or the session is ending
  };
  virtual TokenRefusal tokenRefusal(const std::string& token) const;
  // Runs `then` once the renewal of the session token on its way has been answered; at once when
  // none is.
  virtual void afterRenewal(std::function<void()> then) { then(); }
  // A notification pushed by the gateway.
  virtual void notify(const goproto::quant::push::Notification& notification) = 0;
  // Notifications the gateway pushed faster than they can be shown, not handed to notify: how
  // many, once for each burst.
  virtual void notificationsHeld(std::uint64_t count) { (void)count; }
};

// Installs (or with nullptr removes) the host. Without a host, requests go to the default
// endpoint without a session, failures are only logged and the push stream stays closed.
void setGatewayHost(std::shared_ptr<GatewayHost> host);
std::shared_ptr<GatewayHost> gatewayHost();

}  // namespace velkan::gateway
