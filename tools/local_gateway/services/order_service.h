#pragma once
// The test controls of the broker book (LocalGateway::service<OrderService>()): the book the
// trading services answer from, with its action counts, and the market it trades on.

#include "local_gateway/service.h"

namespace velkan::local_gateway {

class OrderService : public Service {
 public:
  virtual sim::TradingBook& book() const = 0;
  virtual sim::SimMarketFeed& market() const = 0;
};

}  // namespace velkan::local_gateway
