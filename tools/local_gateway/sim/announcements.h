#pragma once
// The broker's announcements to every user, as a broker publishes them on its trading days in
// office hours (Beijing time), each with its text:
// - a week before each long holiday (元旦, 春节, 劳动节, 国庆节), the days the exchanges close, the
//   day they open again and the evening without a night session before the break;
// - on the last trading day of each quarter, the margin the broker charges over the exchanges'
//   for the next quarter (two points more, between 8 % and 15 %, as margin_rates.h charges it);
// - on the Thursday before each month's second Saturday, that Saturday's upgrade of the trading
//   system, and with it the services stopped meanwhile.
// A calendar, not a clock: what is listed at a moment is what was published up to it, the same
// however often it is asked and across restarts.
//
//   for (const auto& a : sim::announcementsUpTo(nowSec, 6)) list(a.atSec, a.title, a.content);

#include <cstdint>
#include <string>
#include <vector>

namespace velkan::local_gateway::sim {

struct Announcement {
  std::int64_t atSec = 0;  // when it was published
  std::string title;
  std::string content;
};

// The `count` newest announcements published up to `nowSec`, newest first (fewer only when the
// calendar's years run out).
std::vector<Announcement> announcementsUpTo(std::int64_t nowSec, int count);

}  // namespace velkan::local_gateway::sim
