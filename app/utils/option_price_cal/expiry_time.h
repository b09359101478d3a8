#pragma once
// Time to expiry of an option, the same for the board, order entry and the margin estimate.
// Options stop trading at 15:00 exchange time (UTC+8) on their expiry day; the time left runs
// to that instant in fractions of a 365-day year, so that the last trading days still price.
// It never goes below one minute, so an option that has stopped trading still gets finite
// figures rather than a division by zero.

#include <chrono>
#include <cstdint>
#include <string_view>

namespace velkan::option_price_cal {

// Years from now to 15:00 UTC+8 of the day yyyymmdd, at least one minute; NaN when the
// number is not a valid day.
double yearsToExpiry(std::int64_t expireDate, std::chrono::system_clock::time_point now);
// The same for the day written as text, as instrument records carry it; NaN unless the text is
// only decimal digits.
double yearsToExpiry(std::string_view expireDate, std::chrono::system_clock::time_point now);

}  // namespace velkan::option_price_cal
