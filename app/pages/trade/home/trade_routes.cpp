/*
 * Maps a trade route to a page factory: each account report builds the report page for its kind,
 * and any other route, CreateOrder included, gets an empty function.
 */
#include "pages/trade/home/trade_routes.h"

#include "pages/trade/account_report/report_routes.h"

namespace velkan {

std::function<QWidget*()> tradeRoute(TradeRoute route, int) {
  switch (route) {
    case TradeRoute::AccountStat:
      return [] { return accountReportPage(AccountReport::Statistics); };
    case TradeRoute::Bill:
      return [] { return accountReportPage(AccountReport::Statement); };
    case TradeRoute::Transfer:
      return [] { return accountReportPage(AccountReport::Transfer); };
    default:
      return {};
  }
}

}  // namespace velkan
