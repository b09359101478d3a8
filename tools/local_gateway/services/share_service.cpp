// The share service: a share keeps a snapshot of the strategy as it was shared, so that later
// edits of the original do not reach an import. A share by code is found by its code alone; a
// file share by the record the file holds (its ID and content) and the import password, which
// only the gateway keeps, as a digest. Both expire by the gateway's clock. Shares are kept
// (KeptStore) before they are answered, so a code or a file outlives a restart.
#include "local_gateway/services/share_service.h"

#include <map>
#include <mutex>
#include <random>
#include <string>

#include "command/admin_commands.h"
#include "local_gateway/services.h"
#include "local_gateway/sim/kept_state.pb.h"
#include "local_gateway/sim/kept_store.h"
#include "local_gateway/sim/secret_digest.h"
#include "local_gateway/sim/strategy_store.h"

namespace velkan::local_gateway {
namespace {

namespace spb = goproto::quant::strategy;

constexpr std::string_view kNoStrategy = "策略不存在";
constexpr std::string_view kUnknownType = "不支持的分享方式";
constexpr std::int64_t kDefaultExpirySec = 3600;
constexpr int kCodeLength = 8;
// Letters and digits that are not mistaken for one another when typed from a screen.
constexpr std::string_view kCodeAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

class ShareServiceImpl final : public ShareService {
 public:
  ShareServiceImpl(sim::Market& market, sim::StrategyStore& store, sim::KeptStore& kept)
      : market_(market), store_(store), kept_(kept) {
    const auto& state = kept_.state();
    for (const auto& [id, share] : state.shares()) {
      Share& s = shares_[id];
      s.info = share.info();
      s.password = {QByteArray::fromStdString(share.password_salt()),
                    QByteArray::fromStdString(share.password_digest())};
      s.source = {share.source(), share.source_hidden_script()};
      if (s.info.sharetype() == 1) byCode_[s.info.sharecode()] = id;
    }
    nextId_ = std::max(nextId_, state.next_share_id());
    handlers_.on(gateway::cmd::STRATEGY_SHARE_REQ_CMD, [this](const spb::StrategyShareReq& req, const CallInfo& call) {
      if (!call.session) return HandlerResult::error(std::string(kLoginFirst));
      return share(call.session->userId, req.info());
    });
    handlers_.on(gateway::cmd::STRATEGY_IMPORT_REQ_CMD,
                 [this](const spb::StrategyImportReq& req, const CallInfo& call) {
                   if (!call.session) return HandlerResult::error(std::string(kLoginFirst));
                   return import(call.session->userId, req.info());
                 });
  }

  void setEchoPassword(bool on) override {
    std::lock_guard lock(mutex_);
    echoPassword_ = on;
  }
  void passTime(std::int64_t seconds) override { market_.clock().advance(seconds * 1000); }

 private:
  struct Share {
    spb::StrategyShareInfo info;  // as issued, without the password
    sim::SecretDigest password;   // none when the share has no password
    sim::StrategyStore::Snapshot source;
  };

  HandlerResult share(std::int64_t userId, const spb::StrategyShareInfo& asked) {
    if (asked.sharetype() != 1 && asked.sharetype() != 2) return HandlerResult::error(std::string(kUnknownType));
    auto source = store_.snapshot(userId, asked.strategyid());
    if (!source) return HandlerResult::error(std::string(kNoStrategy));
    // Worked out before the lock: a digest takes a while on purpose.
    const auto digest =
        asked.sharetype() == 2 && !asked.password().empty() ? sim::digestSecret(asked.password()) : sim::SecretDigest{};
    sim::KeptAccess lock(mutex_, kept_);
    Share s;
    s.info.set_id(nextId_);
    s.info.set_userid(userId);
    s.info.set_strategyid(asked.strategyid());
    s.info.set_sharetype(asked.sharetype());
    s.info.set_isencrypt(asked.isencrypt());
    s.info.set_expiretime(asked.expiretime() > 0 ? asked.expiretime() : kDefaultExpirySec);
    s.info.set_updatetime(market_.clock().nowSeconds());
    s.info.set_content(source->record.SerializeAsString());
    // A file share has no code: it would open the share without its password.
    if (asked.sharetype() == 1) s.info.set_sharecode(newCode());
    s.password = digest;
    s.source = std::move(*source);
    if (!keep(s)) return bookRefusal(sim::notKeptRefusal());
    ++nextId_;
    if (s.info.sharetype() == 1) byCode_[s.info.sharecode()] = s.info.id();
    spb::StrategyShareRsp rsp;
    *rsp.mutable_info() = s.info;
    if (echoPassword_ && !asked.password().empty() && s.info.sharetype() == 2)
      rsp.mutable_info()->set_password(asked.password());
    shares_[s.info.id()] = std::move(s);
    if (!lock.release()) return bookRefusal(sim::notKeptRefusal());
    return HandlerResult::ok(rsp);
  }

  bool keep(const Share& s) {
    kept::State change;
    auto& entry = (*change.mutable_shares())[s.info.id()];
    *entry.mutable_info() = s.info;
    entry.set_password_salt(s.password.salt.toStdString());
    entry.set_password_digest(s.password.digest.toStdString());
    *entry.mutable_source() = s.source.record;
    entry.set_source_hidden_script(s.source.hiddenScript);
    change.set_next_share_id(nextId_ + 1);
    return kept_.keep(change);
  }

  HandlerResult import(std::int64_t userId, const spb::StrategyShareInfo& given) {
    sim::StrategyStore::Snapshot source;
    bool encrypt = false;
    {
      sim::KeptAccess lock(mutex_, kept_);
      const Share* found = nullptr;
      if (given.sharetype() == 1) {
        auto code = byCode_.find(given.sharecode());
        if (code != byCode_.end()) found = &shares_.at(code->second);
      } else {
        auto it = shares_.find(given.id());
        // The record must be the one issued: a changed content is not this share.
        if (it != shares_.end() && it->second.info.sharetype() == 2 && it->second.info.content() == given.content())
          found = &it->second;
      }
      if (!found) return HandlerResult::error(std::string(kInvalidCode));
      if (!found->password.digest.isEmpty() && !sim::secretMatches(found->password, given.password()))
        return HandlerResult::error(std::string(kWrongPassword));
      if (market_.clock().nowSeconds() > found->info.updatetime() + found->info.expiretime())
        return HandlerResult::error(std::string(kExpired));
      source = found->source;
      encrypt = found->info.isencrypt();
    }
    const auto copy = store_.addCopy(userId, source, encrypt);
    if (!copy) return bookRefusal(sim::notKeptRefusal());
    spb::StrategyImportRsp rsp;
    rsp.set_strategyid(*copy);
    return HandlerResult::ok(rsp);
  }

  std::string newCode() {
    std::uniform_int_distribution<std::size_t> pick(0, kCodeAlphabet.size() - 1);
    for (;;) {
      std::string code(kCodeLength, ' ');
      for (char& c : code) c = kCodeAlphabet[pick(random_)];
      if (!byCode_.contains(code)) return code;
    }
  }

  sim::Market& market_;
  sim::StrategyStore& store_;
  sim::KeptStore& kept_;
  std::mutex mutex_;
  bool echoPassword_ = false;
  std::map<std::int64_t, Share> shares_;  // by share ID
  std::map<std::string, std::int64_t> byCode_;
  std::int64_t nextId_ = 1;
  std::mt19937_64 random_{std::random_device{}()};
};

}  // namespace

std::unique_ptr<Service> makeShareService(const ServiceSetup& setup) {
  return std::make_unique<ShareServiceImpl>(setup.market, setup.strategies, setup.kept);
}

}  // namespace velkan::local_gateway
