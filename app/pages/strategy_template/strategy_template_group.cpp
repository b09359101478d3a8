// The strategy template group: the market under the strategy page's segment 模板 and the
// user's own templates opened from the my page.
#include "framework/route_names.h"
#include "pages/home/page_group.h"
#include "pages/strategy_template/my_strategy_template_list_page.h"
#include "pages/strategy_template/strategy_list.h"

namespace velkan {

void plugInStrategyTemplatePages(PageGroupPlugs& app) {
  app.route(routes::kStrategyTemplateMarket, [](const QVariant&) { return new strategy_template::StrategyList; });
  app.route(routes::kMyStrategyTemplates,
            [](const QVariant&) { return new strategy_template::MyStrategyTemplateListPage; });
}

}  // namespace velkan
