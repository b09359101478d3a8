#pragma once
// Where the strategy pages hand order entry an instrument: a strategy card's activation and a
// back-test result trade their instrument without the position selected before. False when no
// order entry page is open (nothing done).

#include "goproto/quant/admin/admin.pb.h"

namespace velkan {

bool tradeStrategyInstrument(const goproto::quant::admin::InstrumentCodeInfo& code);

}  // namespace velkan
