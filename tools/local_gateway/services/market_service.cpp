// The market data service: every reply is read from the one simulated market at its clock.
#include "local_gateway/services/market_service.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <mutex>
#include <vector>

#include "command/admin_commands.h"
#include "command/quote_commands.h"
#include "command/quote_stat_commands.h"
#include "local_gateway/services.h"
#include "local_gateway/sim/blocks.h"
#include "local_gateway/sim/kept_store.h"
#include "local_gateway/sim/messages.h"
#include "local_gateway/sim/scripted_ticks.h"

namespace velkan::local_gateway {
namespace {

using namespace sim;
namespace quote = goproto::quant::quote;
namespace quote_stat = goproto::quant::quote_stat;
namespace admin = goproto::quant::admin;

// 4503: the day's bar of every known instrument asked for, by item or by code.
quote::GetBatchNewestBarRsp newestBarsReply(const Market& market, const quote::GetBatchNewestBarReq& req) {
  quote::GetBatchNewestBarRsp rsp;
  for (const auto& item : req.itemlist())
    if (const Instrument* i = market.find(item.exchangeid(), item.instrumentid()))
      *rsp.add_infolist() = newestBar(market.quote(*i));
  for (const auto& id : req.instrumentidlist())
    if (const Instrument* i = market.find(id)) *rsp.add_infolist() = newestBar(market.quote(*i));
  return rsp;
}

// 4509: the day's tape newest first: up to Limit ticks before Timestamp, or with "GT" the
// ticks after it (the oldest Limit of them, so that a poll that fell behind misses none);
// `inclusive`: the tick at Timestamp belongs to the older page too.
quote::TicksHistoryRsp tickHistoryReply(const Market& market, const quote::TicksHistoryReq& req, bool inclusive) {
  quote::TicksHistoryRsp rsp;
  const Instrument* i = market.find(req.exchangeid(), req.instrumentid());
  if (!i) return rsp;
  const std::int64_t limit = req.limit() > 0 ? std::min(req.limit(), kMaxTickLimit) : kDefaultTickLimit;
  const std::int64_t now = market.clock().nowMs();
  const std::int64_t open = dayOpenMs(now);
  std::vector<Quote> tape;
  // Ticks lie on a grid of 500 ms; the bounds are moved onto it so that a page holds Limit.
  if (req.timecomparetype() == gateway::kAfterCompare) {
    const std::int64_t after = std::max(open, req.timestamp() + 1);
    const std::int64_t first = (after + kTickMs - 1) / kTickMs * kTickMs;
    tape = market.ticks(*i, first, std::min(now, first + (limit - 1) * kTickMs));
  } else {
    const std::int64_t last = std::min(now, req.timestamp() - (inclusive ? 0 : 1)) / kTickMs * kTickMs;
    tape = market.ticks(*i, std::max(open, last - (limit - 1) * kTickMs), last);
  }
  for (auto it = tape.rbegin(); it != tape.rend(); ++it) *rsp.add_data() = tick(*it);
  return rsp;
}

// 5303: every block; one top-level block and one child come twice, as the real service
// sometimes sends them.
quote_stat::GetBlockListRsp blockListReply() {
  quote_stat::GetBlockListRsp rsp;
  for (const auto& b : blocks()) *rsp.add_infolist() = quoteBlockInfo(b);
  *rsp.add_infolist() = quoteBlockInfo(*findBlock("financial"));
  *rsp.add_infolist() = quoteBlockInfo(*findBlock("dce"));
  return rsp;
}

// 5305: the day's statistics of each instrument of the block, paged by Offset and WantNum.
quote_stat::GetInstrumentDailyStatRsp blockInstrumentsReply(const Market& market,
                                                            const quote_stat::GetInstrumentDailyStatReq& req) {
  quote_stat::GetInstrumentDailyStatRsp rsp;
  const auto members = blockMembers(market, req.blockid());
  const std::size_t from = std::size_t(std::max(0, req.offset()));
  const std::size_t count = req.wantnum() > 0 ? std::size_t(req.wantnum()) : members.size();
  for (std::size_t k = from; k < members.size() && k < from + count; ++k)
    *rsp.add_infolist() = dailyStat(market.quote(*members[k]));
  return rsp;
}

// 38001: instruments whose name or code holds the text (any case), filtered by exchange and
// product class when given, at most WantNum (20 when unset) from Offset; Total counts all.
admin::GetInstrumentCodeListRsp instrumentSearchReply(const Market& market,
                                                      const admin::GetInstrumentCodeListReq& req) {
  auto lower = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
  };
  const std::string text = lower(req.instrumentname().empty() ? req.instrumentid() : req.instrumentname());
  const int wanted = req.wantnum() > 0 ? req.wantnum() : 20;
  admin::GetInstrumentCodeListRsp rsp;
  int skipped = 0;
  for (const auto& i : market.instruments()) {
    const bool match =
        lower(i.name).find(text) != std::string::npos || lower(i.instrumentId).find(text) != std::string::npos;
    if (!match || (!req.exchangeid().empty() && req.exchangeid() != i.exchangeId) ||
        (!req.productclass().empty() && req.productclass() != i.productClass) ||
        (!req.productid().empty() && req.productid() != i.productId))
      continue;
    rsp.set_total(rsp.total() + 1);
    if (skipped++ < req.offset() || rsp.infolist_size() >= wanted) continue;
    *rsp.add_infolist() = codeInfo(i);
  }
  return rsp;
}

// The user a request is for: the one it names, else the session's.
std::int64_t userOf(std::int64_t requested, const CallInfo& call) {
  if (requested != 0) return requested;
  return call.session ? call.session->userId : 0;
}

class MarketSimulation final : public MarketService {
 public:
  explicit MarketSimulation(const ServiceSetup& setup)
      : market_(setup.market), favourites_(setup.market, setup.sessions.demoUserId(), setup.kept) {
    handlers_.on(gateway::cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD,
                 [this](const quote::GetBatchNewestBarReq& req, const CallInfo&) {
                   return HandlerResult::ok(newestBarsReply(market_, req));
                 });
    handlers_.on(gateway::cmd::HISTORY_TICK_REQ_CMD, [this](const quote::TicksHistoryReq& req, const CallInfo&) {
      if (!requestMilliseconds(req.timestamp())) return timeRefusal();
      const bool inclusive = inclusiveTickBound_.load();
      {
        std::lock_guard lock(scriptedMutex_);
        auto it = scripted_.find(req.instrumentid());
        if (it != scripted_.end()) {
          const std::int64_t limit = req.limit() > 0 ? std::min(req.limit(), kMaxTickLimit) : kDefaultTickLimit;
          quote::TicksHistoryRsp rsp;
          for (auto& t :
               tapePage(it->second, req.timestamp(), limit, req.timecomparetype() == gateway::kAfterCompare, inclusive))
            *rsp.add_data() = std::move(t);
          return HandlerResult::ok(rsp);
        }
      }
      return HandlerResult::ok(tickHistoryReply(market_, req, inclusive));
    });
    handlers_.on(gateway::cmd::QUOTE_STAT_BLOCK_LIST_REQ_CMD, [](const quote_stat::GetBlockListReq&, const CallInfo&) {
      return HandlerResult::ok(blockListReply());
    });
    handlers_.on(gateway::cmd::QUOTE_STAT_BLOCK_INSTRUMENT_LIST_REQ_CMD,
                 [this](const quote_stat::GetInstrumentDailyStatReq& req, const CallInfo&) {
                   return HandlerResult::ok(blockInstrumentsReply(market_, req));
                 });
    handlers_.on(gateway::cmd::GET_INSTRUMENT_CODE_LIST_REQ_CMD,
                 [this](const admin::GetInstrumentCodeListReq& req, const CallInfo&) {
                   return HandlerResult::ok(instrumentSearchReply(market_, req));
                 });
    handlers_.on(gateway::cmd::GET_USER_PORTFOLIO_REQ_CMD,
                 [this](const admin::GetUserPortfolioReq& req, const CallInfo& call) {
                   const std::int64_t user = userOf(req.userid(), call);
                   if (user == 0) return HandlerResult::error("请先登录");
                   admin::GetUserPortfolioRsp rsp;
                   *rsp.mutable_info() = favourites_.read(user);
                   return HandlerResult::ok(rsp);
                 });
    handlers_.on(gateway::cmd::UPDATE_USER_PORTFOLIO_REQ_CMD,
                 [this](const admin::UpdateUserPortfolioReq& req, const CallInfo& call) {
                   const std::int64_t user = userOf(req.userid(), call);
                   if (user == 0) return HandlerResult::error("请先登录");
                   bool notKept = false;
                   const auto version = favourites_.write(user, req.info(), &notKept);
                   if (notKept) return bookRefusal(sim::notKeptRefusal());
                   if (!version) return HandlerResult::error("自选已在别处修改，请刷新后再试");
                   admin::UpdateUserPortfolioRsp rsp;
                   rsp.set_version(*version);
                   return HandlerResult::ok(rsp);
                 });
  }

  sim::Market& market() override { return market_; }
  sim::Favourites& favourites() override { return favourites_; }
  void scriptTicks(const std::string& instrumentId) override {
    const Instrument* i = market_.find(instrumentId);
    const std::int64_t end = market_.clock().nowMs() / kTickMs * kTickMs;
    std::lock_guard lock(scriptedMutex_);
    scripted_[instrumentId] = scriptedTicks(i ? i->exchangeId : std::string(), instrumentId, end);
  }
  void setInclusiveTickBound(bool inclusive) override { inclusiveTickBound_ = inclusive; }

 private:
  sim::Market& market_;
  sim::Favourites favourites_;
  std::mutex scriptedMutex_;  // handlers run on the server's threads
  std::map<std::string, std::vector<quote::Tick>> scripted_;
  std::atomic<bool> inclusiveTickBound_{false};
};

}  // namespace

std::unique_ptr<Service> makeMarketService(const ServiceSetup& setup) {
  return std::make_unique<MarketSimulation>(setup);
}

}  // namespace velkan::local_gateway
