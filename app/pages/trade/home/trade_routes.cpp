#include "pages/trade/home/trade_routes.h"

namespace velkan {

std::function<QWidget*()> tradeRoute(TradeRoute, int) { return {}; }

}  // namespace velkan
