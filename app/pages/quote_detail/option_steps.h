#pragma once
// Stepping through the option list a detail page was opened with.

#include <string_view>
#include <vector>

#include "goproto/quant/quote_stat/quote_stat.pb.h"

namespace velkan {

// The position of the entry with this `InstrumentID`, -1 when there is none.
int optionIndex(const std::vector<goproto::quant::quote_stat::TQuoteInfo>& options, std::string_view instrumentId);

// The entry `delta` (+1 or -1) from `index`, wrapping around a list of `count` > 0 entries; from
// an index of -1 (not in the list) the next is the first and the previous the last but one.
int steppedOption(int index, int count, int delta);

}  // namespace velkan
