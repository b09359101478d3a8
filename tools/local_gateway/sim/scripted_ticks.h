#pragma once
// A short scripted tape for the tick list's tests and demo: 150 ticks, one every 500 ms, whose
// volume and open-interest changes run through every kind of trade (double open, open, close,
// change, double close, a change of open interest larger than the volume, no volume at all)
// and every way of telling the side (the previous tick's ask or bid, the tick's own ask or
// bid, neither).

#include <cstdint>
#include <string>
#include <vector>

#include "goproto/quant/quote/quote.pb.h"

namespace velkan::local_gateway::sim {

inline constexpr int kScriptedTickCount = 150;

// The tape, oldest first, its newest tick at `endMs` (ms since the epoch, on the 500 ms grid).
std::vector<goproto::quant::quote::Tick> scriptedTicks(const std::string& exchangeId, const std::string& instrumentId,
                                                       std::int64_t endMs);

// A page of a tape (oldest first) as 4509 answers it, newest first: with "GT" the oldest
// `limit` ticks after `timestamp`, else the newest `limit` ticks before it (at or before it
// when `inclusive`).
std::vector<goproto::quant::quote::Tick> tapePage(const std::vector<goproto::quant::quote::Tick>& tape,
                                                  std::int64_t timestamp, std::int64_t limit, bool greaterThan,
                                                  bool inclusive);

}  // namespace velkan::local_gateway::sim
