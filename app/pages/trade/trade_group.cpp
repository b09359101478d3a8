// The trading group's plug: the home tab "交易" inside its own navigator, so that pages opened
// from it on wide windows stay inside the tab, and the session's trade home controller, which
// every trading page, the quote detail page and the strategy pages share.
#include "framework/route_names.h"
#include "pages/home/page_group.h"
#include "pages/trade/account_report/report_routes.h"
#include "pages/trade/home/trade_home_page.h"
#include "pages/trade/trade_home_controller.h"
#include "widgets/nested_navigator.h"

namespace velkan {

void plugInTradePages(PageGroupPlugs& app) {
  app.homeTab(HomeTab::Trade, [] { return new RootNestedNavigator(new TradeHomePage); });
  app.sharedController<TradeHomeController>();
  // The account reports; each needs an account in use and opens nothing without one.
  app.route(routes::kAccountStat, [](const QVariant&) { return accountReportPage(AccountReport::Statistics); });
  app.route(routes::kBill, [](const QVariant&) { return accountReportPage(AccountReport::Statement); });
  app.route(routes::kTransfer, [](const QVariant&) { return accountReportPage(AccountReport::Transfer); });
}

}  // namespace velkan
