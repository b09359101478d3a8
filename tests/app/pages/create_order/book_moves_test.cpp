// When the order entry page's refreshes show that an account's book moved: a trade moves a
// position's size or the balance without the floating profit; prices moving move neither.
#include <gtest/gtest.h>

#include "pages/create_order/rules/book_moves.h"

namespace velkan::create_order::rules {
namespace {

using goproto::quant::db_model::InvestorPositionV2;
using goproto::quant::trade_report::InvestorStatInfo;

// Available money is derived as equity minus 3000, so it moves whenever equity does and never on
// its own; only equity and floating profit are chosen per step.
InvestorStatInfo funds(double equity, double positionProfit) {
  InvestorStatInfo f;
  f.set_currentequity(equity);
  f.set_positionprofit(positionProfit);
  f.set_availableamt(equity - 3000);
  return f;
}

InvestorPositionV2 held(std::int64_t id, double total, double available, double profit = 0) {
  InvestorPositionV2 p;
  p.set_id(id);
  p.set_totalposition(total);
  p.set_availableqty(available);
  p.set_tickprofit(profit);
  return p;
}

TEST(BookMoves, FundsMoveWithTradesNotWithPrices) {
  struct Step {
    const char* what;
    const char* investor;
    InvestorStatInfo figures;
    bool moved;
  };
  // Steps run in order on one BookMoves, so each expectation is checked against the last figures
  // kept for that investor. The expected results follow equity less floating profit: 100000-0 and
  // 100120.5-120.5 both give 100000, so no move; 100115.5-120.5 gives 99995, a move; 99995.004
  // differs by under a cent, so no move; 100115.5-0 moves again; B's first figures start B's own
  // record, and A still reads 100115.5 on return.
  const Step steps[] = {
      {"the first figures", "A", funds(100000, 0), false},
      {"the same again", "A", funds(100000, 0), false},
      {"prices move the floating profit", "A", funds(100120.5, 120.5), false},
      {"a fill's fee", "A", funds(100115.5, 120.5), true},
      {"a rounding below a cent", "A", funds(100115.504, 120.5), false},
      {"a close books its profit", "A", funds(100115.5, 0), true},
      {"another account's first figures", "B", funds(5000, 0), false},
      {"back to the first account", "A", funds(100115.5, 0), false},
  };
  BookMoves moves;
  for (const Step& s : steps) EXPECT_EQ(moves.fundsMoved(s.investor, s.figures), s.moved) << s.what;
}

TEST(BookMoves, PositionsMoveWithTheirSizes) {
  struct Step {
    const char* what;
    const char* investor;
    std::vector<InvestorPositionV2> rows;
    bool moved;
  };
  // Rows are matched by id, not by their place in the list, so a reorder is no move. Tick profit
  // never counts, but a change in available quantity does even when the total stays, and so does a
  // row disappearing or appearing. An account's first rows, even an empty list, only set its
  // record.
  const Step steps[] = {
      {"the first rows", "A", {held(1, 2, 2), held(2, 1, 1)}, false},
      {"prices move the profits", "A", {held(1, 2, 2, 50), held(2, 1, 1, -30)}, false},
      {"the same rows in another order", "A", {held(2, 1, 1), held(1, 2, 2)}, false},
      {"a close order holds a lot back", "A", {held(1, 2, 1), held(2, 1, 1)}, true},
      {"the close fills", "A", {held(1, 1, 1), held(2, 1, 1)}, true},
      {"a position goes flat", "A", {held(2, 1, 1)}, true},
      {"another account", "B", {}, false},
      {"a new position", "B", {held(7, 1, 1)}, true},
  };
  BookMoves moves;
  for (const Step& s : steps) EXPECT_EQ(moves.positionsMoved(s.investor, s.rows), s.moved) << s.what;
}

}  // namespace
}  // namespace velkan::create_order::rules
