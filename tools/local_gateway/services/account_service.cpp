// The account service and the token renewal of the local gateway.
#include "local_gateway/services/account_service.h"

#include <QRandomGenerator>

#include <algorithm>
#include <ctime>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>

#include "command/account_commands.h"
#include "command/admin_commands.h"
#include "command/wire.h"
#include "goproto/quant/account/account.pb.h"
#include "goproto/quant/admin/admin.pb.h"
#include "local_gateway/local_gateway.h"
#include "local_gateway/services.h"
#include "local_gateway/sim/image_code.h"
#include "local_gateway/sim/trading_book.h"
#include "local_gateway/sim/users.h"

namespace velkan::local_gateway {
namespace {

namespace acc = goproto::quant::account;
namespace adm = goproto::quant::admin;
namespace cmd = gateway::cmd;
using gateway::kImageCodeNeededCode;
using sim::User;

// The reply for an empty token from sessions_.issue, shared by login and renew.
constexpr const char* kSessionNotKept = "登录失败，请稍后重试";

// Appends n digits, each drawn separately from the system generator. Six digits make SMS codes and
// four make image codes. An n of zero or less gives an empty string.
std::string randomDigits(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += static_cast<char>('0' + QRandomGenerator::system()->bounded(10));
  return out;
}

// Every change to users_ is made on a copy, which store writes to the users file and takes over
// only once the write succeeds. SMS codes, image codes and wrong-password counts live only in
// memory. mutex_ guards all of them.
class Accounts final : public AccountService {
 public:
  Accounts(const GatewayOptions& options, Sessions& sessions, sim::TradingBook& book)
      : sessions_(sessions), book_(book), file_(options.dataDir) {
    users_ = file_.load();
    // Example: loaded IDs 20001 and 20007 give nextId_ 20008. An empty file keeps the default of
    // 20001.
    for (const auto& [id, user] : users_) nextId_ = std::max(nextId_, id + 1);
    // Nor an ID that the book's records or a session still belong to (a users file lost or set
    // aside): the new user would have the old one's accounts and orders.
    nextId_ = std::max({nextId_, book.highestUserId() + 1, sessions.highestUserId() + 1});
    // The demo user is added only when no user has its name. It takes the ID that sessions reserve
    // for it and is written to the file at once.
    if (!byName(options.demoUser)) {
      User demo;
      demo.id = sessions.demoUserId();
      demo.name = options.demoUser;
      demo.phone = "13800000000";
      sim::setPassword(demo, options.demoPassword);
      users_[demo.id] = demo;
      nextId_ = std::max(nextId_, demo.id + 1);
      file_.save(users_);
    }
    // Handlers that need the caller's session take the CallInfo; the others ignore it.
    handlers_.on(cmd::VERIFY_CODE_SEND_REQ_CMD,
                 [this](const acc::VerifyCodeSendReq& r, const CallInfo&) { return sendSms(r); });
    handlers_.on(cmd::ACCOUNT_REGISTER_REQ_CMD,
                 [this](const acc::AccountRegisterReq& r, const CallInfo&) { return registerUser(r); });
    handlers_.on(cmd::PASSWORD_RESET_REQ_CMD,
                 [this](const acc::PasswordResetReq& r, const CallInfo&) { return resetPassword(r); });
    handlers_.on(cmd::ACCOUNT_LOGIN_REQ_CMD,
                 [this](const acc::AccountLoginReq& r, const CallInfo&) { return login(r); });
    handlers_.on(cmd::ACCOUNT_IMAGE_VERIFY_CODE_REQ_CMD,
                 [this](const acc::ImageVerifyCodeReq& r, const CallInfo&) { return image(r); });
    handlers_.on(cmd::GET_ACCOUNT_DETAIL_INFO_REQ_CMD,
                 [this](const acc::GetAccountInfoDetailReq& r, const CallInfo& c) { return detail(r, c); });
    handlers_.on(cmd::ACCOUNT_UNREGISTER_REQ_CMD,
                 [this](const acc::AccountUnregisterReq& r, const CallInfo& c) { return unregister(r, c); });
    handlers_.on(cmd::TOKEN_AUTH_REQ_CMD, [this](const adm::TokenAuthReq& r, const CallInfo&) { return renew(r); });
  }

  // Returns a copy taken under the lock, so tests read a value that concurrent handlers are not
  // changing.
  std::optional<std::string> smsCode(const std::string& phone) const override {
    std::lock_guard lock(mutex_);
    auto it = sms_.find(phone);
    if (it == sms_.end()) return std::nullopt;
    return it->second;
  }
  std::optional<std::string> imageCode(const std::string& account) const override {
    std::lock_guard lock(mutex_);
    auto it = images_.find(account);
    if (it == images_.end()) return std::nullopt;
    return it->second;
  }
  bool hasUser(const std::string& name) const override {
    std::lock_guard lock(mutex_);
    return byName(name) != nullptr;
  }
  std::optional<std::int64_t> userId(const std::string& name) const override {
    std::lock_guard lock(mutex_);
    if (const User* u = byName(name)) return u->id;
    return std::nullopt;
  }

  // A new request replaces any code still waiting for that phone. The code stays until a
  // successful registration or reset uses it. The reply echoes the request.
  HandlerResult sendSms(const acc::VerifyCodeSendReq& req) {
    if (req.phone().empty()) return HandlerResult::error("手机号不能为空");
    std::lock_guard lock(mutex_);
    std::string code = randomDigits(6);
    sms_[req.phone()] = code;
    std::cout << "local_gateway: SMS code for " << req.phone() << ": " << code << std::endl;
    return HandlerResult::ok(req);
  }

  // The checks run in order and the first failure is returned. A taken name is reported before a
  // taken phone, and both before a wrong SMS code.
  HandlerResult registerUser(const acc::AccountRegisterReq& req) {
    std::lock_guard lock(mutex_);
    if (req.username().empty()) return HandlerResult::error("用户名不能为空");
    if (req.password().empty()) return HandlerResult::error("密码不能为空");
    if (req.phone().empty()) return HandlerResult::error("手机号不能为空");
    if (byName(req.username())) return HandlerResult::error("用户名已被占用");
    if (byPhone(req.phone())) return HandlerResult::error("手机号已注册");
    if (!smsMatches(req.phone(), req.verifycode())) return HandlerResult::error("短信验证码错误");
    User user;
    user.id = nextId_;
    user.name = req.username();
    user.phone = req.phone();
    user.inviteCode = req.invitecode();
    user.created = std::to_string(std::time(nullptr));
    sim::setPassword(user, req.password());
    // Working on a copy means a failed write leaves users_, nextId_ and the SMS code untouched, so
    // the user can retry with the same code and ID.
    auto next = users_;
    next[user.id] = user;
    if (!store(std::move(next))) return HandlerResult::error("注册失败，请稍后重试", kNotStoredCode);
    // The ID advances only after the write succeeds, so a failed registration does not skip an ID.
    ++nextId_;
    sms_.erase(req.phone());
    acc::AccountRegisterRsp rsp;
    rsp.set_retmsg("注册成功，欢迎使用 Orbenta");
    *rsp.mutable_accountinfo() = sim::accountRecord(user);
    // The user is already stored at this point, so an empty token does not undo the registration.
    rsp.set_token(sessions_.issue(user.id, user.name));
    // Registered all the same: the user logs in once a session can be kept again.
    if (rsp.token().empty()) return HandlerResult::error("注册成功，请登录", kNotStoredCode);
    return HandlerResult::ok(rsp);
  }

  // The user must exist and its stored phone must equal the request's phone. The password check
  // and the SMS check come after that.
  HandlerResult resetPassword(const acc::PasswordResetReq& req) {
    std::lock_guard lock(mutex_);
    User* user = byName(req.username());
    if (!user || user->phone != req.phone()) return HandlerResult::error("用户名与手机号不匹配");
    if (req.password().empty()) return HandlerResult::error("密码不能为空");
    if (!smsMatches(req.phone(), req.verifycode())) return HandlerResult::error("短信验证码错误");
    auto next = users_;
    sim::setPassword(next[user->id], req.password());
    // The name is copied because store replaces users_, which frees the node that user points
    // into.
    const std::string name = user->name;
    if (!store(std::move(next))) return HandlerResult::error("密码重置失败，请稍后重试", kNotStoredCode);
    sms_.erase(req.phone());
    // Clearing the wrong-password count lets the next login by that name go without an image code.
    wrong_.erase(name);
    return HandlerResult::ok(acc::PasswordResetRsp());
  }

  // With logintype 1 the account text is the phone; otherwise it is the username. Counts and image
  // codes are keyed by that text, so the phone and the name are counted separately. The lookup
  // with operator[] creates a zero count for an account that has none.
  HandlerResult login(const acc::AccountLoginReq& req) {
    std::lock_guard lock(mutex_);
    const std::string& account = req.logintype() == 1 ? req.phone() : req.username();
    // Example: with the threshold at 2, two wrong passwords leave a count of 2, so the third
    // attempt must carry the current image code.
    if (wrong_[account] >= kWrongPasswordsBeforeImageCode) {
      auto it = images_.find(account);
      if (it == images_.end() || req.verifycode().empty())
        return HandlerResult::error("请输入图形验证码", kImageCodeNeededCode);
      if (it->second != req.verifycode()) {
        // A wrong guess uses the picture up; the app fetches the next one.
        images_.erase(it);
        return HandlerResult::error("图形验证码错误", kImageCodeNeededCode);
      }
      // A correct code is used up as well, so each picture allows one attempt.
      images_.erase(it);
    }
    // An unknown user counts as a wrong password and gets the same message.
    User* user = req.logintype() == 1 ? byPhone(account) : byName(account);
    if (!user || !sim::passwordMatches(*user, req.password())) {
      // Example: the second wrong password raises the count to 2, and this reply already carries
      // kImageCodeNeededCode, so the app fetches a picture before the next attempt.
      int wrong = ++wrong_[account];
      if (wrong >= kWrongPasswordsBeforeImageCode)
        return HandlerResult::error("用户名或密码错误", kImageCodeNeededCode);
      return HandlerResult::error("用户名或密码错误");
    }
    wrong_.erase(account);
    acc::AccountLoginRsp rsp;
    rsp.set_retmsg("登录成功");
    *rsp.mutable_accountinfo() = sim::accountRecord(*user);
    rsp.set_token(sessions_.issue(user->id, user->name));
    if (rsp.token().empty()) return HandlerResult::error(kSessionNotKept, kNotStoredCode);
    return HandlerResult::ok(rsp);
  }

  // Any username gets a code, even one that is not registered, and a new request replaces the old
  // one. login looks the code up by its account text, so a phone login needs a picture requested
  // under the phone.
  HandlerResult image(const acc::ImageVerifyCodeReq& req) {
    std::lock_guard lock(mutex_);
    std::string code = randomDigits(4);
    images_[req.username()] = code;
    std::cout << "local_gateway: image code for " << req.username() << ": " << code << std::endl;
    acc::ImageVerifyCodeRsp rsp;
    rsp.set_imagecontent(sim::drawCode(code));
    rsp.set_imagetype(1);
    return HandlerResult::ok(rsp);
  }

  // The session is checked before the lock is taken. A user can read only their own record.
  HandlerResult detail(const acc::GetAccountInfoDetailReq& req, const CallInfo& call) {
    if (!call.session) return HandlerResult::error("请先登录");
    if (req.userid() != call.session->userId) return HandlerResult::error("无权查看该账户");
    std::lock_guard lock(mutex_);
    auto it = users_.find(req.userid());
    if (it == users_.end()) return HandlerResult::error("用户不存在");
    acc::GetAccountInfoDetailRsp rsp;
    *rsp.mutable_info()->mutable_accountinfo() = sim::accountRecord(it->second);
    return HandlerResult::ok(rsp);
  }

  // The steps run in this order: check the password, release the broker accounts, remove the user
  // from the file, then revoke the calling token.
  HandlerResult unregister(const acc::AccountUnregisterReq& req, const CallInfo& call) {
    if (!call.session) return HandlerResult::error("请先登录");
    if (req.userid() != call.session->userId) return HandlerResult::error("只能注销当前登录的账户");
    std::lock_guard lock(mutex_);
    auto it = users_.find(req.userid());
    if (it == users_.end()) return HandlerResult::error("用户不存在");
    if (!sim::passwordMatches(it->second, req.password())) return HandlerResult::error("密码错误");
    // The fund accounts go first: held by a user who is gone, nobody could log in to them again.
    if (!book_.releaseBrokerAccounts(req.userid())) return HandlerResult::error("注销失败，请稍后重试", kNotStoredCode);
    auto next = users_;
    next.erase(req.userid());
    if (!store(std::move(next))) return HandlerResult::error("注销失败，请稍后重试", kNotStoredCode);
    sessions_.revoke(call.session->token);
    return HandlerResult::ok(acc::AccountUnregisterRsp());
  }

  // mutex_ is not taken because no user data is read. The new token is issued before the old one
  // is revoked, so if issuing fails the old token still works.
  HandlerResult renew(const adm::TokenAuthReq& req) {
    auto session = sessions_.find(req.token());
    if (!session) return HandlerResult::error("登录已失效", gateway::kSessionEndedCode);
    adm::TokenAuthRsp rsp;
    rsp.set_ok(true);
    rsp.set_adminid(session->userId);
    rsp.set_token(sessions_.issue(session->userId, session->userName));
    if (rsp.token().empty()) return HandlerResult::error(kSessionNotKept, kNotStoredCode);
    sessions_.revoke(session->token);
    return HandlerResult::ok(rsp);
  }

 private:
  // Linear scan in ID order, so the lowest matching ID wins.
  User* byName(const std::string& name) {
    for (auto& [id, u] : users_)
      if (u.name == name) return &u;
    return nullptr;
  }
  // The const overload reuses the non-const scan, which changes nothing.
  const User* byName(const std::string& name) const { return const_cast<Accounts*>(this)->byName(name); }
  // An empty phone never matches, even against a user whose stored phone is empty.
  User* byPhone(const std::string& phone) {
    for (auto& [id, u] : users_)
      if (!phone.empty() && u.phone == phone) return &u;
    return nullptr;
  }
  // The code is used up only once the change it allows has been kept.
  bool smsMatches(const std::string& phone, const std::string& code) const {
    auto it = sms_.find(phone);
    return it != sms_.end() && !code.empty() && it->second == code;
  }
  // Writes `next` and takes it as the users only when the file was written.
  bool store(std::map<std::int64_t, User> next) {
    if (!file_.save(next)) return false;
    users_ = std::move(next);
    return true;
  }

  Sessions& sessions_;
  sim::TradingBook& book_;
  sim::UserFile file_;
  // mutable so that the const test controls can lock it.
  mutable std::mutex mutex_;
  std::map<std::int64_t, User> users_;
  // The first ID used when neither the file, the book nor the sessions know a higher one.
  std::int64_t nextId_ = 20001;
  // Keyed by phone; holds the waiting SMS code.
  std::map<std::string, std::string> sms_;
  // Keyed by account text; holds the waiting image code.
  std::map<std::string, std::string> images_;
  // Keyed by account text; counts wrong passwords in a row.
  std::map<std::string, int> wrong_;
};

}  // namespace

std::unique_ptr<Service> makeAccountService(const ServiceSetup& setup) {
  return std::make_unique<Accounts>(setup.options, setup.sessions, setup.book);
}

}  // namespace velkan::local_gateway
