/*
 * Implements the seek rules with plain C time calls: dates are built as UTC with timegm and
 * shifted by the exchange offset, so the machine's zone never enters. parseTickTime is a
 * hand-written scanner over the ISO 8601 forms it accepts. TickTimes caches its results per order
 * index, and planSeek walks the orders through that cache until it reaches the first one before
 * the end time.
 */
#include "pages/quote_detail/deep_test/seek_rules.h"

#include <cctype>
#include <ctime>

#include "command/wire.h"

namespace velkan::deep_test {
namespace {

// timegm normalises out-of-range days and months.
std::int64_t utcSeconds(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  // timegm reads the fields as UTC, unlike mktime, so the local zone never applies.
  return static_cast<std::int64_t>(timegm(&t));
}

// The exchanges' wall clock, whatever the machine's zone.
std::int64_t exchangeSeconds(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  // Exchange midnight is UTC midnight minus the offset: at UTC+8, 2024-01-05 00:00 there is
  // 2024-01-04 16:00 UTC.
  return utcSeconds(year, month, day, hour, minute, second) - gateway::kExchangeUtcOffsetSeconds;
}

// Reads exactly `n` digits at `pos`.
bool digits(std::string_view s, std::size_t& pos, std::size_t n, int& out) {
  // On any failure pos stays where it was; it only moves once all n digits are read.
  if (pos + n > s.size()) return false;
  int v = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = s[pos + i];
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    v = v * 10 + (c - '0');
  }
  pos += n;
  out = v;
  return true;
}

bool skip(std::string_view s, std::size_t& pos, char c) {
  if (pos < s.size() && s[pos] == c) {
    ++pos;
    return true;
  }
  return false;
}

}  // namespace

std::int64_t seekEndTime(std::int64_t day) {
  // The yyyyMMdd number is split by division: 20241230 gives 2024, 12 and 30.
  const int year = static_cast<int>(day / 10000);
  const int month = static_cast<int>(day / 100 % 100);
  const int dayOfMonth = static_cast<int>(day % 100);
  // Day 32 is left for timegm to roll over, so 20241230 ends at 2025-01-01 00:00 at the exchanges.
  return exchangeSeconds(year, month, dayOfMonth + 2);
}

std::int64_t exchangeDay(std::int64_t seconds) {
  // Shifting by the offset before gmtime_r gives the exchange's calendar day: 2024-01-04 16:00 UTC
  // gives 20240105.
  const auto t = static_cast<std::time_t>(seconds + gateway::kExchangeUtcOffsetSeconds);
  std::tm day{};
  gmtime_r(&t, &day);
  return static_cast<std::int64_t>(day.tm_year + 1900) * 10000 + (day.tm_mon + 1) * 100 + day.tm_mday;
}

std::optional<std::int64_t> parseTickTime(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  std::size_t pos = 0;
  int year = 0, month = 0, day = 0;
  if (!digits(s, pos, 4, year)) return std::nullopt;
  // The dash is optional, but the choice binds: after one dash the second is required, so
  // 2024-0105 is rejected.
  const bool dashed = skip(s, pos, '-');
  if (!digits(s, pos, 2, month)) return std::nullopt;
  if (dashed && !skip(s, pos, '-')) return std::nullopt;
  if (!digits(s, pos, 2, day)) return std::nullopt;
  // Only these ranges are checked; a day such as 02-31 passes and is normalised by timegm.
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;

  int hour = 0, minute = 0, second = 0, millis = 0;
  // Without a T, t or space after the date, the time stays 00:00:00, so 20240105 is midnight.
  if (pos < s.size() && (s[pos] == 'T' || s[pos] == 't' || s[pos] == ' ')) {
    ++pos;
    if (!digits(s, pos, 2, hour)) return std::nullopt;
    const bool colons = skip(s, pos, ':');
    // Minutes follow either a colon or a digit: 0930 and 09:30 both give 09:30, and a bare 09
    // gives 09:00.
    if (colons || (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos])))) {
      if (!digits(s, pos, 2, minute)) return std::nullopt;
      // Seconds need the same separator as the minutes: a second colon in the colon form, a digit
      // otherwise.
      if ((colons ? skip(s, pos, ':') : pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos])))) {
        if (!digits(s, pos, 2, second)) return std::nullopt;
        if (skip(s, pos, '.') || skip(s, pos, ',')) {
          // Fraction digits are weighted 100, 10, 1 and then 0, so .5 gives 500 ms and .1234 gives
          // 123.
          int scale = 100;
          bool any = false;
          while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
            millis += (s[pos] - '0') * scale;
            scale /= 10;
            ++pos;
            any = true;
          }
          if (!any) return std::nullopt;
        }
      }
    }
    // Hour 24 passes this check and rolls into the next day through timegm.
    if (hour > 24 || minute > 59 || second > 59) return std::nullopt;
  }

  // No zone: the text is read as exchange time.
  if (pos == s.size()) return exchangeSeconds(year, month, day, hour, minute, second) * 1000 + millis;

  // A zone: Z, or ±HH, ±HHmm, ±HH:mm.
  int offsetMinutes = 0;
  if (s[pos] == 'Z' || s[pos] == 'z') {
    ++pos;
  } else if (s[pos] == '+' || s[pos] == '-') {
    const int sign = s[pos] == '-' ? -1 : 1;
    ++pos;
    int oh = 0, om = 0;
    if (!digits(s, pos, 2, oh)) return std::nullopt;
    // The colon is optional, and the minutes may be left off, so +08 means +08:00.
    skip(s, pos, ':');
    if (pos < s.size() && !digits(s, pos, 2, om)) return std::nullopt;
    offsetMinutes = sign * (oh * 60 + om);
  } else {
    return std::nullopt;
  }
  while (pos < s.size() && s[pos] == ' ') ++pos;
  if (pos != s.size()) return std::nullopt;
  // A named zone replaces the exchange offset: 09:30:00.5+08:00 becomes 01:30:00 UTC, times 1000,
  // plus 500 ms.
  return (utcSeconds(year, month, day, hour, minute, second) - offsetMinutes * 60) * 1000 + millis;
}

std::optional<std::int64_t> TickTimes::at(std::size_t i) {
  // Parses forward only up to index i and caches unreadable times as none too, so each TickTime is
  // read at most once.
  while (parsed_.size() <= i && parsed_.size() < orders_.size())
    parsed_.push_back(parseTickTime(orders_[parsed_.size()].ticktime()));
  // An index past the list gives none.
  return i < parsed_.size() ? parsed_[i] : std::nullopt;
}

std::optional<SeekPlan> planSeek(std::int64_t day, std::span<const Order> orders, TickTimes& times,
                                 std::string_view chartInstrumentId) {
  SeekPlan plan;
  plan.fixedEndTime = seekEndTime(day);
  const std::int64_t endMs = plan.fixedEndTime * 1000;
  for (std::size_t i = 0; i < orders.size(); ++i) {
    const auto at = times.at(i);
    if (!at) return std::nullopt;
    // The first order earlier than the end, in list order, decides; the orders after it are never
    // read.
    if (*at < endMs) {
      // An order on the chart's own instrument leaves switchTo empty, and so does having no
      // earlier order at all.
      if (orders[i].instrumentid() != chartInstrumentId) plan.switchTo = i;
      break;
    }
  }
  return plan;
}

std::vector<Order> ordersOf(std::span<const Order> orders, std::string_view instrumentId) {
  // Copies each matching order.
  std::vector<Order> kept;
  for (const Order& o : orders)
    if (o.instrumentid() == instrumentId) kept.push_back(o);
  return kept;
}

}  // namespace velkan::deep_test
