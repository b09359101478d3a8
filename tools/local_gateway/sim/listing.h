#pragma once
// The instruments listed on a day: futures of six exchanges, the 50ETF and the options on them.

#include <deque>
#include <functional>

#include "local_gateway/sim/instrument.h"

namespace velkan::local_gateway::sim {

// `priceOf` gives an underlying's price when the listing day opens, around which the option
// strikes are placed.
std::deque<Instrument> listInstruments(int listingDay, const std::function<double(const Instrument&)>& priceOf);

// The exchange's strike step at a strike level, for the option products listed here.
double strikeStep(const std::string& optionProductId, double strike);

}  // namespace velkan::local_gateway::sim
