#pragma once
// The simulated market in the gateway's messages.
//
//   *rsp.add_infolist() = sim::newestBar(market.quote(*instrument));      // 4503
//   *rsp.add_data() = sim::tick(q);                                        // 4505, 4507, 4509
//   *rsp.add_instrumentinfolist() = sim::instrumentInfo(*instrument);      // 3833, 38023, 38039
//   *rsp.add_infolist() = sim::dailyStat(market.quote(*instrument));       // 5305, favourites

#include <string_view>

#include "goproto/quant/admin/admin.pb.h"
#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/quote/quote.pb.h"
#include "local_gateway/sim/blocks.h"
#include "local_gateway/sim/market.h"

namespace velkan::local_gateway::sim {

// The day's bar up to the quote: open, high, low and volume of the day, the quote's last
// price as Close, the previous settlement and close, limits and open interest.
goproto::quant::quote::BarInfo newestBar(const Quote& quote);
// A bar of the history (BarDuration in seconds).
goproto::quant::quote::BarInfo barInfo(const Instrument& instrument, const Bar& bar);
goproto::quant::quote::Tick tick(const Quote& quote);
goproto::quant::db_model::InstrumentInfo instrumentInfo(const Instrument& instrument);
goproto::quant::admin::InstrumentCodeInfo codeInfo(const Instrument& instrument);
// The day's statistics; the deposit is the open interest's margin, the flow its change since
// the previous day's close.
goproto::quant::db_model::InstrumentDailyQuoteStatInfo dailyStat(const Quote& quote);

goproto::quant::db_model::QuoteBlockInfo quoteBlockInfo(const Block& block);

// The factor the exchanges' average prices carry over the price: none on CZCE, 10000 on SSE and
// SZSE, the volume multiple elsewhere. The app divides by it.
double averagePriceScale(std::string_view exchangeId, double volumeMultiple);
// The quote's day average in that convention.
double exchangeAveragePrice(const Quote& quote);

}  // namespace velkan::local_gateway::sim
