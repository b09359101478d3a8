// The users' strategies: records as the editor saves them, running state as the list shows it.
#include "local_gateway/sim/strategy_store.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "command/wire.h"
#include "local_gateway/sim/back_test.h"
#include "local_gateway/sim/kept_state.pb.h"
#include "local_gateway/sim/paging.h"
#include "local_gateway/sim/trading_hours.h"

namespace velkan::local_gateway::sim {
namespace {

namespace st = goproto::quant::strategy;
using goproto::quant::db_model::AiStrategyInfo;

// The script the Python template entry carries, and the one seeded Python strategies get: in their
// script code, or only in the hidden script when the seed is encrypted.
constexpr std::string_view kPythonDefault =
    "# 默认 Python 策略：收盘价上穿 20 周期均线做多\n"
    "def on_bar(ctx, bar):\n"
    "    if bar.close > ctx.ma(20):\n"
    "        ctx.buy(1)\n";
// The share of its investment a seeded strategy opens with, in percent.
constexpr double kSeededOpenRatio = 30;
// The script the formula template entry carries and the one seeded strategies in My mode get.
constexpr std::string_view kFormulaDefault =
    "MA5:=MA(CLOSE,5);\n"
    "MA20:=MA(CLOSE,20);\n"
    "CROSS(MA5,MA20),BK;\n"
    "CROSS(MA20,MA5),SP;\n";

// Builds an enabled condition of one type with no IDs set; callers draw its ID and strategy ID
// themselves. Only open and close triggers get ratios; stop-loss and take-profit triggers carry
// just their type, label and enable flag.
st::StrategyCondition trigger(st::ConditionType type, const char* label) {
  st::StrategyCondition c;
  auto* info = c.mutable_info();
  info->set_conditiontype(type);
  info->set_label(label);
  info->set_enable(true);
  if (type == st::OPEN_TRIGGER) {
    info->set_ordertype(goproto::quant::velkan::ORDER_TYPE_OPEN);
    info->set_openratio(100);
    info->set_openpositioninterval(60);
  }
  if (type == st::CLOSE_TRIGGER) info->set_closeratio(100);
  return c;
}

// An MA crossover on five-minute bars with the fast length in config2's m1 and the slow one in m2,
// and a single signal compared as GT; crossover(5, 20, ...) gives m1 = 5 and m2 = 20.
st::Indicator crossover(int fast, int slow, st::SignalType signal) {
  st::Indicator i;
  i.set_type(st::MA_CROSSOVER);
  i.mutable_config2()->set_m1(fast);
  i.mutable_config2()->set_m2(slow);
  i.add_period(goproto::quant::indicator::M5);
  auto* s = i.add_signallist();
  s->set_signaltype(signal);
  s->set_valuetype(st::GT);
  return i;
}

// A 14-period RSI on fifteen-minute bars whose one signal fires below `below`; every caller here
// passes 70.
st::Indicator rsi(double below) {
  st::Indicator i;
  i.set_type(st::RSI);
  i.mutable_config1()->set_m1(14);
  i.add_period(goproto::quant::indicator::M15);
  auto* s = i.add_signallist();
  s->set_signaltype(st::Signal_RSI);
  s->set_valuetype(st::LT);
  s->set_value1(below);
  return i;
}

// A round trip of `lots` in `direction` (1 long, -1 short) at the given prices, with what it made
// after the fees of its opening and its close; without a remark, a gain is taken as 止盈 and a loss
// cut as 止损.
StrategyStore::ClosedTrade roundTrip(const Instrument& i, double lots, int direction, std::int64_t openSec, double open,
                                     std::int64_t closeSec, double close, std::string remark) {
  // Each leg pays its fee at its own price, so a move in price changes the fees too.
  const double fees = tradeFee(i, open, lots) + tradeFee(i, close, lots);
  // For example, with a multiple of 10, a long lot opened at 3500 and closed at 3510 makes (10 × 1
  // × 1 × 10) = 100 less fees, and the same prices short make −100 less fees.
  const double profit = (close - open) * direction * lots * i.volumeMultiple - fees;
  // A profit of exactly zero is not above 0, so it is remarked as a loss cut.
  if (remark.empty()) remark = profit > 0 ? "止盈" : "止损";
  return {.openSec = openSec,
          .closeSec = closeSec,
          .profit = profit,
          .remark = std::move(remark),
          .fees = fees,
          .openPrice = open,
          .closePrice = close,
          .lots = lots,
          .direction = direction};
}

// A trade kept before trades kept their prices and lots: the seeded ones traded at the market's
// prices of their moments, in the strategy's direction, and their fees tell their lots.
void completeOldTrade(const Market& market, const st::StrategyRsp& strategy, StrategyStore::ClosedTrade& t) {
  // Lots above 0 mark a trade that already has its prices and lots, so completing a trade twice
  // changes nothing.
  if (t.lots > 0) return;
  t.direction = strategy.mainconfig().openbuydirection() == st::BUY_DIRECTION_SHORT ? -1 : 1;
  // Lots default to 1, and for an instrument the market no longer finds, both prices stay as they
  // were.
  t.lots = 1;
  const Instrument* i = market.find(strategy.mainconfig().instrumentid());
  if (!i) return;
  t.openPrice = market.priceAt(*i, t.openSec);
  t.closePrice = market.priceAt(*i, t.closeSec);
  const double perLot = tradeFee(*i, t.openPrice, 1) + tradeFee(*i, t.closePrice, 1);
  // The fees divided by what one lot pays on both legs, rounded and at least 1. For example, fees
  // of 12 at 4 a lot give 3 lots. With no fees or no per-lot fee the trade keeps 1 lot.
  if (t.fees > 0 && perLot > 0) t.lots = std::max(1.0, std::round(t.fees / perLot));
}

// The round trips behind a seeded strategy: `count` of them, spread over the trading minutes of
// [fromSec, toSec), each held for half the time to the next, at the market's prices then.
std::vector<StrategyStore::ClosedTrade> seededHistory(const Market& market, const Instrument& i, int count, double lots,
                                                      int direction, std::int64_t fromSec, std::int64_t toSec) {
  std::vector<StrategyStore::ClosedTrade> out;
  const auto minutes = tradingMinutes(i, fromSec, toSec);
  // Capped at half the trading minutes so that every trade has a distinct open and close minute;
  // fewer than two minutes, or a count of 0, give no trades.
  count = std::min<int>(count, int(minutes.size() / 2));
  if (count <= 0) return out;
  // For example, 100 minutes and a count of 4 give a step of 25: trade k opens in minute 25k and
  // closes in minute 25k + 12. The close index stays below count × step, so it never passes the
  // end of `minutes`.
  const std::size_t step = minutes.size() / std::size_t(count);
  for (std::size_t k = 0; k < std::size_t(count); ++k) {
    // The +59 puts each open and close at the last second of its minute.
    const std::int64_t openSec = minutes[k * step] + 59, closeSec = minutes[k * step + step / 2] + 59;
    out.push_back(
        roundTrip(i, lots, direction, openSec, market.priceAt(i, openSec), closeSec, market.priceAt(i, closeSec), {}));
  }
  return out;
}

}  // namespace

// Registers the two template strategies first and then the kept ones, so a kept strategy with a
// template's ID takes its place. Kept users are not seeded again, and the ID counter takes the
// larger of its start and the kept counter.
StrategyStore::StrategyStore(const Market& market, std::int64_t demoUserId, KeptStore& kept)
    : market_(market), demoUserId_(demoUserId), kept_(kept) {
  // The templates are given no owner, user or created time.
  const auto addDefault = [&](std::int64_t id, const char* label, st::StrategyMode mode, std::string_view script) {
    Entry e;
    auto* m = e.record.mutable_mainconfig();
    m->set_id(id);
    m->set_label(label);
    m->set_strategymode(mode);
    m->set_scriptcode(std::string(script));
    m->set_strategyversion(1);
    m->set_status(st::INACTIVATE);
    entries_[id] = std::move(e);
  };
  addDefault(gateway::kPythonTemplateStrategyId, "Python 默认脚本", st::Python, kPythonDefault);
  addDefault(gateway::kFormulaTemplateStrategyId, "OB语言 默认脚本", st::My, kFormulaDefault);
  const auto& state = kept_.state();
  for (const auto& [id, entry] : state.strategies()) {
    Entry& e = entries_[id] = entryOf(entry);
    // Trades kept before prices and lots were kept get them filled in from the market and the
    // strategy's direction; this is done in memory only.
    for (auto& t : e.closed) completeOldTrade(market_, e.record, t);
  }
  seededUsers_.insert(state.strategy_users().begin(), state.strategy_users().end());
  nextId_ = std::max(nextId_, state.next_strategy_id());
}

// IDs are drawn one by one; every caller that may fail notes nextId_ first and puts it back when
// keeping fails, so the IDs of unkept work are drawn again.
std::int64_t StrategyStore::newId() { return nextId_++; }

// Mirrors keptOf field for field; a field added to Entry must be read here and written there, or
// it is lost on the next start.
StrategyStore::Entry StrategyStore::entryOf(const kept::Strategy& saved) {
  Entry e;
  e.owner = saved.owner();
  e.record = saved.record();
  e.hiddenScript = saved.hidden_script();
  e.tradingStatus = saved.trading_status();
  e.position = saved.position();
  e.entryPrice = saved.entry_price();
  e.realised = saved.realised();
  e.trades = saved.trades();
  e.wins = saved.wins();
  e.createdSec = saved.created_sec();
  e.enteredSec = saved.entered_sec();
  for (const auto& t : saved.closed())
    e.closed.push_back({.openSec = t.open_sec(),
                        .closeSec = t.close_sec(),
                        .profit = t.profit(),
                        .remark = t.remark(),
                        .fees = t.fees(),
                        .openPrice = t.open_price(),
                        .closePrice = t.close_price(),
                        .lots = t.lots(),
                        .direction = t.direction()});
  return e;
}

void StrategyStore::keptOf(const Entry& e, kept::Strategy* out) {
  out->set_owner(e.owner);
  *out->mutable_record() = e.record;
  out->set_hidden_script(e.hiddenScript);
  out->set_trading_status(e.tradingStatus);
  out->set_position(e.position);
  out->set_entry_price(e.entryPrice);
  out->set_realised(e.realised);
  out->set_trades(e.trades);
  out->set_wins(e.wins);
  out->set_created_sec(e.createdSec);
  out->set_entered_sec(e.enteredSec);
  for (const auto& t : e.closed) {
    auto* c = out->add_closed();
    c->set_open_sec(t.openSec);
    c->set_close_sec(t.closeSec);
    c->set_profit(t.profit);
    c->set_remark(t.remark);
    c->set_fees(t.fees);
    c->set_open_price(t.openPrice);
    c->set_close_price(t.closePrice);
    c->set_lots(t.lots);
    c->set_direction(t.direction);
  }
}

// Sends only what changed: the given strategies as they stand, the removed IDs, the user who was
// just seeded, and the ID counter as it is now, which already counts the IDs this change drew.
bool StrategyStore::keep(const std::map<std::int64_t, Entry>& changed, std::span<const std::int64_t> removed,
                         std::optional<std::int64_t> seededUser) {
  kept::State change;
  for (const auto& [id, e] : changed) keptOf(e, &(*change.mutable_strategies())[id]);
  for (const auto id : removed) change.add_removed_strategies(id);
  if (seededUser) change.add_strategy_users(*seededUser);
  change.set_next_strategy_id(nextId_);
  return kept_.keep(change);
}

double StrategyStore::price(const std::string& instrumentId, std::int64_t sec) const {
  const Instrument* i = market_.find(instrumentId);
  // An unknown instrument prices at 0.
  return i ? market_.priceAt(*i, sec) : 0;
}

// Six strategies over the user's simulated account and (for the demo user) the real one, on
// three main contracts: two running with positions, one running flat, an encrypted script, a
// Python and a formula-language script.
void StrategyStore::ensureUser(std::int64_t userId) {
  // User 0 is never seeded, nor is a user seeded before.
  if (userId == 0 || seededUsers_.count(userId)) return;
  const std::string simulated = "S" + std::to_string(userId);
  // Only the demo user's real-account strategies use a separate investor ID; any other user's
  // "real" seeds trade under the simulated one.
  const std::string real = userId == demoUserId_ ? "88001234" : simulated;
  std::vector<const Instrument*> picks;
  for (const char* product : {"rb", "m", "au"})
    if (const Instrument* i = market_.mainContract(product)) picks.push_back(i);
  // Tops the picks up to three with other main contracts; with fewer than three, pick() wraps
  // round by modulo and seeds share instruments.
  for (const auto& i : market_.instruments())
    if (picks.size() < 3 && i.isMain && std::find(picks.begin(), picks.end(), &i) == picks.end()) picks.push_back(&i);
  // With no main contract the user is marked seeded in memory only, nothing is kept, and the user
  // has no strategies until the next start tries again.
  if (picks.empty()) {
    seededUsers_.insert(userId);
    return;
  }
  const auto pick = [&](std::size_t n) { return picks[n % picks.size()]; };

  const std::int64_t now = market_.clock().nowSeconds();
  struct Seed {
    const char* label;
    std::size_t instrument;
    const std::string* investor;
    st::StrategyMode mode;
    std::int32_t status;
    double position;
    bool encrypted;
    st::BuyDirection direction;
  };
  // A status of 1 makes the record ACTIVATE and any other value INACTIVATE; the status is also the
  // trading status the list shows. Position 0 means flat.
  const Seed seeds[] = {
      {"MA金叉做多", 0, &simulated, st::ZeroCode, 1, 2, false, st::BUY_DIRECTION_LONG},
      {"RSI超卖反弹", 1, &simulated, st::ZeroCode, 2, 0, false, st::BUY_DIRECTION_LONG},
      {"Python趋势跟踪", 2, &real, st::Python, 1, 1, false, st::BUY_DIRECTION_LONG},
      {"OB均线突破", 0, &real, st::My, 0, 0, false, st::BUY_DIRECTION_LONG},
      {"加密网格策略", 1, &real, st::Python, 1, 0, true, st::BUY_DIRECTION_LONG},
      {"MA死叉做空", 2, &simulated, st::ZeroCode, 2, 0, false, st::BUY_DIRECTION_SHORT},
  };
  // Noted so that a failed keep can give back every ID this seeding drew.
  const std::int64_t firstId = nextId_;
  std::map<std::int64_t, Entry> made;
  int n = 0;
  for (const Seed& s : seeds) {
    const Instrument* inst = pick(s.instrument);
    // Made at the start of a weekday some days back, so that it has traded in the sessions since,
    // with an investment whose opening share pays for the lots it trades at the week's prices.
    const double lots = std::max(1.0, s.position);
    // The money the open ratio must cover, with a quarter more. For example, 2 lots at a lot cost
    // of 40,000 need 80,000 × 1.25 / 0.30 ≈ 333,333, which rounds up to an investment of 400,000;
    // nothing goes below 100,000.
    const double needed = lots * lotCost(*inst, price(inst->instrumentId, now)) * 1.25 / (kSeededOpenRatio / 100);
    const double investment = std::max(100'000.0, std::ceil(needed / 100'000) * 100'000);
    Entry e;
    e.owner = userId;
    // The first seed is made at the start of the window for 7 weekdays and each later one a day
    // nearer, so the later seeds are newer and list first.
    e.createdSec = lastWeekdays(now, 7 - n).first;
    auto* m = e.record.mutable_mainconfig();
    m->set_id(newId());
    m->set_label(s.label);
    m->set_userid(userId);
    m->set_instrumentid(inst->instrumentId);
    m->set_exchangeid(inst->exchangeId);
    m->set_investorid(*s.investor);
    m->set_investment(investment);
    m->set_openratio(kSeededOpenRatio);
    m->set_stoplossratio(10);
    m->set_openbuydirection(s.direction);
    m->set_strategymode(s.mode);
    m->set_looptype(st::Once);
    m->set_status(s.status == 1 ? st::ACTIVATE : st::INACTIVATE);
    m->set_strategyversion(1);
    m->set_datecreated(e.createdSec);
    m->set_isencrypted(s.encrypted);
    // An encrypted script is kept only in hiddenScript, and the record's script code stays empty.
    if (s.mode == st::Python) (s.encrypted ? e.hiddenScript : *m->mutable_scriptcode()) = std::string(kPythonDefault);
    if (s.mode == st::My) m->set_scriptcode(std::string(kFormulaDefault));
    // Zero-code seeds get one condition of each kind; the open indicator crosses bullish for long
    // seeds and bearish for short ones.
    if (s.mode == st::ZeroCode) {
      auto& open = *e.record.add_opencondition() = trigger(st::OPEN_TRIGGER, "开仓条件1");
      *open.add_indicators() = s.direction == st::BUY_DIRECTION_LONG ? crossover(5, 20, st::Signal_CROSS_OVER_BULLISH)
                                                                     : crossover(5, 20, st::Signal_CROSS_OVER_BEARISH);
      auto& close = *e.record.add_closecondition() = trigger(st::CLOSE_TRIGGER, "平仓条件1");
      *close.add_indicators() = rsi(70);
      *e.record.add_stoplosscondition() = trigger(st::STOP_LOSS_TRIGGER, "止损条件1");
      *e.record.add_takeprofitcondition() = trigger(st::TAKE_PROFIT_TRIGGER, "止盈条件1");
      // Conditions and indicators draw their IDs after the strategy's own, all from the same
      // counter.
      for (auto* list : {e.record.mutable_opencondition(), e.record.mutable_closecondition(),
                         e.record.mutable_stoplosscondition(), e.record.mutable_takeprofitcondition()})
        for (auto& c : *list) {
          c.mutable_info()->set_id(newId());
          c.mutable_info()->set_strategyid(m->id());
          for (auto& i : *c.mutable_indicators()) i.set_id(newId());
        }
    }
    e.tradingStatus = s.status;
    e.position = s.position;
    // What it holds was opened in the last session minute an hour or more before now.
    const auto before = tradingMinutes(*inst, e.createdSec, now - 3'600 * (n + 1));
    e.enteredSec = before.empty() ? e.createdSec : before.back() + 59;
    e.entryPrice = price(inst->instrumentId, e.enteredSec);
    const int direction = s.direction == st::BUY_DIRECTION_SHORT ? -1 : 1;
    // 4 + 3n round trips (4, 7, … 19 for the sixth seed, fewer if minutes are short), all between
    // creation and the open position's entry, so history never overlaps what is held.
    e.closed = seededHistory(market_, *inst, 4 + n * 3, lots, direction, e.createdSec, e.enteredSec);
    // The trade count, wins and realised profit are derived from that history, so they agree with
    // the closed trades the record shows.
    e.trades = int(e.closed.size());
    for (const auto& t : e.closed) {
      e.realised += t.profit;
      if (t.profit > 0) ++e.wins;
    }
    made[m->id()] = std::move(e);
    ++n;
  }
  // Made again at the next start, they would come back with new IDs and undo what the user did
  // to them: they exist only once kept. Until then the user has none, and the next look tries again.
  if (!keep(made, {}, userId)) {
    nextId_ = firstId;
    return;
  }
  // All the IDs are freshly drawn, so merge moves every node out of `made`.
  entries_.merge(made);
  seededUsers_.insert(userId);
}

StrategyStore::Entry* StrategyStore::find(std::int64_t userId, std::int64_t id) {
  auto it = entries_.find(id);
  // Entries without an owner (0) are found by every user; any other entry only by its owner.
  if (it == entries_.end() || (it->second.owner != 0 && it->second.owner != userId)) return nullptr;
  return &it->second;
}

std::optional<st::StrategyRsp> StrategyStore::load(std::int64_t userId, std::int64_t id) {
  KeptAccess lock(mutex_, kept_);
  // A user's first look at any strategy seeds their six.
  ensureUser(userId);
  if (Entry* e = find(userId, id)) return e->record;
  return std::nullopt;
}

std::optional<StrategyStore::Record> StrategyStore::record(std::int64_t userId, std::int64_t id) {
  KeptAccess lock(mutex_, kept_);
  ensureUser(userId);
  const Entry* e = find(userId, id);
  if (!e) return std::nullopt;
  return recordOf(userId, *e);
}

std::optional<StrategyStore::Record> StrategyStore::recordTradingUnder(std::int64_t userId, std::int64_t tradingId) {
  KeptAccess lock(mutex_, kept_);
  ensureUser(userId);
  // A strategy trades under a record numbered as itself (row()); the shared ones, which nobody
  // lists, under none.
  const Entry* e = find(userId, tradingId);
  // Unlike find(), an entry without an owner is refused here: only the user's own strategies
  // trade.
  if (!e || e->owner != userId) return std::nullopt;
  return recordOf(userId, *e);
}

StrategyStore::Record StrategyStore::recordOf(std::int64_t userId, const Entry& e) const {
  Record r;
  r.nowSec = market_.clock().nowSeconds();
  r.row = row(e, r.nowSec);
  const auto& m = e.record.mainconfig();
  r.label = m.label();
  r.mode = static_cast<std::int32_t>(m.strategymode());
  r.investment = m.investment();
  // An entry with no created time counts as made now.
  r.sinceSec = e.createdSec > 0 ? e.createdSec : r.nowSec;
  r.closed = e.closed;
  r.userId = userId;
  r.tradingId = r.row.tradingid();
  r.investorId = m.investorid();
  if (const Instrument* i = market_.find(m.instrumentid())) {
    r.instrument = *i;
  } else {
    r.instrument.exchangeId = m.exchangeid();
    r.instrument.instrumentId = m.instrumentid();
  }
  // A strategy without an entry time counts its position as held since its creation.
  r.enteredSec = e.enteredSec ? e.enteredSec : r.sinceSec;
  r.entryPrice = e.entryPrice;
  r.direction = m.openbuydirection() == st::BUY_DIRECTION_SHORT ? -1 : 1;
  return r;
}

std::optional<StrategyStore::Snapshot> StrategyStore::snapshot(std::int64_t userId, std::int64_t id) {
  KeptAccess lock(mutex_, kept_);
  ensureUser(userId);
  if (Entry* e = find(userId, id)) return Snapshot{e->record, e->hiddenScript};
  return std::nullopt;
}

// The copy is the user's, inactive, at version 1, with new IDs for itself and every condition and
// indicator, so nothing links it back to the source's rows.
std::optional<std::int64_t> StrategyStore::addCopy(std::int64_t userId, const Snapshot& source, bool encrypt) {
  KeptAccess lock(mutex_, kept_);
  ensureUser(userId);
  const std::int64_t firstId = nextId_;
  Entry e;
  e.owner = userId;
  e.createdSec = market_.clock().nowSeconds();
  e.tradingStatus = 2;
  e.record = source.record;
  auto* m = e.record.mutable_mainconfig();
  const std::int64_t id = newId();
  m->set_id(id);
  m->set_userid(userId);
  m->set_status(st::INACTIVATE);
  m->set_strategyversion(1);
  m->set_datecreated(e.createdSec);
  m->set_dateupdated(e.createdSec);
  // A hidden source script wins over the record's script code.
  std::string script = source.hiddenScript.empty() ? m->scriptcode() : source.hiddenScript;
  // Copying can hide a script but never reveals one: an encrypted source gives an encrypted copy
  // whatever `encrypt` says.
  const bool hidden = encrypt || m->isencrypted();
  m->set_isencrypted(hidden);
  if (hidden) {
    m->clear_scriptcode();
    e.hiddenScript = std::move(script);
  } else {
    m->set_scriptcode(std::move(script));
  }
  for (auto* list : {e.record.mutable_opencondition(), e.record.mutable_closecondition(),
                     e.record.mutable_stoplosscondition(), e.record.mutable_takeprofitcondition()})
    for (auto& c : *list) {
      c.mutable_info()->set_id(newId());
      c.mutable_info()->set_strategyid(id);
      for (auto& i : *c.mutable_indicators()) i.set_id(newId());
    }
  std::map<std::int64_t, Entry> made{{id, std::move(e)}};
  if (!keep(made)) {
    nextId_ = firstId;
    return std::nullopt;
  }
  entries_.merge(made);
  if (!lock.release()) return std::nullopt;
  return id;
}

StrategySaveOutcome StrategyStore::save(std::int64_t userId, st::StrategyEditReq req) {
  KeptAccess lock(mutex_, kept_);
  ensureUser(userId);
  StrategySaveOutcome out;
  const std::int64_t firstId = nextId_;
  auto* main = req.mutable_mainconfig();
  // An empty label is refused before any ID is drawn.
  if (main->label().empty()) {
    out.error = std::string(strategy_text::kNoLabel);
    return out;
  }
  // The entry as it will stand, made in a copy: it takes the place of the stored one once kept.
  Entry next;
  if (main->id() != 0) {
    const Entry* entry = find(userId, main->id());
    // A template or shared strategy (no owner) cannot be saved over, even though find() shows it.
    if (!entry || entry->owner == 0) {
      out.error = std::string(strategy_text::kNoStrategy);
      return out;
    }
    // Only a version below the stored one conflicts; the answer then carries the stored record.
    // Equal or higher versions save, and the new version is always the stored one plus 1: stored 3
    // with 3 sent saves as 4, and 2 sent conflicts.
    if (main->strategyversion() < entry->record.mainconfig().strategyversion()) {
      out.code = gateway::kStrategyVersionConflictCode;
      out.stored = entry->record;
      return out;
    }
    next = *entry;
  } else {
    main->set_id(newId());
    main->set_datecreated(market_.clock().nowSeconds());
    next.owner = userId;
    next.createdSec = market_.clock().nowSeconds();
  }
  Entry* entry = &next;
  main->set_userid(userId);
  // A new strategy starts from a default record, so its first save gets version 1.
  main->set_strategyversion(entry->record.mainconfig().strategyversion() + 1);
  main->set_dateupdated(market_.clock().nowSeconds());
  // An encrypted script stays on the gateway; the client never had it to send back.
  const bool encrypted = entry->record.mainconfig().isencrypted();
  main->set_isencrypted(encrypted);
  if (encrypted) main->clear_scriptcode();
  for (auto* list : {req.mutable_opencondition(), req.mutable_closecondition(), req.mutable_stoplosscondition(),
                     req.mutable_takeprofitcondition()})
    for (auto& c : *list) {
      // IDs the client sent are kept; only rows with ID 0 get new ones.
      if (c.info().id() == 0) c.mutable_info()->set_id(newId());
      c.mutable_info()->set_strategyid(main->id());
      for (auto& i : *c.mutable_indicators())
        if (i.id() == 0) i.set_id(newId());
    }
  st::StrategyRsp stored;
  *stored.mutable_mainconfig() = std::move(*main);
  *stored.mutable_opencondition() = std::move(*req.mutable_opencondition());
  *stored.mutable_closecondition() = std::move(*req.mutable_closecondition());
  *stored.mutable_stoplosscondition() = std::move(*req.mutable_stoplosscondition());
  *stored.mutable_takeprofitcondition() = std::move(*req.mutable_takeprofitcondition());
  entry->record = stored;
  // Saving a record as active marks it running; saving it inactive leaves the trading status as it
  // was.
  if (entry->record.mainconfig().status() == st::ACTIVATE && entry->tradingStatus != 1) entry->tradingStatus = 1;
  const std::int64_t id = stored.mainconfig().id();
  std::map<std::int64_t, Entry> changed{{id, std::move(next)}};
  // Nothing stored has changed yet; only the drawn IDs are given back.
  if (!keep(changed)) {
    nextId_ = firstId;
    out.error = notKeptRefusal().error;
    out.notKept = true;
    return out;
  }
  entries_[id] = std::move(changed.at(id));
  if (!lock.release()) {
    out.error = notKeptRefusal().error;
    out.notKept = true;
    return out;
  }
  out.stored = std::move(stored);
  return out;
}

// Builds the list row from the entry and the market price at nowSec.
AiStrategyInfo StrategyStore::row(const Entry& e, std::int64_t nowSec) const {
  const auto& m = e.record.mainconfig();
  AiStrategyInfo r;
  r.set_id(m.id());
  // Each strategy trades under a trading configuration of its own, numbered as the strategy, so
  // that its orders are asked for by it and never by 0, which the order list reads as any.
  r.set_tradingid(m.id());
  r.set_strategylabel(m.label());
  r.set_instrumentid(m.instrumentid());
  r.set_exchangeid(m.exchangeid());
  r.set_strategytype(0);
  r.set_tradingstatus(e.tradingStatus);
  r.set_strategymode(m.strategymode());
  r.set_createtime(e.createdSec);
  // An unknown instrument counts with a multiple of 1 and gives no name or product class.
  double multiple = 1;
  if (const Instrument* i = market_.find(m.instrumentid())) {
    r.set_instrumentname(i->name);
    r.set_productclass(i->productClass);
    multiple = i->volumeMultiple;
  }
  const double sign = m.openbuydirection() == st::BUY_DIRECTION_SHORT ? -1 : 1;
  // Only a held position has a floating profit, signed by direction. For example, 2 lots long from
  // 3500 priced at 3520 with a multiple of 10 make 400; short they lose 400.
  const double positionProfit =
      e.position > 0 ? (price(m.instrumentid(), nowSec) - e.entryPrice) * e.position * multiple * sign : 0;
  r.set_position(e.position);
  r.set_positionprofit(positionProfit);
  r.set_totalprofit(e.realised + positionProfit);
  // Yield and win rate are fractions, not percents; a zero investment or no trades give 0.
  r.set_yield(m.investment() > 0 ? (e.realised + positionProfit) / m.investment() : 0);
  r.set_winrate(e.trades > 0 ? static_cast<double>(e.wins) / e.trades : 0);
  return r;
}

std::vector<AiStrategyInfo> StrategyStore::list(std::int64_t userId,
                                                const goproto::quant::admin::GetAiStrategyInfoListReq& req) {
  KeptAccess lock(mutex_, kept_);
  ensureUser(userId);
  const std::int64_t now = market_.clock().nowSeconds();
  std::vector<const Entry*> mine;
  for (const auto& [id, e] : entries_) {
    // Only the user's own strategies list; templates and shared ones never do.
    if (e.owner != userId) continue;
    const auto& m = e.record.mainconfig();
    if (!req.instrumentid().empty() && m.instrumentid() != req.instrumentid()) continue;
    if (!req.investorid().empty() && m.investorid() != req.investorid()) continue;
    mine.push_back(&e);
  }
  // Newest first, as the gateway lists them.
  std::sort(mine.begin(), mine.end(), [](const Entry* a, const Entry* b) {
    // Ties in creation time fall back to the higher ID first, so the order is total and pages do
    // not shift between requests.
    return a->createdSec != b->createdSec ? a->createdSec > b->createdSec
                                          : a->record.mainconfig().id() > b->record.mainconfig().id();
  });
  std::vector<AiStrategyInfo> rows;
  // A want of 0 or less pages 20 rows.
  for (const Entry* e : page(mine, req.offset(), req.wantnum() > 0 ? req.wantnum() : 20)) rows.push_back(row(*e, now));
  return rows;
}

void StrategyStore::realise(Entry& e, std::int64_t nowSec) {
  // A flat strategy has nothing to close.
  if (e.position <= 0) return;
  const auto& m = e.record.mainconfig();
  const std::int64_t openSec = e.enteredSec ? e.enteredSec : e.createdSec;
  const int direction = m.openbuydirection() == st::BUY_DIRECTION_SHORT ? -1 : 1;
  ClosedTrade t{.openSec = openSec,
                .closeSec = nowSec,
                .profit = 0,
                .remark = "平仓",
                .openPrice = e.entryPrice,
                .closePrice = e.entryPrice,
                .lots = e.position,
                .direction = direction};
  // An instrument no longer listed closes where it was opened.
  if (const Instrument* i = market_.find(m.instrumentid()))
    t = roundTrip(*i, e.position, direction, openSec, e.entryPrice, nowSec, price(m.instrumentid(), nowSec), "平仓");
  e.realised += t.profit;
  ++e.trades;
  if (t.profit > 0) ++e.wins;
  e.closed.push_back(std::move(t));
  e.position = 0;
}

std::optional<Refusal> StrategyStore::operate(std::int64_t userId, std::span<const std::int64_t> ids,
                                              std::int64_t type) {
  KeptAccess lock(mutex_, kept_);
  ensureUser(userId);
  const auto refused = [](std::string_view text) { return Refusal{std::string(text)}; };
  // 0 stops, 1 closes the position and stops, 2 closes the position only, 100 starts and 200
  // removes.
  if (type != 0 && type != 1 && type != 2 && type != 100 && type != 200)
    return refused(strategy_text::kUnknownOperation);
  // What the operation makes of each, in copies: the stored ones change once it is kept.
  std::map<std::int64_t, Entry> changed;
  std::vector<std::int64_t> removed;
  // Every ID is checked before anything changes: one unknown or ownerless ID, or for removal one
  // running or holding strategy, refuses the whole batch.
  for (std::int64_t id : ids) {
    Entry* e = find(userId, id);
    if (!e || e->owner == 0) return refused(strategy_text::kNoStrategy);
    if (type == 200 && e->tradingStatus == 1) return refused(strategy_text::kRunning);
    if (type == 200 && e->position > 0) return refused(strategy_text::kHolding);
    if (type == 200)
      removed.push_back(id);
    else
      changed.emplace(id, *e);
  }
  const std::int64_t now = market_.clock().nowSeconds();
  for (auto& [id, e] : changed) {
    auto* m = e.record.mutable_mainconfig();
    switch (type) {
      case 0:
        e.tradingStatus = 2;
        m->set_status(st::INACTIVATE);
        break;
      case 1:
        realise(e, now);
        e.tradingStatus = 2;
        m->set_status(st::INACTIVATE);
        break;
      case 2:
        realise(e, now);
        break;
      case 100:
        e.tradingStatus = 1;
        m->set_status(st::ACTIVATE);
        break;
    }
  }
  // A failed keep leaves every stored entry as it was.
  if (!keep(changed, removed)) return notKeptRefusal();
  for (auto& [id, e] : changed) entries_[id] = std::move(e);
  for (const auto id : removed) entries_.erase(id);
  if (!lock.release()) return notKeptRefusal();
  return std::nullopt;
}

// Its owner is not set and it has no user or investor.
std::int64_t StrategyStore::addShared(const std::string& label, std::int64_t seed, const std::string& productId) {
  KeptAccess lock(mutex_, kept_);
  const std::int64_t firstId = nextId_;
  std::vector<const Instrument*> mains;
  for (const auto& i : market_.instruments())
    if (i.isMain) mains.push_back(&i);
  const Instrument* inst = productId.empty() ? nullptr : market_.mainContract(productId);
  // With no product or an unknown one, the seed's absolute value picks among the main contracts:
  // seed 7 with four of them picks mains[3]. With no main contract, the record has no instrument.
  if (!inst && !mains.empty()) inst = mains[static_cast<std::size_t>(std::abs(seed)) % mains.size()];
  Entry e;
  auto* m = e.record.mutable_mainconfig();
  m->set_id(newId());
  m->set_label(label);
  if (inst) {
    m->set_instrumentid(inst->instrumentId);
    m->set_exchangeid(inst->exchangeId);
  }
  m->set_investment(100'000);
  m->set_openratio(30);
  m->set_stoplossratio(10);
  // Even seeds go long and odd ones short; a negative odd seed leaves a remainder of −1 and goes
  // short too.
  const bool longSide = seed % 2 == 0;
  m->set_openbuydirection(longSide ? st::BUY_DIRECTION_LONG : st::BUY_DIRECTION_SHORT);
  m->set_strategymode(st::ZeroCode);
  m->set_looptype(st::Once);
  m->set_status(st::INACTIVATE);
  m->set_strategyversion(1);
  auto& open = *e.record.add_opencondition() = trigger(st::OPEN_TRIGGER, "开仓条件1");
  *open.add_indicators() = crossover(5 + static_cast<int>(seed % 5), 20 + static_cast<int>(seed % 3) * 10,
                                     longSide ? st::Signal_CROSS_OVER_BULLISH : st::Signal_CROSS_OVER_BEARISH);
  auto& close = *e.record.add_closecondition() = trigger(st::CLOSE_TRIGGER, "平仓条件1");
  *close.add_indicators() = rsi(70);
  // Shared strategies have no stop-loss or take-profit conditions.
  for (auto* list : {e.record.mutable_opencondition(), e.record.mutable_closecondition()})
    for (auto& c : *list) {
      c.mutable_info()->set_id(newId());
      c.mutable_info()->set_strategyid(m->id());
      for (auto& i : *c.mutable_indicators()) i.set_id(newId());
    }
  const std::int64_t id = m->id();
  std::map<std::int64_t, Entry> made{{id, std::move(e)}};
  if (!keep(made)) {
    nextId_ = firstId;
    // 0 is the failure answer.
    return 0;
  }
  entries_.merge(made);
  return lock.release() ? id : 0;
}

// Works on any entry, whoever owns it; a client still holding the old version then gets the
// version conflict from save().
bool StrategyStore::bumpVersion(std::int64_t id) {
  KeptAccess lock(mutex_, kept_);
  auto it = entries_.find(id);
  if (it == entries_.end()) return false;
  std::map<std::int64_t, Entry> changed{{id, it->second}};
  auto* m = changed.at(id).record.mutable_mainconfig();
  m->set_strategyversion(m->strategyversion() + 1);
  if (!keep(changed)) return false;
  it->second = std::move(changed.at(id));
  return lock.release();
}

// Changes memory only, under the plain mutex without keeping; the constructor registers the two
// templates again at the next start.
void StrategyStore::removeDefaultScripts() {
  std::lock_guard lock(mutex_);
  entries_.erase(gateway::kPythonTemplateStrategyId);
  entries_.erase(gateway::kFormulaTemplateStrategyId);
}

// Sets the trading status and position alone: the record's active flag, entry price and entry time
// stay as they were.
bool StrategyStore::setRunState(std::int64_t id, std::int32_t tradingStatus, double position) {
  KeptAccess lock(mutex_, kept_);
  auto it = entries_.find(id);
  if (it == entries_.end()) return false;
  std::map<std::int64_t, Entry> changed{{id, it->second}};
  changed.at(id).tradingStatus = tradingStatus;
  changed.at(id).position = position;
  if (!keep(changed)) return false;
  it->second = std::move(changed.at(id));
  return lock.release();
}

}  // namespace velkan::local_gateway::sim
