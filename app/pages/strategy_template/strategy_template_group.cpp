// The strategy template group: the market under the strategy page's segment 模板 and the
// user's own templates opened from the my page; a template's page and the publishing form for
// the cards and the deep back-test result page.
#include "framework/registry.h"
#include "framework/route_names.h"
#include "pages/home/page_group.h"
#include "pages/strategy_template/detail/strategy_template_detail_page.h"
#include "pages/strategy_template/detail/template_tag_map.h"
#include "pages/strategy_template/my_strategy_template_list_page.h"
#include "pages/strategy_template/request/strategy_template_request_modal.h"
#include "pages/strategy_template/strategy_list.h"
#include "pages/strategy_template/template_list_controller.h"

namespace velkan {

void plugInStrategyTemplatePages(PageGroupPlugs& app) {
  app.route(routes::kStrategyTemplateMarket, [](const QVariant&) { return new strategy_template::StrategyList; });
  app.route(routes::kMyStrategyTemplates,
            [](const QVariant&) { return new strategy_template::MyStrategyTemplateListPage; });
  app.route(routes::kStrategyTemplateDetail, &strategy_template::StrategyTemplateDetailPage::fromRoute);
  app.route(routes::kStrategyTemplateRequest, &strategy_template::StrategyTemplateRequestModal::fromRoute);
  // The detail page names its tags from the list that opened it: the market's, else the user's own.
  strategy_template::setTagMapSource([]() -> strategy_template::TagMapRef {
    if (auto* market = Registry::findOrNull<strategy_template::StrategyListController>())
      return {&market->tagNames(), market->tagMap.notifier()};
    if (auto* mine = Registry::findOrNull<strategy_template::MyStrategyTemplateListController>())
      return {&mine->tagNames(), mine->tagMap.notifier()};
    return {};
  });
}

}  // namespace velkan
