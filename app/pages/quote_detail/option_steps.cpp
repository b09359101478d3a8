/*
 * Looks up an option by InstrumentID and steps an index around the list.
 */
#include "pages/quote_detail/option_steps.h"

namespace velkan {

int optionIndex(const std::vector<goproto::quant::quote_stat::TQuoteInfo>& options, std::string_view instrumentId) {
  for (std::size_t i = 0; i < options.size(); ++i)
    if (options[i].instrumentid() == instrumentId) return int(i);
  return -1;
}

int steppedOption(int index, int count, int delta) {
  // % keeps the dividend's sign: from -1, stepping back gives -2 → count - 2.
  const int j = (index + delta) % count;
  return j < 0 ? j + count : j;
}

}  // namespace velkan
