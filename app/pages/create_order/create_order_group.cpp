// The order entry group plugs in: the trade home's tiles open its page by route, the quote
// detail page shows it as its 交易 panel with the account line in its bottom bar and hands it
// the instruments shown there, and the chart reads the account and position its orders are of.
#include "framework/registry.h"
#include "framework/route_names.h"
#include "pages/candlestick/chart_order_context.h"
#include "pages/create_order/create_order_controller.h"
#include "pages/create_order/create_order_page.h"
#include "pages/create_order/investor_info/investor_info.h"
#include "pages/home/page_group.h"
#include "pages/quote_detail/page_seams.h"
#include "pages/trade/trade_home_controller.h"

namespace velkan {

namespace {

std::optional<std::string> currentInvestor() {
  auto* trade = Registry::findOrNull<TradeHomeController>();
  if (!trade) return std::nullopt;
  auto account = trade->currentAccount();
  if (!account) return std::nullopt;
  return account->investorid();
}

}  // namespace

void plugInCreateOrderPages(PageGroupPlugs& app) {
  app.route(routes::kCreateOrder,
            [](const QVariant& tab) -> QWidget* { return new CreateOrderPage(tab.toInt(), true, false); });
  quote_detail::setPanelFactory(quote_detail::Panel::trade,
                                [](const quote_detail::PanelOptions& options, QWidget* parent) -> QWidget* {
                                  return new CreateOrderPage(0, false, options.compact, parent);
                                });
  quote_detail::setAccountLineFactory([](QWidget* parent) -> QWidget* {
    return new create_order::InvestorInfo(
        {.selectable = true,
         .onChanged = [](const auto&) { accountChosen(Registry::findOrNull<CreateOrderController>()); }},
        parent);
  });
  quote_detail::setInvestorIdSource(&currentInvestor);
  quote_detail::setClearSelectedPosition([] {
    auto* c = Registry::findOrNull<CreateOrderController>();
    if (c) c->clearSelectedPosition();
    return c != nullptr;
  });
  quote_detail::setOrderEntryInstrument([](const goproto::quant::admin::InstrumentCodeInfo& code) {
    auto* c = Registry::findOrNull<CreateOrderController>();
    if (c) c->setInstrument(code);
    return c != nullptr;
  });
  setChartOrderContextProvider([] {
    ChartOrderContext context{.investorId = currentInvestor()};
    if (auto* c = Registry::findOrNull<CreateOrderController>())
      if (auto position = c->selectedPosition()) context.tradingId = position->tradingid();
    return context;
  });
}

}  // namespace velkan
