#pragma once
// The bounds of the request fields that size a reply's work. A time that no tick, bar or test
// can carry, or a back-test span too long to walk, is refused with an error reply rather than
// walked, so that one bad request never holds a server thread, and every client behind it; counts
// (pages, limits) are cut to their bound where they are read.
//
//   if (!requestMilliseconds(req.timestamp())) return timeRefusal();

#include <cstdint>
#include <string>
#include <string_view>

#include "local_gateway/handler_table.h"

namespace velkan::local_gateway {

// Times from 1970 up to 2286-11-20, the last that the app reads as seconds.
inline constexpr std::int64_t kLatestRequestSeconds = 10'000'000'000;
inline constexpr bool requestSeconds(std::int64_t seconds) { return seconds >= 0 && seconds <= kLatestRequestSeconds; }
inline constexpr bool requestMilliseconds(std::int64_t ms) { return ms >= 0 && ms <= kLatestRequestSeconds * 1000; }
inline constexpr std::string_view kTimeOutOfRange = "请求的时间超出范围";
inline HandlerResult timeRefusal() { return HandlerResult::error(std::string(kTimeOutOfRange)); }

// A page of ticks (4509, and the ticks after a held one, 4507): Limit when unset, and at most this
// many.
inline constexpr std::int64_t kDefaultTickLimit = 200;
inline constexpr std::int64_t kMaxTickLimit = 1000;

// The longest back-test: ten years of trading minutes.
inline constexpr std::int64_t kLongestTestSeconds = 3653LL * 86'400;
inline constexpr std::string_view kTestTooLong = "回测区间不能超过十年";

}  // namespace velkan::local_gateway
