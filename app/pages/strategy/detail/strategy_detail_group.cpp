// The running strategy's page as a named route: the positions table opens it for a position's
// strategy (the strategy list opens it directly).
#include "framework/route_names.h"
#include "pages/home/page_group.h"
#include "pages/strategy/detail/strategy_detail_page.h"

namespace velkan {

void plugInStrategyDetailPages(PageGroupPlugs& app) {
  app.route(routes::kStrategyDetail, [](const QVariant& argument) -> QWidget* {
    const QByteArray bytes = argument.toByteArray();
    StrategyDetailPage::Strategy strategy;
    if (!strategy.ParseFromArray(bytes.constData(), int(bytes.size())) || strategy.id() == 0) return nullptr;
    return new StrategyDetailPage(std::move(strategy));
  });
}

}  // namespace velkan
