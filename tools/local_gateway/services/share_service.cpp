// The share service: a share keeps a snapshot of the strategy as it was shared, so that later
// edits of the original do not reach an import. A share by code is found by its code alone; a
// file share by the record the file holds (its ID and content) and the import password, which
// only the gateway keeps. Both expire by the gateway's clock.
#include "local_gateway/services/share_service.h"

#include <map>
#include <mutex>
#include <random>
#include <string>

#include "command/admin_commands.h"
#include "local_gateway/services.h"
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
  ShareServiceImpl(sim::Market& market, sim::StrategyStore& store) : market_(market), store_(store) {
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
    std::string password;
    sim::StrategyStore::Snapshot source;
  };

  HandlerResult share(std::int64_t userId, const spb::StrategyShareInfo& asked) {
    if (asked.sharetype() != 1 && asked.sharetype() != 2) return HandlerResult::error(std::string(kUnknownType));
    auto source = store_.snapshot(userId, asked.strategyid());
    if (!source) return HandlerResult::error(std::string(kNoStrategy));
    std::lock_guard lock(mutex_);
    Share s;
    s.info.set_id(nextId_++);
    s.info.set_userid(userId);
    s.info.set_strategyid(asked.strategyid());
    s.info.set_sharetype(asked.sharetype());
    s.info.set_isencrypt(asked.isencrypt());
    s.info.set_expiretime(asked.expiretime() > 0 ? asked.expiretime() : kDefaultExpirySec);
    s.info.set_updatetime(market_.clock().nowSeconds());
    s.info.set_content(source->record.SerializeAsString());
    // A file share has no code: it would open the share without its password.
    if (asked.sharetype() == 1) {
      s.info.set_sharecode(newCode());
      byCode_[s.info.sharecode()] = s.info.id();
    } else {
      s.password = asked.password();
    }
    s.source = std::move(*source);
    spb::StrategyShareRsp rsp;
    *rsp.mutable_info() = s.info;
    if (echoPassword_ && !s.password.empty()) rsp.mutable_info()->set_password(s.password);
    shares_[s.info.id()] = std::move(s);
    return HandlerResult::ok(rsp);
  }

  HandlerResult import(std::int64_t userId, const spb::StrategyShareInfo& given) {
    sim::StrategyStore::Snapshot source;
    bool encrypt = false;
    {
      std::lock_guard lock(mutex_);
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
      if (!found->password.empty() && found->password != given.password())
        return HandlerResult::error(std::string(kWrongPassword));
      if (market_.clock().nowSeconds() > found->info.updatetime() + found->info.expiretime())
        return HandlerResult::error(std::string(kExpired));
      source = found->source;
      encrypt = found->info.isencrypt();
    }
    spb::StrategyImportRsp rsp;
    rsp.set_strategyid(store_.addCopy(userId, source, encrypt));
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
  std::mutex mutex_;
  bool echoPassword_ = false;
  std::map<std::int64_t, Share> shares_;  // by share ID
  std::map<std::string, std::int64_t> byCode_;
  std::int64_t nextId_ = 1;
  std::mt19937_64 random_{std::random_device{}()};
};

}  // namespace

std::unique_ptr<Service> makeShareService(const ServiceSetup& setup) {
  return std::make_unique<ShareServiceImpl>(setup.market, setup.strategies);
}

}  // namespace velkan::local_gateway
