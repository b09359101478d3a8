#pragma once
// Dates of the simulated market: yyyymmdd numbers and days since the epoch.

#include <cstdint>

namespace velkan::local_gateway::sim {

std::int64_t daysFromYmd(int yyyymmdd);
int ymdFromDays(std::int64_t days);
// 0 Sunday .. 6 Saturday.
int weekday(std::int64_t days);
// The day itself, or the Monday after a Saturday or Sunday.
std::int64_t nextWeekday(std::int64_t days);
// The n-th (from 1) given weekday of a month.
std::int64_t nthWeekdayOfMonth(int year, int month, int weekdayWanted, int n);
int addMonths(int yyyymm, int months);  // on yyyymm numbers

}  // namespace velkan::local_gateway::sim
