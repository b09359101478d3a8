#pragma once
// The margin the seller of one option lot holds, by the rule the order form estimates it with, so
// that the book freezes and holds what the form showed: for a fund's option the previous
// settlement's premium and a share of the fund's previous close; for an index's the previous
// settlement's premium and a share of the index's last; for a future's the order's premium (its
// intrinsic value at the underlying's previous settlement in the last two days) and the future's
// own margin, less half of what the option is out of the money at that settlement, and at least
// half of that margin. The buyer of an option holds none: the premium paid is all it can lose.

#include <cstdint>
#include <string_view>

namespace velkan::local_gateway::sim {

struct OptionSale {
  std::string_view productClass;  // "2" on a future, "6" on an index, "7" on a fund
  bool call = true;
  double strike = 0;
  double price = 0;  // the order's, or the last of a position held
  double multiple = 1;
  double priceTick = 0;
  int expireDate = 0;        // yyyymmdd
  std::int64_t nowMs = 0;    // the exchanges' days are Beijing's
  double preSettlement = 0;  // the option's
  double underlyingLast = 0;
  double underlyingPreClose = 0;
  double underlyingPreSettlement = 0;
  double underlyingMultiple = 1;
  double underlyingMarginRatio = 0;  // of the future a commodity option is written on
};

double optionSellerMargin(const OptionSale& sale);

}  // namespace velkan::local_gateway::sim
