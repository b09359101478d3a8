/*
 * Fills the root page's route table: installRoutes sets the session controller factory and the
 * login and home page makers, then registers the My page group and the help window.
 */
#include "shell/routes.h"

#include "controllers/user_controller.h"
#include "pages/home/home_page.h"
#include "pages/login/login_page.h"
#include "pages/my/my_page.h"
#include "widgets/help_window/help_window.h"

namespace velkan {

RootRoutes& rootRoutes() {
  static RootRoutes routes;
  return routes;
}

void installRoutes() {
  setSessionFactory([] { return Registry::put(std::make_unique<UserController>()); });
  rootRoutes().loginPage = [] { return new LoginPage; };
  rootRoutes().homePage = [] { return new HomePage; };
  registerMyPageGroup();
  installHelpWindow();
}

}  // namespace velkan
