#pragma once
// Tints of the board's rows: options in the money are tinted in the rise colour, those out of
// the money in the fall colour, and the row at the money is left plain with its strike cell
// marked, so the eye finds the money line at once.

#include "pages/quotes/option/board.h"

namespace velkan::options {

// Up is the rise colour, Down the fall colour.
enum class Tint { None, Up, Down };

struct RowTint {
  Tint call = Tint::None;
  Tint put = Tint::None;
  bool strikeMarked = false;  // the at-the-money row: its strike cell in the container colour
  friend bool operator==(const RowTint&, const RowTint&) = default;
};

// Tints of one row against the call at the money (an empty record when none was found):
// strikes below it have their calls in the money, strikes at or above it their puts.
RowTint rowTint(const Board& board, const BoardRow& row, const pb::TQuoteInfo& atTheMoney);

// Opacity of a tint over the cells' background: stronger on the dark theme, where the colours
// would otherwise drown.
double tintOpacity(bool dark);

}  // namespace velkan::options
