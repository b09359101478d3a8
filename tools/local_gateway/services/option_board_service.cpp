// The option board's service: varieties, underlyings and boards from the simulated market.
#include "local_gateway/services/option_board_service.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "command/quote_stat_commands.h"
#include "local_gateway/services.h"
#include "local_gateway/sim/calendar.h"
#include "local_gateway/sim/market.h"

namespace velkan::local_gateway {
namespace {

namespace qstat = goproto::quant::quote_stat;
namespace db = goproto::quant::db_model;

// The varieties in the order the gateway lists them: exchanges interleave, as the real list
// does, so that the app has to group them.
struct Variety {
  const char* productId;
  const char* name;
};
constexpr Variety kVarieties[] = {{"m_o", "豆粕"},   {"cu_o", "沪铜"},      {"i_o", "铁矿石"}, {"SR_o", "白糖"},
                                  {"IO", "沪深300"}, {"510050_O", "50ETF"}, {"au_o", "黄金"},  {"MA_o", "甲醇"}};

constexpr std::int64_t kNoDay = 20250231;
constexpr double kThreeStrikeClose = 3150;
constexpr double kThreeStrikeVolatility = 0.25;
// A year of 365 days in milliseconds; threeStrikeChain divides the time left to expiry by it to
// get the model's t in years.
constexpr double kYearMs = 365.0 * 86'400'000;

// The options of one underlying that expire together: one line of the bar under the board.
struct Series {
  const sim::Instrument* underlying;
  // The first option met in market order for its series, because seriesOf keeps the first entry it
  // sees for each key.
  const sim::Instrument* first;  // one of its options, for the product's fields
  int expireDate;
};

// Its code on the wire: the futures' own code; the index options' month, as the exchange
// names them; the ETF's code with the expiry day, since its series share the ETF.
std::string seriesCode(const sim::Instrument& option) {
  // Worked example for an ETF option with underlyingId "X" and expireDate 20260325: the code is
  // "X-20260325", one per expiry. For an index option with productId "IO" and expiry 20260320:
  // 20260320/100 = 202603, then %10000 = 2603, giving "IO2603".
  if (option.productClass == sim::kEtfOption) return option.underlyingId + "-" + std::to_string(option.expireDate);
  if (option.productClass == sim::kIndexOption)
    return option.productId + std::to_string(option.expireDate / 100 % 10000);
  return option.underlyingId;
}

std::string tagName(const sim::Instrument& option) {
  // Month and day, without leading zeros, because the parts pass through to_string: 20260325
  // becomes "3月25日".
  if (option.productClass == sim::kEtfOption)
    return std::to_string(option.expireDate / 100 % 100) + "月" + std::to_string(option.expireDate % 100) + "日";
  return seriesCode(option);
}

// Standard normal CDF through erfc, Φ(x) = ½·erfc(−x/√2).
double normalCdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

// The board's own model (Black-Scholes on the underlying's price, r = 1%), so that the app's
// implied volatility of the three-strike chain comes out at the volatility it was priced at.
double modelPrice(bool call, double s, double k, double t, double sigma) {
  constexpr double r = 0.01;
  const double sd = sigma * std::sqrt(t);
  const double d1 = (std::log(s / k) + (r + sigma * sigma / 2) * t) / sd;
  const double d2 = d1 - sd;
  return call ? s * normalCdf(d1) - k * std::exp(-r * t) * normalCdf(d2)
              : k * std::exp(-r * t) * normalCdf(-d2) - s * normalCdf(-d1);
}

class OptionBoards final : public OptionBoardService {
 public:
  // The handlers capture this, so the service must outlive the server that calls them.
  explicit OptionBoards(sim::Market& market) : market_(market) {
    handlers_.on(gateway::cmd::QUOTE_STAT_INSTRUMENT_VARIETY_LIST_REQ_CMD,
                 [this](const qstat::GetInstrumentVarietyListReq&, const CallInfo&) { return varieties(); });
    handlers_.on(gateway::cmd::QUOTE_STAT_GET_UNDERLYING_INSTRUMENT_REQ_CMD,
                 [this](const qstat::GetUnderlyingInstrumentReq& req, const CallInfo&) { return underlyings(req); });
    handlers_.on(gateway::cmd::QUOTE_STAT_GET_T_QUOTE_REQ_CMD,
                 [this](const qstat::GetTQuoteReq& req, const CallInfo&) { return board(req); });
  }

  void setThreeStrikeChain(const std::string& underlyingId) override {
    {
      // Only the id change is locked; the override below is installed outside the lock.
      std::lock_guard lock(threeStrike_->mutex);
      threeStrike_->underlyingId = underlyingId;
    }
    // The market's overrides cannot be taken back one by one, and others may belong to a test:
    // ours stays installed and follows the switch.
    if (underlyingId.empty() || !overridden_.insert(underlyingId).second) return;
    // The override holds its own shared_ptr to the switch. It asks the switch for the current id
    // on every quote, so once the switch moves on, the quote passes through unchanged.
    market_.setOverride(underlyingId, [chain = threeStrike_, underlyingId](sim::Quote& q) {
      // Worked example: with the chain on "A", quotes of "B" are left as the market made them,
      // even though B's override still runs.
      if (chain->current() != underlyingId) return;
      q.last = kThreeStrikeClose;
      q.high = std::max(q.high, kThreeStrikeClose);
      q.low = std::min(q.low, kThreeStrikeClose);
    });
  }
  void setShortPutList(bool on) override { shortPuts_ = on; }
  void setBadExpireDate(bool on) override { badDate_ = on; }
  // board consumes this with exchange(0), so only the next board waits.
  void delayNextBoard(std::chrono::milliseconds delay) override { delayMs_ = delay.count(); }
  int boardsAnswered() const override { return answered_; }

 private:
  HandlerResult varieties() const {
    qstat::GetInstrumentVarietyListRsp rsp;
    for (std::size_t i = 0; i < std::size(kVarieties); ++i) {
      const sim::Instrument* option = firstOption(kVarieties[i].productId);
      if (!option) continue;
      db::InstrumentVarietyInfo* v = rsp.add_infolist();
      // Ids and weights follow list order: the first variety gets id 1 and weight 8, the last gets
      // id 8 and weight 1. Varieties skipped for lack of an option leave gaps in the ids.
      v->set_id(static_cast<std::int64_t>(i + 1));
      v->set_exchangeid(option->exchangeId);
      v->set_exchangename(option->exchangeName);
      v->set_productid(option->productId);
      v->set_productclass(option->productClass);
      v->set_varietyname(kVarieties[i].name);
      v->set_weight(static_cast<std::int32_t>(std::size(kVarieties) - i));
      v->set_updatetime(market_.listingDay());
    }
    return HandlerResult::ok(rsp);
  }

  HandlerResult underlyings(const qstat::GetUnderlyingInstrumentReq& req) const {
    qstat::GetUnderlyingInstrumentRsp rsp;
    // Series come ordered by expiry date, then by series code.
    for (const Series& s : seriesOf(req.exchangeid(), req.productid())) {
      qstat::UnderlyingInstrument* u = rsp.add_infolist();
      u->set_exchangeid(s.first->exchangeId);
      u->set_instrumentid(s.underlying->instrumentId);
      u->set_instrumentname(s.underlying->name);
      u->set_productid(s.first->productId);
      u->set_productclass(s.first->productClass);
      u->set_tagname(tagName(*s.first));
      u->set_underlyinginstrumentid(seriesCode(*s.first));
      u->set_expiredate(std::to_string(s.expireDate));
    }
    return HandlerResult::ok(rsp);
  }

  HandlerResult board(const qstat::GetTQuoteReq& req) {
    // exchange(0) reads the delay and clears it in one step, so two concurrent boards cannot both
    // sleep for it.
    if (const std::int64_t delay = delayMs_.exchange(0); delay > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    qstat::GetTQuoteRsp rsp;
    std::vector<const sim::Instrument*> options;
    for (const sim::Instrument& i : market_.instruments())
      if (i.isOption() && i.underlyingId == req.instrumentid() &&
          (req.underlyinginstrumentid().empty() || seriesCode(i) == req.underlyinginstrumentid()))
        options.push_back(&i);
    // The three-strike chain replaces the whole board. It needs at least one listed option to copy
    // fields from; an underlying with no options gives an empty board either way.
    if (!options.empty() && threeStrike_->current() == req.instrumentid())
      threeStrikeChain(*options.front(), rsp);
    else
      for (const sim::Instrument* o : options) *(o->isCall() ? rsp.add_calllist() : rsp.add_putlist()) = row(*o);

    // shortenPuts sorts the puts itself and the bad date goes on the second call, both before the
    // shuffle, so the altered rows land at random positions.
    if (shortPuts_) shortenPuts(rsp);
    if (badDate_ && rsp.calllist_size() > 1) rsp.mutable_calllist(1)->set_expiredate(kNoDay);
    // The real service keeps no order; neither does this one.
    std::mt19937 shuffle(static_cast<std::uint32_t>(++answered_));
    std::shuffle(rsp.mutable_calllist()->pointer_begin(), rsp.mutable_calllist()->pointer_end(), shuffle);
    std::shuffle(rsp.mutable_putlist()->pointer_begin(), rsp.mutable_putlist()->pointer_end(), shuffle);
    return HandlerResult::ok(rsp);
  }

  qstat::TQuoteInfo row(const sim::Instrument& option) const {
    const sim::Quote q = market_.quote(option);
    qstat::TQuoteInfo r;
    r.set_exchangeid(option.exchangeId);
    r.set_instrumentid(option.instrumentId);
    r.set_instrumentname(option.name);
    r.set_underlyinginstrumentid(option.underlyingId);
    r.set_close(q.last);
    r.set_preclose(q.preClose);
    r.set_settlementprice(q.settlement);
    r.set_presettlementprice(q.preSettlement);
    r.set_open(q.open);
    r.set_high(q.high);
    r.set_low(q.low);
    r.set_bidprice1(q.bid1);
    r.set_askprice1(q.ask1);
    r.set_bidvolume1(q.bidVolume1);
    r.set_askvolume1(q.askVolume1);
    r.set_strikeprice(option.strikePrice);
    r.set_volume(q.volume);
    r.set_openinterest(q.openInterest);
    r.set_expiredate(option.expireDate);
    // The gateway's own figures in the fields the app computes: plausible, and wrong.
    for (int field = qstat::TQuoteInfo::kImpliedVolatilityFieldNumber; field <= qstat::TQuoteInfo::kRhoFieldNumber;
         ++field)
      r.GetReflection()->SetDouble(&r, r.GetDescriptor()->FindFieldByNumber(field), 0.5 + field / 100.0);
    return r;
  }

  void threeStrikeChain(const sim::Instrument& like, qstat::GetTQuoteRsp& rsp) const {
    // Time to expiry in years: the expiry day from daysFromYmd, times a day in ms, plus 7 hours,
    // minus the clock's now, divided by kYearMs. It is clamped at 0 once that moment has passed.
    const double t = std::max(0.0, (static_cast<double>(sim::daysFromYmd(like.expireDate)) * 86'400'000 +
                                    7 * 3'600'000 - static_cast<double>(market_.clock().nowMs())) /
                                       kYearMs);
    for (double k : {3000.0, 3100.0, 3200.0})
      for (bool call : {true, false}) {
        // row(like) supplies the exchange, underlying, expiry and quote fields. Id, name, strike
        // and prices are overwritten below.
        qstat::TQuoteInfo r = row(like);
        const std::string strike = std::to_string(static_cast<int>(k));
        r.set_instrumentid(like.underlyingId + (call ? "-C-" : "-P-") + strike);
        r.set_instrumentname(like.underlyingId + (call ? "购" : "沽") + strike);
        r.set_strikeprice(k);
        const double price = modelPrice(call, kThreeStrikeClose, k, t, kThreeStrikeVolatility);
        // Rounded to the price tick and never below one tick. With a tick of 1, a model price of
        // 12.4 gives 12 and a price of 0.2 gives 1.
        r.set_close(std::max(like.priceTick, std::round(price / like.priceTick) * like.priceTick));
        // Bid and ask sit one tick either side of the close.
        r.set_bidprice1(r.close() - like.priceTick);
        r.set_askprice1(r.close() + like.priceTick);
        *(call ? rsp.add_calllist() : rsp.add_putlist()) = r;
      }
  }

  // Two puts left out, one put at a strike between two calls' strikes.
  static void shortenPuts(qstat::GetTQuoteRsp& rsp) {
    auto& puts = *rsp.mutable_putlist();
    // The middle put and the one after it must both exist, so fewer than three puts are left as
    // they are.
    if (puts.size() < 3) return;
    std::sort(puts.pointer_begin(), puts.pointer_end(), [](const qstat::TQuoteInfo* a, const qstat::TQuoteInfo* b) {
      return a->strikeprice() < b->strikeprice();
    });
    // Worked example with puts at 100, 200, 300, 400 and 500: size/2 = 2 picks 300, next is 400,
    // so the copy moves to 350 with "A" on its id. The original 300 and then 100 are deleted,
    // leaving 200, 400, 500 and 350.
    qstat::TQuoteInfo lone = puts.Get(puts.size() / 2);
    const double next = puts.Get(puts.size() / 2 + 1).strikeprice();
    lone.set_strikeprice((lone.strikeprice() + next) / 2);
    lone.set_instrumentid(lone.instrumentid() + "A");
    // The middle row is deleted first: deleting row 0 first would shift the middle index.
    puts.DeleteSubrange(puts.size() / 2, 1);
    puts.DeleteSubrange(0, 1);
    *puts.Add() = lone;
  }

  const sim::Instrument* firstOption(const std::string& productId) const {
    for (const sim::Instrument& i : market_.instruments())
      if (i.isOption() && i.productId == productId) return &i;
    return nullptr;
  }

  std::vector<Series> seriesOf(const std::string& exchangeId, const std::string& productId) const {
    std::map<std::pair<int, std::string>, Series> found;  // by expiry, then code
    for (const sim::Instrument& i : market_.instruments())
      if (i.isOption() && i.productId == productId && (exchangeId.empty() || i.exchangeId == exchangeId) &&
          i.underlying)
        found.try_emplace({i.expireDate, seriesCode(i)}, Series{i.underlying, &i, i.expireDate});
    std::vector<Series> out;
    for (const auto& [key, s] : found) out.push_back(s);
    return out;
  }

  // Shared with the market's override, which reads it on the server's threads.
  struct ThreeStrike {
    // Guards underlyingId between the test thread that sets it and the server threads whose
    // overrides read it.
    std::mutex mutex;
    std::string underlyingId;
    std::string current() {
      std::lock_guard lock(mutex);
      return underlyingId;
    }
  };

  sim::Market& market_;
  // Shared between this service and every override it installs.
  std::shared_ptr<ThreeStrike> threeStrike_ = std::make_shared<ThreeStrike>();
  std::set<std::string> overridden_;  // underlyings whose override is installed (test thread only)
  // These flags and counters are set from the test thread and read on the server's threads, hence
  // atomic.
  std::atomic<bool> shortPuts_{false};
  std::atomic<bool> badDate_{false};
  std::atomic<std::int64_t> delayMs_{0};
  std::atomic<int> answered_{0};
};

}  // namespace

std::unique_ptr<Service> makeOptionBoardService(const ServiceSetup& setup) {
  // Only the simulated market is taken from the setup.
  return std::make_unique<OptionBoards>(setup.market);
}

}  // namespace velkan::local_gateway
