#include "pages/quotes/option/board_tint.h"

namespace velkan::options {

RowTint rowTint(const Board& board, const BoardRow& row, const pb::TQuoteInfo& atTheMoney) {
  if (row.call >= 0 && !atTheMoney.instrumentid().empty() &&
      board.quote.calllist(row.call).instrumentid() == atTheMoney.instrumentid())
    return {Tint::None, Tint::None, true};
  // A strike that does not compare (NaN) counts as above, like an equal one.
  if (row.strike < atTheMoney.strikeprice()) return {Tint::Up, Tint::Down, false};
  return {Tint::Down, Tint::Up, false};
}

double tintOpacity(bool dark) { return dark ? 0.2 : 0.1; }

}  // namespace velkan::options
