#pragma once
// What the strategy pages read of an open quote detail page: whether one is open (its controller
// is registered), the instrument its chart shows, and how a tapped strategy row hands its
// instrument to it. Outside a detail page the strategy pages follow the home tab's filter.

#include <optional>
#include <string>

#include "goproto/quant/admin/admin.pb.h"
#include "goproto/quant/db_model/db_model.pb.h"

namespace velkan::strategy {

struct ChartInstrument {
  std::string instrumentId;
  std::string exchangeId;
};

bool quoteDetailOpen();
// The instrument of the open chart; none while no chart is registered.
std::optional<ChartInstrument> chartInstrument();
// A tapped row: order entry takes the instrument (and the positions table drops its
// selection) when it is open, else the detail page switches to it. Nothing without a detail page.
void handRowToQuoteDetail(const goproto::quant::db_model::AiStrategyInfo& row);
// The row's instrument as the quote detail page takes it.
goproto::quant::admin::InstrumentCodeInfo instrumentCode(const goproto::quant::db_model::AiStrategyInfo& row);

}  // namespace velkan::strategy
