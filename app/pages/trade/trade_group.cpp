// The trading group's plug: the home tab "交易" inside its own navigator, so that pages opened
// from it on wide windows stay inside the tab, and the session's trade home controller, which
// every trading page, the quote detail page and the strategy pages share.
#include "pages/home/page_group.h"
#include "pages/trade/home/trade_home_page.h"
#include "pages/trade/trade_home_controller.h"
#include "widgets/nested_navigator.h"

namespace velkan {

void plugInTradePages(PageGroupPlugs& app) {
  app.homeTab(HomeTab::Trade, [] { return new RootNestedNavigator(new TradeHomePage); });
  app.sharedController<TradeHomeController>();
}

}  // namespace velkan
