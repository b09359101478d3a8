// The strategy group's plug: the home tab "策略" inside its own navigator, the shared list
// controller, the editor as a named route (the list, the strategy page and the positions
// table open it), the quote detail page's panel 策略, and the editor's account line and
// instrument chooser taken from order entry.
#include "framework/route_names.h"
#include "pages/create_order/instrument_select.h"
#include "pages/create_order/investor_info/investor_info.h"
#include "pages/home/page_group.h"
#include "pages/quote_detail/page_seams.h"
#include "pages/strategy/editor/editor_seams.h"
#include "pages/strategy/editor/strategy_edit_page.h"
#include "pages/strategy/list/my_strategy_list_controller.h"
#include "pages/strategy/page/strategy_page.h"
#include "widgets/nested_navigator.h"

namespace velkan {

void plugInStrategyPages(PageGroupPlugs& app) {
  app.homeTab(HomeTab::Strategy, [] { return new RootNestedNavigator(new StrategyPage(false)); });
  app.sharedController<MyStrategyListController>();
  app.route(routes::kStrategyEdit, [](const QVariant& argument) -> QWidget* {
    const QByteArray bytes = argument.toByteArray();
    if (bytes.isEmpty()) return new StrategyEditPage;
    StrategyEditController::Req req;
    if (!req.ParseFromArray(bytes.constData(), int(bytes.size()))) return nullptr;
    return new StrategyEditPage(std::move(req));
  });
  strategy::setAccountLineFactory([](const std::optional<strategy::Account>& fixed, bool selectable,
                                     std::function<void(const std::optional<strategy::Account>&)> onChanged) {
    return new create_order::InvestorInfo(
        {.account = fixed, .selectable = selectable, .onChanged = std::move(onChanged)});
  });
  strategy::setInstrumentSelectFactory(
      [](const strategy::InstrumentCode& shown, std::function<void(const strategy::InstrumentCode&)> onChanged) {
        std::optional<strategy::InstrumentCode> value;
        if (!shown.instrumentid().empty()) value = shown;
        return new InstrumentSelect(value, std::move(onChanged), QStringLiteral("合约"));
      });
  quote_detail::setPanelFactory(quote_detail::Panel::strategy, [](const quote_detail::PanelOptions&, QWidget* parent) {
    return new NestedNavigator(new StrategyPage(true), std::nullopt, parent);
  });
}

}  // namespace velkan
