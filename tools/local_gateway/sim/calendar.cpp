/*
 * Converts between yyyymmdd integers and day counts since 1970-01-01 using std::chrono's proleptic
 * Gregorian calendar, and derives weekdays, the next weekday and month offsets from them.
 */
#include "local_gateway/sim/calendar.h"

#include <chrono>

namespace velkan::local_gateway::sim {

using namespace std::chrono;

std::int64_t daysFromYmd(int ymd) {
  // The integer is split into digits without checks; 19700101 gives day 0.
  const year_month_day d{year{ymd / 10000}, month{unsigned(ymd / 100 % 100)}, day{unsigned(ymd % 100)}};
  return sys_days(d).time_since_epoch().count();
}

int ymdFromDays(std::int64_t days) {
  const year_month_day d{sys_days(std::chrono::days(days))};
  return int(d.year()) * 10000 + int(unsigned(d.month())) * 100 + int(unsigned(d.day()));
}

// c_encoding numbers Sunday as 0 and Saturday as 6, the convention nextWeekday switches on.
int weekday(std::int64_t days) { return int(std::chrono::weekday(sys_days(std::chrono::days(days))).c_encoding()); }

std::int64_t nextWeekday(std::int64_t days) {
  switch (weekday(days)) {
    case 6:
      return days + 2;
    case 0:
      return days + 1;
    default:
      return days;
  }
}

std::int64_t nthWeekdayOfMonth(int y, int m, int weekdayWanted, int n) {
  const std::int64_t first = daysFromYmd(y * 10000 + m * 100 + 1);
  const int shift = (weekdayWanted - weekday(first) + 7) % 7;
  // The first day is a Wednesday (3) and a Friday (5) is wanted: shift is 2, so the third Friday
  // is first + 2 + 14.
  return first + shift + 7 * (n - 1);
}

int addMonths(int yyyymm, int months) {
  // Counts months from year 0. For 202411 plus 3 the index is 24301, giving year 2025 and month 1
  // + 1, so 202502.
  const int index = yyyymm / 100 * 12 + (yyyymm % 100 - 1) + months;
  return index / 12 * 100 + index % 12 + 1;
}

}  // namespace velkan::local_gateway::sim
