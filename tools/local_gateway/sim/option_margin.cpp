#include "local_gateway/sim/option_margin.h"

#include <algorithm>
#include <chrono>

#include "command/wire.h"

namespace velkan::local_gateway::sim {

namespace {

// Whole days from now to the start of the expiry day at the exchanges, counted towards zero.
std::int64_t wholeDaysToExpiry(int expireDate, std::int64_t nowMs) {
  using namespace std::chrono;
  const year_month_day date{year(expireDate / 10000), month(unsigned(expireDate / 100 % 100)),
                            day(unsigned(expireDate % 100))};
  const std::int64_t startMs = duration_cast<milliseconds>(sys_days(date).time_since_epoch()).count();
  return (startMs - (nowMs + std::int64_t(gateway::kExchangeUtcOffsetSeconds) * 1000)) / 86'400'000;
}

}  // namespace

double optionSellerMargin(const OptionSale& s) {
  const double k = s.strike, m = s.multiple;
  if (s.productClass == gateway::kProductClassEtfOption) {
    const double u = s.underlyingPreClose, p = s.preSettlement;
    if (s.call) return (p + std::max(0.15 * u - std::max(k - u, 0.0), 0.1 * u)) * m;
    return std::min(p + std::max(0.15 * u - std::max(u - k, 0.0), 0.1 * k), k) * m;
  }
  if (s.productClass == gateway::kProductClassIndexOption) {
    const double u = s.underlyingLast;
    const double outOfTheMoney = s.call ? std::max(k - u, 0.0) : std::max(u - k, 0.0);
    return s.preSettlement * m + std::max((0.15 * u - outOfTheMoney) * m, 0.075 * (s.call ? u : k) * m);
  }
  // On a future: in its last two days the premium is what exercising gives at the underlying's
  // previous settlement (a tick at least), before them the order's.
  const double settled = s.underlyingPreSettlement, mu = s.underlyingMultiple;
  const double future = s.underlyingLast * mu * s.underlyingMarginRatio;
  const double premium = wholeDaysToExpiry(s.expireDate, s.nowMs) < 2
                             ? std::max(s.call ? settled - k : k - settled, s.priceTick)
                             : s.price;
  const double outOfTheMoney = s.call ? std::max(k - settled, 0.0) : std::max(settled - k, 0.0);
  return std::max(premium * mu + future - 0.5 * outOfTheMoney * mu, premium * mu + 0.5 * future);
}

}  // namespace velkan::local_gateway::sim
