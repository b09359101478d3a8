// The account overview group: the page that the "my" page's entry 账户统计 opens.
#include "framework/route_names.h"
#include "pages/dashboard/dashboard_page.h"
#include "pages/home/page_group.h"

namespace velkan {

void plugInDashboardPages(PageGroupPlugs& app) {
  app.route(routes::kDashboard, [](const QVariant&) { return new DashboardPage; });
}

}  // namespace velkan
