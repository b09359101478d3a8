#include "local_gateway/sim/market.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <list>
#include <memory>
#include <mutex>

#include "local_gateway/sim/calendar.h"
#include "local_gateway/sim/hash.h"
#include "local_gateway/sim/listing.h"
#include "local_gateway/sim/path.h"

namespace velkan::local_gateway::sim {
namespace {

// Days other than the clock's, most recently read first (bars and ticks of earlier days).
constexpr std::size_t kCachedDays = 256;

// What has traded from the day's open up to and including one tick.
struct ScanState {
  double open = 0, high = 0, low = 0, last = 0;
  double volume = 0, turnover = 0, openInterest = 0;
  std::int64_t tick = 0;  // the last tick counted
  int ticks = 0;          // counted from the open
};

struct Minute {
  double open = 0, high = 0, low = 0, close = 0, volume = 0, turnover = 0;
  ScanState end;  // the day so far at the minute's last tick
};

struct DayScan {
  DayScan(const Instrument* i, std::int64_t d, std::int64_t open, double oi)
      : instrument(i), day(d), openTick(open), preOpenInterest(oi) {}
  const Instrument* const instrument;
  const std::int64_t day;
  const std::int64_t openTick;
  const double preOpenInterest;
  std::mutex mutex;             // guards minutes: callers on other threads extend them too
  std::vector<Minute> minutes;  // complete minutes from the open
};

// The days read so far, shared by every caller. The clock's day of every instrument polled stays
// for as long as it is the clock's day: polls cycle through their lists, and a list longer than
// a recency cache would make every poll read every day from its open again. Other days are kept
// by recency, up to kCachedDays.
class DayCache {
 public:
  using Key = std::pair<const Instrument*, std::int64_t>;

  // The day's scan, made by `make` when it is not kept (outside the cache's lock).
  template <class Make>
  std::shared_ptr<DayScan> get(const Instrument& ins, std::int64_t day, std::int64_t clockDay, Make&& make) {
    if (auto found = find(ins, day, clockDay)) return found;
    std::shared_ptr<DayScan> made = make();
    std::lock_guard lock(mutex_);
    // Another caller may have made it meanwhile: one scan per day, so work is never done twice.
    if (auto found = findLocked(ins, day)) return found;
    if (day == clockDay_) {
      current_.emplace(&ins, made);
    } else {
      recent_.push_front(made);
      index_[{&ins, day}] = recent_.begin();
      trim();
    }
    return made;
  }

 private:
  std::shared_ptr<DayScan> find(const Instrument& ins, std::int64_t day, std::int64_t clockDay) {
    std::lock_guard lock(mutex_);
    if (clockDay != clockDay_) {
      // The clock moved to another day: the days kept as the clock's join the recent ones.
      for (auto& [instrument, scan] : current_) {
        if (index_.count({instrument, scan->day})) continue;
        recent_.push_front(scan);
        index_[{instrument, scan->day}] = recent_.begin();
      }
      current_.clear();
      clockDay_ = clockDay;
      // The clock's new day may have been read as an earlier one (a clock set back and forth).
      for (auto it = recent_.begin(); it != recent_.end();) {
        if ((*it)->day != clockDay) {
          ++it;
          continue;
        }
        current_.emplace((*it)->instrument, *it);
        index_.erase({(*it)->instrument, clockDay});
        it = recent_.erase(it);
      }
      trim();
    }
    return findLocked(ins, day);
  }

  std::shared_ptr<DayScan> findLocked(const Instrument& ins, std::int64_t day) {
    if (day == clockDay_) {
      auto it = current_.find(&ins);
      return it == current_.end() ? nullptr : it->second;
    }
    auto it = index_.find({&ins, day});
    if (it == index_.end()) return nullptr;
    recent_.splice(recent_.begin(), recent_, it->second);
    return recent_.front();
  }

  void trim() {
    while (recent_.size() > kCachedDays) {
      index_.erase({recent_.back()->instrument, recent_.back()->day});
      recent_.pop_back();
    }
  }

  std::mutex mutex_;
  std::int64_t clockDay_ = std::numeric_limits<std::int64_t>::min();
  std::map<const Instrument*, std::shared_ptr<DayScan>> current_;
  std::list<std::shared_ptr<DayScan>> recent_;
  std::map<Key, std::list<std::shared_ptr<DayScan>>::iterator> index_;
};

// One tick's own trade.
struct TickTrade {
  double price = 0, volume = 0, openInterestChange = 0;
  TradeSide side = TradeSide::None;
};

}  // namespace

double Quote::averagePrice() const {
  const double multiple = instrument ? instrument->volumeMultiple : 1;
  return volume > 0 ? turnover / volume / multiple : 0;
}

int tradingDay(std::int64_t epochMs) { return ymdFromDays(floorDiv(epochMs + kBeijingOffsetMs, kDayMs)); }

std::int64_t dayOpenMs(std::int64_t epochMs) {
  return floorDiv(epochMs + kBeijingOffsetMs, kDayMs) * kDayMs - kBeijingOffsetMs;
}

namespace {

// One caller's work area: a path reader with its caches of its own, so callers on other threads
// read the market at the same time; the days read are shared through the DayCache.
class Reader {
 public:
  Reader(const Market& m, DayCache& cache) : market(m), path(m), days(cache) {}

  const Market& market;
  PathReader path;
  DayCache& days;

  std::shared_ptr<DayScan> scan(const Instrument& ins, std::int64_t day) {
    return days.get(ins, day, dayOfTick(floorDiv(market.clock().nowMs(), kTickMs)), [&] {
      return std::make_shared<DayScan>(&ins, day, firstTickOfDay(day), path.preOpenInterest(ins, day));
    });
  }

  // Busier and quieter two-hour spells; one draw per spell.
  double pace(const Instrument& ins, std::int64_t tick) {
    const std::int64_t spell = floorDiv(tick, 14'400);
    if (paceOf_ != &ins || paceSpell_ != spell) {
      paceOf_ = &ins;
      paceSpell_ = spell;
      pace_ = 0.5 + unitHash(ins.contractSeed, 51, std::uint64_t(spell));
    }
    return pace_;
  }
  const Instrument* paceOf_ = nullptr;
  std::int64_t paceSpell_ = 0;
  double pace_ = 1;

  // Whether the tick's trade came to the ask (a buyer) or to the bid.
  static bool atAsk(const Instrument& ins, double price, Draws d) {
    return d[2] < 0.5 && price - ins.spreadTicks * ins.priceTick >= ins.priceTick;
  }

  TickTrade trade(const Instrument& ins, std::int64_t tick, double openInterest, double preOpenInterest) {
    TickTrade t;
    t.price = path.price(ins, tick);
    const Draws d = draws(ins.contractSeed, 52, std::uint64_t(tick));
    const double mean = ins.volumePerSecond * 0.5 * pace(ins, tick);
    t.volume = std::floor(2 * mean * d[0] + d[1]);
    if (t.volume <= 0) return t;
    t.side = atAsk(ins, t.price, d) ? TradeSide::Buy : TradeSide::Sell;
    // Which kind of trade: more closing while open interest stands high, more opening while low.
    const double lean = preOpenInterest > 0 ? (openInterest - preOpenInterest) / preOpenInterest : 0;
    const double opening = std::clamp(0.45 - 5 * lean, 0.2, 0.7);
    const double u = d[3];
    const double w = draws(ins.contractSeed, 53, std::uint64_t(tick))[0];
    const double part = std::floor(1 + w * (t.volume - 1));  // 1 .. volume - 1 when volume > 1
    if (u < 0.15) {
      t.openInterestChange = 0;  // hands changed
    } else if (u < 0.15 + opening) {
      t.openInterestChange = (w < 0.3 || t.volume < 2) ? t.volume : part;
    } else {
      t.openInterestChange = (w < 0.3 || t.volume < 2) ? -t.volume : -part;
    }
    // Nothing stays open in the ETF itself, nor below zero anywhere.
    if (ins.typicalOpenInterest <= 0 || openInterest + t.openInterestChange < 0) t.openInterestChange = 0;
    return t;
  }

  void count(ScanState& s, const Instrument& ins, std::int64_t tick, const TickTrade& t, bool first) {
    if (first) {
      s.open = s.high = s.low = t.price;
    } else {
      s.high = std::max(s.high, t.price);
      s.low = std::min(s.low, t.price);
    }
    s.last = t.price;
    s.volume += t.volume;
    s.turnover += t.price * t.volume * ins.volumeMultiple;
    s.openInterest += t.openInterestChange;
    s.tick = tick;
    ++s.ticks;
  }

  // Extends the day's complete minutes up to (not including) the minute `upTo`.
  void fill(DayScan& d, const Instrument& ins, std::int64_t upTo) {
    while (std::int64_t(d.minutes.size()) < upTo) {
      const std::int64_t m = std::int64_t(d.minutes.size());
      ScanState s = m == 0 ? start(d) : d.minutes.back().end;
      Minute out;
      const std::int64_t from = d.openTick + m * kTicksPerMinute;
      for (std::int64_t k = from; k < from + kTicksPerMinute; ++k) {
        const TickTrade t = trade(ins, k, s.openInterest, d.preOpenInterest);
        count(s, ins, k, t, s.ticks == 0);
        if (k == from) out.open = out.high = out.low = t.price;
        out.high = std::max(out.high, t.price);
        out.low = std::min(out.low, t.price);
        out.close = t.price;
        out.volume += t.volume;
        out.turnover += t.price * t.volume * ins.volumeMultiple;
      }
      out.end = s;
      d.minutes.push_back(out);
    }
  }

  ScanState start(const DayScan& d) const {
    ScanState s;
    s.openInterest = d.preOpenInterest;
    return s;
  }

  // Walks the ticks [from, to] of one day, calling visit(tick, state, trade) for each.
  template <class F>
  void walk(const Instrument& ins, std::int64_t from, std::int64_t to, F&& visit) {
    const std::int64_t day = dayOfTick(from);
    const std::shared_ptr<DayScan> d = scan(ins, day);
    const std::int64_t minute = (from - d->openTick) / kTicksPerMinute;
    ScanState s;
    {
      std::lock_guard lock(d->mutex);
      fill(*d, ins, minute);
      s = minute == 0 ? start(*d) : d->minutes[std::size_t(minute - 1)].end;
    }
    for (std::int64_t k = d->openTick + minute * kTicksPerMinute; k <= to; ++k) {
      const TickTrade t = trade(ins, k, s.openInterest, d->preOpenInterest);
      count(s, ins, k, t, s.ticks == 0);
      if (k >= from) visit(k, s, t);
    }
  }

  Quote quoteOf(const Instrument& ins, std::int64_t tick, const ScanState& s, const TickTrade& t) {
    Quote q;
    q.instrument = &ins;
    q.timeMs = tick * kTickMs;
    const std::int64_t day = dayOfTick(tick);
    q.tradingDay = ymdFromDays(day);
    q.last = s.last;
    q.open = s.open;
    q.high = s.high;
    q.low = s.low;
    q.volume = s.volume;
    q.turnover = s.turnover;
    q.openInterest = s.openInterest;
    const Limits& l = path.limits(ins, day);
    q.preSettlement = l.preSettlement;
    q.upLimit = l.upLimit;
    q.downLimit = l.downLimit;
    q.preClose = path.price(ins, firstTickOfDay(day) - 1);
    q.preOpenInterest = path.preOpenInterest(ins, day);
    // The settlement is known once the day has closed.
    if (firstTickOfDay(day + 1) <= floorDiv(market.clock().nowMs(), kTickMs)) q.settlement = path.settlement(ins, day);
    q.tickVolume = t.volume;
    q.tickOpenInterestChange = t.openInterestChange;
    q.side = t.side;
    // The trade took the best price of the side that came to the market.
    const double spread = ins.spreadTicks * ins.priceTick;
    const bool asked = atAsk(ins, t.price, draws(ins.contractSeed, 52, std::uint64_t(tick)));
    q.ask1 = asked ? t.price : onGrid(t.price + spread, ins.priceTick);
    q.bid1 = asked ? onGrid(t.price - spread, ins.priceTick) : t.price;
    q.ask1 = std::min(q.ask1, l.upLimit);
    q.bid1 = std::max(q.bid1, l.downLimit);
    const double depth = std::max(3.0, ins.volumePerSecond * 20);
    const Draws book = draws(ins.contractSeed, 57, std::uint64_t(tick));
    q.bidVolume1 = 1 + std::floor(depth * book[0]);
    q.askVolume1 = 1 + std::floor(depth * book[1]);
    return q;
  }

  Quote quoteAt(const Instrument& ins, std::int64_t tick) {
    Quote q;
    walk(ins, tick, tick, [&](std::int64_t k, const ScanState& s, const TickTrade& t) { q = quoteOf(ins, k, s, t); });
    return q;
  }

  // Adds the ticks [from, to] of one day to a bar.
  void addToBar(Bar& b, const Instrument& ins, std::int64_t from, std::int64_t to) {
    const std::int64_t day = dayOfTick(from);
    const std::shared_ptr<DayScan> d = scan(ins, day);
    auto take = [&](double open, double high, double low, double close, double volume, double turnover, double oi,
                    int ticks) {
      if (b.tickCount == 0) {
        b.open = open;
        b.high = high;
        b.low = low;
      } else {
        b.high = std::max(b.high, high);
        b.low = std::min(b.low, low);
      }
      b.close = close;
      b.volume += volume;
      b.turnover += turnover;
      b.openInterest = oi;
      b.tickCount += ticks;
      b.tradingDay = ymdFromDays(day);
    };
    std::int64_t k = from;
    while (k <= to) {
      const std::int64_t minute = (k - d->openTick) / kTicksPerMinute;
      const std::int64_t minuteStart = d->openTick + minute * kTicksPerMinute;
      const std::int64_t minuteEnd = minuteStart + kTicksPerMinute - 1;
      if (k == minuteStart && minuteEnd <= to) {
        Minute m;
        {
          std::lock_guard lock(d->mutex);
          fill(*d, ins, minute + 1);
          m = d->minutes[std::size_t(minute)];
        }
        take(m.open, m.high, m.low, m.close, m.volume, m.turnover, m.end.openInterest, int(kTicksPerMinute));
        k = minuteEnd + 1;
        continue;
      }
      const std::int64_t stop = std::min(to, minuteEnd);
      walk(ins, k, stop, [&](std::int64_t, const ScanState& s, const TickTrade& t) {
        take(t.price, t.price, t.price, t.price, t.volume, t.price * t.volume * ins.volumeMultiple, s.openInterest, 1);
      });
      k = stop + 1;
    }
  }
};

}  // namespace

// The market's shared part: the days read, and the work areas of callers that have finished,
// ready for the next ones.
struct Market::Impl {
  explicit Impl(const Market& m) : market(m) {}

  const Market& market;
  DayCache days;
  std::mutex idleMutex;
  std::vector<std::unique_ptr<Reader>> idle;

  // A work area for one call; it goes back to the idle ones when the call is done.
  struct Lease {
    Impl& impl;
    std::unique_ptr<Reader> reader;
    Reader* operator->() const { return reader.get(); }
    ~Lease() {
      std::lock_guard lock(impl.idleMutex);
      impl.idle.push_back(std::move(reader));
    }
  };
  Lease reader() { return Lease{*this, takeIdle()}; }
  std::unique_ptr<Reader> takeIdle() {
    std::lock_guard lock(idleMutex);
    if (idle.empty()) return std::make_unique<Reader>(market, days);
    std::unique_ptr<Reader> r = std::move(idle.back());
    idle.pop_back();
    return r;
  }
};

Market::Market(MarketOptions options) {
  if (options.startMs) clock_.set(*options.startMs);
  listingDay_ = tradingDay(clock_.nowMs());
  impl_ = std::make_unique<Impl>(*this);
  // The strikes sit around each underlying's price at the listing day's open.
  const std::int64_t openTick = firstTickOfDay(daysFromYmd(listingDay_));
  // A reader of its own per call: the listing hands over short-lived copies, which must not
  // meet each other in a reader's caches.
  instruments_ = listInstruments(listingDay_, [&](const Instrument& under) {
    PathReader reader(*this);
    return reader.price(under, openTick);
  });
  for (const auto& i : instruments_) byId_.emplace(i.instrumentId, &i);
  for (auto& i : instruments_) i.underlying = i.underlyingId.empty() ? nullptr : find(i.underlyingId);
}

Market::~Market() = default;

const Instrument* Market::find(std::string_view id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

const Instrument* Market::find(std::string_view exchangeId, std::string_view id) const {
  const Instrument* i = find(id);
  return i && (exchangeId.empty() || i->exchangeId == exchangeId) ? i : nullptr;
}

const Instrument* Market::underlying(const Instrument& option) const { return option.underlying; }

const Instrument* Market::mainContract(std::string_view productId) const {
  for (const auto& i : instruments_)
    if (i.isMain && i.productId == productId) return &i;
  return nullptr;
}

double Market::priceAt(const Instrument& ins, std::int64_t epochSeconds) const {
  return impl_->reader()->path.price(ins, epochSeconds * 2);
}

Quote Market::quote(const Instrument& ins) const { return quote(ins, clock_.nowMs()); }

Quote Market::quote(const Instrument& ins, std::int64_t epochMs) const {
  Quote q;
  q = impl_->reader()->quoteAt(ins, floorDiv(epochMs, kTickMs));
  applyOverrides(q);
  return q;
}

std::vector<Quote> Market::ticks(const Instrument& ins, std::int64_t fromMs, std::int64_t toMs) const {
  std::vector<Quote> out;
  const std::int64_t last = floorDiv(std::min(toMs, clock_.nowMs()), kTickMs);
  // The first tick at or after fromMs (rounded up without overflow at the ends of the range), and
  // at most a day of ticks, the newest: no bound, however far back, makes one call walk for years.
  std::int64_t k = std::max(fromMs / kTickMs + (fromMs % kTickMs > 0 ? 1 : 0), last - kTicksPerDay + 1);
  {
    const auto reader = impl_->reader();
    while (k <= last) {
      const std::int64_t dayEnd = firstTickOfDay(dayOfTick(k) + 1) - 1;
      const std::int64_t stop = std::min(last, dayEnd);
      reader->walk(ins, k, stop, [&](std::int64_t tick, const ScanState& s, const TickTrade& t) {
        out.push_back(reader->quoteOf(ins, tick, s, t));
      });
      k = stop + 1;
    }
  }
  for (auto& q : out) applyOverrides(q);
  return out;
}

Bar Market::bar(const Instrument& ins, std::int64_t startSec, std::int64_t durationSec) const {
  Bar b;
  b.startSec = startSec;
  b.durationSec = durationSec;
  const std::int64_t first = startSec * 2;
  const std::int64_t last = std::min((startSec + durationSec) * 2 - 1, floorDiv(clock_.nowMs(), kTickMs));
  if (last < first) return b;
  const auto reader = impl_->reader();
  if (durationSec <= 86'400) {
    for (std::int64_t k = first; k <= last;) {
      const std::int64_t stop = std::min(last, firstTickOfDay(dayOfTick(k) + 1) - 1);
      reader->addToBar(b, ins, k, stop);
      k = stop + 1;
    }
    return b;
  }
  // Long bars: the path read at up to 400 points, the volume at its mean pace.
  PathReader& p = reader->path;
  b.open = p.price(ins, first);
  b.close = p.price(ins, last);
  b.high = std::max(b.open, b.close);
  b.low = std::min(b.open, b.close);
  const std::int64_t stride = std::max<std::int64_t>(1, (last - first) / 400);
  for (std::int64_t k = first; k <= last; k += stride) {
    const double x = p.price(ins, k);
    b.high = std::max(b.high, x);
    b.low = std::min(b.low, x);
  }
  b.tickCount = int(last - first + 1);
  b.volume = std::round(ins.volumePerSecond * double(last - first + 1) / 2);
  b.turnover = b.volume * (b.open + b.close) / 2 * ins.volumeMultiple;
  b.openInterest = p.preOpenInterest(ins, dayOfTick(last) + 1);
  b.tradingDay = ymdFromDays(dayOfTick(last));
  return b;
}

double Market::closingOpenInterest(const Instrument& ins, std::int64_t epochSeconds) const {
  return impl_->reader()->path.preOpenInterest(ins, dayOfTick(epochSeconds * 2) + 1);
}

void Market::setOverride(const std::string& instrumentId, QuoteOverride change) {
  std::lock_guard lock(overridesMutex_);
  overrides_[instrumentId].push_back(std::move(change));
}

void Market::clearOverrides() {
  std::lock_guard lock(overridesMutex_);
  overrides_.clear();
}

void Market::applyOverrides(Quote& q) const {
  if (!q.instrument) return;
  std::vector<QuoteOverride> changes;
  {
    std::lock_guard lock(overridesMutex_);
    auto it = overrides_.find(q.instrument->instrumentId);
    if (it == overrides_.end()) return;
    changes = it->second;
  }
  for (const auto& change : changes) change(q);
}

}  // namespace velkan::local_gateway::sim
