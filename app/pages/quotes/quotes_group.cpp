// The quotes group in the app: the 行情 home tab and the quote store that the quotes lists, the
// search, the quote detail page and order entry share for the whole session.
#include "pages/home/page_group.h"
#include "pages/quotes/quotes_controller.h"
#include "pages/quotes/quotes_page.h"
#include "widgets/nested_navigator.h"

namespace velkan {

void plugInQuotesPages(PageGroupPlugs& app) {
  // Wide, what the quotes page opens (the search, a detail page) stays inside the tab's area.
  app.homeTab(HomeTab::Quotes, [] { return new RootNestedNavigator(new QuotesPage); });
  app.sharedController<QuotesController>();
}

}  // namespace velkan
