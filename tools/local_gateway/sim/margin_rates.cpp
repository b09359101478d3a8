/*
 * Answers the margin ratio per account and instrument: the account's own test ratio when one is
 * set, otherwise the exchange ratio passed through brokerMarginRatio.
 */
#include "local_gateway/sim/margin_rates.h"

#include <algorithm>
#include <cmath>

#include "local_gateway/sim/trading_book.h"

namespace velkan::local_gateway::sim {

double brokerMarginRatio(double exchangeRatio) {
  // Rounded to whole points: 0.10 gives 0.12, and 0.05 gives 0.07, raised to the 0.08 floor.
  return std::clamp(std::round((exchangeRatio + 0.02) * 100) / 100, 0.08, 0.15);
}

double MarginRates::ratio(const std::string& investorId, const std::string& instrumentId) const {
  {
    std::lock_guard lock(mutex_);
    if (auto it = own_.find({investorId, instrumentId}); it != own_.end()) return it->second;
  }
  const Instrument* i = market_.find(instrumentId);
  return brokerMarginRatio(i ? i->marginRatio : kDefaultMarginRatio);
}

void MarginRates::set(const std::string& investorId, const std::string& instrumentId, double ratio) {
  std::lock_guard lock(mutex_);
  own_[{investorId, instrumentId}] = ratio;
}

}  // namespace velkan::local_gateway::sim
