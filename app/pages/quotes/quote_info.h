#pragma once
// What a column of the quotes list reads of one row: the instrument's newest bar (an empty one,
// all numbers 0, before its first bar arrived) and the row's daily record.

#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/quote/quote.pb.h"

namespace velkan::quotes {

struct QuoteInfo {
  const goproto::quant::quote::BarInfo& bar;
  const goproto::quant::db_model::InstrumentDailyQuoteStatInfo& stat;
};

}  // namespace velkan::quotes
