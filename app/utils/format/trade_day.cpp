/*
 * Reads yyyymmdd integers as calendar days: tradeDay range-checks the value, splits its digits and
 * validates them with year_month_day::ok(), and tradeDayText writes that day or kNoFigure.
 */
#include "utils/format/trade_day.h"

#include <cstdio>

#include "utils/format/number_text.h"

namespace velkan {

std::optional<std::chrono::year_month_day> tradeDay(std::int64_t yyyymmdd) {
  // Checking the range first also rejects negative and seven-digit values before they are split.
  if (yyyymmdd < kFirstTradeDay || yyyymmdd > kLastTradeDay) return std::nullopt;
  const std::chrono::year_month_day day{std::chrono::year(int(yyyymmdd / 10000)),
                                        std::chrono::month(unsigned(yyyymmdd / 100 % 100)),
                                        std::chrono::day(unsigned(yyyymmdd % 100))};
  if (!day.ok()) return std::nullopt;
  return day;
}

std::string tradeDayText(std::int64_t yyyymmdd) {
  const auto day = tradeDay(yyyymmdd);
  if (!day) return std::string(kNoFigure);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(day->year()), unsigned(day->month()), unsigned(day->day()));
  return text;
}

}  // namespace velkan
