#pragma once
// The user's session: the login reply with the account record and the session token.
//
//   auto* user = velkan::UserController::current();         // nullptr before the app starts
//   if (user && user->loginInfo()) id = user->loginInfo()->accountinfo().id();
//   user->login(reply);                                      // after a login or registration
//   user->logout();                                          // ends it and restarts the tree
//
// The saved session lives in the settings store under "user" without any credential; the
// token goes to the operating system's credential storage, in an entry of this settings
// folder's own. When that storage is unavailable the session is not remembered, and the user
// is told so after the login.
//
// A restored session renews its token before it starts. Only the gateway's refusal of the
// renewal ends it; a start while the gateway cannot be heard opens on the pages with the saved
// token, and the renewal is asked again when the gateway answers. While a renewal is on its way,
// the gateway's refusal of the old token to another call waits for it: once renewed, that call
// goes again with the new token (grpc/gateway_host.h).

#include <QSettings>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "controllers/session.h"
#include "framework/gateway_return.h"
#include "goproto/quant/account/account.pb.h"
#include "grpc/gateway_call.h"

namespace velkan {

class UserController : public Session {
  Q_OBJECT
 public:
  using LoginReply = goproto::quant::account::AccountLoginRsp;
  using AccountDetail = goproto::quant::account::AccountDetailInfo;

  // The registered session, or nullptr.
  static UserController* current();
  // The registered session's user, none when logged out or without a session.
  static std::optional<qint64> currentUserId();

  Rx<std::optional<LoginReply>> loginInfo;
  Rx<std::optional<AccountDetail>> accountDetail;

  void restore() override { init(); }
  std::optional<qint64> userId() const override;
  std::optional<std::string> token() const override;

  // The longest a start shows nothing while the saved session's token is being renewed: past it
  // the pages show, and the renewal's answer decides when it comes.
  static constexpr std::chrono::milliseconds kRestoreWait{2000};
  enum class Renewal { Renewed, Refused, Unanswered };

  // Restores the saved session and renews its token.
  void init();
  // Replaces the token by a fresh one. Only the gateway's refusal (an error reply, code 103, an
  // empty token) ends the session; without an answer, or with one that cannot be read, the
  // session stays on its token. `done` gets how it went.
  void updateToken(std::function<void(Renewal)> done = {});
  gateway::GatewayHost::TokenRefusal tokenRefusal(const std::string& token) const override;
  void afterRenewal(std::function<void()> then) override;
  // Starts what a session needs: push stream, account detail, notification services. When the
  // detail cannot be had it is asked again at the gateway's return, and the start ends then.
  gateway::GatewayCall<gateway::Done> initUser();
  gateway::GatewayCall<gateway::Done> fetchUserDetail();
  // Takes a login reply as the new session.
  void login(const LoginReply& reply);
  void saveLoginInfo();
  // Ends the session: forgets it, stops the push stream and restarts the app's tree.
  void logout() override;
  // After the account was deleted: forgets the last user name too.
  void unregister();
  std::optional<QString> lastUsername() const;

  // The saved form of a login reply: no token and no credential of the account record.
  static LoginReply withoutCredentials(const LoginReply& reply);
  // The keychain entry of the session token saved for the settings folder in use.
  static QString tokenKey();

 private:
  // The settings store; set when the saved session is restored.
  QSettings* storage_ = nullptr;

  void setLoginInfo(std::optional<LoginReply> reply);
  // The account detail and what waits for it; named to be asked again while it fails.
  gateway::GatewayCall<gateway::Done> startWithDetail();
  void restoreWith(LoginReply reply);
  // Renews the restored session's token, then starts the session; asked again at the gateway's
  // return while it gets no answer.
  void renewThenStart();
  // The gateway refused the renewal (`refusal`, none for a reply without a token): the session
  // ends, once the user has read why.
  void endRefused(const std::optional<gateway::GatewayError>& refusal, const std::function<void(Renewal)>& done);
  // The renewal has been answered: what waited for it goes on.
  void renewalAnswered();
  // The quiet version check that ends a start of the session.
  void afterRestore();

  Reloads* reloads_ = new Reloads(this);
  // The name a login keeps as the last user once its session has started.
  std::optional<QString> lastUserOnStart_;
  bool versionChecked_ = false;
  // How the renewal of the token stands: a refusal of the token to another call waits while it
  // is on its way, and says nothing once it was refused (the session is ending).
  enum class RenewalState { None, OnItsWay, Refused };
  RenewalState renewal_ = RenewalState::None;
  std::vector<std::function<void()>> afterRenewal_;
  // The tokens this session renewed: a call refused for one goes again with the new one.
  std::set<std::string> renewedFrom_;
  bool notRememberedSaid_ = false;
};

}  // namespace velkan
