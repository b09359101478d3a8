#include "local_gateway/sim/scripted_ticks.h"

#include <algorithm>

namespace velkan::local_gateway::sim {
namespace {

// How the tick's last price stands against the quotes: at the previous tick's ask or bid, at
// its own ask or bid (between the previous ones), or between both.
enum class Trade { previousAsk, previousBid, ownAsk, ownBid, between };

struct Step {
  double volume;
  double openInterest;
  Trade trade;
};

// One cycle; each "own" step follows a tick with the usual quote so that the previous quote
// does not decide its side first.
constexpr Step kCycle[] = {
    {10, 10, Trade::previousAsk},   // double open
    {10, 0, Trade::ownAsk},         // change, buy
    {10, 6, Trade::previousAsk},    // open, buy
    {10, 0, Trade::ownBid},         // change, sell
    {10, 6, Trade::previousBid},    // open, sell
    {10, -4, Trade::previousAsk},   // close, buy
    {10, -4, Trade::previousBid},   // close, sell
    {10, -10, Trade::previousBid},  // double close
    {10, 20, Trade::between},       // more open interest than volume: no kind
    {0, 0, Trade::between},         // nothing traded: no row
    {10, 0, Trade::between},        // change, no side
};

constexpr double kBid = 3500;
constexpr double kAsk = 3502;
constexpr double kMid = 3501;
constexpr std::int64_t kStepMs = 500;

}  // namespace

std::vector<goproto::quant::quote::Tick> scriptedTicks(const std::string& exchangeId, const std::string& instrumentId,
                                                       std::int64_t endMs) {
  std::vector<goproto::quant::quote::Tick> tape;
  tape.reserve(kScriptedTickCount);
  double volume = 1000;
  double openInterest = 10000;
  for (int k = 0; k < kScriptedTickCount; ++k) {
    goproto::quant::quote::Tick t;
    t.set_exchangeid(exchangeId);
    t.set_instrumentid(instrumentId);
    t.set_timestamp(endMs - std::int64_t(kScriptedTickCount - 1 - k) * kStepMs);
    double last = kMid, bid = kBid, ask = kAsk;
    if (k > 0) {
      const Step& s = kCycle[std::size_t(k - 1) % std::size(kCycle)];
      volume += s.volume;
      openInterest += s.openInterest;
      switch (s.trade) {
        case Trade::previousAsk:
          last = kAsk;
          break;
        case Trade::previousBid:
          last = kBid;
          break;
        case Trade::ownAsk:
          ask = kMid;
          break;
        case Trade::ownBid:
          bid = kMid;
          break;
        case Trade::between:
          break;
      }
    }
    t.set_lastprice(last);
    t.set_bidprice1(bid);
    t.set_askprice1(ask);
    t.set_bidvolume1(5);
    t.set_askvolume1(5);
    t.set_volume(volume);
    t.set_openinterest(openInterest);
    t.set_presettlementprice(kMid);
    tape.push_back(std::move(t));
  }
  return tape;
}

std::vector<goproto::quant::quote::Tick> tapePage(const std::vector<goproto::quant::quote::Tick>& tape,
                                                  std::int64_t timestamp, std::int64_t limit, bool greaterThan,
                                                  bool inclusive) {
  std::vector<goproto::quant::quote::Tick> page;
  if (greaterThan) {
    auto it = std::find_if(tape.begin(), tape.end(), [&](const auto& t) { return t.timestamp() > timestamp; });
    for (; it != tape.end() && std::int64_t(page.size()) < limit; ++it) page.push_back(*it);
    std::reverse(page.begin(), page.end());
  } else {
    for (auto it = tape.rbegin(); it != tape.rend() && std::int64_t(page.size()) < limit; ++it)
      if (it->timestamp() < timestamp || (inclusive && it->timestamp() == timestamp)) page.push_back(*it);
  }
  return page;
}

}  // namespace velkan::local_gateway::sim
