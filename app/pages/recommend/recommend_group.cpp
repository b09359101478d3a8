// The recommendations group: the home tab 智选.
#include "pages/home/page_group.h"
#include "pages/recommend/recommend_page.h"
#include "widgets/nested_navigator.h"

namespace velkan {

void plugInRecommendPages(PageGroupPlugs& app) {
  // The page registers its controllers itself, so a tab opened again finds the earlier ones.
  app.homeTab(HomeTab::Recommend, [] { return new RootNestedNavigator(new RecommendPage); });
}

}  // namespace velkan
