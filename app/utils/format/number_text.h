#pragma once
// Number texts without Qt, the one way every figure is written: the format helpers build on it,
// and so do the Qt-free rules that word figures (order entry's confirmation and log lines, the
// chart's labels, the recommendations' percentages). The texts read the same under every locale,
// as the exchanges write them: "," groups by three and "." is the point, whatever the C
// library's numeric locale says.
//
//   groupedDecimal(3143.5, 4) == "3,143.5"        fixedDecimal(-0.125, 2) == "-0.12"
//   groupedDecimal(NAN, 4) == "--"                groupedDecimal(-1, 4, false, FigureKind::price) == "--"
//
// A figure from the gateway that cannot be true is shown as "--", never as fact: not a number,
// infinite, beyond any exchange's range, below 0 where its kind cannot be, or above the whole
// for a part of one. A price of 0 is how the gateway says it has none: no figure either.

#include <cstdint>
#include <string>
#include <string_view>

namespace velkan {

// What a figure is, for telling whether it can be true.
enum class FigureKind {
  amount,   // money, a change, a profit, a ratio: either sign
  price,    // above 0: the gateway sends 0 for a price it does not have
  volume,   // lots traded, open interest: never below 0
  lots,     // a position's or an order's size: whole lots, never below 0
  holding,  // money that is never below 0: held or set aside (deposited capital, a margin, what a
            // position cost), or lost from a peak (a drawdown)
  share,    // a part of a whole (a win rate) as a ratio: 0 to 1
  rate,     // a ratio of two figures never below 0 (a usage rate: margin over equity; a profit/loss
            // ratio: mean win over mean loss): never below 0, above 1 where it exceeds the whole
};
// A thousand 万亿, above the whole market's yearly turnover: no price, volume, amount or account
// reaches it.
inline constexpr double kLargestFigure = 1e15;
bool impossibleFigure(double value, FigureKind kind = FigureKind::amount);
// current - reference, or NaN when either price is none or cannot be true: a change worked out
// from such a price is not known either, and NaN carries that on to every percentage and colour
// made of it.
double priceDifference(double current, double reference);
// How a figure that cannot be true shows.
inline constexpr std::string_view kNoFigure = "--";

// `value` rounded to exactly `fraction` digits after the point, without grouping or exponent:
// fixedDecimal(3143.5, 2) == "3143.50". For finite values.
std::string fixedDecimal(double value, int fraction);
// An integer grouped by three, exactly (beyond 2^53 too): groupedInteger(-1234567) == "-1,234,567".
std::string groupedInteger(std::int64_t value);
// Grouped by three, at most `maxFraction` digits after the point (trailing zeros dropped unless
// `keepZeros`), no sign on a value that rounds to 0; kNoFigure for a figure that cannot be true.
std::string groupedDecimal(double value, int maxFraction, bool keepZeros = false, FigureKind kind = FigureKind::amount);

}  // namespace velkan
