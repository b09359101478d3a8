/*
 * statRows turns a backtest's fund info and stat info into 29 rows in display order, five from the
 * fund and 24 from the stats. Each row holds a label, a formatted value and a help key. Money and
 * ratios go through decimal, rates through percent, counts through QString::number, and the two
 * string fields are read as UTF-8. statColumns chooses how many columns the rows are laid out in
 * for a given width.
 */
#include "pages/product_detail/backtest/backtest_stat_rows.h"

#include <algorithm>

#include "utils/format/format.h"

namespace velkan::backtest {

namespace pb = goproto::quant::trade_report;

std::vector<StatRow> statRows(const pb::BacktestFundInfo* fundOrNull, const pb::InvestStatInfo* statOrNull) {
  // A null pointer falls back to the protobuf default instance, whose fields read as zero or
  // empty, so the rows are still built with zero values.
  const pb::BacktestFundInfo& f = fundOrNull ? *fundOrNull : pb::BacktestFundInfo::default_instance();
  const pb::InvestStatInfo& s = statOrNull ? *statOrNull : pb::InvestStatInfo::default_instance();
  auto amount = [](double v) { return decimal(v); };
  auto whole = [](std::int64_t v) { return QString::number(v); };
  auto text = [](const std::string& v) { return QString::fromStdString(v); };
  // For example, key(113) gives "blog/113". The keys run from 113 to 140, one per row, except
  // "持仓盈亏", whose key is empty.
  auto key = [](int n) { return QStringLiteral("blog/%1").arg(n); };
  return {
      {QStringLiteral("期初权益"), amount(f.periodinitequity()), key(113)},
      {QStringLiteral("期末权益"), amount(f.periodfinalequity()), key(114)},
      {QStringLiteral("持仓盈亏"), amount(f.positionprofit()), {}},
      {QStringLiteral("累计收益"), amount(f.accumulateprofit()), key(115)},
      {QStringLiteral("手续费"), amount(f.costfee()), key(116)},
      {QStringLiteral("盈利率（投资收益率)"), percent(s.investyield()), key(117)},
      {QStringLiteral("胜率"), percent(s.winpercentage()), key(118)},
      {QStringLiteral("盈利比"), amount(s.profitratio()), key(119)},
      {QStringLiteral("最大回撤率"), percent(s.maxdropdown()), key(120)},
      {QStringLiteral("最大回撤金额"), amount(s.maxdropdownamt()), key(121)},
      {QStringLiteral("最大收益率"), amount(s.maxinvestyield()), key(122)},
      {QStringLiteral("建议下仓比率"), percent(s.wagerratio()), key(123)},
      {QStringLiteral("总交易单"), whole(s.totalordernum()), key(124)},
      {QStringLiteral("起始手数"), whole(s.initboardnum()), key(125)},
      {QStringLiteral("连续亏损金额"), amount(s.maxcontinuousloss()), key(126)},
      {QStringLiteral("连续盈利金额"), amount(s.maxcontinuouswinprofit()), key(127)},
      {QStringLiteral("连续亏损次数"), whole(s.maxcontinuouslosstimes()), key(128)},
      {QStringLiteral("连续获利次数"), whole(s.maxcontinuouswintimes()), key(129)},
      {QStringLiteral("最大获利"), amount(s.ordermaxprofit()), key(130)},
      {QStringLiteral("最大亏损"), amount(s.ordermaxloss()), key(131)},
      {QStringLiteral("平均获利"), amount(s.orderavgprofit()), key(132)},
      {QStringLiteral("盈利次数"), text(s.tradewintimes()), key(133)},
      {QStringLiteral("亏损次数"), text(s.tradelosstimes()), key(134)},
      {QStringLiteral("每笔平均盈利"), amount(s.avgperorderyield()), key(135)},
      {QStringLiteral("每笔平均亏损"), amount(s.avgperorderloss()), key(136)},
      {QStringLiteral("最大风险度"), amount(s.maxrisk()), key(137)},
      {QStringLiteral("最长持仓时间(天)"), whole(s.maxholdtime()), key(138)},
      {QStringLiteral("最短持仓时间(天)"), whole(s.minholdtime()), key(139)},
      {QStringLiteral("平均持仓时间(天)"), whole(s.avgholdtime()), key(140)},
  };
}

// A ceiling division with a floor of 1. A width of exactly kStatCellMaxWidth gives 1 column, one
// pixel more gives 2, and twice the limit plus one gives 3. A width of zero or less still gives 1.
// Spread evenly over the result, no column is wider than kStatCellMaxWidth.
int statColumns(int width) { return std::max(1, (width + kStatCellMaxWidth - 1) / kStatCellMaxWidth); }

}  // namespace velkan::backtest
