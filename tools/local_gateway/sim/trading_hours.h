#pragma once
// The exchanges' trading hours, in Beijing time: each product's day sessions with their breaks, and
// the night session that opens at 21:00 on a weekday for the products that have one (running past
// midnight for some metals and crude oil). Strategies and back-tests trade in these hours; the
// simulated market itself quotes around the clock.
//
//   auto minutes = sim::tradingMinutes(*rb, from, to);   // 09:00-10:15, 10:30-11:30, 13:30-15:00, 21:00-23:00
//   std::int64_t day = sim::weekdayOf(saturdayAtOne);      // the Friday whose night session it is

#include <cstdint>
#include <vector>

#include "local_gateway/sim/instrument.h"

namespace velkan::local_gateway::sim {

// The trading minutes of an instrument in [startSec, endSec): the opening second of each minute
// bar, oldest first. An option trades in its underlying's hours.
std::vector<std::int64_t> tradingMinutes(const Instrument& instrument, std::int64_t startSec, std::int64_t endSec);

// The weekday (yyyymmdd) a second counts to in daily figures: its date in Beijing, or for a
// weekend the Friday before (the hours after Friday's midnight are its night session).
std::int64_t weekdayOf(std::int64_t sec);

}  // namespace velkan::local_gateway::sim
