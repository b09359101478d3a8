#pragma once
// The 21 columns of each side of the board, shared by the call and the put side: title and
// cell text of a row. Figures that are not finite (no volatility reaches the option's price,
// a row without a valid expiry, a zero previous settlement) show as a blank cell.

#include <QString>
#include <array>

#include "goproto/quant/quote_stat/quote_stat.pb.h"

namespace velkan::options {

inline constexpr int kColumnCount = 21;
inline constexpr int kColumnWidth = 80;
inline constexpr int kStrikeWidth = 72;

struct BoardColumn {
  const char* title;
  QString (*text)(const goproto::quant::quote_stat::TQuoteInfo& option);
};

// In board order, 最新价 first (next to the strike on both sides).
const std::array<BoardColumn, kColumnCount>& boardColumns();

// The strike cell's text.
QString strikeText(double strike);

}  // namespace velkan::options
