#include "utils/format/trade_day.h"

namespace velkan {

std::optional<std::chrono::year_month_day> tradeDay(std::int64_t yyyymmdd) {
  if (yyyymmdd < kFirstTradeDay || yyyymmdd > kLastTradeDay) return std::nullopt;
  const std::chrono::year_month_day day{std::chrono::year(int(yyyymmdd / 10000)),
                                        std::chrono::month(unsigned(yyyymmdd / 100 % 100)),
                                        std::chrono::day(unsigned(yyyymmdd % 100))};
  if (!day.ok()) return std::nullopt;
  return day;
}

}  // namespace velkan
