#include "controllers/user_controller.h"

#include <spdlog/spdlog.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include "command/account_commands.h"
#include "command/admin_commands.h"
#include "command/wire.h"
#include "controllers/app_controller.h"
#include "controllers/credential_store.h"
#include "framework/root.h"
#include "framework/storage.h"
#include "grpc/grpc_request.h"
#include "grpc/push_stream.h"
#include "model/numbered_json.h"
#include "utils/message_rules/account.h"
#include "utils/message_rules/admin_session.h"
#include "widgets/notify.h"
#include "widgets/version_info/version_info.h"

namespace velkan {
namespace {

const QString kUserKey = QStringLiteral("user");
const QString kLastUserKey = QStringLiteral("last-user");
// The loads asked again at the gateway's return while they fail.
const std::string kDetailLoad = "account detail";
const std::string kRenewal = "token renewal";

bool& restartPending() {
  static bool pending = false;
  return pending;
}

// `tidyOnly`: a clean-up at start with nothing known to be stored, so a missing keychain is no news.
void forgetStoredToken(bool tidyOnly = false) {
  credentialStore().remove(UserController::tokenKey(), nullptr, [tidyOnly](bool ok, const QString& error) {
    if (ok) return;
    if (tidyOnly)
      spdlog::debug("credential storage not reachable: {}", error.toStdString());
    else
      spdlog::warn("could not remove the session token from the credential storage: {}", error.toStdString());
  });
}

}  // namespace

UserController* UserController::current() { return Registry::findOrNull<UserController>(); }

QString UserController::tokenKey() {
  // The keychain is shared by every home of this user on the machine: one entry per settings
  // folder, so that a start on another home never reads, replaces or removes this one's.
  // Entries saved under the bare name "user" by earlier versions belong to no home that can be
  // told, so they are left alone.
  return kUserKey + QLatin1Char('@') + storageId();
}

std::optional<qint64> UserController::currentUserId() {
  const UserController* user = current();
  return user ? user->userId() : std::nullopt;
}

std::optional<qint64> UserController::userId() const {
  if (!loginInfo()) return std::nullopt;
  return loginInfo()->accountinfo().id();
}

std::optional<std::string> UserController::token() const {
  if (!loginInfo()) return std::nullopt;
  return loginInfo()->token();
}

std::optional<QString> UserController::lastUsername() const {
  if (!storage_ || !storage_->contains(kLastUserKey)) return std::nullopt;
  return storage_->value(kLastUserKey).toString();
}

UserController::LoginReply UserController::withoutCredentials(const LoginReply& reply) {
  LoginReply saved = reply;
  saved.clear_token();
  auto* account = saved.mutable_accountinfo();
  account->clear_authsecret();
  account->clear_password();
  account->clear_salt();
  account->clear_token();
  account->clear_passcode();
  account->clear_secretqrcodeurl();
  if (!reply.has_accountinfo()) saved.clear_accountinfo();
  return saved;
}

void UserController::setLoginInfo(std::optional<LoginReply> reply) {
  const bool present = reply.has_value();
  loginInfo.set(std::move(reply));
  signedIn.set(present);
}

void UserController::init() {
  storage_ = &velkan::storage();
  const QString saved = storage_->value(kUserKey).toString();
  if (saved.isEmpty()) {
    // A token left behind by an interrupted logout must not outlive its session.
    forgetStoredToken(true);
    loading.set(false);
    afterRestore();
    return;
  }
  LoginReply reply;
  if (auto read = gateway::fromNumberedJson(saved.toStdString(), reply); !read) {
    spdlog::warn("the saved session cannot be read: {}", read.error);
    loading.set(false);
    afterRestore();
    return;
  }
  if (!reply.token().empty()) {
    // An entry from before the token moved to the credential storage.
    restoreWith(std::move(reply));
    return;
  }
  credentialStore().read(tokenKey(), this, [this, reply](const CredentialStore::ReadResult& r) mutable {
    if (!r.value || r.value->isEmpty()) {
      if (!r.available) {
        // A locked keyring or a secret service not started yet: the token may well be there at
        // the next start, so the saved session stays for it.
        spdlog::warn("the saved session is not restored this time: credential storage unavailable ({})",
                     r.error.toStdString());
      } else {
        // The storage answered that it holds no token: the entry can never be restored.
        spdlog::warn("the saved session is not restored: its token is missing");
        storage_->remove(kUserKey);
      }
      loading.set(false);
      afterRestore();
      return;
    }
    reply.set_token(r.value->toStdString());
    restoreWith(std::move(reply));
  });
}

void UserController::restoreWith(LoginReply reply) {
  setLoginInfo(std::move(reply));
  QTimer::singleShot(kRestoreWait, this, [this] {
    if (renewal_ == RenewalState::OnItsWay && loginInfo()) loading.set(false);
  });
  renewThenStart();
}

void UserController::renewThenStart() {
  updateToken([this](Renewal renewal) {
    // Refused: the session has ended and the restarted tree restores afresh.
    if (renewal == Renewal::Refused) return;
    loading.set(false);
    if (renewal == Renewal::Unanswered) {
      // The pages show on the saved token, and say what they could not load as in any outage;
      // the session starts once its renewal is answered.
      reloads_->failed(kRenewal, [this] {
        if (loginInfo()) renewThenStart();
      });
      return;
    }
    initUser()
        .fail([](const gateway::GatewayError& e) {
          spdlog::error("the restored session could not be started: {}", e.describe());
        })
        .finally([this] { afterRestore(); });
  });
}

void UserController::afterRestore() {
  // Once per start of the tree: a restart after a failed renewal checks in its own start.
  if (versionChecked_) return;
  versionChecked_ = true;
  spdlog::debug("session restore finished");
  auto* app = Registry::findOrNull<AppController>();
  checkUpdate({.userId = userId(), .version = app ? app->packageInfo().version : currentPackageInfo().version},
              /*quiet*/ true)
      .fail([](const gateway::GatewayError& e) { spdlog::warn("version check failed: {}", e.describe()); });
}

void UserController::updateToken(std::function<void(Renewal)> done) {
  auto current = token();
  if (!current) {
    if (done) done(Renewal::Refused);
    return;
  }
  renewal_ = RenewalState::OnItsWay;
  const std::string renewing = *current;
  // Quiet: a refusal of this token to other calls waits for this answer, which this controller
  // tells the user itself.
  spdlog::info("renewing the session token");
  gateway::grpcRequest(gateway::cmd::TOKEN_AUTH_REQ_CMD, gateway::rules::admin::tokenAuthRequest(renewing),
                       {.context = this, .quiet = true})
      .then([this, done, renewing](const goproto::quant::admin::TokenAuthRsp& rsp) {
        if (!loginInfo() || rsp.token().empty()) {
          spdlog::warn("token renewal refused: no token in the reply");
          return endRefused(std::nullopt, done);
        }
        renewedFrom_.insert(renewing);
        loginInfo.update([&](std::optional<LoginReply>& info) { info->set_token(rsp.token()); });
        saveLoginInfo();
        renewalAnswered();
        if (done) done(Renewal::Renewed);
      })
      .fail([this, done](const gateway::GatewayError& e) {
        if (!e.isEnvelope()) {
          // No answer, or one that cannot be read: the gateway has refused nothing.
          spdlog::warn("token renewal unanswered: {}", e.describe());
          renewalAnswered();
          if (done) done(Renewal::Unanswered);
          return;
        }
        spdlog::warn("token renewal refused: {}", e.describe());
        endRefused(e, done);
      });
}

void UserController::endRefused(const std::optional<gateway::GatewayError>& refusal,
                                const std::function<void(Renewal)>& done) {
  renewal_ = RenewalState::Refused;
  const auto end = [this, done] {
    logout();
    renewalAnswered();
    if (done) done(Renewal::Refused);
  };
  if (!refusal || !rootWindow()) return end();
  // In the request function's words, as for any call the gateway refused.
  const QString text = QString::fromStdString(gateway::userMessage(*refusal));
  if (refusal->kind == gateway::GatewayError::Kind::Gate && refusal->code() == gateway::kSessionEndedCode) {
    alert(text).then(this, [end](const QVariant&) { end(); });
    return;
  }
  errorMessage(text);
  end();
}

void UserController::renewalAnswered() {
  if (renewal_ == RenewalState::OnItsWay) renewal_ = RenewalState::None;
  auto waiting = std::move(afterRenewal_);
  afterRenewal_.clear();
  for (auto& then : waiting) then();
}

gateway::GatewayHost::TokenRefusal UserController::tokenRefusal(const std::string& refused) const {
  using Refusal = gateway::GatewayHost::TokenRefusal;
  if (renewedFrom_.count(refused)) return Refusal::RenewedSince;
  if (renewal_ == RenewalState::Refused) return Refusal::Ignored;
  const Refusal own = Session::tokenRefusal(refused);
  return own == Refusal::EndsSession && renewal_ == RenewalState::OnItsWay ? Refusal::Renewing : own;
}

void UserController::afterRenewal(std::function<void()> then) {
  if (renewal_ != RenewalState::OnItsWay) return then();
  afterRenewal_.push_back(std::move(then));
}

gateway::GatewayCall<gateway::Done> UserController::initUser() {
  if (!loginInfo()) {
    gateway::GatewayPromise<gateway::Done> promise(this);
    promise.reject(gateway::GatewayError::rejected("nobody is logged in"));
    return promise.call();
  }
  gateway::startGrpcStream();
  return startWithDetail();
}

gateway::GatewayCall<gateway::Done> UserController::startWithDetail() {
  gateway::GatewayPromise<gateway::Done> promise(this);
  fetchUserDetail()
      .then([this, promise] {
        reloads_->done(kDetailLoad);
        if (auto* app = Registry::findOrNull<AppController>()) app->initPush();
        if (lastUserOnStart_ && storage_) storage_->setValue(kLastUserKey, *lastUserOnStart_);
        lastUserOnStart_.reset();
        promise.resolve({});
      })
      .fail([this, promise](const gateway::GatewayError& e) {
        // The session goes on without its detail until the gateway answers again; then it starts
        // as it would have the first time.
        reloads_->failed(kDetailLoad, [this] {
          if (!loginInfo()) return;  // ended meanwhile
          startWithDetail().fail([](const gateway::GatewayError& again) {
            spdlog::warn("the session's account detail is still missing: {}", again.describe());
          });
        });
        promise.reject(e);
      });
  return promise.call();
}

gateway::GatewayCall<gateway::Done> UserController::fetchUserDetail() {
  gateway::GatewayPromise<gateway::Done> promise(this);
  gateway::grpcRequest(gateway::cmd::GET_ACCOUNT_DETAIL_INFO_REQ_CMD,
                       gateway::rules::account::accountDetailRequest(userId()), {.context = this})
      .then([this, promise](const goproto::quant::account::GetAccountInfoDetailRsp& rsp) {
        accountDetail.set(rsp.info());
        promise.resolve({});
      })
      .fail([promise](const gateway::GatewayError& e) { promise.reject(e); });
  return promise.call();
}

void UserController::login(const LoginReply& reply) {
  setLoginInfo(reply);
  saveLoginInfo();
  // Kept once the session has started, at once or when its detail comes later.
  lastUserOnStart_ = QString::fromStdString(reply.accountinfo().name());
  initUser().fail(
      [](const gateway::GatewayError& e) { spdlog::error("the new session could not be started: {}", e.describe()); });
}

void UserController::saveLoginInfo() {
  if (!loginInfo() || !storage_) return;
  const LoginReply& info = *loginInfo();
  storage_->setValue(kUserKey, QString::fromStdString(gateway::toNumberedJson(withoutCredentials(info))));
  const std::string savedToken = info.token();
  credentialStore().write(
      tokenKey(), QString::fromStdString(savedToken), this, [this, savedToken](bool ok, const QString& error) {
        if (ok) return;
        spdlog::warn("the session is not remembered: credential storage unavailable ({})", error.toStdString());
        // Without its token the saved entry could never be restored.
        if (storage_ && token() == savedToken) storage_->remove(kUserKey);
        // Once a session: the user learns after the login that the next start asks for it again.
        if (notRememberedSaid_ || !rootWindow()) return;
        notRememberedSaid_ = true;
        showToast(QStringLiteral("无法记住登录状态"), QStringLiteral("系统的密钥服务不可用，下次启动需要重新登录"),
                  ToastType::Warning);
      });
}

void UserController::logout() {
  if (storage_) {
    storage_->remove(kUserKey);
    forgetStoredToken();
  }
  setLoginInfo(std::nullopt);
  accountDetail.set(std::nullopt);
  gateway::stopGrpcStream();
  // The tree (and this controller with it) is rebuilt on the next turn of the event loop, so
  // whoever called this returns into objects that still exist.
  if (restartPending()) return;
  restartPending() = true;
  QTimer::singleShot(0, qApp, [self = QPointer<UserController>(this)] {
    restartPending() = false;
    // Gone already: the tree was rebuilt meanwhile and this session has nothing left to end.
    if (self) restartApp();
  });
}

void UserController::unregister() {
  if (storage_) storage_->remove(kLastUserKey);
  logout();
}

}  // namespace velkan
