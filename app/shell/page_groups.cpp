#include "shell/page_groups.h"

#include "controllers/user_controller.h"
#include "pages/home/home_page.h"
#include "pages/login/login_page.h"
#include "widgets/help_window/help_window.h"
#include "widgets/notify.h"
#include "widgets/wiki_tip.h"

namespace velkan {

RootRoutes& rootRoutes() {
  static RootRoutes routes;
  return routes;
}

void installPageGroups() {
  setSessionFactory([] { return Registry::put(std::make_unique<UserController>()); });
  rootRoutes().loginPage = [] { return new LoginPage; };
  rootRoutes().homePage = [] { return new HomePage; };

  PageGroupPlugs& plugs = PageGroupPlugs::installed();
  plugs.clear();
#define VELKAN_PLUG_IN_PAGE_GROUP(Name) plugIn##Name##Pages(plugs);
  VELKAN_PAGE_GROUPS(VELKAN_PLUG_IN_PAGE_GROUP)
#undef VELKAN_PLUG_IN_PAGE_GROUP
  // Wiki tips and the help centre open the help window from now on, and say why when they cannot.
  installHelpWindow();
  setWikiFailureReporter([](const QString& why) { warningMessage(why); });
}

}  // namespace velkan
