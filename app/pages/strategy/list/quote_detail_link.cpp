/*
 * Lets the strategy pages reach an open quote detail page through the registry. It reports whether
 * the detail controller is registered and which instrument the registered candlestick chart shows.
 * It also hands a tapped row's instrument on: order entry gets the first chance through the page
 * seams, and the positions selection is cleared when it takes the instrument. Without a registered
 * detail controller, the handoff does nothing.
 */
#include "pages/strategy/list/quote_detail_link.h"

#include "framework/registry.h"
#include "pages/candlestick/candlestick_chart_controller.h"
#include "pages/quote_detail/page_seams.h"
#include "pages/quote_detail/quote_detail_controller.h"

namespace velkan::strategy {

bool quoteDetailOpen() { return Registry::isRegistered<QuoteDetailController>(); }

std::optional<ChartInstrument> chartInstrument() {
  auto* chart = Registry::findOrNull<CandlestickChartController>();
  if (!chart) return std::nullopt;
  return ChartInstrument{chart->instrumentId(), chart->exchangeId()};
}

goproto::quant::admin::InstrumentCodeInfo instrumentCode(const goproto::quant::db_model::AiStrategyInfo& row) {
  goproto::quant::admin::InstrumentCodeInfo code;
  code.set_instrumentid(row.instrumentid());
  code.set_exchangeid(row.exchangeid());
  code.set_instrumentname(row.instrumentname());
  code.set_productclass(row.productclass());
  return code;
}

void handRowToQuoteDetail(const goproto::quant::db_model::AiStrategyInfo& row) {
  auto* detail = Registry::findOrNull<QuoteDetailController>();
  if (!detail) return;
  // Order entry, once open, owns the instrument switch; the seams answer false while no order
  // entry or positions table is registered.
  if (quote_detail::setOrderEntryInstrument(instrumentCode(row))) {
    quote_detail::clearSelectedPosition();
    return;
  }
  // Reached only when the seam declined, so the detail controller itself switches instruments.
  detail->setInstrument(row.instrumentid(), row.exchangeid());
}

}  // namespace velkan::strategy
