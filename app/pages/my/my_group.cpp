/*
 * Registers the My home tab, which builds a MyPage inside a RootNestedNavigator.
 */
#include "pages/home/page_group.h"
#include "pages/my/my_page.h"
#include "widgets/nested_navigator.h"

namespace velkan {

void plugInMyPages(PageGroupPlugs& app) {
  app.homeTab(HomeTab::My, [] { return new RootNestedNavigator(new MyPage); });
}

}  // namespace velkan
