// The candlestick page group: its chart goes into the quote detail page's chart area, and the
// quote header shows the option that page shows; the chart settings lead to the formula list.
#include <memory>

#include "framework/registry.h"
#include "pages/candlestick/candlestick_quote_chart.h"
#include "pages/candlestick/current_info.h"
#include "pages/candlestick/indicators_config/indicators_setting.h"
#include "pages/candlestick/settings.h"
#include "pages/home/page_group.h"
#include "pages/quote_detail/page_seams.h"
#include "pages/quote_detail/quote_detail_controller.h"

namespace velkan {

void plugInCandlestickPages(PageGroupPlugs&) {
  quote_detail::setChartFactory([] { return std::make_unique<CandlestickQuoteChart>(); });
  setCurrentOptionSource([]() -> const CurrentOption* {
    const auto* detail = Registry::findOrNull<QuoteDetailController>();
    return detail ? &detail->currentOption : nullptr;
  });
  CandlestickSettings::setIndicatorsSettingPage([] { return new IndicatorsSetting; });
}

}  // namespace velkan
