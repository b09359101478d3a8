#pragma once
// What the shell needs of the user session; the session's controller derives from it and is
// plugged in through the root routes (app/shell/routes.cpp).

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/observable.h"
#include "framework/registry.h"
#include "grpc/gateway_host.h"

namespace velkan {

class Session : public Controller {
  Q_OBJECT
 public:
  // True while the saved session is being restored (the root page shows an empty page).
  Rx<bool> loading{true};
  // True while a user is logged in (login page when false, home page when true).
  Rx<bool> signedIn{false};

  // Restores the saved session; run once by the app controller's init step.
  virtual void restore() { loading.set(false); }
  // The logged-in user's ID, absent when nobody is logged in.
  virtual std::optional<qint64> userId() const { return std::nullopt; }
  // The session token sent with every request; absent while nobody is logged in.
  virtual std::optional<std::string> token() const { return std::nullopt; }
  // Ends the session and restarts the app's tree.
  virtual void logout();
  // What the gateway's refusal of `token` (code 103) means for this session, and when a renewal
  // of its token on its way has been answered (gateway::GatewayHost). Without renewals: the
  // session's own token ends it.
  virtual gateway::GatewayHost::TokenRefusal tokenRefusal(const std::string& token) const {
    const auto held = this->token();
    return held && *held == token ? gateway::GatewayHost::TokenRefusal::EndsSession
                                  : gateway::GatewayHost::TokenRefusal::Ignored;
  }
  virtual void afterRenewal(std::function<void()> then) { then(); }
};

// Registers the session controller (under its own type, so that pages find it by that type)
// and returns the registered instance; run by the app controller's constructor.
//   setSessionFactory([] { return Registry::put(std::make_unique<UserController>()); });
using SessionFactory = std::function<Session*()>;
void setSessionFactory(SessionFactory factory);
Session* registerSession();

}  // namespace velkan
