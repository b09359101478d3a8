#pragma once
// The test controls of the broker book (LocalGateway::service<OrderService>()): the book the
// trading services answer from, with its action counts. The market it trades on is the
// gateway's one simulated market, with its clock and quote overrides.

#include "local_gateway/service.h"

namespace velkan::local_gateway {

class OrderService : public Service {
 public:
  virtual sim::TradingBook& book() const = 0;
};

}  // namespace velkan::local_gateway
