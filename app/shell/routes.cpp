#include "shell/routes.h"

#include "controllers/user_controller.h"
#include "pages/home/home_page.h"
#include "pages/login/login_page.h"
#include "pages/trade/home/trade_home_page.h"
#include "pages/trade/trade_home_controller.h"
#include "widgets/nested_navigator.h"

namespace velkan {

RootRoutes& rootRoutes() {
  static RootRoutes routes;
  return routes;
}

void installRoutes() {
  setSessionFactory([] { return Registry::put(std::make_unique<UserController>()); });
  rootRoutes().loginPage = [] { return new LoginPage; };
  rootRoutes().homePage = [] { return new HomePage; };
  // The trading accounts live for the session; the trade tab shows them.
  static const bool tradeInstalled = [] {
    addHomeSharedController([] { Registry::put(std::make_unique<TradeHomeController>()); });
    setHomeTabPage(2, [] { return new RootNestedNavigator(new TradeHomePage); });
    return true;
  }();
  (void)tradeInstalled;
}

}  // namespace velkan
