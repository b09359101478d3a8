#include "pages/quotes/option/board_columns.h"

#include <cmath>

#include "utils/format/format.h"

namespace velkan::options {
namespace {

using goproto::quant::quote_stat::TQuoteInfo;

QString decimalText(double v) { return std::isfinite(v) ? decimal(v) : QString(); }
QString percentText(double v) { return std::isfinite(v) ? percent(v) : QString(); }
QString fixed4Text(double v) { return std::isfinite(v) ? QString::number(v, 'f', 4) : QString(); }

double change(const TQuoteInfo& q) { return q.close() - q.presettlementprice(); }

}  // namespace

const std::array<BoardColumn, kColumnCount>& boardColumns() {
  static const std::array<BoardColumn, kColumnCount> columns{{
      {"最新价", [](const TQuoteInfo& q) { return decimalText(q.close()); }},
      {"隐含波动率", [](const TQuoteInfo& q) { return percentText(q.impliedvolatility()); }},
      {"买价", [](const TQuoteInfo& q) { return decimalText(q.bidprice1()); }},
      {"卖价", [](const TQuoteInfo& q) { return decimalText(q.askprice1()); }},
      {"成交量", [](const TQuoteInfo& q) { return decimalText(q.volume()); }},
      {"持仓量", [](const TQuoteInfo& q) { return decimalText(q.openinterest()); }},
      {"买量", [](const TQuoteInfo& q) { return decimalText(q.bidvolume1()); }},
      {"卖量", [](const TQuoteInfo& q) { return decimalText(q.askvolume1()); }},
      // The intrinsic value travels in UnderlyingPrice.
      {"内在价值", [](const TQuoteInfo& q) { return decimalText(q.underlyingprice()); }},
      {"时间价值", [](const TQuoteInfo& q) { return decimalText(q.timevalue()); }},
      {"杠杆比率", [](const TQuoteInfo& q) { return decimalText(q.leverage()); }},
      {"溢价率", [](const TQuoteInfo& q) { return percentText(q.premiumratio()); }},
      {"真实杠杆率", [](const TQuoteInfo& q) { return decimalText(q.realleverage()); }},
      {"理论价格", [](const TQuoteInfo& q) { return decimalText(q.theoreticalprice()); }},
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

QString strikeText(double strike) { return decimalText(strike); }

}  // namespace velkan::options
