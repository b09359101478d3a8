// The option board in the app: the page under the quotes page's tab 期权.
#include "framework/route_names.h"
#include "pages/home/page_group.h"
#include "pages/quotes/option/options_home.h"

namespace velkan {

void plugInOptionsPages(PageGroupPlugs& app) {
  app.route(routes::kOptionsHome, [](const QVariant&) { return new options::OptionsTab; });
}

}  // namespace velkan
