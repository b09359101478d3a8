#pragma once
// The trade report service of the local gateway: a user's account statistics and profit lists
// per trade mode (2 real, 1 simulated), and a trading account's figures, period statistics and
// balance records, all from the broker book.

#include "local_gateway/service.h"

namespace velkan::local_gateway {

// The test controls of the trade report simulation (LocalGateway::service<TradeReportService>()).
class TradeReportService : public Service {
 public:
  // The profit lists' TradeDate as epoch seconds instead of yyyymmdd.
  virtual void setEpochDates(bool on) = 0;
  // Every overview request of mode 2 fails.
  virtual void setFailRealMode(bool on) = 0;
};

}  // namespace velkan::local_gateway
