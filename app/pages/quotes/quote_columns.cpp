#include "pages/quotes/quote_columns.h"

#include "utils/format/format.h"
#include "utils/message_rules/quote.h"

namespace velkan {
namespace {

using quotes::QuoteInfo;
namespace rules = gateway::rules::quote;

// The change in percent; 0 without a previous settlement.
double changePercent(const QuoteInfo& q) { return rules::changePercent(q.bar).value_or(0); }

}  // namespace

const std::vector<QuoteColumn>& quoteColumns() {
  static const std::vector<QuoteColumn> columns = {
      {QStringLiteral("最新"), 100, [](const QuoteInfo& q) { return decimal(q.bar.close(), FigureKind::price); },
       [](const QuoteInfo& q) -> std::optional<double> { return q.bar.close(); }, true},
      {QStringLiteral("涨幅"), 80, [](const QuoteInfo& q) { return percent(changePercent(q) / 100); },
       [](const QuoteInfo& q) -> std::optional<double> { return changePercent(q); }, false},
      {QStringLiteral("涨跌"), 80, [](const QuoteInfo& q) { return decimal(rules::priceChange(q.bar)); },
       [](const QuoteInfo& q) -> std::optional<double> { return rules::priceChange(q.bar); }, true},
      {QStringLiteral("成交量"), 100, [](const QuoteInfo& q) { return decimal(q.bar.volume(), FigureKind::volume); },
       [](const QuoteInfo& q) -> std::optional<double> { return q.bar.volume(); }, true},
      {QStringLiteral("持仓量"), 100,
       [](const QuoteInfo& q) { return decimal(q.stat.openinterest(), FigureKind::volume); },
       [](const QuoteInfo& q) -> std::optional<double> { return q.stat.openinterest(); }, true},
      // Without a low price there is no amplitude: a blank cell that sorts as 0.
      {QStringLiteral("振幅"), 80,
       [](const QuoteInfo& q) {
         const auto a = rules::amplitude(q.bar);
         return a ? percent(*a) : QString();
       },
       [](const QuoteInfo& q) { return rules::amplitude(q.bar); }, false},
      {QStringLiteral("沉淀资金"), 100,
       [](const QuoteInfo& q) { return compactDecimal(q.stat.depositcapitalvalue(), FigureKind::holding); },
       [](const QuoteInfo& q) -> std::optional<double> { return q.stat.depositcapitalvalue(); }, false},
      {QStringLiteral("资金流向"), 100, [](const QuoteInfo& q) { return compactDecimal(q.stat.captialflowvalue()); },
       [](const QuoteInfo& q) -> std::optional<double> { return q.stat.captialflowvalue(); }, false},
      {QStringLiteral("昨结"), 100,
       [](const QuoteInfo& q) { return decimal(q.stat.presettlementprice(), FigureKind::price); },
       [](const QuoteInfo& q) -> std::optional<double> { return q.stat.presettlementprice(); }, true},
      {QStringLiteral("昨收"), 100, [](const QuoteInfo& q) { return decimal(q.bar.preclose(), FigureKind::price); },
       [](const QuoteInfo& q) -> std::optional<double> { return q.bar.preclose(); }, true},
  };
  return columns;
}

bool rowRises(const goproto::quant::quote::BarInfo& bar) { return bar.close() > bar.presettlementprice(); }

}  // namespace velkan
