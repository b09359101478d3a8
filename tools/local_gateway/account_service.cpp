// The account service and the token renewal of the local gateway.
#include "local_gateway/account_service.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSaveFile>

#include <array>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>

#include "command/account_commands.h"
#include "command/admin_commands.h"
#include "goproto/quant/account/account.pb.h"
#include "goproto/quant/admin/admin.pb.h"
#include "local_gateway/local_gateway.h"
#include "local_gateway/services.h"

namespace velkan::local_gateway {
namespace {

namespace acc = goproto::quant::account;
namespace adm = goproto::quant::admin;
namespace cmd = gateway::cmd;

// PBKDF2 iteration count for stored digests. The count is not saved with them, so changing it
// makes every digest already in users.json fail to match.
constexpr int kDigestRounds = 20000;

// One account as held in memory and in users.json. salt and digest take the place of the password.
// created is set only on registration, to epoch seconds as text.
struct User {
  std::int64_t id = 0;
  std::string name;
  std::string phone;
  std::string inviteCode;
  QByteArray salt;
  QByteArray digest;
  std::string created;
};

// Derives a 32-byte key with PBKDF2-SHA256. The same password and salt always give the same bytes,
// which is what login and unregister compare against the stored digest.
QByteArray digestOf(const std::string& password, const QByteArray& salt) {
  return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, QByteArray::fromStdString(password), salt,
                                           kDigestRounds, 32);
}

// Draws n bytes from the system generator, each in 0..255. setPassword asks for 16 of them as a
// salt.
QByteArray randomBytes(int n) {
  QByteArray out(n, '\0');
  for (int i = 0; i < n; ++i) out[i] = static_cast<char>(QRandomGenerator::system()->bounded(256));
  return out;
}

// Returns n decimal digits as text, leading zeros kept. SMS codes use 6 and picture codes use 4.
std::string randomDigits(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += static_cast<char>('0' + QRandomGenerator::system()->bounded(10));
  return out;
}

// Digits 0-9 in a 5 by 7 dot font, one row per byte, high bit on the left.
constexpr std::array<std::array<unsigned char, 7>, 10> kDigitFont = {{
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
}};

// The code drawn as an uncompressed 24-bit BMP picture, a format every image reader knows.
std::string drawCode(const std::string& code) {
  // Each digit takes a cell 6 dots wide (5 dots plus a gap), scaled by 4. A 4-digit code gives 8*2
  // + 24*4 = 112 by 8*2 + 7*4 = 44 pixels.
  constexpr int kScale = 4, kMargin = 8, kCell = 6 * kScale;
  const int width = kMargin * 2 + kCell * static_cast<int>(code.size());
  const int height = kMargin * 2 + 7 * kScale;
  // BMP rows are padded to a multiple of 4 bytes. 112*3 = 336 already is one, while a width of 13
  // would give 39, rounded up to 40.
  const int stride = (width * 3 + 3) & ~3;
  std::string pixels(static_cast<std::size_t>(stride) * height, '\0');
  auto put = [&](int x, int y, unsigned char r, unsigned char g, unsigned char b) {
    // BMP keeps rows bottom-up and each pixel as blue, green, red. Hence the flipped row and the
    // reversed channel order.
    std::size_t at = static_cast<std::size_t>(height - 1 - y) * stride + x * 3;
    pixels[at] = static_cast<char>(b);
    pixels[at + 1] = static_cast<char>(g);
    pixels[at + 2] = static_cast<char>(r);
  };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // A light speckled background makes the picture a little harder to read by machine.
      unsigned char shade = static_cast<unsigned char>(225 + QRandomGenerator::global()->bounded(30));
      put(x, y, shade, shade, 255);
    }
  for (std::size_t i = 0; i < code.size(); ++i) {
    // The index is code[i] - '0', so code must hold only digits, as randomDigits makes it.
    const auto& glyph = kDigitFont[static_cast<std::size_t>(code[i] - '0')];
    // Each glyph is shifted right by 0..2 dots and placed 6..10 dots from the top. The bounds
    // check below clips any dot that would fall outside the picture.
    int left = kMargin + static_cast<int>(i) * kCell + QRandomGenerator::global()->bounded(3);
    int top = kMargin - 2 + QRandomGenerator::global()->bounded(5);
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 5; ++col) {
        // 0x10 >> col tests bit 4 for the leftmost of the five columns, down to bit 0 for the
        // rightmost.
        if (!(glyph[row] & (0x10 >> col))) continue;
        for (int dy = 0; dy < kScale; ++dy)
          for (int dx = 0; dx < kScale; ++dx) {
            int x = left + col * kScale + dx, y = top + row * kScale + dy;
            if (x < width && y >= 0 && y < height) put(x, y, 30, 60, 140);
          }
      }
  }
  // Appends v least significant byte first, the byte order BMP headers use.
  auto le = [](std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // A 14-byte file header is followed by a 40-byte info header; 54 is both their total and the
  // offset of the pixels. The fields are 1 plane, 24 bits, no compression, 2835 dots per metre
  // (about 72 dpi) and no palette.
  std::string bmp = "BM";
  le(bmp, static_cast<std::uint32_t>(54 + pixels.size()), 4);
  le(bmp, 0, 4);
  le(bmp, 54, 4);
  le(bmp, 40, 4);
  le(bmp, static_cast<std::uint32_t>(width), 4);
  // A positive height declares bottom-up rows, matching how put places them.
  le(bmp, static_cast<std::uint32_t>(height), 4);
  le(bmp, 1, 2);
  le(bmp, 24, 2);
  le(bmp, 0, 4);
  le(bmp, static_cast<std::uint32_t>(pixels.size()), 4);
  le(bmp, 2835, 4);
  le(bmp, 2835, 4);
  le(bmp, 0, 4);
  le(bmp, 0, 4);
  return bmp + pixels;
}

// Holds the users, the pending SMS and picture codes and the wrong-password counts, all under one
// mutex. Handlers that change users edit a copy and adopt it only after store has written it. A
// failed write therefore leaves memory and file agreeing.
class Accounts final : public AccountService {
 public:
  // Loads users.json when a data folder is given. If no user bears the demo name, the demo user is
  // added under the sessions' demo id and nextId_ is raised past it, so a fresh folder can log in
  // at once.
  Accounts(const GatewayOptions& options, Sessions& sessions) : sessions_(sessions) {
    if (!options.dataDir.empty()) file_ = QDir(QString::fromStdString(options.dataDir)).filePath("users.json");
    load();
    if (!byName(options.demoUser)) {
      User demo;
      demo.id = sessions.demoUserId();
      demo.name = options.demoUser;
      demo.phone = "13800000000";
      setPassword(demo, options.demoPassword);
      users_[demo.id] = demo;
      nextId_ = std::max(nextId_, demo.id + 1);
      save(users_);
    }
  }

  // Reads pending codes under the mutex. Returns nullopt when none was sent or the code has been
  // used up.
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

  // The empty-phone check touches no state, so it runs before the lock. A new code replaces any
  // earlier one for the same phone and is printed on stdout.
  HandlerResult sendSms(const acc::VerifyCodeSendReq& req) {
    if (req.phone().empty()) return HandlerResult::error("手机号不能为空");
    std::lock_guard lock(mutex_);
    std::string code = randomDigits(6);
    sms_[req.phone()] = code;
    std::cout << "local_gateway: SMS code for " << req.phone() << ": " << code << std::endl;
    return HandlerResult::ok(req);
  }

  // Checks run in a fixed order and the first failure is answered: empty fields, name taken, phone
  // taken, then the SMS code. The id advances and the code is erased only after the file write
  // succeeds, so after a failed write the same code still works.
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
    setPassword(user, req.password());
    auto next = users_;
    next[user.id] = user;
    if (!store(std::move(next))) return HandlerResult::error("注册失败，请稍后重试", kNotStoredCode);
    ++nextId_;
    sms_.erase(req.phone());
    acc::AccountRegisterRsp rsp;
    rsp.set_retmsg("注册成功，欢迎使用 Orbenta");
    *rsp.mutable_accountinfo() = record(user);
    rsp.set_token(sessions_.issue(user.id, user.name));
    return HandlerResult::ok(rsp);
  }

  // The username must exist and carry the given phone. Success also clears that name's
  // wrong-password count, so the next login by name needs no picture code.
  HandlerResult resetPassword(const acc::PasswordResetReq& req) {
    std::lock_guard lock(mutex_);
    User* user = byName(req.username());
    if (!user || user->phone != req.phone()) return HandlerResult::error("用户名与手机号不匹配");
    if (req.password().empty()) return HandlerResult::error("密码不能为空");
    if (!smsMatches(req.phone(), req.verifycode())) return HandlerResult::error("短信验证码错误");
    auto next = users_;
    setPassword(next[user->id], req.password());
    // Copied before store, because store replaces users_ and user would then point into the
    // discarded map.
    const std::string name = user->name;
    if (!store(std::move(next))) return HandlerResult::error("密码重置失败，请稍后重试", kNotStoredCode);
    sms_.erase(req.phone());
    wrong_.erase(name);
    return HandlerResult::ok(acc::PasswordResetRsp());
  }

  // logintype 1 logs in by phone and any other value by username. Counts and picture codes are
  // keyed by that account text, so attempts by phone and by name are counted apart.
  HandlerResult login(const acc::AccountLoginReq& req) {
    std::lock_guard lock(mutex_);
    const std::string& account = req.logintype() == 1 ? req.phone() : req.username();
    // operator[] creates a zero count for an account never seen before. At the threshold, a
    // matching picture code must come with the password.
    if (wrong_[account] >= kWrongPasswordsBeforeImageCode) {
      auto it = images_.find(account);
      if (it == images_.end() || req.verifycode().empty())
        return HandlerResult::error("请输入图形验证码", kImageCodeNeededCode);
      if (it->second != req.verifycode()) {
        // A wrong guess uses the picture up; the app fetches the next one.
        images_.erase(it);
        return HandlerResult::error("图形验证码错误", kImageCodeNeededCode);
      }
      // A right code is used up as well, so while the count stays at the threshold every further
      // attempt needs a new picture.
      images_.erase(it);
    }
    User* user = req.logintype() == 1 ? byPhone(account) : byName(account);
    if (!user || digestOf(req.password(), user->salt) != user->digest) {
      // The failure that reaches the threshold already answers with kImageCodeNeededCode, so the
      // app fetches a picture before its next try.
      int wrong = ++wrong_[account];
      if (wrong >= kWrongPasswordsBeforeImageCode)
        return HandlerResult::error("用户名或密码错误", kImageCodeNeededCode);
      return HandlerResult::error("用户名或密码错误");
    }
    // A correct password resets the count to nothing.
    wrong_.erase(account);
    acc::AccountLoginRsp rsp;
    rsp.set_retmsg("登录成功");
    *rsp.mutable_accountinfo() = record(*user);
    rsp.set_token(sessions_.issue(user->id, user->name));
    return HandlerResult::ok(rsp);
  }

  // Any unread code for the username is replaced. The code is printed on stdout and sent as BMP
  // bytes drawn by drawCode.
  HandlerResult image(const acc::ImageVerifyCodeReq& req) {
    std::lock_guard lock(mutex_);
    std::string code = randomDigits(4);
    images_[req.username()] = code;
    std::cout << "local_gateway: image code for " << req.username() << ": " << code << std::endl;
    acc::ImageVerifyCodeRsp rsp;
    rsp.set_imagecontent(drawCode(code));
    rsp.set_imagetype(1);
    return HandlerResult::ok(rsp);
  }

  // Requires a session, and a session may read only its own user.
  HandlerResult detail(const acc::GetAccountInfoDetailReq& req, const CallInfo& call) {
    if (!call.session) return HandlerResult::error("请先登录");
    if (req.userid() != call.session->userId) return HandlerResult::error("无权查看该账户");
    std::lock_guard lock(mutex_);
    auto it = users_.find(req.userid());
    if (it == users_.end()) return HandlerResult::error("用户不存在");
    acc::GetAccountInfoDetailRsp rsp;
    *rsp.mutable_info()->mutable_accountinfo() = record(it->second);
    return HandlerResult::ok(rsp);
  }

  // The password is checked again even with a valid session. After the write succeeds, only the
  // calling token is revoked here.
  HandlerResult unregister(const acc::AccountUnregisterReq& req, const CallInfo& call) {
    if (!call.session) return HandlerResult::error("请先登录");
    if (req.userid() != call.session->userId) return HandlerResult::error("只能注销当前登录的账户");
    std::lock_guard lock(mutex_);
    auto it = users_.find(req.userid());
    if (it == users_.end()) return HandlerResult::error("用户不存在");
    if (digestOf(req.password(), it->second.salt) != it->second.digest) return HandlerResult::error("密码错误");
    auto next = users_;
    next.erase(req.userid());
    if (!store(std::move(next))) return HandlerResult::error("注销失败，请稍后重试", kNotStoredCode);
    sessions_.revoke(call.session->token);
    return HandlerResult::ok(acc::AccountUnregisterRsp());
  }

  // Exchanges a token that sessions_ still finds for a new one for the same user, then revokes the
  // old one. An unknown token gets code 103.
  HandlerResult renew(const adm::TokenAuthReq& req) {
    auto session = sessions_.find(req.token());
    if (!session) return HandlerResult::error("登录已失效", 103);
    adm::TokenAuthRsp rsp;
    rsp.set_ok(true);
    rsp.set_adminid(session->userId);
    rsp.set_token(sessions_.issue(session->userId, session->userName));
    sessions_.revoke(session->token);
    return HandlerResult::ok(rsp);
  }

 private:
  // Linear scan returning the first match. registerUser refuses taken names, so registered names
  // stay distinct.
  User* byName(const std::string& name) {
    for (auto& [id, u] : users_)
      if (u.name == name) return &u;
    return nullptr;
  }
  const User* byName(const std::string& name) const { return const_cast<Accounts*>(this)->byName(name); }
  // An empty phone never matches, so users without a phone cannot be found by phone.
  User* byPhone(const std::string& phone) {
    for (auto& [id, u] : users_)
      if (!phone.empty() && u.phone == phone) return &u;
    return nullptr;
  }
  // The code is used up only once the change it allows has been kept.
  bool smsMatches(const std::string& phone, const std::string& code) const {
    // An empty code never matches, even against a stored one.
    auto it = sms_.find(phone);
    return it != sms_.end() && !code.empty() && it->second == code;
  }
  // Writes `next` and takes it as the users only when the file was written.
  bool store(std::map<std::int64_t, User> next) {
    if (!save(next)) return false;
    users_ = std::move(next);
    return true;
  }
  // Each call draws a fresh salt, so resetting to the same password still changes the stored
  // digest.
  static void setPassword(User& user, const std::string& password) {
    user.salt = randomBytes(16);
    user.digest = digestOf(password, user.salt);
  }
  // What the gateway tells the app about a user: never a credential.
  static goproto::quant::db_model::Admin record(const User& user) {
    goproto::quant::db_model::Admin a;
    a.set_id(user.id);
    a.set_name(user.name);
    a.set_phone(user.phone);
    a.set_invitecode(user.inviteCode);
    a.set_datecreated(user.created);
    a.set_status(1);
    return a;
  }

  // A missing or unreadable file leaves the users empty. Entries with a non-positive id, no name
  // or no digest are skipped. Ids are stored as strings, and nextId_ ends above the highest one
  // kept.
  void load() {
    if (file_.isEmpty()) return;
    QFile f(file_);
    if (!f.open(QIODevice::ReadOnly)) return;
    const QJsonArray list = QJsonDocument::fromJson(f.readAll()).object().value("users").toArray();
    for (const auto& v : list) {
      QJsonObject o = v.toObject();
      User u;
      u.id = o.value("id").toString().toLongLong();
      u.name = o.value("name").toString().toStdString();
      u.phone = o.value("phone").toString().toStdString();
      u.inviteCode = o.value("inviteCode").toString().toStdString();
      u.created = o.value("created").toString().toStdString();
      u.salt = QByteArray::fromBase64(o.value("salt").toString().toLatin1());
      u.digest = QByteArray::fromBase64(o.value("digest").toString().toLatin1());
      if (u.id <= 0 || u.name.empty() || u.digest.isEmpty()) continue;
      users_[u.id] = u;
      nextId_ = std::max(nextId_, u.id + 1);
    }
  }
  // True when the users were written, or when there is no file to keep them in.
  bool save(const std::map<std::int64_t, User>& users) const {
    if (file_.isEmpty()) return true;
    QJsonArray list;
    for (const auto& [id, u] : users) {
      list.append(QJsonObject{{"id", QString::number(u.id)},
                              {"name", QString::fromStdString(u.name)},
                              {"phone", QString::fromStdString(u.phone)},
                              {"inviteCode", QString::fromStdString(u.inviteCode)},
                              {"created", QString::fromStdString(u.created)},
                              {"salt", QString::fromLatin1(u.salt.toBase64())},
                              {"digest", QString::fromLatin1(u.digest.toBase64())}});
    }
    // The folder is created first. QSaveFile writes a temporary file and replaces users.json only
    // on commit, so a failed write leaves the old file whole.
    QDir().mkpath(QFileInfo(file_).absolutePath());
    QSaveFile f(file_);
    if (f.open(QIODevice::WriteOnly)) {
      f.write(QJsonDocument(QJsonObject{{"users", list}}).toJson());
      if (f.commit()) return true;
    }
    std::cerr << "local_gateway: cannot write " << file_.toStdString() << std::endl;
    return false;
  }

  Sessions& sessions_;
  QString file_;
  mutable std::mutex mutex_;
  std::map<std::int64_t, User> users_;
  // The first id handed out when no loaded or demo user is higher.
  std::int64_t nextId_ = 20001;
  // Pending SMS codes by phone, pending picture codes by account text, and wrong-password counts
  // by account text.
  std::map<std::string, std::string> sms_;
  std::map<std::string, std::string> images_;
  std::map<std::string, int> wrong_;
};

// Maps each gateway to its Accounts without owning it. The handler lambdas registered below hold
// the shared owners.
std::mutex registryMutex;
std::map<LocalGateway*, std::weak_ptr<Accounts>>& registry() {
  static std::map<LocalGateway*, std::weak_ptr<Accounts>> map;
  return map;
}

}  // namespace

// Creates the service, records it for accountService, then binds each account command and token
// renewal to it. Every lambda copies the shared_ptr and so shares ownership.
void registerAccountService(LocalGateway& gateway) {
  auto accounts = std::make_shared<Accounts>(gateway.options(), gateway.sessions());
  {
    std::lock_guard lock(registryMutex);
    registry()[&gateway] = accounts;
  }
  auto& h = gateway.handlers();
  h.on(cmd::VERIFY_CODE_SEND_REQ_CMD,
       [accounts](const acc::VerifyCodeSendReq& r, const CallInfo&) { return accounts->sendSms(r); });
  h.on(cmd::ACCOUNT_REGISTER_REQ_CMD,
       [accounts](const acc::AccountRegisterReq& r, const CallInfo&) { return accounts->registerUser(r); });
  h.on(cmd::PASSWORD_RESET_REQ_CMD,
       [accounts](const acc::PasswordResetReq& r, const CallInfo&) { return accounts->resetPassword(r); });
  h.on(cmd::ACCOUNT_LOGIN_REQ_CMD,
       [accounts](const acc::AccountLoginReq& r, const CallInfo&) { return accounts->login(r); });
  h.on(cmd::ACCOUNT_IMAGE_VERIFY_CODE_REQ_CMD,
       [accounts](const acc::ImageVerifyCodeReq& r, const CallInfo&) { return accounts->image(r); });
  h.on(cmd::GET_ACCOUNT_DETAIL_INFO_REQ_CMD,
       [accounts](const acc::GetAccountInfoDetailReq& r, const CallInfo& c) { return accounts->detail(r, c); });
  h.on(cmd::ACCOUNT_UNREGISTER_REQ_CMD,
       [accounts](const acc::AccountUnregisterReq& r, const CallInfo& c) { return accounts->unregister(r, c); });
  h.on(cmd::TOKEN_AUTH_REQ_CMD, [accounts](const adm::TokenAuthReq& r, const CallInfo&) { return accounts->renew(r); });
}

// Returns nullptr when this gateway never registered the service or its Accounts no longer exists.
// The temporary shared_ptr dies at return, so the pointer stays valid only while other owners
// live.
AccountService* accountService(LocalGateway& gateway) {
  std::lock_guard lock(registryMutex);
  auto it = registry().find(&gateway);
  if (it == registry().end()) return nullptr;
  return it->second.lock().get();
}

}  // namespace velkan::local_gateway
