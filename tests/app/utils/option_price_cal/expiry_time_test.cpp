// Time to expiry: to 15:00 at UTC+8 on the expiry day, in 365-day years, at least a minute.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "utils/option_price_cal/expiry_time.h"
#include "utils/option_price_cal/option_model.h"

namespace velkan::option_price_cal {
namespace {

using namespace std::chrono;

// One hour as a fraction of a year: 1 / (24 · kDaysPerYear). With 365 days that is about 1.14e-4.
constexpr double kHour = 1 / (24 * kDaysPerYear);

// An instant given as a wall-clock time at UTC+8.
sys_time<seconds> beijing(year_month_day day, int hour, int minute = 0) {
  // Subtracting 8 hours turns the UTC+8 wall clock into UTC. For example, 15:00 is 07:00 UTC the
  // same day, while hour 0 lands on the previous UTC day.
  return sys_days(day) + hours(hour - 8) + minutes(minute);
}

// From 2025-06-19 00:01 to 15:00 the next day is 38 h 59 min, that is 39 · 60 − 1 minutes. With 30
// seconds left, or past the close, the result is the one-minute floor.
TEST(ExpiryTimeTest, HoursToTheCloseOfTheExpiryDay) {
  const year_month_day expiry = 2025y / June / 20;
  struct Case {
    const char* when;
    sys_time<seconds> now;
    double years;
  } const cases[] = {
      {"30 days before, same time", beijing(2025y / May / 21, 15), 30 * 24 * kHour},
      {"the day before, 10:00", beijing(2025y / June / 19, 10), 29 * kHour},
      {"the day before, just after midnight", beijing(2025y / June / 19, 0, 1), (39 * 60 - 1) * kHour / 60},
      {"expiry day, 09:30", beijing(expiry, 9, 30), 5.5 * kHour},
      {"expiry day, 14:59", beijing(expiry, 14, 59), kHour / 60},
      {"expiry day, 14:59:30", beijing(expiry, 14, 59) + seconds(30), kHour / 60},  // floor
      {"expiry day, 15:30", beijing(expiry, 15, 30), kHour / 60},
      {"a week later", beijing(2025y / June / 27, 12), kHour / 60},
  };
  for (const auto& c : cases) {
    // The integer and the text form of the date must give the same years.
    EXPECT_NEAR(yearsToExpiry(std::int64_t{20250620}, c.now), c.years, 1e-15) << c.when;
    EXPECT_NEAR(yearsToExpiry("20250620", c.now), c.years, 1e-15) << c.when;
  }
  // Fractions of a second count.
  const auto now = beijing(2025y / June / 19, 10) + milliseconds(500);
  // Half a second, as years, is 0.5 / (86400 · kDaysPerYear). It is subtracted from the 29 hours.
  EXPECT_NEAR(yearsToExpiry(std::int64_t{20250620}, now), 29 * kHour - 0.5 / (86400 * kDaysPerYear), 1e-15);
}

// Every one of these dates or texts gives NaN: February 31, month 13, day 00, zero, negatives,
// seven or eleven digits, separators, surrounding spaces, signs and letters.
TEST(ExpiryTimeTest, DatesThatAreNotDays) {
  const auto now = beijing(2025y / June / 2, 10);
  for (std::int64_t date : {20250231LL, 20251301LL, 20250600LL, 0LL, -20250620LL, 2025062LL, 99999999999LL})
    EXPECT_TRUE(std::isnan(yearsToExpiry(date, now))) << date;
  for (const char* text : {"", "2025-06-20", " 20250620", "20250620 ", "20250231", "-20250620", "+20250620", "abc"})
    EXPECT_TRUE(std::isnan(yearsToExpiry(text, now))) << '"' << text << '"';
}

}  // namespace
}  // namespace velkan::option_price_cal
