#pragma once
// When an account's book moved under the refreshes the order entry page runs anyway: what only a
// trade (or money moving) changes, and prices moving never do. Each position's size, and the
// balance without the floating profit (the equity less the position profit), which a fill moves
// by its fee or its closing profit.
//
//   BookMoves moves;
//   if (moves.fundsMoved(investor, assets)) reloadOrders(investor);
//   if (moves.positionsMoved(investor, rows)) reloadOrders(investor);
//
// The first figures of an account, and the first after another account's, set the mark only.

#include <cstdint>
#include <string>
#include <vector>

#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/trade_report/trade_report.pb.h"

namespace velkan::create_order::rules {

class BookMoves {
 public:
  // True when the figures of `investorId` moved since its last ones.
  bool fundsMoved(const std::string& investorId, const goproto::quant::trade_report::InvestorStatInfo& funds);
  // True when the positions of `investorId` (the rows a load brought) moved since its last ones.
  bool positionsMoved(const std::string& investorId,
                      const std::vector<goproto::quant::db_model::InvestorPositionV2>& rows);

 private:
  struct Mark {
    std::string investorId;
    std::vector<std::int64_t> values;
    bool held = false;
  };
  static bool moved(Mark& mark, const std::string& investorId, std::vector<std::int64_t> values);
  Mark funds_;
  Mark positions_;
};

}  // namespace velkan::create_order::rules
