#include "local_gateway/sim/option_margin.h"

#include <algorithm>

#include "command/wire.h"

namespace velkan::local_gateway::sim {

double optionSellerMargin(const OptionSale& s) {
  const double k = s.strike, u = s.underlyingPrice, m = s.multiple;
  const double outOfTheMoney = s.call ? std::max(k - u, 0.0) : std::max(u - k, 0.0);
  if (s.productClass == gateway::kProductClassEtfOption) {
    const double share = std::max(0.15 * u - outOfTheMoney, 0.1 * (s.call ? u : k));
    return (s.call ? s.premium + share : std::min(s.premium + share, k)) * m;
  }
  if (s.productClass == gateway::kProductClassIndexOption)
    return s.premium * m + std::max((0.15 * u - outOfTheMoney) * m, 0.075 * (s.call ? u : k) * m);
  // On a future: the future's own margin, less half of what the option is out of the money, and
  // at least half of that margin.
  const double future = u * s.underlyingMultiple * s.underlyingMarginRatio;
  return s.premium * m + std::max(future - 0.5 * outOfTheMoney * m, 0.5 * future);
}

}  // namespace velkan::local_gateway::sim
