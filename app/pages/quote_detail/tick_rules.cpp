#include "pages/quote_detail/tick_rules.h"

#include "utils/message_rules/quote.h"

namespace velkan {

namespace pb = goproto::quant::quote;

std::optional<TickType> classifyTrade(double v, double d) {
  if (d == v) return TickType::doubleOpen;
  if (d > 0 && d < v) return TickType::open;
  if (d < 0 && v > -d) return TickType::close;
  if (d == 0) return TickType::change;
  if (d == -v) return TickType::doubleClose;
  return std::nullopt;  // more open interest moved than volume traded: not a trade we can read
}

TickSide tradeSide(const pb::Tick& tick, const pb::Tick* previous) {
  if (!previous) return TickSide::none;
  const double last = tick.lastprice();
  // The quote standing when the trade happened is the previous tick's; the tick's own quote
  // decides only when the trade went off inside that spread.
  if (last >= previous->askprice1()) return TickSide::buy;
  if (last <= previous->bidprice1()) return TickSide::sell;
  if (last >= tick.askprice1()) return TickSide::buy;
  if (last <= tick.bidprice1()) return TickSide::sell;
  return TickSide::none;
}

std::optional<TickItem> tickRow(const pb::Tick& tick, const pb::Tick* previous) {
  const double v = previous ? tick.volume() - previous->volume() : 0;
  const double d = previous ? tick.openinterest() - previous->openinterest() : 0;
  if (!(v > 0)) return std::nullopt;  // also NaN
  TickItem item;
  item.tick = tick;
  item.volumeChange = v;
  item.openInterestChange = d;
  item.type = classifyTrade(v, d);
  item.side = tradeSide(tick, previous);
  return item;
}

std::string_view tickTypeName(TickType type) {
  switch (type) {
    case TickType::doubleOpen:
      return "双开";
    case TickType::open:
      return "开";
    case TickType::close:
      return "平";
    case TickType::change:
      return "换";
    case TickType::doubleClose:
      return "双平";
  }
  return {};
}

std::string tickLabel(std::optional<TickType> type, TickSide side) {
  if (!type) return {};
  std::string name(tickTypeName(*type));
  if (*type == TickType::doubleOpen || *type == TickType::doubleClose) return name;
  return (side == TickSide::buy ? std::string("多") : std::string("空")) + name;
}

std::optional<std::int64_t> TickBook::olderBound() const {
  if (ticks_.empty()) return std::nullopt;
  return ticks_.back().timestamp();
}

std::optional<std::int64_t> TickBook::newerBound() const {
  if (ticks_.empty()) return std::nullopt;
  return ticks_.front().timestamp();
}

namespace {

bool sameTick(const pb::Tick& a, const pb::Tick& b) {
  return a.timestamp() == b.timestamp() && a.volume() == b.volume();
}

}  // namespace

std::size_t TickBook::appendPage(const google::protobuf::RepeatedPtrField<pb::Tick>& data) {
  loading_ = false;
  if (data.size() < gateway::rules::quote::kTickPage) finished_ = true;
  int first = 0;
  while (first < data.size() && !ticks_.empty() && sameTick(data[first], ticks_.back())) ++first;
  if (first == data.size()) return 0;

  std::size_t added = 0;
  if (!ticks_.empty()) {
    if (auto row = tickRow(ticks_.back(), &data[first])) {
      rows_.push_back(std::move(*row));
      ++added;
    }
  }
  for (int i = first; i < data.size(); ++i) {
    ticks_.push_back(data[i]);
    const pb::Tick* previous = i + 1 < data.size() ? &data[i + 1] : nullptr;
    if (auto row = tickRow(data[i], previous)) {
      rows_.push_back(std::move(*row));
      ++added;
    }
  }
  return added;
}

std::size_t TickBook::prependLive(const google::protobuf::RepeatedPtrField<pb::Tick>& data) {
  // Oldest first, so that each tick's previous is at hand.
  std::size_t added = 0;
  for (int i = data.size() - 1; i >= 0; --i) {
    const pb::Tick& tick = data[i];
    const pb::Tick* previous = ticks_.empty() ? nullptr : &ticks_.front();
    if (previous && (tick.timestamp() < previous->timestamp() || sameTick(tick, *previous))) continue;
    std::optional<TickItem> row = tickRow(tick, previous);
    ticks_.push_front(tick);
    if (row) {
      rows_.push_front(std::move(*row));
      ++added;
    }
  }
  return added;
}

std::size_t TickBook::trimOldest() {
  if (ticks_.size() <= capacity_ || loading_) return 0;
  ticks_.erase(ticks_.begin() + std::ptrdiff_t(capacity_), ticks_.end());
  finished_ = false;  // what went can be paged in again
  // The oldest held tick takes its row from the next older page again, so its row goes with the
  // rows of the ticks dropped.
  const pb::Tick& oldest = ticks_.back();
  std::size_t dropped = 0;
  while (!rows_.empty() &&
         (rows_.back().tick.timestamp() < oldest.timestamp() || sameTick(rows_.back().tick, oldest))) {
    rows_.pop_back();
    ++dropped;
  }
  return dropped;
}

std::size_t TickBook::trimNewest() {
  if (ticks_.size() <= capacity_) return 0;
  ticks_.erase(ticks_.begin(), ticks_.end() - std::ptrdiff_t(capacity_));
  // A row belongs to its tick: the rows of the ticks dropped go, the newest held keeps its own.
  const pb::Tick& newest = ticks_.front();
  std::size_t dropped = 0;
  while (!rows_.empty() && rows_.front().tick.timestamp() > newest.timestamp()) {
    rows_.pop_front();
    ++dropped;
  }
  return dropped;
}

void TickBook::clear() {
  ticks_.clear();
  rows_.clear();
  loading_ = false;
  finished_ = false;
}

}  // namespace velkan
