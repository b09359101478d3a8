#pragma once
// The recommendation service of the local gateway: the latest long/short calls on the simulated
// instruments and the daily accuracy of the predictions.

#include "local_gateway/service.h"

namespace velkan::local_gateway {

// The test controls of the recommendation simulation (LocalGateway::service<RecommendService>()).
class RecommendService : public Service {
 public:
  // The oldest prediction day's TradeDate written with seven digits.
  virtual void setSevenDigitDate(bool on) = 0;
  // One prediction day without an accuracy (NaN).
  virtual void setNanValue(bool on) = 0;
  // The day the prediction history ends before, yyyymmdd; 0 (the default) for today in Beijing.
  virtual void setToday(int ymd) = 0;
};

}  // namespace velkan::local_gateway
