#include "local_gateway/sim/trading_hours.h"

#include <string_view>

#include "command/wire.h"
#include "local_gateway/sim/calendar.h"

namespace velkan::local_gateway::sim {
namespace {

constexpr int kNightOpen = 21 * 60;

struct Session {
  int from, to;  // minutes after midnight: [from, to)
};
constexpr Session kCommodityDay[] = {{9 * 60, 10 * 60 + 15}, {10 * 60 + 30, 11 * 60 + 30}, {13 * 60 + 30, 15 * 60}};
// Index futures and options, and the ETF options.
constexpr Session kFinancialDay[] = {{9 * 60 + 30, 11 * 60 + 30}, {13 * 60, 15 * 60}};
constexpr Session kTreasuryDay[] = {{9 * 60 + 30, 11 * 60 + 30}, {13 * 60, 15 * 60 + 15}};

// The commodity products with a night session, and when it ends (past 24:00: the next morning).
struct Night {
  std::string_view product;
  int end;
};
constexpr Night kNights[] = {
    {"cu", 25 * 60}, {"al", 25 * 60}, {"au", 26 * 60 + 30}, {"ag", 26 * 60 + 30}, {"sc", 26 * 60 + 30},
    {"rb", 23 * 60}, {"ru", 23 * 60}, {"nr", 23 * 60},      {"m", 23 * 60},       {"p", 23 * 60},
    {"c", 23 * 60},  {"i", 23 * 60},  {"jm", 23 * 60},      {"SR", 23 * 60},      {"CF", 23 * 60},
    {"MA", 23 * 60}, {"TA", 23 * 60}, {"FG", 23 * 60},      {"SA", 23 * 60},
};

struct Hours {
  const Session* day;
  std::size_t daySessions;
  int nightEnd;  // 0: no night session
};

template <std::size_t N>
Hours hours(const Session (&day)[N], int nightEnd) {
  return {day, N, nightEnd};
}

Hours hoursOf(const Instrument& instrument) {
  // A commodity option trades when its future does.
  const Instrument& traded =
      instrument.productClass == kCommodityOption && instrument.underlying ? *instrument.underlying : instrument;
  if (traded.exchangeId == "SSE") return hours(kFinancialDay, 0);
  if (traded.exchangeId == "CFFEX") return traded.productId == "T" ? hours(kTreasuryDay, 0) : hours(kFinancialDay, 0);
  for (const auto& night : kNights)
    if (night.product == traded.productId) return hours(kCommodityDay, night.end);
  return hours(kCommodityDay, 0);
}

bool tradesOn(std::int64_t day) { return weekday(day) != 0 && weekday(day) != 6; }

// The Beijing calendar day of a second, in days since the epoch.
std::int64_t beijingDayOf(std::int64_t sec) {
  const std::int64_t local = sec + gateway::kExchangeUtcOffsetSeconds;
  return local / 86400 - (local % 86400 < 0);
}

}  // namespace

std::vector<std::int64_t> tradingMinutes(const Instrument& instrument, std::int64_t startSec, std::int64_t endSec) {
  std::vector<std::int64_t> out;
  if (endSec <= startSec) return out;
  const Hours h = hoursOf(instrument);
  // Minutes of a weekday, from 0 to 24:00 and what its night runs past it.
  std::vector<Session> sessions(h.day, h.day + h.daySessions);
  if (h.nightEnd > 0) sessions.push_back({kNightOpen, h.nightEnd});
  // From the day before the first: its night may run into the period.
  const std::int64_t firstDay = beijingDayOf(startSec) - 1;
  const std::int64_t lastDay = beijingDayOf(endSec - 1);
  for (std::int64_t day = firstDay; day <= lastDay; ++day) {
    if (!tradesOn(day)) continue;
    for (const auto& [from, to] : sessions) {
      for (int m = from; m < to; ++m) {
        const std::int64_t sec = day * 86400 + m * 60 - gateway::kExchangeUtcOffsetSeconds;
        if (sec >= startSec && sec + 60 <= endSec) out.push_back(sec);
      }
    }
  }
  return out;
}

std::int64_t weekdayOf(std::int64_t sec) {
  std::int64_t day = beijingDayOf(sec);
  while (!tradesOn(day)) --day;
  return ymdFromDays(day);
}

}  // namespace velkan::local_gateway::sim
