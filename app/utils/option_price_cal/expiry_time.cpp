/*
 * Turns an expiry day, given as a yyyymmdd number or as text, into years left; the text form only
 * parses and forwards to the number form.
 */
#include "utils/option_price_cal/expiry_time.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "utils/message_rules/quote_stat.h"
#include "utils/option_price_cal/option_model.h"

namespace velkan::option_price_cal {

double yearsToExpiry(std::int64_t expireDate, std::chrono::system_clock::time_point now) {
  using namespace std::chrono;
  const auto day = gateway::rules::quote_stat::expiryDay(expireDate);
  if (!day) return std::numeric_limits<double>::quiet_NaN();
  // `sys_days` is midnight UTC, and 7 more hours make 15:00 at UTC+8.
  const sys_seconds close = sys_days(*day) + hours(15 - 8);  // 15:00 at UTC+8
  const duration<double> left = std::max<duration<double>>(close - now, minutes(1));
  // 36.5 days left gives 3,153,600 / 31,536,000 = 0.1 years.
  return left.count() / (kDaysPerYear * 86400);
}

double yearsToExpiry(std::string_view expireDate, std::chrono::system_clock::time_point now) {
  std::int64_t number = 0;
  const char* end = expireDate.data() + expireDate.size();
  const auto [ptr, ec] = std::from_chars(expireDate.data(), end, number);
  // `from_chars` accepts a leading minus, so it is refused here. `ptr != end` refuses trailing
  // text such as "12a".
  if (expireDate.empty() || expireDate.front() == '-' || ec != std::errc() || ptr != end)
    return std::numeric_limits<double>::quiet_NaN();
  return yearsToExpiry(number, now);
}

}  // namespace velkan::option_price_cal
