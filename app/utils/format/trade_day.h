#pragma once
// Trade dates as the gateway writes them, an integer yyyymmdd (20240110), read as calendar days.
// A value that is no such day (negative, 0, a 30th of February, seven digits) is not a date, and
// no view writes it as one.
//
//   velkan::tradeDay(20240110) == 2024y / January / 10
//   velkan::tradeDay(-20261210) == std::nullopt
//   velkan::tradeDayText(20240110) == "2024-01-10", velkan::tradeDayText(20240230) == "--"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace velkan {

inline constexpr std::int64_t kFirstTradeDay = 19000101;
inline constexpr std::int64_t kLastTradeDay = 99991231;

// The day of `yyyymmdd` when it is a real calendar day from kFirstTradeDay to kLastTradeDay.
std::optional<std::chrono::year_month_day> tradeDay(std::int64_t yyyymmdd);

// The day of `yyyymmdd` written "yyyy-mm-dd", or "--" when it is no day.
std::string tradeDayText(std::int64_t yyyymmdd);

}  // namespace velkan
