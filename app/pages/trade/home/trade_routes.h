#pragma once
// Pages of other page groups that the trade tab opens: order entry on a tab, the account
// statistics, the settlement statements and the transfers. Their groups fill them in; an
// entry without a page is hidden.

#include <QWidget>
#include <functional>

namespace velkan {

enum class TradeRoute { CreateOrder, AccountStat, Bill, Transfer };

// The page factory of a route (for CreateOrder, on tab `tab`), or an empty function.
std::function<QWidget*()> tradeRoute(TradeRoute route, int tab = 0);

}  // namespace velkan
