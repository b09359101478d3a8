#pragma once
// The margin ratio by money that the broker charges an account on an instrument: the exchange's
// ratio with two points added, between 8 % and 15 %, unless a test gave the account a ratio of its
// own. The margin-rate answer behind the order form's estimate, the book's frozen and held
// margins and the back-tests' position sizes all read it here, so that they agree. Thread-safe.

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "local_gateway/sim/market.h"

namespace velkan::local_gateway::sim {

// The broker's ratio over the exchange's.
double brokerMarginRatio(double exchangeRatio);

class MarginRates {
 public:
  explicit MarginRates(const Market& market) : market_(market) {}

  // An instrument the market does not list is charged as one of the exchange's usual ratio.
  double ratio(const std::string& investorId, const std::string& instrumentId) const;
  // One account's own ratio on one instrument (a test control).
  void set(const std::string& investorId, const std::string& instrumentId, double ratio);

 private:
  const Market& market_;
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, double> own_;
};

}  // namespace velkan::local_gateway::sim
