// Order entry's market data: the newest tick of an instrument (4505), the ticks after a held
// one (4507, the newest alone without one) and the main contract of a continuous contract
// (38039; any other instrument is its own). Ticks of one instrument can be made slow, and
// quotes scripted, so that tests see late replies and orders that rest or fill.
#include "local_gateway/services/order_entry_service.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <thread>

#include "command/admin_commands.h"
#include "command/quote_commands.h"
#include "local_gateway/request_bounds.h"
#include "local_gateway/services.h"
#include "local_gateway/sim/messages.h"
#include "local_gateway/sim/trading_book.h"

namespace velkan::local_gateway {
namespace {

namespace quote = goproto::quant::quote;
namespace admin = goproto::quant::admin;

class OrderEntryServiceImpl final : public OrderEntryService {
 public:
  OrderEntryServiceImpl(sim::Market& market, sim::TradingBook& book) : market_(market), book_(book) {
    handlers_.on(gateway::cmd::TICK_REQ_CMD, [this](const quote::TickReq& req, const CallInfo&) {
      wait(req.instrumentid());
      quote::TickRsp rsp;
      if (const sim::Instrument* i = market_.find(req.instrumentid()))
        *rsp.mutable_data() = sim::tick(market_.quote(*i));
      return HandlerResult::ok(rsp);
    });
    handlers_.on(gateway::cmd::TICKS_LAST_REQ_CMD, [this](const quote::TicksLastReq& req, const CallInfo&) {
      wait(req.instrumentid());
      quote::TicksLastRsp rsp;
      const sim::Instrument* i = market_.find(req.instrumentid());
      if (!i) return HandlerResult::ok(rsp);
      const sim::Quote now = market_.quote(*i);
      if (req.timestamp() != 0) {
        if (!requestMilliseconds(req.timestamp())) return timeRefusal();
        // The newest page of the ticks after the held one: a caller far behind takes the last as
        // its newest all the same.
        const std::int64_t from = std::max(req.timestamp() + 1, now.timeMs - (kMaxTickLimit - 1) * sim::kTickMs);
        for (const auto& q : market_.ticks(*i, from, now.timeMs)) *rsp.add_data() = sim::tick(q);
        // A scripted quote stands still: it is new once, then the held tick is current.
        if (rsp.data().empty() && now.timeMs > req.timestamp()) *rsp.add_data() = sim::tick(now);
      } else {
        *rsp.add_data() = sim::tick(now);
      }
      return HandlerResult::ok(rsp);
    });
    handlers_.on(gateway::cmd::GET_MAIN_INSTRUMENT_REQ_CMD,
                 [this](const admin::GetMainInstrumentReq& req, const CallInfo&) {
                   admin::GetMainInstrumentRsp rsp;
                   const sim::Instrument* i = market_.find(req.instrumentid());
                   if (req.instrumentid() == kContinuousRebar) i = market_.mainContract("rb");
                   if (i) *rsp.mutable_info() = sim::instrumentInfo(*i);
                   return HandlerResult::ok(rsp);
                 });
  }

  void setTickDelay(const std::string& instrumentId, std::chrono::milliseconds delay) override {
    std::lock_guard lock(mutex_);
    delays_[instrumentId] = delay;
  }

  void scriptQuote(const std::string& instrumentId, const ScriptedQuote& s) override {
    const std::int64_t stamp = ++scriptStamp_;
    market_.setOverride(instrumentId, [s, stamp](sim::Quote& q) {
      q.last = s.last;
      q.bid1 = s.bid1;
      q.ask1 = s.ask1;
      q.bidVolume1 = s.bidVolume1;
      q.askVolume1 = s.askVolume1;
      q.high = s.high.value_or(std::max({s.last, s.ask1, s.bid1}));
      q.low = s.low.value_or(std::min({s.last, s.ask1, s.bid1}));
      // Limits around the scripted price, so that orders near it are allowed.
      q.upLimit = s.last * 1.1;
      q.downLimit = s.last * 0.9;
      // Each script is a new quote with fresh level volumes.
      q.timeMs += stamp;
    });
    book_.matchInstrument(instrumentId);
  }

  void clearScripts() override { market_.clearOverrides(); }

  int tickRequests(const std::string& instrumentId) const override {
    std::lock_guard lock(mutex_);
    auto it = counts_.find(instrumentId);
    return it == counts_.end() ? 0 : it->second;
  }

  int tickAnswers(const std::string& instrumentId) const override {
    std::lock_guard lock(mutex_);
    auto it = answers_.find(instrumentId);
    return it == answers_.end() ? 0 : it->second;
  }

  std::string mainContract(const std::string& productId) const override {
    const sim::Instrument* i = market_.mainContract(productId);
    return i ? i->instrumentId : std::string();
  }

 private:
  void wait(const std::string& instrumentId) {
    std::chrono::milliseconds delay{0};
    {
      std::lock_guard lock(mutex_);
      ++counts_[instrumentId];
      if (auto it = delays_.find(instrumentId); it != delays_.end()) delay = it->second;
    }
    if (delay.count() > 0) std::this_thread::sleep_for(delay);
    std::lock_guard lock(mutex_);
    ++answers_[instrumentId];
  }

  sim::Market& market_;
  sim::TradingBook& book_;
  mutable std::mutex mutex_;
  std::map<std::string, std::chrono::milliseconds> delays_;
  std::map<std::string, int> counts_;
  std::map<std::string, int> answers_;
  std::atomic<std::int64_t> scriptStamp_{0};
};

}  // namespace

std::unique_ptr<Service> makeOrderEntryService(const ServiceSetup& setup) {
  return std::make_unique<OrderEntryServiceImpl>(setup.market, setup.book);
}

}  // namespace velkan::local_gateway
