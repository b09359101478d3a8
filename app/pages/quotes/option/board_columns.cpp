/*
 * Defines the column table that both sides of the option board share. Each entry pairs a title
 * with a function that formats one figure of a T-quote record, and the board model looks up the
 * entry for a cell's column. The helpers here decide how a non-finite or impossible figure reads,
 * so every column blanks out the same way.
 */
#include "pages/quotes/option/board_columns.h"

#include <cmath>

#include "utils/format/format.h"
#include "utils/format/number_text.h"

namespace velkan::options {
namespace {

using goproto::quant::quote_stat::TQuoteInfo;

// A value the pricing did not reach (not finite) is blank; a figure that cannot be true "--".
QString decimalText(double v, FigureKind kind = FigureKind::amount) {
  // decimal only ever gets finite values; a NaN or an infinity from the pricing leaves the cell
  // empty.
  return std::isfinite(v) ? decimal(v, kind) : QString();
}
// This also catches the 涨跌幅 division: a zero previous settlement makes change / 0 infinite, or NaN
// when the change is also 0.
QString percentText(double v) { return std::isfinite(v) ? percent(v) : QString(); }
// The finiteness check comes first, so impossibleFigure is only asked about finite values.
QString fixed4Text(double v) {
  if (!std::isfinite(v)) return QString();
  return impossibleFigure(v) ? utf8Text(kNoFigure) : QString::fromStdString(fixedDecimal(v, 4));
}

// Change against the previous settlement, the base that both 涨跌 and 涨跌幅 use.
double change(const TQuoteInfo& q) { return priceDifference(q.close(), q.presettlementprice()); }

}  // namespace

const std::array<BoardColumn, kColumnCount>& boardColumns() {
  // Built once, on the first call, as a function-local static. The captureless lambdas convert to
  // the plain function pointers that BoardColumn holds, and their order here is the column order
  // on both sides.
  static const std::array<BoardColumn, kColumnCount> columns{{
      {"最新价", [](const TQuoteInfo& q) { return decimalText(q.close(), FigureKind::price); }},
      {"隐含波动率", [](const TQuoteInfo& q) { return percentText(q.impliedvolatility()); }},
      {"买价", [](const TQuoteInfo& q) { return decimalText(q.bidprice1(), FigureKind::price); }},
      {"卖价", [](const TQuoteInfo& q) { return decimalText(q.askprice1(), FigureKind::price); }},
      {"成交量", [](const TQuoteInfo& q) { return decimalText(q.volume(), FigureKind::volume); }},
      {"持仓量", [](const TQuoteInfo& q) { return decimalText(q.openinterest(), FigureKind::volume); }},
      {"买量", [](const TQuoteInfo& q) { return decimalText(q.bidvolume1(), FigureKind::volume); }},
      {"卖量", [](const TQuoteInfo& q) { return decimalText(q.askvolume1(), FigureKind::volume); }},
      // The intrinsic value travels in UnderlyingPrice.
      {"内在价值", [](const TQuoteInfo& q) { return decimalText(q.underlyingprice()); }},
      {"时间价值", [](const TQuoteInfo& q) { return decimalText(q.timevalue()); }},
      {"杠杆比率", [](const TQuoteInfo& q) { return decimalText(q.leverage()); }},
      {"溢价率", [](const TQuoteInfo& q) { return percentText(q.premiumratio()); }},
      {"真实杠杆率", [](const TQuoteInfo& q) { return decimalText(q.realleverage()); }},
      {"理论价格", [](const TQuoteInfo& q) { return decimalText(q.theoreticalprice(), FigureKind::price); }},
      {"Delta", [](const TQuoteInfo& q) { return fixed4Text(q.delta()); }},
      {"Gamma", [](const TQuoteInfo& q) { return fixed4Text(q.gamma()); }},
      {"Vega", [](const TQuoteInfo& q) { return fixed4Text(q.vega()); }},
      {"Theta", [](const TQuoteInfo& q) { return fixed4Text(q.theta()); }},
      {"Rho", [](const TQuoteInfo& q) { return fixed4Text(q.rho()); }},
      {"涨跌", [](const TQuoteInfo& q) { return decimalText(change(q)); }},
      {"涨跌幅", [](const TQuoteInfo& q) { return percentText(change(q) / q.presettlementprice()); }},
  }};
  return columns;
}

// Formatted as a price so that the strike column matches the price columns; a NaN strike, sorted
// last, shows blank.
QString strikeText(double strike) { return decimalText(strike, FigureKind::price); }

}  // namespace velkan::options
