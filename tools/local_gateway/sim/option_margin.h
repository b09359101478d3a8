#pragma once
// The margin the seller of one option lot holds, by the exchanges' rules for its product class:
// the premium, and a share of the underlying's value less part of what the option is out of the
// money, with a floor. The buyer of an option holds none: the premium paid is all it can lose.

#include <string_view>

namespace velkan::local_gateway::sim {

struct OptionSale {
  std::string_view productClass;  // "2" on a future, "6" on an index, "7" on a fund
  bool call = true;
  double strike = 0;
  double premium = 0;  // the option's price
  double multiple = 1;
  double underlyingPrice = 0;
  double underlyingMultiple = 1;
  double underlyingMarginRatio = 0;  // of the future a commodity option is written on
};

double optionSellerMargin(const OptionSale& sale);

}  // namespace velkan::local_gateway::sim
